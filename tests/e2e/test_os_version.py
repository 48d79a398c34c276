"""The operating-system section of the real exe under Wine.

Wine reports itself as the Windows version named by HKCU\\Software\\Wine
"Version", read when a process starts; the test writes each one in turn and
puts the value back afterwards.
"""
import re
import unittest

from wine import TessaryCase, reg_add

WINE_KEY = r'HKCU\Software\Wine'


def os_section(name_line):
    """The OS section's bytes as a pattern; Wine's two flags may read either way."""
    return re.compile(
        rb'\r\n- Os Version : \r\n'
        + re.escape(b'\t ' + name_line + b'\r\n')
        + rb'\t \(DBCS\) User\.Exe Version : (?:False|True)\r\n'
        rb'\t Debugging User\.Exe Version : (?:False|True)\r\n'
        rb'\r\n- Processor : \r\n')


class OSVersion(TessaryCase):

    def setUp(self):
        super().setUp()
        self.keep_value(WINE_KEY, 'Version')

    def test_the_os_section_names_the_version_wine_reports(self):
        cases = [
            ('win95', b'Windows 95 4.0 (Build 950) '),
            ('win98', b'Windows 98 4.10 (Build 2222)  A '),
            ('winme', b'Windows ME 4.90 (Build 3000)  '),
            ('nt351', b'Windows NT 3.51 (Build 1057) Service Pack 5'),
            ('nt40', b'Windows NT 4.0 (Build 1381) Service Pack 6a'),
            ('win2k', b'Windows 2000 5.0 (Build 2195) Service Pack 4'),
            ('winxp', b'Windows XP 5.1 (Build 2600) Service Pack 3'),
            ('win2003', b'Windows .NET 5.2 (Build 3790) Service Pack 2'),
            # Versions after 5.2 have no name: the line is the tab and the blank.
            ('win7', b''),
            ('win10', b''),
        ]
        for version, name_line in cases:
            with self.subTest(version=version):
                reg_add(WINE_KEY, 'Version', version)
                self.assertRegex(self.report(), os_section(name_line))


if __name__ == '__main__':
    unittest.main()
