"""The two programs together: a report that the real Tessary.exe writes under
Wine is whole for the reader (every line understood, complete, rendered back
to its bytes), and its facts agree with the report's own lines."""
import json
import os
import unittest

from reader import UNDER_WINE, ReaderCase, path_arg, run


@unittest.skipUnless(UNDER_WINE and os.environ.get('TESSARY_EXE'),
                     'needs Tessary.exe and TessaryRead.exe under Wine')
class TessaryReport(ReaderCase):

    def test_the_exes_report_parses_with_no_unrecognised_line(self):
        import wine
        path = os.path.join(self.scratch, 'this machine.txt')
        result = wine.tessary(wine.winpath(path))
        self.assertEqual(result.stdout, wine.saved(wine.winpath(path)))
        with open(path, 'rb') as f:
            data = f.read()

        checked = run('check', path_arg(path))
        self.assertEqual((checked.returncode, checked.stderr), (0, b''), checked.stdout)

        result = run('json', path_arg(path))
        self.assertEqual(result.returncode, 0, result.stderr)
        report = json.loads(result.stdout)
        self.assertEqual((report['unrecognised'], report['complete'], report['line_ends']),
                         ([], True, 'CRLF'))
        self.assertEqual(report['lines'], data.count(b'\r\n'))
        self.assertEqual(report['processor']['quantity'], os.cpu_count())
        name = report['windows_network']['machine_name']
        self.assertIn(b'\t Machine Name : ' + name.encode('cp1252') + b' \r\n', data)
        drives = report['drives']
        self.assertIn('C', [d['letter'] for d in drives])
        self.assertEqual(len(drives), data.count(b'\r\nDrive '))


if __name__ == '__main__':
    unittest.main()
