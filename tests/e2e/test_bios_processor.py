"""The BIOS, operating-system and processor sections of the real exe under Wine.

Wine reports itself as the Windows version named by HKCU\\Software\\Wine
"Version", read when a process starts. Its HKLM\\HARDWARE key is volatile:
wineboot builds it anew (processor values from CPUID, no BIOS version or date
values) each time the Wine server starts, and it is gone when the server
ends. Values written there therefore only last while a server runs: these
tests keep one running with an idle Wine process of their own, which also
spares every Wine start of the module the server's start-up.
"""
import os
import re
import unittest

from wine import MACHINE, TessaryCase, reg_add, reg_delete, reg_restore, reg_value

WINE_KEY = r'HKCU\Software\Wine'
SYSTEM_KEY = r'HKLM\HARDWARE\DESCRIPTION\System'
CPU_KEY = SYSTEM_KEY + r'\CentralProcessor\0'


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
        self.saved = reg_value(WINE_KEY, 'Version')
        self.addCleanup(reg_restore, WINE_KEY, 'Version', self.saved)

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


class RegistrySections(TessaryCase):
    """Processor and BIOS lines from values this test writes into Wine's registry."""

    VALUES = [
        (SYSTEM_KEY, 'SystemBiosVersion', 'REG_MULTI_SZ', r'TESTBIOS - 1\0Tessary Test BIOS 2.03'),
        (SYSTEM_KEY, 'SystemBiosDate', 'REG_SZ', '04/05/06'),
        (SYSTEM_KEY, 'Identifier', 'REG_SZ', 'AT/AT COMPATIBLE'),
        (SYSTEM_KEY, 'VideoBiosVersion', 'REG_MULTI_SZ', 'Tessary VGA BIOS 1.0'),
        (SYSTEM_KEY, 'VideoBiosDate', 'REG_SZ', '07/08/09'),
        (CPU_KEY, 'VendorIdentifier', 'REG_SZ', 'GenuineIntel'),
        (CPU_KEY, 'ProcessorNameString', 'REG_SZ', 'Intel(R) Pentium(R) III processor'),
        (CPU_KEY, 'Identifier', 'REG_SZ', 'x86 Family 6 Model 8 Stepping 3'),
        (CPU_KEY, '~MHz', 'REG_DWORD', '866'),
    ]

    def setUp(self):
        super().setUp()
        self.saved = [(key, name, reg_value(key, name)) for key, name, _, _ in self.VALUES]
        self.addCleanup(self.restore)

    def restore(self):
        for key, name, saved in self.saved:
            reg_restore(key, name, saved)

    def write_values(self):
        for key, name, kind, data in self.VALUES:
            reg_add(key, name, data, kind)
            self.assertIsNotNone(reg_value(key, name), name)

    def delete_values(self):
        for key, name, _, _ in self.VALUES:
            reg_delete(key, name)
            self.assertIsNone(reg_value(key, name), name)

    def report_after(self, prepare, sign):
        """A report written after prepare() set up HKLM\\HARDWARE. Should the
        Wine server have been started anew in between (the key is volatile and
        rebuilt at every start), the report lacks sign: prepare and write once
        more."""
        prepare()
        report = self.report()
        if sign not in report:
            prepare()
            report = self.report()
        return report

    def processor_figures(self):
        """Quantity, revision and level as this machine's processor gives them."""
        with open('/proc/cpuinfo') as f:
            info = f.read()
        model = int(re.search(r'^model\s*:\s*(\d+)', info, re.M).group(1))
        stepping = int(re.search(r'^stepping\s*:\s*(\d+)', info, re.M).group(1))
        counts = {os.cpu_count(), len(os.sched_getaffinity(0))}
        return counts, (model & 0xFF) << 8 | stepping

    def test_bios_and_processor_lines_show_the_values_written(self):
        report = self.report_after(self.write_values, b'\t Bios Date : 04/05/06 \r\n')
        self.assertTrue(report.startswith(
            b'\r\n'
            b'- System Bios : \r\n'
            b'\t Bios Version : TESTBIOS - 1, Tessary Test BIOS 2.03 \r\n'
            b'\t Bios Date : 04/05/06 \r\n'
            b'\t Identifier : AT/AT COMPATIBLE \r\n'
            b'\r\n'
            b'- Video Bios : \r\n'
            b'\t Bios Version : Tessary VGA BIOS 1.0 \r\n'
            b'\t Bios Date : 07/08/09 \r\n'
            b'\r\n'
            b'- Os Version : \r\n'), report[:400])
        counts, revision = self.processor_figures()
        match = re.search(
            rb'\r\n\r\n- Processor : \r\n'
            rb'\t Quantity : (\d+) \r\n'
            rb'\t Processor Type : GenuineIntel \r\n'
            rb'\t Processor Name : Intel\(R\) Pentium\(R\) III processor \r\n'
            rb'\t Identifier : x86 Family 6 Model 8 Stepping 3 \r\n'
            rb'\t Speed : 866Mhz \r\n'
            rb'\t Level : (\d+) \r\n'
            rb'\t Granularity : 64K \r\n'
            rb'\t Revision : (\d+) \r\n'
            rb'\t High-End Processor : True\r\n'
            rb'\r\n', report)
        self.assertIsNotNone(match, report)
        self.assertIn(int(match.group(1)), counts)
        # The type code of the processor, not its level: a 64-bit process is
        # told of an x86-64 one (8664); a 32-bit process on 64-bit Windows, as
        # the i686 exe runs here, of an Intel Pentium (586), the type that 32-bit
        # programs know.
        self.assertEqual(int(match.group(2)), {'x86_64': 8664, 'i386': 586}[MACHINE])
        self.assertEqual(int(match.group(3)), revision)

    def test_missing_values_give_not_available(self):
        report = self.report_after(self.delete_values, b'\t Identifier : N/A \r\n')
        self.assertTrue(report.startswith(
            b'\r\n'
            b'- System Bios : \r\n'
            b'\t Bios Version : N/A \r\n'
            b'\t Bios Date : N/A \r\n'
            b'\t Identifier : N/A \r\n'
            b'\r\n'
            b'- Video Bios : \r\n'
            b'\t Bios Version : N/A \r\n'
            b'\t Bios Date : N/A \r\n'
            b'\r\n'), report[:400])
        self.assertRegex(report, re.compile(
            rb'\r\n- Processor : \r\n'
            rb'\t Quantity : \d+ \r\n'
            rb'\t Processor Type : N/A\. \r\n'
            rb'\t Processor Name : N/A\. \r\n'
            rb'\t Identifier : N/A\. \r\n'
            rb'\t Speed : N/A\. \r\n'
            rb'\t Level : \d+ \r\n'))

    def test_a_text_longer_than_the_buffer_is_cut_to_1023_characters(self):
        def prepare():
            self.write_values()
            reg_add(SYSTEM_KEY, 'SystemBiosDate', 'D' * 3000)
        report = self.report_after(prepare, b'\t Bios Date : DDD')
        self.assertIn(b'\t Bios Date : ' + b'D' * 1023 + b' \r\n', report)
        # The cell is left as it was: the longer values after it still read.
        self.assertIn(b'\t Identifier : AT/AT COMPATIBLE \r\n', report)
        self.assertIn(b'\t Bios Version : Tessary VGA BIOS 1.0 \r\n', report)


if __name__ == '__main__':
    unittest.main()
