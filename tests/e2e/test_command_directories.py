"""The command and directory sections of the real exe under Wine, from the
environment the test sets up.

Wine builds a new process's environment from its registry: the system
variables under HKLM\\...\\Session Manager\\Environment, then the user's under
HKCU\\Environment, which replace them (PATH excepted: the user's PATH is
appended to the system's, after a semicolon). Every value a test changes is
put back as it was.
"""
import re
import unittest

from wine import TessaryCase

USER_ENVIRONMENT = 'HKCU\\Environment'
WINE = 'HKCU\\Software\\Wine'


class CommandAndDirectories(TessaryCase):

    def set_environment(self, **values):
        """Sets user variables; None removes one."""
        for name, value in values.items():
            if value is None:
                self.unset_value(USER_ENVIRONMENT, name)
            else:
                self.set_value(USER_ENVIRONMENT, name, value)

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
                                 rb'\t Version: ' + re.escape(line)
                                 + rb' \r\n\r\n- Directory :\r\n')


if __name__ == '__main__':
    unittest.main()
