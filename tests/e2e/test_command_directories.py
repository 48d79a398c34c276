"""The identity, memory, boot, command, directory, display and mouse sections
of the real exe under Wine, checked against what this machine and the test
set up.

Wine builds a new process's environment from its registry: the system
variables under HKLM\\...\\Session Manager\\Environment, then the user's under
HKCU\\Environment, which replace them (PATH excepted: the user's PATH is
appended to the system's, after a semicolon). The mouse metrics come from
HKCU\\Control Panel, the screen from Wine's null display driver. Every value
a test changes is put back as it was.
"""
import os
import pwd
import re
import socket
import unittest

from wine import TessaryCase, reg_add, reg_delete, reg_restore, reg_value

USER_ENVIRONMENT = 'HKCU\\Environment'
MOUSE = 'HKCU\\Control Panel\\Mouse'
DESKTOP = 'HKCU\\Control Panel\\Desktop'
WINE = 'HKCU\\Software\\Wine'

HEADINGS = [
    b'- Windows Network : \r\n',
    b'- Memory Information :\r\n',
    b'- Boot Type : \r\n',
    b'- Command :\r\n',
    b'- Directory :\r\n',
    b'- Windows Up-Time : \r\n',
    b'- Display Information : \r\n',
    b'- Mouse Information : \r\n',
    b'- Mouse Metrics : \r\n',
]


class WineCase(TessaryCase):
    """A test that changes registry values and has them put back afterwards."""

    def _keep(self, key, name):
        self.addCleanup(reg_restore, key, name, reg_value(key, name))

    def set_value(self, key, name, value):
        self._keep(key, name)
        reg_add(key, name, value)

    def unset_value(self, key, name):
        self._keep(key, name)
        reg_delete(key, name)

    def set_environment(self, **values):
        """Sets user variables; None removes one."""
        for name, value in values.items():
            if value is None:
                self.unset_value(USER_ENVIRONMENT, name)
            else:
                self.set_value(USER_ENVIRONMENT, name, value)

    def section(self, report, heading):
        """The bytes from a heading up to the next section's empty line."""
        start = report.index(heading)
        end = report.find(b'\r\n\r\n- ', start)
        return report[start:] if end < 0 else report[start:end + 2]


class WholeReport(WineCase):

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

    def test_boot_type_is_normal(self):
        self.assertIn(b'\r\n- Boot Type : \r\n\t Normal\r\n\r\n- Command :\r\n', self.report())


class Identity(WineCase):

    def test_machine_and_user_names_as_wine_reports_them(self):
        # Wine names the machine after the host, in capitals, up to its first
        # dot and at most 15 characters; the user after $USER when it is set,
        # otherwise after the account that runs it.
        machine = socket.gethostname().split('.')[0].upper()[:15].encode()
        for user in [None, 'tessary-tester', 'j%sdoe%d']:
            with self.subTest(user=user):
                saved = os.environ.get('USER')
                try:
                    if user is None:
                        os.environ.pop('USER', None)
                        expected = pwd.getpwuid(os.getuid()).pw_name
                    else:
                        os.environ['USER'] = user
                        expected = user
                    report = self.report()
                finally:
                    if saved is None:
                        os.environ.pop('USER', None)
                    else:
                        os.environ['USER'] = saved
                self.assertEqual(
                    self.section(report, b'- Windows Network : \r\n'),
                    b'- Windows Network : \r\n'
                    b'\t Machine Name : ' + machine + b' \r\n'
                    b'\t User Name : ' + expected.encode() + b' \r\n'
                    b'\t Security Present: False\r\n')


class Memory(WineCase):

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


class CommandAndDirectories(WineCase):

    def test_values_of_more_than_three_characters_are_shown(self):
        cases = [
            # COMSPEC, windir, TEMP: 4 characters show, 3 do not.
            ({'COMSPEC': 'Z:\\c', 'windir': 'Z:\\w', 'TEMP': 'C:\\'},
             b'- Command :\r\n'
             b'\t Interpreter: Z:\\c \r\n'
             b'\t Version: 10.40 \r\n'
             b'\r\n'
             b'- Directory :\r\n'
             b'\t Windows: Z:\\w \r\n'
             b'\t System: C:\\windows\\system32 \r\n'),
            ({'COMSPEC': 'C:\\', 'windir': 'C:\\', 'TEMP': 'Z:\\100%s tmp'},
             b'- Command :\r\n'
             b'\t Version: 10.40 \r\n'
             b'\r\n'
             b'- Directory :\r\n'
             b'\t System: C:\\windows\\system32 \r\n'
             b'\t Temporary: Z:\\100%s tmp\r\n'),
        ]
        self.set_value(WINE, 'Version', 'winxp')
        for values, expected in cases:
            with self.subTest(values=values):
                self.set_environment(**values)
                report = self.report()
                command = report.index(b'\r\n- Command :\r\n') + 2
                self.assertEqual(report[command:report.index(b'\t Path: ', command)], expected)

    def test_a_path_of_256_characters_is_shown_and_of_257_left_out(self):
        self.set_environment(PATH=None)
        report = self.report()
        system_path = re.search(rb'\r\n\t Path: (.*) \r\n', report).group(1)
        self.assertLess(len(system_path), 250)
        for length, shown in [(256, True), (257, False)]:
            with self.subTest(length=length):
                own = 'Z:\\' + 'p' * (length - len(system_path) - 1 - 3)
                self.set_environment(PATH=own)
                path = system_path + b';' + own.encode()
                self.assertEqual(len(path), length)
                directory = self.section(self.report(), b'- Directory :\r\n')
                self.assertEqual(b'\t Path: ' + path + b' \r\n' in directory, shown, directory)
                self.assertEqual(b'\t Path: ' in directory, shown, directory)

    def test_the_version_line_shows_the_top_two_bytes_of_the_packed_version(self):
        # GetVersion's top 16 bits hold the build number on NT.
        for version, line in [('winxp', b'10.40'), ('win2k', b'8.147'), ('win7', b'29.177')]:
            with self.subTest(version=version):
                self.set_value(WINE, 'Version', version)
                self.assertRegex(self.report(),
                                 rb'\r\n- Command :\r\n(\t Interpreter: .* \r\n)?'
                                 rb'\t Version: ' + re.escape(line) + rb' \r\n\r\n- Directory :\r\n')


class DisplayAndMouse(WineCase):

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
