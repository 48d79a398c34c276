"""The display and mouse sections of the real exe under Wine: the screen of
Wine's null display driver, the mouse settings the test writes under
HKCU\\Control Panel (put back as they were afterwards)."""
import unittest

from wine import TessaryCase

MOUSE = 'HKCU\\Control Panel\\Mouse'
DESKTOP = 'HKCU\\Control Panel\\Desktop'


class DisplayAndMouse(TessaryCase):

    def test_metrics_of_the_null_driver_and_the_mouse_settings(self):
        self.set_value(MOUSE, 'SwapMouseButtons', '1')
        self.set_value(MOUSE, 'DoubleClickWidth', '9')
        self.set_value(MOUSE, 'DoubleClickHeight', '7')
        self.set_value(DESKTOP, 'DragWidth', '11')
        self.set_value(DESKTOP, 'DragHeight', '13')
        report = self.report()
        self.assertRegex(report,
                         rb'\r\n- Display Information : \r\n'
                         rb'\t Full Screen Size : 1024 X 768 \r\n'
                         rb'\t Viewable Desktop Size : \d+ X \d+ \r\n'
                         rb'\t Minimum Window Size : \d+ X \d+ \r\n'
                         rb'\t Icon Spacing Grid : \d+ X \d+ \r\n'
                         rb'\r\n- Mouse Information : ')
        mouse = report.index(b'\r\n- Mouse Information : \r\n') + 2
        self.assertEqual(report[mouse:],
                         b'- Mouse Information : \r\n'
                         b'\t Mouse Present : True \r\n'
                         b'\t Number Of Mouse Buttons: 3 \r\n'
                         b'\t Mouse Buttons Swapped : True \r\n'
                         b'\t Mouse Wheel Present : True \r\n'
                         b'\r\n'
                         b'- Mouse Metrics : \r\n'
                         b'\t Double Click Square : 9 X 7 \r\n'
                         b'\t Begin Drag Square : 11 X 13 \r\n')


if __name__ == '__main__':
    unittest.main()
