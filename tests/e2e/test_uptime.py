"""The up-time section of the real exe under Wine, against this machine's."""
import re
import unittest

from wine import TessaryCase


class UpTime(TessaryCase):

    def test_up_time_agrees_with_this_machine(self):
        report = self.report()
        with open('/proc/uptime') as f:
            uptime = float(f.read().split()[0])
        days, hours, minutes, seconds = map(int, re.search(
            rb'\t (\d+) Days, (\d+) Hours, (\d+) Minutes, (\d+) Seconds \r\n', report).groups())
        self.assertLess(hours, 24)
        self.assertLess(minutes, 60)
        self.assertLess(seconds, 60)
        reported = ((days * 24 + hours) * 60 + minutes) * 60 + seconds
        # The tick count wraps every 2^32 milliseconds.
        expected = (int(uptime * 1000) % 2**32) // 1000
        self.assertLessEqual(abs(reported - expected), 10, (reported, expected))


if __name__ == '__main__':
    unittest.main()
