"""The boot type section of the real exe under Wine."""
import unittest

from wine import TessaryCase


class BootType(TessaryCase):

    def test_boot_type_is_normal(self):
        self.assertIn(b'\r\n- Boot Type : \r\n\t Normal\r\n\r\n- Command :\r\n', self.report())


if __name__ == '__main__':
    unittest.main()
