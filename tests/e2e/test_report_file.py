"""How the real exe writes its report file, under Wine.

The report is made in memory; only then is a disk file written under a
temporary name in its folder, committed to the disk (FlushFileBuffers, which
Wine does as an fsync) and put in the target's place (ReplaceFileW, or a
rename where there is no target); a run that fails leaves the old file as it
was and no other file behind. A device, a pipe, a folder where no new file
can be created and a file that may be written but not replaced get the named
file itself, which a failure leaves empty. The console names the file
written.
"""
import os
import pwd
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

import query_window
from wine import (EXE, MACHINE, WINE_RUN, TessaryCase, env, failed, prefix_of_its_own, saved,
                  shared_prefix, start_server, tessary, winpath)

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


def without_wines_own(found):
    """The files of a folder less those that Wine's ReplaceFileW leaves: it
    first moves the old file to a name of its own (rfXXXX.tmp, made empty
    beforehand) and leaves that name when the move is refused. Windows'
    ReplaceFileW makes no such file."""
    return {name: data for name, data in found.items()
            if not re.fullmatch(r'rf[0-9a-f]{1,4}\.tmp', name)}


def chattr(flag, path):
    return subprocess.run(['chattr', flag, path], capture_output=True).returncode == 0


class ReportFile(TessaryCase):

    def tearDown(self):
        for path in getattr(self, 'bound', []):
            subprocess.run(['umount', path], capture_output=True)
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

    def test_the_report_takes_the_place_of_the_old_file(self):
        # A second name (a hard link) of the old file keeps the old bytes: the
        # report is a new file that took the name, not the old one rewritten.
        # A symbolic link given as the name becomes the report itself.
        path = os.path.join(self.scratch, 'report.txt')
        with open(path, 'wb') as f:
            f.write(OLD)
        os.link(path, os.path.join(self.scratch, 'old-link'))
        link = os.path.join(self.scratch, 'link.txt')
        os.symlink('old-link', link)
        for name in (path, link):
            result = tessary(winpath(name), cwd=self.scratch)
            self.assertEqual((result.returncode, result.stdout), (0, saved(winpath(name))))
        after = files(self.scratch)
        self.assertFalse(os.path.islink(link))
        self.assertWhole(after['report.txt'])
        self.assertWhole(after['link.txt'])
        self.assertEqual(after.get('old-link', OLD), OLD)
        self.assertEqual([name for name in after if '~tessary-' in name], [])

    def test_a_refused_rename_is_a_failed_save(self):
        # A file with another one bind-mounted over it can be opened and
        # written, but no rename can replace it (EBUSY): the report is
        # written and committed under the temporary name, the replace fails,
        # and the temporary file goes.
        path = os.path.join(self.scratch, 'report.txt')
        source = os.path.join(self.scratch, 'source')
        for name in (path, source):
            with open(name, 'wb') as f:
                f.write(OLD)
        if subprocess.run(['mount', '--bind', source, path], capture_output=True).returncode:
            self.skipTest('cannot bind-mount a file here')
        self.bound = [path]
        result = tessary(winpath(path), cwd=self.scratch)
        self.assertEqual((result.returncode, result.stdout), (0, failed(winpath(path))))
        self.assertEqual(without_wines_own(files(self.scratch)),
                         {'report.txt': OLD, 'source': OLD})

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
        # it takes the name. NUL (Wine's /dev/null) is never committed. While
        # the temporary file exists, the exe asks nothing of the host or of
        # a drive (tests/e2e/query_window.py), new file or old.
        if shutil.which('strace') is None:
            self.skipTest('no strace here (scripts/setup test installs it)')
        path = os.path.join(self.scratch, 'report.txt')
        temporary = [os.path.join(os.path.realpath(self.scratch), '~tessary-')]
        cases = [
            ('a new disk file', winpath(path), temporary),
            ('an old disk file', winpath(path), temporary),
            ('the device NUL', 'NUL', []),
        ]
        if MACHINE != 'x86_64':
            del cases[1]  # the queries are counted for the x86_64 exe alone
        start_server()
        for what, argument, committed in cases:
            with self.subTest(what):
                result, trace = query_window.traced_run(
                    EXE, argument, os.path.join(self.scratch, 'trace'), cwd=self.scratch)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith(b'Information successfully saved'))
                synced = re.findall(r'f(?:data)?sync\(\d+<([^>]*)>\) = 0', trace)
                synced = [name for name in synced
                          if name.startswith(os.path.realpath(self.scratch)) or
                          name == '/dev/null']
                self.assertEqual([re.sub(r'[0-9a-f]{8}\.tmp$', '', name) for name in synced],
                                 committed)
                self.assertTrue(all(name.endswith('.tmp') for name in synced), synced)
                counts, window = query_window.queries(trace, self.scratch)
                self.assertEqual(window, bool(committed))
                if MACHINE == 'x86_64':
                    self.assertEqual(dict(counts), {})

    def test_a_file_that_may_be_written_but_not_replaced_is_written_directly(self):
        # A user who is not root, in a folder with the sticky bit: a file of
        # another user that everyone may write cannot be replaced or renamed
        # over, but can be written; a new file takes its name as usual.
        user = NonRootUser.get(self)
        folder = tempfile.mkdtemp(prefix='tessary-sticky-')
        self.addCleanup(shutil.rmtree, folder, True)
        os.chmod(folder, 0o1777)
        theirs = os.path.join(folder, 'theirs.txt')
        with open(theirs, 'wb') as f:
            f.write(OLD)
        os.chmod(theirs, 0o666)
        inode = os.stat(theirs).st_ino
        for name in ('theirs.txt', 'new.txt'):
            with self.subTest(name):
                path = os.path.join(folder, name)
                result = user.run(winpath(path))
                self.assertEqual((result.returncode, result.stdout), (0, saved(winpath(path))),
                                 result.stderr)
                self.assertWhole(files(folder)[name])
        self.assertEqual(os.stat(theirs).st_ino, inode)
        self.assertEqual(os.stat(theirs).st_uid, 0)
        self.assertEqual(os.stat(os.path.join(folder, 'new.txt')).st_uid, user.uid)
        self.assertEqual(sorted(without_wines_own(files(folder))), ['new.txt', 'theirs.txt'])


