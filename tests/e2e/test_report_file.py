"""How the real exe writes its report file, under Wine.

A disk file is written under a temporary name in its folder, committed to the
disk (FlushFileBuffers, which Wine does as an fsync) and only then renamed
over the target; a run that fails leaves the old file as it was and no other
file behind. A device, a pipe, and a folder where no new file can be created
get the named file itself, which a failure leaves empty. The console names
the file written.
"""
import os
import re
import resource
import shutil
import signal
import stat
import subprocess
import tempfile
import threading
import unittest
from unittest import mock

from wine import (EXE, WINE_RUN, TessaryCase, env, failed, saved, shared_prefix, start_server,
                  tessary, winpath)

FIRST_LINES = b'\r\n- System Bios : \r\n'
LAST_LINE_START = b'\t Begin Drag Square : '
OLD = b'\r\n- System Bios : \r\nthe old report\r\n'


def limited_to_1k():
    """In the child: files may grow to 1,024 bytes, and a write beyond fails
    (instead of the signal that would end the process)."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (1024, 1024))


def tessary_limited(argument, cwd):
    """The exe under the 1 KB file-size limit. The limit is the exe's alone:
    the prefix's server, which writes the registry, runs already."""
    start_server()
    return subprocess.run([WINE_RUN, EXE, argument], cwd=cwd, env=env(), capture_output=True,
                          preexec_fn=limited_to_1k, timeout=120)


def files(folder):
    """Every file of a folder with its bytes (a FIFO as 'fifo')."""
    found = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if stat.S_ISFIFO(os.lstat(path).st_mode):
            found[name] = 'fifo'
        elif os.path.isfile(path):
            with open(path, 'rb') as f:
                found[name] = f.read()
    return found


def chattr(flag, path):
    return subprocess.run(['chattr', flag, path], capture_output=True).returncode == 0


