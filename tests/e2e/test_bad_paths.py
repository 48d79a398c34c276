"""Output paths that cannot be written, or only just, with the real exe under Wine.

Every run must end with exit status 0 and either the whole report in the file
and the success message, or the error message with the path and no report;
no other file of the scratch folder may change.

The tests run as root, and Wine running as root opens files whatever their
Unix permission bits say. So "read-only" is made the ways that hold for root:
the Windows read-only attribute (`attrib +r`, which Wine keeps as the absence
of every write bit and honours itself), and the Linux immutable attribute
(`chattr +i`), which the kernel enforces for root as well.
"""
import os
import subprocess
import unittest
from unittest import mock

from wine import TessaryCase, failed, saved, tessary, wine, winpath

FIRST_LINES = b'\r\n- System Bios : \r\n'
LAST_LINE_START = b'\t Begin Drag Square : '


def listing(folder):
    """Every file and folder under folder, with its mode, and a file's size and time."""
    entries = {}
    for dirpath, dirnames, filenames in os.walk(folder):
        for name in dirnames + filenames:
            path = os.path.join(dirpath, name)
            st = os.lstat(path)
            # A folder's time changes with the names in it; a file's with its bytes.
            entries[os.path.relpath(path, folder)] = (
                (st.st_mode,) if os.path.isdir(path) else (st.st_mode, st.st_size, st.st_mtime_ns))
    return entries


def chattr(flag, path):
    return subprocess.run(['chattr', flag, path], capture_output=True).returncode == 0


