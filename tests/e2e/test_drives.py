"""The drive report of the real exe: drive letters mapped to folders and to
file systems of exact sizes on this machine, in a Wine prefix of the test's own
(a copy of the shared one).

Wine takes a drive letter from a symbolic link in $WINEPREFIX/dosdevices, and
its type from HKLM\\Software\\Wine\\Drives ("floppy", "cdrom", "network",
"ramdisk"; a letter without a value is a fixed disk). The types are read when
Wine's services start, so the test writes them, lets the prefix's server end,
and only then runs the exe. A volume's label and serial number come from the
files .windows-label and .windows-serial in the folder of the drive (a serial
of 0 there counts as none).
"""
import os
import re
import shutil
import subprocess
import tempfile
import unittest
from decimal import ROUND_HALF_UP, Decimal, localcontext

from wine import (EXE, prefix_of_its_own, reg_add, saved, stop_server, wait_for_server, winpath,
                  wine)

MiB = 1 << 20
GiB = 1 << 30
DRIVES_KEY = 'HKLM\\Software\\Wine\\Drives'

# What Wine says of the volume of every folder it maps as a disk.
WINE_VOLUME = (b'\t File System: NTFS\r\n'
               b'\t Serial Number : %s \r\n'
               b'\t Max File Name Length: 255\r\n'
               b'\r\n'
               b'\t Volume Flags:\r\n'
               b'\t\t File Case Is Preserved.\r\n'
               b'\t\t Security Is Preserved And Enforced.\r\n'
               b'\r\n')