class ReportFile(TessaryCase):

    def tearDown(self):
        # An immutable folder could not be removed.
        for dirpath, dirnames, filenames in os.walk(self.scratch):
            for name in dirnames:
                chattr('-i', os.path.join(dirpath, name))
        super().tearDown()

    def assertWhole(self, report):
        self.assertTrue(report.startswith(FIRST_LINES), report[:100])
        last = report[:-2].rsplit(b'\r\n', 1)[-1]
        self.assertTrue(last.startswith(LAST_LINE_START) and report.endswith(b'\r\n'),
                        report[-200:])

    def test_the_report_takes_the_name_of_the_old_file_by_a_rename(self):
        # A second name (a hard link) of the old file keeps the old bytes: the
        # report is a new file that took the name, not the old one rewritten.
        path = os.path.join(self.scratch, 'report.txt')
        with open(path, 'wb') as f:
            f.write(OLD)
        os.link(path, os.path.join(self.scratch, 'old-link'))
        result = tessary(winpath(path), cwd=self.scratch)
        self.assertEqual((result.returncode, result.stdout), (0, saved(winpath(path))))
        after = files(self.scratch)
        self.assertEqual(sorted(after), ['old-link', 'report.txt'])
        self.assertEqual(after['old-link'], OLD)
        self.assertWhole(after['report.txt'])

    def test_a_run_cut_by_a_file_size_limit_leaves_nothing_that_looks_whole(self):
        # The report is larger than 1 KB: its first 1,024 bytes are written,
        # then the write fails. Neither an old report nor the folder changes.
        cases = [
            ('an old report stays as it was', {'report.txt': OLD, 'other.txt': b'x'}),
            ('no report is made', {'other.txt': b'x'}),
        ]
        for what, content in cases:
            with self.subTest(what):
                folder = tempfile.mkdtemp(dir=self.scratch)
                for name, data in content.items():
                    with open(os.path.join(folder, name), 'wb') as f:
                        f.write(data)
                path = winpath(os.path.join(folder, 'report.txt'))
                result = tessary_limited(path, folder)
                self.assertEqual((result.returncode, result.stdout), (0, failed(path)))
                self.assertEqual(files(folder), content)

    def test_the_device_nul_is_written_as_it_is(self):
        result = tessary('NUL', cwd=self.scratch)
        self.assertEqual((result.returncode, result.stdout),
                         (0, b'Information successfully saved as : \r\n "NUL"\r\n'))
        self.assertEqual(os.listdir(self.scratch), [])

    def test_a_pipe_is_written_as_it_is(self):
        # A FIFO is a pipe to Wine: the report flows through it, and it stays
        # a FIFO (a rename over it would have replaced it).
        fifo = os.path.join(self.scratch, 'pipe')
        os.mkfifo(fifo)
        received = []

        def read():
            with open(fifo, 'rb') as f:
                received.append(f.read())
        reader = threading.Thread(target=read)
        reader.start()
        result = tessary(winpath(fifo), cwd=self.scratch)
        reader.join(60)
        self.assertEqual((result.returncode, result.stdout), (0, saved(winpath(fifo))))
        self.assertEqual(files(self.scratch), {'pipe': 'fifo'})
        self.assertWhole(received[0])

    def test_a_folder_without_room_for_another_file_gets_the_file_itself(self):
        # No new file can be made in an immutable folder, but its files can be
        # written: the report goes into the named file directly. A run that
        # fails there leaves the file empty, never a part of a report.
        folder = os.path.join(self.scratch, 'locked')
        os.mkdir(folder)
        path = os.path.join(folder, 'report.txt')
        with open(path, 'wb') as f:
            f.write(OLD)
        if not chattr('+i', folder):
            self.skipTest('this file system has no immutable attribute')
        result = tessary(winpath(path), cwd=self.scratch)
        self.assertEqual((result.returncode, result.stdout), (0, saved(winpath(path))))
        self.assertEqual(sorted(files(folder)), ['report.txt'])
        self.assertWhole(files(folder)['report.txt'])

        result = tessary_limited(winpath(path), self.scratch)
        self.assertEqual((result.returncode, result.stdout), (0, failed(winpath(path))))
        self.assertEqual(files(folder), {'report.txt': b''})

    def test_a_disk_file_is_committed_before_it_takes_its_name_and_a_device_never(self):
        # strace -y names the file of each fsync: the temporary file, before
        # the rename. NUL (Wine's /dev/null) is never committed.
        if shutil.which('strace') is None:
            self.skipTest('no strace here (scripts/setup test installs it)')
        cases = [
            ('a disk file', winpath(os.path.join(self.scratch, 'report.txt')),
             [os.path.join(os.path.realpath(self.scratch), '~tessary-')]),
            ('the device NUL', 'NUL', []),
        ]
        for what, argument, committed in cases:
            with self.subTest(what):
                trace = os.path.join(self.scratch, 'trace')
                start_server()
                result = subprocess.run(
                    ['strace', '-f', '-qq', '-y', '-e', 'trace=fsync,fdatasync', '-e',
                     'signal=none', '-o', trace, WINE_RUN, EXE, argument],
                    cwd=self.scratch, env=env(), capture_output=True, timeout=120)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith(b'Information successfully saved'))
                with open(trace) as f:
                    synced = re.findall(r'f(?:data)?sync\(\d+<([^>]*)>\) = 0', f.read())
                os.remove(trace)
                synced = [path for path in synced
                          if path.startswith(os.path.realpath(self.scratch)) or
                          path == '/dev/null']
                self.assertEqual([re.sub(r'[0-9a-f]{8}\.tmp$', '', path) for path in synced],
                                 committed)
                self.assertTrue(all(path.endswith('.tmp') for path in synced), synced)