class BadPaths(TessaryCase):

    def tearDown(self):
        # Nothing may stay immutable or read-only, or the folder cannot go.
        for dirpath, dirnames, filenames in os.walk(self.scratch):
            for name in dirnames + filenames:
                chattr('-i', os.path.join(dirpath, name))
                os.chmod(os.path.join(dirpath, name), 0o755)
        super().tearDown()

    def run_report(self, argument, expect_report, report_file=None):
        """Runs the exe with argument; checks the outcome and that nothing else
        in the scratch folder changed. report_file is where a report lands on
        this machine."""
        before = listing(self.scratch)
        result = tessary(argument, cwd=self.scratch)
        self.assertEqual(result.returncode, 0, result.stderr)
        after = listing(self.scratch)
        if expect_report:
            self.assertEqual(result.stdout, saved(argument))
            with open(report_file, 'rb') as f:
                report = f.read()
            self.assertTrue(report.startswith(FIRST_LINES), report[:100])
            last = report[:-2].rsplit(b'\r\n', 1)[-1]
            self.assertTrue(last.startswith(LAST_LINE_START) and report.endswith(b'\r\n'),
                            report[-200:])
            after.pop(os.path.relpath(report_file, self.scratch))
            before.pop(os.path.relpath(report_file, self.scratch), None)
        else:
            self.assertEqual(result.stdout, failed(argument))
        self.assertEqual(before, after)
        return result

    def test_a_folder(self):
        folder = os.path.join(self.scratch, 'folder')
        os.mkdir(folder)
        self.run_report(winpath(folder), expect_report=False)
        self.run_report(winpath(folder) + '\\', expect_report=False)

    def test_a_missing_folder(self):
        self.run_report(winpath(os.path.join(self.scratch, 'missing', 'report.txt')),
                        expect_report=False)

    def test_a_file_with_the_windows_read_only_attribute(self):
        # Windows refuses to open a read-only file for writing. Wine keeps the
        # attribute as the absence of every Unix write bit, and a Wine running
        # as root opens such a file all the same: then the report replaces the
        # old content. Either outcome is whole; nothing else is touched.
        path = os.path.join(self.scratch, 'report.txt')
        with open(path, 'wb') as f:
            f.write(b'old content')
        self.assertEqual(wine(['cmd', '/c', 'attrib', '+r', winpath(path)]).returncode, 0)
        self.assertEqual(os.stat(path).st_mode & 0o222, 0)
        before = listing(self.scratch)
        result = tessary(winpath(path), cwd=self.scratch)
        self.assertEqual(result.returncode, 0)
        with open(path, 'rb') as f:
            content = f.read()
        if result.stdout == failed(winpath(path)):
            self.assertEqual(content, b'old content')
            self.assertEqual(listing(self.scratch), before)
        else:
            self.assertEqual(result.stdout, saved(winpath(path)))
            self.assertTrue(content.startswith(FIRST_LINES))
            self.assertEqual(sorted(listing(self.scratch)), sorted(before))

    def test_an_immutable_file(self):
        path = os.path.join(self.scratch, 'report.txt')
        with open(path, 'wb') as f:
            f.write(b'old content')
        if not chattr('+i', path):
            self.skipTest('this file system has no immutable attribute')
        self.run_report(winpath(path), expect_report=False)
        with open(path, 'rb') as f:
            self.assertEqual(f.read(), b'old content')

    def test_a_file_in_an_immutable_folder(self):
        folder = os.path.join(self.scratch, 'locked')
        os.mkdir(folder)
        if not chattr('+i', folder):
            self.skipTest('this file system has no immutable attribute')
        self.run_report(winpath(os.path.join(folder, 'report.txt')), expect_report=False)

    def test_a_file_in_a_folder_with_the_windows_read_only_attribute(self):
        # On Windows the read-only attribute of a folder does not stop new
        # files in it (Explorer uses it to mark special folders): the report
        # is written.
        folder = os.path.join(self.scratch, 'readonly')
        os.mkdir(folder)
        self.assertEqual(wine(['cmd', '/c', 'attrib', '+r', winpath(folder)]).returncode, 0)
        path = os.path.join(folder, 'report.txt')
        self.run_report(winpath(path), expect_report=True, report_file=path)

    def long_path(self, length):
        """A Windows path of exactly length characters, and the same path on
        this machine, in folders that exist."""
        base = winpath(self.scratch)
        folder = self.scratch
        remaining = length - len(base)
        # Folders of up to 100 characters, then a file name of at least 10.
        while remaining > 110:
            name = 'd' * min(100, remaining - 111)
            folder = os.path.join(folder, name)
            remaining -= len(name) + 1
        os.makedirs(folder, exist_ok=True)
        name = 'r' * (remaining - 5) + '.txt'
        path = os.path.join(folder, name)
        self.assertEqual(len(winpath(path)), length)
        return winpath(path), path

    def test_paths_at_and_beyond_the_windows_path_limit(self):
        # MAX_PATH (260) counts the terminator, so 259 characters are the
        # longest ordinary path on Windows, where longer ones are refused and
        # give the error message. Wine sets no such limit: every one of these
        # gets the whole report. The exe itself copies the path nowhere and
        # holds no buffer of its size.
        for length in (259, 260, 261, 400):
            with self.subTest(length=length):
                argument, path = self.long_path(length)
                self.run_report(argument, expect_report=True, report_file=path)

    def test_a_path_with_blanks(self):
        folder = os.path.join(self.scratch, ' my reports ')
        os.mkdir(folder)
        path = os.path.join(folder, 'this machine .txt')
        self.run_report(winpath(path), expect_report=True, report_file=path)

    def test_a_name_in_the_ansi_code_page(self):
        # The exe reads its argument in the ANSI code page (1252 here): an e
        # with acute accent is the one byte E9 there, which the console
        # message shows as such. The file system gets the character, and Wine
        # stores it as UTF-8 (C3 A9) on this machine.
        path = os.path.join(self.scratch, 'r\u00e9sum\u00e9.txt')
        ansi = winpath(path).encode('cp1252')
        self.assertIn(b'r\xe9sum\xe9.txt', ansi)
        result = tessary(winpath(path), cwd=self.scratch)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout,
                         b'Information successfully saved as : \r\n "' + ansi + b'"\r\n')
        self.assertEqual(os.listdir(os.fsencode(self.scratch)), [b'r\xc3\xa9sum\xc3\xa9.txt'])
        with open(path, 'rb') as f:
            self.assertTrue(f.read().startswith(FIRST_LINES))

    def test_a_name_is_written_exactly_as_given_and_never_as_a_look_alike(self):
        # The exe receives its argument in code page 1252, where the start-up
        # code's best-fit mapping turns a Greek omega into a Latin O, a
        # full-width reverse solidus (U+FF3C) into a real one and a
        # full-width quotation mark (U+FF02) into a real one. The report
        # must go into the file the user named and nowhere else: not over an
        # existing O.txt, not into an existing folder a. The console names
        # the file written, with a question mark for each character the code
        # page lacks (no file name holds one). An ASCII name is the plain
        # case beside them.
        cases = [
            ('\u03a9.txt', b'?.txt'),
            ('a\uff3cb.txt', b'a?b.txt'),
            ('q\uff02x.txt', b'q?x.txt'),
            ('plain.txt', b'plain.txt'),
        ]
        # Wine turns the Unix argument into its wide form as the locale reads
        # it: UTF-8 here, whatever the caller's locale.
        utf8 = dict(os.environ, LC_ALL='C.UTF-8')
        for name, shown in cases:
            with self.subTest(name=name):
                folder = os.path.join(self.scratch, 'case%d' % cases.index((name, shown)))
                os.mkdir(folder)
                os.mkdir(os.path.join(folder, 'a'))
                with open(os.path.join(folder, 'O.txt'), 'wb') as f:
                    f.write(b'kept')
                before = listing(folder)
                with mock.patch.dict(os.environ, utf8):
                    result = tessary(winpath(os.path.join(folder, name)), cwd=folder)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout, b'Information successfully saved as : \r\n "' +
                                 winpath(folder).encode() + b'\\' + shown + b'"\r\n')
                after = listing(folder)
                self.assertIn(name, after)
                after.pop(name)
                self.assertEqual(before, after)
                with open(os.path.join(folder, 'O.txt'), 'rb') as f:
                    self.assertEqual(f.read(), b'kept')
                with open(os.path.join(folder, name), 'rb') as f:
                    report = f.read()
                self.assertTrue(report.startswith(FIRST_LINES), report[:100])
                self.assertTrue(report[:-2].rsplit(b'\r\n', 1)[-1].startswith(LAST_LINE_START))

    def test_a_device_on_which_every_write_fails(self):
        self.run_report('Z:\\dev\\full', expect_report=False)


if __name__ == '__main__':
    unittest.main()
