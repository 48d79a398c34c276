"""The whole report of the real exe under Wine: every heading once and in
order, CR LF line ends only, the mouse metrics last."""
import unittest

from wine import TessaryCase

# Every fixed heading; the host address blocks name the hosts in theirs.
HEADINGS = [
    b'- System Bios : \r\n',
    b'- Video Bios : \r\n',
    b'- Os Version : \r\n',
    b'- Processor : \r\n',
    b'- Windows Network : \r\n',
    b'- Memory Information :\r\n',
    b'- Winsock Information : \r\n',
    b'- Boot Type : \r\n',
    b'- Command :\r\n',
    b'- Directory :\r\n',
    b'- Windows Up-Time : \r\n',
    b'- Display Information : \r\n',
    b'- Mouse Information : \r\n',
    b'- Mouse Metrics : \r\n',
]


class WholeReport(TessaryCase):

    def test_headings_once_each_in_order_and_the_mouse_metrics_last(self):
        report = self.report()
        places = []
        for heading in HEADINGS:
            with self.subTest(heading=heading):
                self.assertEqual(report.count(b'\r\n' + heading), 1)
            places.append(report.find(b'\r\n' + heading))
        self.assertEqual(places, sorted(places))
        self.assertNotIn(b'\n', report.replace(b'\r\n', b''))
        self.assertNotIn(b'\r', report.replace(b'\r\n', b''))
        self.assertRegex(report, rb'\r\n\t Begin Drag Square : -?\d+ X -?\d+ \r\n\Z')
        self.assertEqual(report[-2:], b'\r\n')


if __name__ == '__main__':
    unittest.main()