class FullVolume(TessaryCase):
    """A tmpfs of 64 KB mapped as drive Q: of the shared prefix, filled up."""

    LETTER = 'q:'

    def setUp(self):
        super().setUp()
        self.volume = os.path.join(self.scratch, 'volume')
        os.mkdir(self.volume)
        mounted = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=64k', 'tessary-full',
                                  self.volume], capture_output=True)
        if mounted.returncode != 0:
            self.skipTest('cannot mount a tmpfs here: %s' % mounted.stderr.decode().strip())
        self.mounted = True
        self.link = os.path.join(shared_prefix(), 'dosdevices', self.LETTER)
        if os.path.lexists(self.link):
            self.link = None
            self.skipTest('drive %s is taken in the shared prefix' % self.LETTER)
        os.symlink(self.volume, self.link)

    def tearDown(self):
        # Before the scratch folder goes, which holds the mount.
        if getattr(self, 'link', None):
            os.remove(self.link)
        if getattr(self, 'mounted', False):
            if subprocess.run(['umount', self.volume], capture_output=True).returncode != 0:
                subprocess.run(['umount', '-l', self.volume], capture_output=True)
        super().tearDown()

    def fill(self):
        """Fills the volume up with a file of its own."""
        descriptor = os.open(os.path.join(self.volume, 'filler'), os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(descriptor, b'\0' * 4096) > 0:
                pass
        except OSError:
            pass
        finally:
            os.close(descriptor)

    def test_a_full_volume_keeps_the_old_report_and_gains_no_file(self):
        with open(os.path.join(self.volume, 'report.txt'), 'wb') as f:
            f.write(OLD)
        self.fill()
        before = files(self.volume)
        for name in ('report.txt', 'new.txt'):
            with self.subTest(name):
                result = tessary('Q:\\' + name, cwd=self.scratch)
                self.assertEqual((result.returncode, result.stdout), (0, failed('Q:\\' + name)))
                self.assertEqual(files(self.volume), before)
        # With room again, the same run writes the report.
        os.remove(os.path.join(self.volume, 'filler'))
        result = tessary('Q:\\report.txt', cwd=self.scratch)
        self.assertEqual((result.returncode, result.stdout), (0, saved('Q:\\report.txt')))
        self.assertEqual(sorted(files(self.volume)), ['report.txt'])


class ConsoleName(TessaryCase):
    """The console names the file written: the argument's ANSI bytes where
    they spell the name (code page 1252 here), else '?' for each character
    the code page lacks; the same in the error message."""

    SAVED = b'Information successfully saved as : \r\n "'
    FAILED = b'An error occured saving to file : \r\n "'

    def test_saved_and_error_messages(self):
        cases = [
            # (a folder there, the name given, its bytes on the console, the message)
            (None, 'caf\u00e9.txt', b'caf\xe9.txt', self.SAVED),
            (None, '\u03a9 \u03bc.txt', b'? ?.txt', self.SAVED),
            (None, 'x\U0001F600.txt', b'x?.txt', self.SAVED),
            ('O', '\u03a9\\report.txt', b'?\\report.txt', self.FAILED),
            ('caf\u00e9', 'caf\u00e9\\missing\\r.txt', b'caf\xe9\\missing\\r.txt', self.FAILED),
        ]
        # Wine reads the Unix arguments in the locale's encoding.
        utf8 = dict(os.environ, LC_ALL='C.UTF-8')
        for folder_there, name, shown, message in cases:
            with self.subTest(name):
                folder = tempfile.mkdtemp(dir=self.scratch)
                if folder_there:
                    os.mkdir(os.path.join(folder, folder_there))
                with mock.patch.dict(os.environ, utf8):
                    result = tessary(winpath(folder) + '\\' + name, cwd=folder)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout,
                                 message + winpath(folder).encode() + b'\\' + shown + b'"\r\n')
                if message == self.SAVED:
                    self.assertEqual(os.listdir(folder), [name])
                else:
                    self.assertEqual(files(folder), {})
                    self.assertEqual(os.listdir(os.path.join(folder, folder_there)), [])


if __name__ == '__main__':
    unittest.main()
