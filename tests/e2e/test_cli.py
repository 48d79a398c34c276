"""The command line of the real exe: usage, report and failure, exit status 0."""
import os
import re
import unittest

from wine import USAGE, TessaryCase, failed, saved, tessary, winpath


class CommandLine(TessaryCase):

    def test_no_argument_prints_usage_and_touches_no_file(self):
        result = tessary(cwd=self.scratch)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, USAGE)
        self.assertEqual(os.listdir(self.scratch), [])

    def test_two_arguments_print_usage_and_create_neither_file(self):
        first = os.path.join(self.scratch, 'one.txt')
        second = os.path.join(self.scratch, 'two.txt')
        result = tessary(winpath(first), winpath(second), cwd=self.scratch)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, USAGE)
        self.assertEqual(os.listdir(self.scratch), [])

    def test_one_argument_writes_the_report(self):
        report = self.report()
        self.assertEqual(report[:2], b'\r\n')
        self.assertEqual(report[-2:], b'\r\n')
        # Every line ends in CR LF, and no CR stands alone.
        self.assertNotIn(b'\n', report.replace(b'\r\n', b''))
        self.assertNotIn(b'\r', report.replace(b'\r\n', b''))
        self.assertRegex(report, re.compile(
            rb'\r\n- Windows Up-Time : \r\n'
            rb'\t \d+ Days, \d+ Hours, \d+ Minutes, \d+ Seconds \r\n'))

    def test_an_existing_file_is_replaced(self):
        path = os.path.join(self.scratch, 'report.txt')
        with open(path, 'wb') as f:
            # A filler byte that no report line holds (the address lists hold '#').
            f.write(b'\x01' * 100000)
        report = self.report()
        self.assertNotIn(b'\x01', report)

    def test_a_path_with_blanks(self):
        path = os.path.join(self.scratch, 'my reports', 'this machine.txt')
        os.mkdir(os.path.dirname(path))
        result = tessary(winpath(path))
        self.assertEqual((result.returncode, result.stdout), (0, saved(winpath(path))))
        self.assertTrue(os.path.getsize(path) > 0)

    def test_files_that_cannot_be_written_give_the_error_message(self):
        cases = [
            ('', 'an empty argument'),
            (winpath(os.path.join(self.scratch, 'missing', 'report.txt')), 'a missing folder'),
            (winpath(self.scratch), 'a folder'),
            ('Z:\\dev\\full', 'a device on which every write fails'),
        ]
        for path, what in cases:
            with self.subTest(what):
                result = tessary(path, cwd=self.scratch)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout, failed(path))
        self.assertEqual(os.listdir(self.scratch), [])


if __name__ == '__main__':
    unittest.main()
