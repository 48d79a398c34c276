"""tessary-read json end to end: one object per report, JSON Lines for any
number of files, --pretty, the code page asked for."""
import json
import os
import unittest

from reader import ReaderCase, golden, path_arg, replaced, run


class Json(ReaderCase):

    def test_one_file_is_one_line_and_pretty_is_asked_for(self):
        path = self.write('pc.txt', golden('xp-workstation.txt'))
        result = run('json', path_arg(path))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith(b'{"schema_version":2,"file":'))
        self.assertEqual(result.stdout.count(b'\n'), 1)
        report = json.loads(result.stdout)
        self.assertEqual(report['file'], path_arg(path))
        self.assertEqual((report['complete'], report['line_ends'], report['unrecognised']),
                         (True, 'CRLF', []))
        self.assertEqual((report['status'], report['reasons'], report['notes']),
                         ('whole', [], []))
        self.assertEqual(report['processor']['quantity'], 1)
        pretty = run('json', '--pretty', path_arg(path), path_arg(path))
        self.assertEqual(pretty.returncode, 0, pretty.stderr)
        self.assertTrue(pretty.stdout.startswith(b'{\n  "schema_version": 2,\n'))
        # Indented objects one after another: the first ends where the second begins.
        first, second = pretty.stdout.split(b'\n}\n{\n')
        self.assertEqual(json.loads(first + b'\n}'), report)
        self.assertEqual(json.loads(b'{\n' + second), report)

    def test_a_folder_is_json_lines_in_name_order(self):
        folder = os.path.join(self.scratch, 'fleet')
        self.write('fleet/b.txt', golden('xp-workstation.txt'))
        self.write('fleet/a.TXT', golden('hostile-machine.txt'))
        self.write('fleet/notes.doc', b'not read')
        result = run('json', path_arg(folder))
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.split(b'\n')
        self.assertEqual(lines[-1], b'')
        reports = [json.loads(line) for line in lines[:-1]]
        self.assertEqual([os.path.basename(r['file'].replace('\\', '/')) for r in reports],
                         ['a.TXT', 'b.txt'])

    def test_texts_are_decoded_from_the_code_page_asked_for(self):
        path = self.write('pc.txt', replaced(golden('xp-workstation.txt'),
                                             b'Machine Name : WORKSTATION01 ',
                                             b'Machine Name : PC-\xe9\x80 '))
        for page, name in (('cp1252', 'PC-\u00e9\u20ac'), ('latin1', 'PC-\u00e9\u0080'),
                           ('cp437', 'PC-\u0398\u00c7'), ('cp850', 'PC-\u00da\u00c7')):
            with self.subTest(page):
                result = run('json', '--code-page', page, path_arg(path))
                self.assertEqual(result.returncode, 0, result.stderr)
                report = json.loads(result.stdout.decode('utf-8'))
                self.assertEqual(report['windows_network']['machine_name'], name)
        result = run('json', '--code-page', 'ebcdic', path_arg(path))
        self.assertEqual((result.returncode, result.stdout), (2, b''))


if __name__ == '__main__':
    unittest.main()
