"""The network group of the real exe under Wine: Winsock and the host addresses.

Names are resolved on this machine only (the hosts file and the interfaces'
own addresses); nothing leaves it.
"""
import fcntl
import os
import re
import socket
import struct
import tempfile
import unittest

from wine import saved, tessary, winpath

WINSOCK = re.compile(
    rb'\r\n- Winsock Information : \r\n'
    rb'\t Winsock Version : (\d+)\.(\d+) \r\n'
    rb'\t Winsock HIGH Version : (\d+)\.(\d+) \r\n'
    rb'\t Winsock Description : ([^\r\n]*) \r\n'
    rb'\t Max Sockets : (\d+) \r\n'
    rb'\t Max UDP Datagram Size : (\d+) \r\n'
    rb'\t Winsock Installed \( No Errors \) \r\n')

HOSTS = re.compile(
    rb'\r\n'
    rb'\r\n-Local Host ([^\r\n]*) Info :\r\n'
    rb'\t Address List\r\n'
    rb'((?:\t\t \(# \d+\) [^\r\n]*\r\n)*)'
    rb'\r\n-Local Machine ([^\r\n]*) Info :\r\n'
    rb'\t Address List\r\n'
    rb'((?:\t\t \(# \d+\) [^\r\n]*\r\n)*)')

SIOCGIFADDR = 0x8915
RTF_GATEWAY = 0x0002
# The loopback address Wine puts in place of a 127.x.x.x first address of a
# name other than "localhost".
WINE_MAGIC_LOOPBACK = '127.12.34.56'


def address_lines(addresses):
    return b''.join(b'\t\t (# %d) %s\r\n' % (i, a.encode()) for i, a in enumerate(addresses))


def interface_address(name):
    """The IPv4 address of one interface of this machine, or None."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            answer = fcntl.ioctl(s.fileno(), SIOCGIFADDR, struct.pack('256s', name.encode()))
        except OSError:
            return None
    return socket.inet_ntoa(answer[20:24])


def routed_interfaces():
    """Interfaces of the main routing table that carry a default or a direct
    route: those with a default route first, the rest by their lowest metric."""
    best = {}
    with open('/proc/net/route') as f:
        for row in f.read().splitlines()[1:]:
            fields = row.split()
            name, destination = fields[0], fields[1]
            flags, metric = int(fields[3], 16), int(fields[6])
            default = int(destination, 16) == 0
            if not default and flags & RTF_GATEWAY:
                continue
            key = (0 if default else 1, metric)
            if name not in best or key < best[name]:
                best[name] = key
    return sorted(best, key=lambda name: best[name])


def machine_block_as_wine_gives_it(host_name):
    """(name, addresses) that Wine answers for the machine's own host name.

    Wine does not resolve its own host name through the resolver: it lists the
    address of every interface that carries a route, the default route's
    first. Only without such routes does it ask the resolver, and then shows a
    loopback first address as its own loopback address."""
    addresses = [a for a in map(interface_address, routed_interfaces()) if a]
    if addresses:
        return host_name, addresses
    name, _, addresses = socket.gethostbyname_ex(host_name)
    if addresses and addresses[0].startswith('127.'):
        addresses[0] = WINE_MAGIC_LOOPBACK
    return name, addresses


class NetworkGroup(unittest.TestCase):
    """One report, read by every test."""

    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory(prefix='tessary-e2e-') as scratch:
            path = os.path.join(scratch, 'report.txt')
            result = tessary(winpath(path))
            assert result.returncode == 0 and result.stdout == saved(winpath(path)), result
            with open(path, 'rb') as f:
                cls.report_bytes = f.read()

    def winsock(self):
        found = WINSOCK.search(self.report_bytes)
        self.assertIsNotNone(found, self.report_bytes)
        return found

    def hosts(self):
        winsock = self.winsock()
        found = HOSTS.match(self.report_bytes, winsock.end())
        self.assertIsNotNone(found, self.report_bytes[winsock.end():])
        return found

    def test_winsock_starts_as_version_1_1(self):
        found = self.winsock()
        self.assertEqual(found.group(1, 2), (b'1', b'1'))
        high = (int(found.group(3)), int(found.group(4)))
        self.assertGreaterEqual(high, (1, 1))
        self.assertLessEqual(int(found.group(6)), 65535)
        self.assertLessEqual(int(found.group(7)), 65535)
        self.assertEqual(self.report_bytes.count(b'- Winsock Information : '), 1)

    def test_wine_winsock_figures(self):
        # What Wine's Winsock gives back for a version 1.1 start.
        self.assertEqual(self.winsock().group(0),
                         b'\r\n- Winsock Information : \r\n'
                         b'\t Winsock Version : 1.1 \r\n'
                         b'\t Winsock HIGH Version : 2.2 \r\n'
                         b'\t Winsock Description : WinSock 2.0 \r\n'
                         b'\t Max Sockets : 32767 \r\n'
                         b'\t Max UDP Datagram Size : 65467 \r\n'
                         b'\t Winsock Installed ( No Errors ) \r\n')

    def test_local_host_block_is_what_this_machine_resolves_for_localhost(self):
        name, _, addresses = socket.gethostbyname_ex('localhost')
        self.assertTrue(addresses)
        self.assertTrue(all(a.startswith('127.') for a in addresses), addresses)
        found = self.hosts()
        self.assertEqual(found.group(1), name.encode())
        self.assertEqual(found.group(2), address_lines(addresses))

    def test_local_machine_block_names_this_machine(self):
        host_name = socket.gethostname()
        name, addresses = machine_block_as_wine_gives_it(host_name)
        self.assertTrue(addresses)
        found = self.hosts()
        self.assertEqual(found.group(3), name.encode())
        self.assertEqual(found.group(4), address_lines(addresses))

    def test_the_group_stands_between_its_neighbours(self):
        found = self.hosts()
        # Neither host lookup nor the release failed.
        self.assertNotIn(b'() Error', self.report_bytes)
        after = self.report_bytes[found.end():]
        # The next group opens with its empty line.
        self.assertTrue(after.startswith(b'\r\n-'), after[:80])
        self.assertLess(found.end(), self.report_bytes.index(b'- Windows Up-Time : '))


if __name__ == '__main__':
    unittest.main()
