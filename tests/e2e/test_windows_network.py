"""The Windows Network section of the real exe under Wine: the machine's and
the user's names as Wine gives them on this machine."""
import os
import pwd
import socket
import unittest

from wine import TessaryCase


class WindowsNetwork(TessaryCase):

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


if __name__ == '__main__':
    unittest.main()