def figures(count):
    """A byte count as the report shows it, worked out here from the count alone:
    gigabytes with two decimals and halves rounded up, and the low 32 bits of
    the whole megabytes as a signed number."""
    with localcontext() as context:
        context.prec = 80
        gigabytes = (Decimal(count) / GiB).quantize(Decimal('0.01'), rounding=ROUND_HALF_UP)
    megabytes = (count // MiB) & 0xFFFFFFFF
    if megabytes >= 1 << 31:
        megabytes -= 1 << 32
    return b'%s GB / %d MB' % (str(gigabytes).encode(), megabytes)


class DriveReport(unittest.TestCase):
    """One report of a prefix whose drives are, beside Wine's own C: and Z::
    A: a floppy drive and D: an empty and E: a loaded CD-ROM drive, all three
    plain folders; N: a network drive on a file system of 2^51 bytes; R: a RAM
    disk of 896 MiB; T: a fixed disk of 128 MiB."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix='tessary-drives-')
        cls.addClassCleanup(shutil.rmtree, cls.scratch, True)
        cls.prefix = prefix_of_its_own()
        cls.addClassCleanup(shutil.rmtree, cls.prefix, True)

        cls.folders = {}
        for name in ('floppy', 'cd-empty', 'cd-loaded'):
            cls.folders[name] = os.path.join(cls.scratch, name)
            os.mkdir(cls.folders[name])
        with open(os.path.join(cls.folders['cd-loaded'], 'SETUP.EXE'), 'wb') as f:
            f.write(b'MZ' + bytes(4094))
        cls._label(cls.folders['cd-loaded'], 'INSTALL', '1234abcd')

        cls.mount_error = None
        for name, size in (('share', '2048T'), ('ramdisk', '896m'), ('exact', '128m')):
            folder = os.path.join(cls.scratch, name)
            os.mkdir(folder)
            mounted = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=' + size,
                                      'tessary-' + name, folder], capture_output=True)
            if mounted.returncode != 0:
                cls.mount_error = mounted.stderr.decode(errors='replace').strip()
                continue
            cls.addClassCleanup(cls._unmount, folder)
            cls.folders[name] = folder
        if 'share' in cls.folders:
            cls._label(cls.folders['share'], 'SHARE', '0abc1234')
        if 'ramdisk' in cls.folders:
            cls._label(cls.folders['ramdisk'], 'RAMDISK', 'ffffffff')

        # Registered after the mounts, so it runs before them: a server that
        # is still up could hold the mounted folders.
        cls.addClassCleanup(stop_server, cls.prefix)
        letters = {'a:': ('floppy', 'floppy'), 'd:': ('cd-empty', 'cdrom'),
                   'e:': ('cd-loaded', 'cdrom'), 'n:': ('share', 'network'),
                   'r:': ('ramdisk', 'ramdisk'), 't:': ('exact', None)}
        for letter, (folder, kind) in letters.items():
            if folder not in cls.folders:
                continue
            os.symlink(cls.folders[folder], os.path.join(cls.prefix, 'dosdevices', letter))
            if kind is not None:
                reg_add(DRIVES_KEY, letter, kind, prefix=cls.prefix)
        # Let the server end, so that the next start reads the drive types.
        wait_for_server(cls.prefix)

        path = os.path.join(cls.scratch, 'report.txt')
        cls.run_result = wine([EXE, winpath(path)], prefix=cls.prefix, timeout=180)
        with open(path, 'rb') as f:
            cls.report = f.read()

    @staticmethod
    def _unmount(folder):
        if subprocess.run(['umount', folder], capture_output=True).returncode != 0:
            subprocess.run(['umount', '-l', folder], capture_output=True)

    @staticmethod
    def _label(folder, label, serial):
        with open(os.path.join(folder, '.windows-label'), 'w') as f:
            f.write(label + '\n')
        with open(os.path.join(folder, '.windows-serial'), 'w') as f:
            f.write(serial + '\n')

    def block(self, letter):
        """The block of one drive: from its caption to the next caption or the
        end of the drive report."""
        found = re.search(rb'\r\nDrive %s:/ [^\r\n]*\r\n(?:(?!\r\nDrive ).)*' % letter.encode(),
                          self.report, re.S)
        self.assertIsNotNone(found, 'no drive %s: in the report' % letter)
        return found.group(0)

    def need_mount(self, name):
        if name not in self.folders:
            self.skipTest('cannot mount a tmpfs here: %s' % self.mount_error)

    def used(self, name):
        """The bytes in use on a mounted file system (the label files take a page each)."""
        stat = os.statvfs(self.folders[name])
        return (stat.f_blocks - stat.f_bfree) * stat.f_frsize

    def test_the_run_succeeds(self):
        self.assertEqual(self.run_result.returncode, 0)
        self.assertEqual(self.run_result.stdout,
                         saved(winpath(os.path.join(self.scratch, 'report.txt'))))

    def test_every_mapped_letter_and_no_other_in_order(self):
        captions = re.findall(rb'\r\nDrive (.):/ \(([^)]*)\) :\r\n', self.report)
        expected = [(b'A', b'Removable Disk'), (b'C', b'Fixed Disk'), (b'D', b'Cd-Rom Drive'),
                    (b'E', b'Cd-Rom Drive')]
        if 'share' in self.folders:
            expected.append((b'N', b'Remote Network Drive'))
        if 'ramdisk' in self.folders:
            expected.append((b'R', b'High Speed RAM Drive'))
        if 'exact' in self.folders:
            expected.append((b'T', b'Fixed Disk'))
        expected.append((b'Z', b'Fixed Disk'))
        self.assertEqual(captions, expected)

    def test_removable_and_cd_rom_drives_show_their_caption_alone(self):
        # A loaded CD-ROM drive reads the same as an empty one.
        self.assertEqual(self.block('A'), b'\r\nDrive A:/ (Removable Disk) :\r\n')
        self.assertEqual(self.block('D'), b'\r\nDrive D:/ (Cd-Rom Drive) :\r\n')
        self.assertEqual(self.block('E'), b'\r\nDrive E:/ (Cd-Rom Drive) :\r\n')

    # The drives on file systems of exact sizes: the letter, the mount, the
    # bytes its label files take, and the block of the report after the serial
    # number (None: any, as Wine makes one up for a volume without a label).
    SIZED_DRIVES = [
        # 128 MiB, no label: every figure rounds the same.
        ('T', 'exact', 0, None,
         b'\r\nDrive T:/ (Fixed Disk) :\r\n'
         b'\t Volume Name: \r\n',
         b'\t Bytes Total 0.13 GB / 128 MB\r\n'
         b'\t Bytes Used 0.00 GB / 0 MB\r\n'
         b'\t Bytes Free 0.13 GB / 128 MB\r\n'
         b'\t Bytes Quota 0.13 GB / 128 MB\r\n'),
        # 896 MiB: 0.875 GB in all rounds up; 8 KiB less rounds down.
        ('R', 'ramdisk', 8192, b'FFFF-FFFF',
         b'\r\nDrive R:/ (High Speed RAM Drive) :\r\n'
         b'\t Volume Name: RAMDISK\r\n',
         b'\t Bytes Total 0.88 GB / 896 MB\r\n'
         b'\t Bytes Used 0.00 GB / 0 MB\r\n'
         b'\t Bytes Free 0.87 GB / 895 MB\r\n'
         b'\t Bytes Quota 0.87 GB / 895 MB\r\n'),
        # 2^51 bytes: the megabytes keep only their low 32 bits.
        ('N', 'share', 8192, b'0ABC-1234',
         b'\r\nDrive N:/ (Remote Network Drive) :\r\n'
         b'\t Volume Name: SHARE\r\n',
         b'\t Bytes Total 2097152.00 GB / -2147483648 MB\r\n'
         b'\t Bytes Used 0.00 GB / 0 MB\r\n'
         b'\t Bytes Free 2097152.00 GB / 2147483647 MB\r\n'
         b'\t Bytes Quota 2097152.00 GB / 2147483647 MB\r\n'),
    ]

    def test_drives_of_exact_sizes(self):
        for letter, mount, used, serial, caption, sizes in self.SIZED_DRIVES:
            with self.subTest(drive=letter):
                self.need_mount(mount)
                self.assertEqual(self.used(mount), used)
                block = self.block(letter)
                if serial is None:
                    found = re.search(rb'\t Serial Number : ([0-9A-F]{4}-[0-9A-F]{4}) \r\n', block)
                    self.assertIsNotNone(found, block)
                    serial = found.group(1)
                self.assertEqual(block, caption + WINE_VOLUME % serial + sizes)

    def test_the_size_of_wine_s_own_drives_agrees_with_this_machine(self):
        for letter, folder in (('C', os.path.join(self.prefix, 'drive_c')), ('Z', '/')):
            with self.subTest(letter):
                stat = os.statvfs(folder)
                total = stat.f_blocks * stat.f_frsize
                self.assertIn(b'\r\n\t Bytes Total %s\r\n' % figures(total), self.block(letter))


class Figures(unittest.TestCase):
    """The test's own working of the figures, against the examples they are made from."""

    def test_examples(self):
        self.assertEqual(figures(134217728), b'0.13 GB / 128 MB')
        self.assertEqual(figures(1572864), b'0.00 GB / 1 MB')
        self.assertEqual(figures(10737418240), b'10.00 GB / 10240 MB')
        self.assertEqual(figures(1 << 51), b'2097152.00 GB / -2147483648 MB')


if __name__ == '__main__':
    unittest.main()