class NonRootUser:
    """The user nobody, with a Wine prefix of its own (a copy of the shared
    one) and a home folder, made once for the test run."""

    _made = None

    @classmethod
    def get(cls, test):
        if os.geteuid() != 0 or shutil.which('setpriv') is None:
            test.skipTest('runs as root, with setpriv, to be another user')
        try:
            entry = pwd.getpwnam('nobody')
        except KeyError:
            test.skipTest('no user nobody here')
        path = os.path.realpath(EXE)
        while path != '/':
            path = os.path.dirname(path)
            if not os.stat(path).st_mode & stat.S_IXOTH:
                test.skipTest('%s is closed to other users' % path)
        if cls._made is None:
            cls._made = cls(entry.pw_uid, entry.pw_gid)
            unittest.addModuleCleanup(cls._made.remove)
        return cls._made

    def __init__(self, uid, gid):
        self.uid, self.gid = uid, gid
        self.prefix = prefix_of_its_own(owner=(uid, gid))
        self.home = tempfile.mkdtemp(prefix='tessary-home-')
        os.chown(self.home, uid, gid)

    def command(self, args):
        return ['setpriv', '--reuid=%d' % self.uid, '--regid=%d' % self.gid, '--clear-groups',
                'env', 'HOME=' + self.home, 'WINEPREFIX=' + self.prefix, WINE_RUN] + args

    def run(self, argument):
        return subprocess.run(self.command([EXE, argument]), cwd=self.home, env=env(),
                              capture_output=True, timeout=300)

    def remove(self):
        subprocess.run(self.command(['--server-stop']), capture_output=True, timeout=120)
        shutil.rmtree(self.prefix, True)
        shutil.rmtree(self.home, True)


class FullVolume(TessaryCase):
    """A tmpfs of 64 KB mapped as drive Q: of the shared prefix, filled up to
    one page (4 KB): a report larger than that fills it part-way through."""

    LETTER = 'q:'
    SYSTEM_KEY = r'HKLM\HARDWARE\DESCRIPTION\System'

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

    def fill_but_one_page(self):
        """Fills the volume with a file of its own, then frees one page of it."""
        path = os.path.join(self.volume, 'filler')
        descriptor = os.open(path, os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(descriptor, b'\0' * 4096) > 0:
                pass
        except OSError:
            pass
        finally:
            os.close(descriptor)
        os.truncate(path, os.path.getsize(path) - 4096)

    def test_a_volume_that_fills_part_way_keeps_the_old_report_and_gains_no_file(self):
        # Two BIOS texts of 1,000 characters (Wine's volatile HARDWARE key,
        # put back after the test) make the report larger than the page left.
        for name in ('SystemBiosVersion', 'VideoBiosVersion'):
            self.set_value(self.SYSTEM_KEY, name, 'B' * 1000)
        size = len(self.report())
        with open(os.path.join(self.volume, 'report.txt'), 'wb') as f:
            f.write(OLD)
        self.fill_but_one_page()
        free = os.statvfs(self.volume).f_bavail * os.statvfs(self.volume).f_frsize
        self.assertTrue(0 < free < size, (free, size))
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
        report = files(self.volume)['report.txt']
        self.assertTrue(report.startswith(FIRST_LINES + b'\t Bios Version : BBBB'), report[:100])
        self.assertTrue(report[:-2].rsplit(b'\r\n', 1)[-1].startswith(LAST_LINE_START))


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
