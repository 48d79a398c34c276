"""tessary-read's commands end to end: json, csv, diff and check, over
files and folders, with reports that are whole, cut short, copied with LF
line ends, and files that are no report at all."""
import csv
import io
import json
import os
import unittest

from reader import UNDER_WINE, ReaderCase, golden, path_arg, replaced, run


def csv_rows(data):
    return list(csv.reader(io.StringIO(data.decode('utf-8'), newline='')))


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


class Csv(ReaderCase):

    def test_the_three_tables_over_a_folder(self):
        folder = os.path.join(self.scratch, 'fleet')
        self.write('fleet/pc1.txt', golden('xp-workstation.txt'))
        self.write('fleet/pc2.txt', replaced(golden('xp-workstation.txt'),
                                             b'Machine Name : WORKSTATION01 ',
                                             b'Machine Name : SALES, "2nd" '))
        machines = run('csv', '--table', 'machines', path_arg(folder))
        self.assertEqual(machines.returncode, 0, machines.stderr)
        self.assertTrue(machines.stdout.endswith(b'\r\n'))
        self.assertNotIn(b'\n', machines.stdout.replace(b'\r\n', b''))
        rows = csv_rows(machines.stdout)
        self.assertEqual(rows[0][:3], ['file', 'machine_name', 'user_name'])
        self.assertEqual(len(rows), 3)
        self.assertEqual(rows[1][1:], [
            'WORKSTATION01', 'Administrator', 'Windows XP 5.1 (Build 2600) Service Pack 2',
            'Intel(R) Pentium(R) 4 CPU 2.80GHz', '1', '2793', '523760', '511', 'Normal', '3723',
            '1.1', 'whole'])
        self.assertEqual(rows[2][1], 'SALES, "2nd"')

        drives = csv_rows(run('csv', '--table', 'drives', path_arg(folder)).stdout)
        self.assertEqual(len(drives), 1 + 2 * 3)
        self.assertEqual([r[2:4] for r in drives[1:4]],
                         [['A', 'Removable Disk'], ['C', 'Fixed Disk'], ['D', 'Cd-Rom Drive']])
        addresses = csv_rows(run('csv', '--table', 'addresses', path_arg(folder)).stdout)
        self.assertEqual(addresses[0],
                         ['file', 'machine_name', 'block', 'host', 'index', 'address', 'status'])
        self.assertEqual(addresses[2][2:],
                         ['Local Machine', 'workstation01', '0', '192.168.1.20', 'whole'])

    def test_facts_one_row_per_fact_and_list_element(self):
        path = self.write('pc.txt', golden('xp-workstation.txt'))
        result = run('csv', '--table', 'facts', path_arg(path))
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = csv_rows(result.stdout)
        self.assertEqual(rows[0], ['file', 'status', 'machine_name', 'section', 'letter', 'index',
                                   'key', 'value', 'type', 'null_reason'])
        by_key = {tuple(r[3:7]): r[7:] for r in rows[1:]}
        cases = (
            (('memory', '', '', 'total_physical_kb'), ['523760', 'integer', '']),
            (('drive', 'C', '', 'bytes_free_gb'), ['12.00', 'number', '']),
            (('drive', 'C', '1', 'flags'), ['Supports Case Sensitive Names.', 'string', '']),
            (('local_machine', '', '0', 'addresses'), ['192.168.1.20', 'string', '']),
            (('mouse', '', '', 'mouse_present'), ['true', 'boolean', '']),
            (('processor', '', '', 'speed_mhz'), ['2793', 'integer', '']),
        )
        for where, expected in cases:
            with self.subTest(where):
                self.assertEqual(by_key[where], expected)
        self.assertEqual({tuple(r[:3]) for r in rows[1:]},
                         {(path_arg(path), 'whole', 'WORKSTATION01')})
        # A null has its reason and an empty value.
        hostile = self.write('h.txt', golden('hostile-machine.txt'))
        rows = csv_rows(run('csv', '--table', 'facts', path_arg(hostile)).stdout)
        self.assertIn(['system_bios', '', '', 'bios_version', '', 'string', 'N/A'],
                      [r[3:] for r in rows])

    def test_excel_marks_formulas_and_takes_a_semicolon(self):
        path = self.write('pc.txt', replaced(golden('xp-workstation.txt'),
                                             b'\t Volume Name: SYSTEM\r\n',
                                             b'\t Volume Name: =1+2\r\n'))
        plain = run('csv', '--table', 'drives', path_arg(path))
        self.assertIn(b',C,Fixed Disk,=1+2,NTFS,', plain.stdout)
        self.assertFalse(plain.stdout.startswith(b'\xef\xbb\xbf'))
        excel = run('csv', '--table', 'drives', '--excel', '--separator', ';', path_arg(path))
        self.assertEqual(excel.returncode, 0, excel.stderr)
        self.assertTrue(excel.stdout.startswith(b'\xef\xbb\xbffile;machine_name;letter;'))
        # The text cell is marked; the negative-free numbers are as written.
        self.assertIn(b";C;Fixed Disk;'=1+2;NTFS;1C2B-3A4D;255;", excel.stdout)
        self.assertIn(b';37.26;38154;', excel.stdout)
        hostile = self.write('h.txt', golden('hostile-machine.txt'))
        numbers = run('csv', '--table', 'drives', '--excel', path_arg(hostile)).stdout
        self.assertIn(b',2097152.00,-2147483648,', numbers)

    def test_an_unknown_table_is_an_error(self):
        result = run('csv', '--table', 'printers', path_arg(self.scratch))
        self.assertEqual((result.returncode, result.stdout), (2, b''))


