#!/usr/bin/env python3
"""Checks a built Tessary.exe as a file: a console PE of the right machine,
stripped, importing only system DLLs, with its version strings and its icon.

    check_exe.py PATH/Tessary.exe i386|x86_64
"""
import re
import struct
import subprocess
import sys
import unittest

from pe_imports import import_tables, imported_dlls

EXE = None
MACHINE = None

MACHINE_CODES = {'i386': 0x014C, 'x86_64': 0x8664}
SYSTEM_DLLS = {'kernel32.dll', 'user32.dll', 'advapi32.dll', 'wsock32.dll', 'msvcrt.dll'}
VERSION_STRINGS = {
    'FileVersion': '1.0.0.1',
    'ProductVersion': '1.0.0.1',
    'InternalName': 'Tessary',
    'OriginalFilename': 'Tessary.exe',
    'ProductName': 'Brellquist Tessary',
    'CompanyName': 'Brellquist',
    'FileDescription': 'Tessary machine report',
}
ICON_SIZES = [16, 24, 32, 48, 256]


def resource(type_number):
    result = subprocess.run(['wrestool', '-x', '--raw', '--type=%d' % type_number, EXE],
                            capture_output=True, check=True)
    return result.stdout


class Executable(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        with open(EXE, 'rb') as f:
            cls.image = f.read()
        cls.pe = struct.unpack_from('<I', cls.image, 0x3C)[0]

    def test_is_a_pe_file_for_the_machine(self):
        self.assertEqual(self.image[:2], b'MZ')
        self.assertEqual(self.image[self.pe:self.pe + 4], b'PE\0\0')
        machine = struct.unpack_from('<H', self.image, self.pe + 4)[0]
        self.assertEqual(machine, MACHINE_CODES[MACHINE])

    def test_is_a_console_program(self):
        optional = self.pe + 24
        subsystem = struct.unpack_from('<H', self.image, optional + 68)[0]
        self.assertEqual(subsystem, 3)  # IMAGE_SUBSYSTEM_WINDOWS_CUI

    def test_is_stripped(self):
        symbols, count = struct.unpack_from('<II', self.image, self.pe + 12)
        self.assertEqual((symbols, count), (0, 0))

    def test_the_32_bit_exe_is_large_address_aware(self):
        if MACHINE != 'i386':
            self.skipTest('64-bit processes see all memory anyway')
        characteristics = struct.unpack_from('<H', self.image, self.pe + 22)[0]
        self.assertTrue(characteristics & 0x0020)  # IMAGE_FILE_LARGE_ADDRESS_AWARE

    def test_imports_only_system_dlls(self):
        dlls = set(imported_dlls(EXE))
        self.assertTrue(dlls)
        self.assertLessEqual(dlls, SYSTEM_DLLS)

    def test_takes_winsock_from_the_version_1_1_library(self):
        winsock = [functions for dll, functions in import_tables(EXE) if dll == 'wsock32.dll']
        self.assertEqual(len(winsock), 1)
        self.assertLessEqual({'WSAStartup', 'WSACleanup', 'gethostbyname', 'gethostname',
                              'inet_ntoa'}, winsock[0])

    def test_carries_the_version_strings(self):
        info = resource(16)
        signature = info.find(struct.pack('<I', 0xFEEF04BD))
        self.assertGreater(signature, 0)
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from('<IIII', info, signature + 8)
        self.assertEqual((file_ms, file_ls), (0x00010000, 0x00000001))
        self.assertEqual((product_ms, product_ls), (0x00010000, 0x00000001))
        text = info.decode('utf-16-le', errors='replace')
        for key, value in VERSION_STRINGS.items():
            with self.subTest(key):
                self.assertRegex(text, re.escape(key) + '\0+' + re.escape(value) + '\0')

    def test_carries_the_icon_in_several_sizes(self):
        group = resource(14)
        reserved, kind, count = struct.unpack_from('<HHH', group, 0)
        self.assertEqual((reserved, kind), (0, 1))
        sizes = []
        for i in range(count):
            width, height = struct.unpack_from('<BB', group, 6 + 14 * i)
            sizes.append(width or 256)
            self.assertEqual(width, height)
        self.assertEqual(sorted(sizes), ICON_SIZES)


if __name__ == '__main__':
    EXE, MACHINE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
