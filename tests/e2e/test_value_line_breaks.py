"""A value that holds CR LF stays on its line in the report of the real exe
under Wine: a TEMP that carries a heading and a last line of its own is
written on its Temporary line with blanks for CR and LF, and the report
still has each heading once and ends with the real last line.

The value reaches the exe as Wine builds a new process's environment: from
the user's variables under HKCU\\Environment, here written by regedit from a
.reg file (a text with CR LF cannot be given to reg on its command line).
"""
import os
import unittest

from wine import TessaryCase, wine, winpath

USER_ENVIRONMENT = 'HKCU\\Environment'

TEMP = 'Z:\\tmp\r\n- Mouse Metrics : \r\n\t Begin Drag Square : 9 X 9'


def reg_file(name, value):
    """The text of a .reg file that sets a text value of HKCU\\Environment,
    as REG_SZ data (hex(1)): the value's UTF-16LE bytes with the terminator.
    The file itself is written in UTF-16 (regedit reads the data of an ANSI
    file as ANSI bytes)."""
    data = (value + '\0').encode('utf-16-le')
    return ('Windows Registry Editor Version 5.00\r\n\r\n'
            '[HKEY_CURRENT_USER\\Environment]\r\n'
            '"%s"=hex(1):%s\r\n' % (name, ','.join('%02x' % b for b in data)))


class ValueLineBreaks(TessaryCase):

    def test_a_temp_with_cr_lf_stays_on_its_line(self):
        self.keep_value(USER_ENVIRONMENT, 'TEMP')
        path = os.path.join(self.scratch, 'temp.reg')
        with open(path, 'w', newline='', encoding='utf-16') as f:
            f.write(reg_file('TEMP', TEMP))
        result = wine(['regedit', '/S', winpath(path)])
        self.assertEqual(result.returncode, 0, result.stderr)

        report = self.report()
        self.assertIn(b'\r\n\t Temporary: Z:\\tmp  - Mouse Metrics :   '
                      b'\t Begin Drag Square : 9 X 9\r\n', report)
        self.assertEqual(report.count(b'\r\n- Mouse Metrics : \r\n'), 1, report)
        self.assertEqual(report.count(b'\t Begin Drag Square : '), 2, report)
        last = report[report.rindex(b'\r\n', 0, len(report) - 2) + 2:]
        self.assertRegex(last, rb'^\t Begin Drag Square : \d+ X \d+ \r\n$')
        # Every CR is followed by LF and every LF follows a CR.
        self.assertEqual(report.count(b'\r'), report.count(b'\r\n'))
        self.assertEqual(report.count(b'\n'), report.count(b'\r\n'))


if __name__ == '__main__':
    unittest.main()