class BadInput(ReaderCase):

    def test_what_is_no_report_is_named_and_skipped_and_the_rest_is_read(self):
        report = golden('xp-workstation.txt')
        self.write('fleet/1-good.txt', report)
        self.write('fleet/2-binary.txt', b'MZ\x90\x00\x03\x00' + bytes(range(256)) * 100)
        self.write('fleet/3-empty.txt', b'')
        self.write('fleet/4-letter.txt', b'Dear admin,\r\nplease find the reports attached.\r\n')
        self.write('fleet/5-cut.txt', report[:report.index(b'- Boot Type')])
        self.write('fleet/6-lf.txt', report.replace(b'\r\n', b'\n'))
        self.write('fleet/7-huge.txt', report[:40] + b'\t x\r\n' * 2000000)
        self.write('fleet/8-zero-late.txt', report[:500] + b'\x00' + report[500:])
        folder = os.path.join(self.scratch, 'fleet')
        result = run('csv', '--table', 'machines', path_arg(folder), path_arg(folder + '-missing'))
        # A named argument that does not exist: the command could not do all its job.
        self.assertEqual(result.returncode, 2)
        err = result.stderr.decode('utf-8', 'replace')
        for name, reason in (('2-binary.txt', 'not a report: binary'),
                             ('3-empty.txt', 'not a report: empty file'),
                             ('4-letter.txt', 'not a report: does not begin as a report does'),
                             ('7-huge.txt', 'not a report: larger than'),
                             ('8-zero-late.txt', 'not a report: binary'),
                             ('fleet-missing', 'unreadable: ' + (
                                 'file not found' if UNDER_WINE else 'no such file or directory'))):
            with self.subTest(name):
                line = next((text for text in err.splitlines() if name in text), '')
                self.assertIn(reason, line)
        self.assertRegex(err, r'5-cut\.txt: partial: cut short after line \d+')
        self.assertIn('6-lf.txt: whole; line ends: LF', err)
        rows = csv_rows(result.stdout)
        # Every file has its row, read or not.
        self.assertEqual([os.path.basename(r[0].replace('\\', '/')) for r in rows[1:]],
                         ['1-good.txt', '2-binary.txt', '3-empty.txt', '4-letter.txt', '5-cut.txt',
                          '6-lf.txt', '7-huge.txt', '8-zero-late.txt', 'fleet-missing'])
        self.assertEqual([r[-1] for r in rows[1:]],
                         ['whole', 'not a report', 'not a report', 'not a report', 'partial',
                          'whole', 'not a report', 'not a report', 'unreadable'])
        rows = [rows[0], rows[1], rows[5], rows[6]]
        # The cut report still has what came before the cut.
        self.assertEqual(rows[2][1], 'WORKSTATION01')
        self.assertEqual(rows[2][9:11], ['', ''])

    def test_check_tells_whole_reports_from_the_rest(self):
        report = golden('hostile-machine.txt')
        whole = self.write('whole.txt', report)
        cut = self.write('cut.txt', report[:-3])
        odd = self.write('odd.txt', replaced(report, b'\t Quantity : 32 \r\n',
                                             b'\t Quantity : 32 \r\n\t Cache : 1 MB\r\n'))
        self.assertEqual(run('check', path_arg(whole)).returncode, 0)
        for path, line in ((cut, b': partial: cut short after line 94\n'),
                           (odd, b': partial: a line not understood at line 16\n')):
            with self.subTest(os.path.basename(path)):
                result = run('check', path_arg(path))
                self.assertEqual(result.returncode, 1)
                self.assertTrue(result.stdout.endswith(line), result.stdout)


