"""tessary-read check end to end: whole reports told from the rest, and
what is no report named and skipped while the rest is read."""
import csv
import io
import os
import unittest

from reader import UNDER_WINE, ReaderCase, golden, path_arg, replaced, run


def csv_rows(data):
    return list(csv.reader(io.StringIO(data.decode('utf-8'), newline='')))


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


if __name__ == '__main__':
    unittest.main()
