"""The BIOS and processor sections of the real exe under Wine, from values the
tests write into Wine's registry.

Wine's HKLM\\HARDWARE key is volatile: wineboot builds it anew (processor
values from CPUID, no BIOS version or date values) each time the Wine server
starts, and it is gone when the server ends. Values written there therefore
only last while the shared prefix's server runs, which the tests keep running
(tests/e2e/wine.py); should it have been started anew between the writing and
the report, a test writes once more.
"""
import os
import re
import unittest

from wine import MACHINE, TessaryCase, reg_add, reg_delete, reg_value

SYSTEM_KEY = r'HKLM\HARDWARE\DESCRIPTION\System'
CPU_KEY = SYSTEM_KEY + r'\CentralProcessor\0'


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
        for key, name, _, _ in self.VALUES:
            self.keep_value(key, name)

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