class Diff(ReaderCase):

    def test_exit_status_and_the_facts_that_differ(self):
        old = golden('xp-workstation.txt')
        later = replaced(old, b'\t 0 Days, 1 Hours, 2 Minutes, 3 Seconds \r\n',
                         b'\t 9 Days, 1 Hours, 2 Minutes, 3 Seconds \r\n')
        changed = replaced(later, b'\t Quantity : 1 \r\n', b'\t Quantity : 2 \r\n')
        changed = replaced(changed, b'\r\nDrive D:/ (Cd-Rom Drive) :\r\n', b'')
        a = path_arg(self.write('a.txt', old))
        b = path_arg(self.write('b.txt', later))
        c = path_arg(self.write('c.txt', changed))
        same = run('diff', a, a)
        self.assertEqual((same.returncode, same.stdout), (0, b''))
        volatile = run('diff', a, b)
        self.assertEqual((volatile.returncode, volatile.stdout), (0, b''))
        volatile = run('diff', '--volatile', a, b)
        self.assertEqual(volatile.returncode, 1)
        self.assertIn(b'~ uptime / days: 0 -> 9\n', volatile.stdout)
        differ = run('diff', a, c)
        self.assertEqual(differ.returncode, 1)
        self.assertEqual(differ.stdout.replace(b'\r\n', b'\n'),
                         b'~ processor / quantity: 1 -> 2\n'
                         b'- drive D: / letter: "D"\n'
                         b'- drive D: / type: "Cd-Rom Drive"\n')

    def test_an_error_is_status_2(self):
        a = path_arg(self.write('a.txt', golden('xp-workstation.txt')))
        notes = path_arg(self.write('notes.txt', b'hello\r\n'))
        for args in ((a, notes), (a, path_arg(os.path.join(self.scratch, 'missing.txt'))), (a,)):
            with self.subTest(args):
                self.assertEqual(run('diff', *args).returncode, 2)


class CommandLine(ReaderCase):

    def test_standard_input_keeps_its_bytes(self):
        data = golden('xp-workstation.txt') + b'\x1a'
        cases = (
            (('check', '-'), data, 0, b'-: whole; trailing data: 1 byte\n'),
            (('check', '-'), data.replace(b'\r\n', b'\n'), 0,
             b'-: whole; trailing data: 1 byte; line ends: LF\n'),
            (('check', '-', '-'), data, 2, None),
            (('check', '-'), b'hello\r\n', 1,
             b'-: not a report: does not begin as a report does (an empty line, then '
             b'"- System Bios : ")\n'),
        )
        for args, stdin, status, out in cases:
            with self.subTest(args=args, out=out):
                result = run(*args, stdin=stdin)
                self.assertEqual(result.returncode, status, result.stderr)
                if out is not None:
                    self.assertEqual(result.stdout.replace(b'\r\n', b'\n'), out)
        report = json.loads(run('json', '-', stdin=data).stdout)
        self.assertEqual((report['file'], report['line_ends'], report['status']),
                         ('-', 'CRLF', 'whole'))

    def test_recursive_descends_into_subfolders_but_not_links(self):
        self.write('fleet/top.txt', golden('xp-workstation.txt'))
        self.write('fleet/sub/deeper/low.TXT', golden('hostile-machine.txt'))
        self.write('fleet/sub/notes.doc', b'not read')
        fleet = os.path.join(self.scratch, 'fleet')
        if not UNDER_WINE:
            os.symlink(fleet, os.path.join(fleet, 'sub', 'loop'))
        names = (path_arg(os.path.join(fleet, 'sub', 'deeper', 'low.TXT')),
                 path_arg(os.path.join(fleet, 'top.txt')))
        cases = (((), [names[1]]), (('--recursive',), sorted(names)))
        for options, expected in cases:
            with self.subTest(options):
                result = run('check', *options, path_arg(fleet))
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = result.stdout.decode('utf-8').replace('\r\n', '\n').splitlines()
                self.assertEqual([line.split(': ')[0] for line in lines], expected)

    def test_version(self):
        result = run('--version')
        self.assertEqual(result.returncode, 0)
        self.assertRegex(result.stdout, rb'^tessary-read \d+\.\d+\.\d+\.\d+\r?\n$')

    def test_usage_errors_are_status_2_and_help_is_0(self):
        self.assertEqual(run().returncode, 2)
        self.assertEqual(run('frobnicate').returncode, 2)
        self.assertEqual(run('json').returncode, 2)
        result = run('--help')
        self.assertEqual(result.returncode, 0)
        table = result.stdout.decode().replace('\r\n', '\n').split('Exit status:\n')[1]
        rows = {word.rstrip(',') for line in table.splitlines()
                for word in line[:17].split()}
        self.assertEqual(rows, {'command', 'json', 'csv', 'check', 'diff', 'changes', 'html'})


if __name__ == '__main__':
    unittest.main()
