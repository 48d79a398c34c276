"""The memory section of the real exe under Wine, against this machine's memory."""
import re
import unittest

from wine import TessaryCase


class Memory(TessaryCase):

    def test_totals_add_up_and_agree_with_this_machine(self):
        report = self.report()
        found = re.search(
            rb'\r\n- Memory Information :\r\n'
            rb'\t Total Physical Memory: (\d+) KB / (\d+) MB\r\n'
            rb'\t Used Memory: (-?\d+) KB / (-?\d+) MB\r\n'
            rb'\t Free Memory: (\d+) KB / (\d+) MB\r\n', report)
        self.assertIsNotNone(found, report)
        total_kb, total_mb, used_kb, used_mb, free_kb, free_mb = map(int, found.groups())
        self.assertEqual(used_kb + free_kb, total_kb)
        self.assertEqual(used_mb + free_mb, total_mb)
        self.assertLessEqual(free_kb, total_kb)
        self.assertEqual(total_mb, total_kb >> 10)
        with open('/proc/meminfo') as f:
            mem_total = int(re.search(r'^MemTotal:\s+(\d+) kB', f.read(), re.M).group(1)) * 1024
        # More than 32 bits of bytes are shown as 0xFFFFFFFF, as 32-bit
        # Windows (and Wine) give them. The i686 exe is told the same figures
        # as the x86_64 one only because it is linked large-address-aware: a
        # 32-bit process without that flag is told at most 2 GB.
        expected_kb = min(mem_total, 0xFFFFFFFF) >> 10
        self.assertAlmostEqual(total_kb, expected_kb, delta=expected_kb // 100)


if __name__ == '__main__':
    unittest.main()
