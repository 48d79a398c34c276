"""tessary-read html end to end: where the page goes and the exit status, one
row per situation; and the same page from TessaryRead.exe under Wine and
from the Linux reader."""
import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from reader import GOLDEN, ROOT, UNDER_WINE, ReaderCase, golden, path_arg, run


def island(page):
    """The page's data island, parsed."""
    found = re.search(rb'<script type="application/json" id="fleet-data">(.*?)</script>', page,
                      re.S)
    return json.loads(found.group(1))


HOST_READER = os.path.join(ROOT, 'build', 'host', 'tessary-read')
BROWSER_TEST = os.path.join(ROOT, 'tests', 'reader', 'browser', 'page_test.js')


class HtmlExitStatus(ReaderCase):

    def test_exit_status_and_where_the_page_goes(self):
        xp = golden('xp-workstation.txt')
        self.write('whole/a.txt', xp)
        self.write('whole/b.txt', golden('hostile-machine.txt'))
        self.write('junk/a.txt', xp)
        self.write('junk/notes.txt', b'not a report\r\n')
        self.write('cut/a.txt', xp[:1000])
        os.makedirs(os.path.join(self.scratch, 'empty'))
        rows = [
            # arguments, exit status, machines on the page (None: no page)
            (['whole'], 0, 2),
            (['junk'], 1, 1),
            (['cut'], 1, 1),
            (['whole', '--previous', 'cut'], 1, 2),
            (['whole', 'missing'], 1, 2),
            (['missing'], 2, None),  # nothing read: no page
            (['empty'], 2, None),
            (['whole', '--no-such-option'], 2, None),
        ]
        for args, status, machines in rows:
            with self.subTest(args=args):
                given = [a if a.startswith('-') else path_arg(os.path.join(self.scratch, a))
                         for a in args]
                result = run('html', *given)
                self.assertEqual(result.returncode, status, result.stderr)
                if machines is None:
                    self.assertEqual(result.stdout, b'')
                    continue
                self.assertTrue(result.stdout.startswith(b'<!DOCTYPE html>\n'))
                self.assertEqual(len(island(result.stdout)['machines']), machines)

    def test_the_page_to_a_file_or_no_page_at_all(self):
        self.write('fleet/a.txt', golden('xp-workstation.txt'))
        fleet = path_arg(os.path.join(self.scratch, 'fleet'))
        page = os.path.join(self.scratch, 'fleet.html')
        result = run('html', fleet, '-o', path_arg(page))
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b'', b''))
        with open(page, 'rb') as f:
            self.assertEqual(island(f.read())['summary']['whole'], 1)

        # A page written over an earlier one.
        result = run('html', fleet, '-o', path_arg(page))
        self.assertEqual(result.returncode, 0)

        nowhere = os.path.join(self.scratch, 'no folder', 'fleet.html')
        result = run('html', fleet, '--output', path_arg(nowhere))
        self.assertEqual(result.returncode, 2)
        self.assertIn(b'no page', result.stderr)
        self.assertFalse(os.path.exists(nowhere))

    @unittest.skipUnless(os.geteuid() == 0, 'mounting a small volume needs root')
    def test_a_full_volume_leaves_yesterdays_page_whole(self):
        # 40 reports make a page of about 250 KB; the volume holds 128 KB.
        for i in range(40):
            self.write('fleet/pc%02d.txt' % i, golden('xp-workstation.txt'))
        volume = tempfile.mkdtemp(prefix='tessary-volume-')
        self.addCleanup(os.rmdir, volume)
        mounted = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=128k', 'tmpfs', volume],
                                 capture_output=True)
        if mounted.returncode != 0:
            self.skipTest('no tmpfs: ' + mounted.stderr.decode(errors='replace'))
        self.addCleanup(subprocess.run, ['umount', volume], check=False)
        page = os.path.join(volume, 'fleet.html')
        yesterday = b'<!DOCTYPE html>\n' + b'yesterday' * 4000
        with open(page, 'wb') as f:
            f.write(yesterday)
        os.chmod(page, 0o640)
        result = run('html', path_arg(os.path.join(self.scratch, 'fleet')), '-o', path_arg(page))
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn(b': no page', result.stderr)
        with open(page, 'rb') as f:
            self.assertEqual(f.read(), yesterday)
        self.assertEqual(os.listdir(volume), ['fleet.html'])  # no new file left beside it
        # With room, the new page takes its place whole, with the old one's mode.
        subprocess.run(['mount', '-o', 'remount,size=1m', volume], check=True)
        result = run('html', path_arg(os.path.join(self.scratch, 'fleet')), '-o', path_arg(page))
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(page, 'rb') as f:
            self.assertEqual(len(island(f.read())['machines']), 40)
        if not UNDER_WINE:  # Wine's ReplaceFileW carries no Unix mode over
            self.assertEqual(os.stat(page).st_mode & 0o7777, 0o640)
        self.assertEqual(os.listdir(volume), ['fleet.html'])

    @unittest.skipIf(UNDER_WINE or not os.path.exists('/dev/full'), 'needs /dev/full')
    def test_a_full_disk_writes_no_page(self):
        self.write('fleet/a.txt', golden('xp-workstation.txt'))
        fleet = os.path.join(self.scratch, 'fleet')
        result = run('html', fleet, '-o', '/dev/full')
        self.assertEqual(result.returncode, 2)
        self.assertIn(b'/dev/full: No space left on device: no page', result.stderr)
        # The device is still there: a page cut short is removed only when
        # the run made its file.
        self.assertFalse(os.path.isfile('/dev/full'))


@unittest.skipUnless(UNDER_WINE and os.environ.get('TESSARY_EXE'),
                     'needs Tessary.exe and TessaryRead.exe under Wine')
@unittest.skipUnless(os.path.exists(HOST_READER), 'needs the Linux reader (build/host)')
class PageFromBothReaders(ReaderCase):

    def test_the_same_page_from_windows_and_linux(self):
        import wine
        from reader import READER
        fleet = os.path.join(self.scratch, 'fleet')
        os.makedirs(fleet)
        for name in os.listdir(GOLDEN):
            if os.path.isfile(os.path.join(GOLDEN, name)):  # not the locales' folder
                shutil.copy(os.path.join(GOLDEN, name), fleet)
        mine = os.path.join(fleet, 'this machine.txt')
        wine.tessary(wine.winpath(mine))
        self.assertTrue(os.path.exists(mine))

        # Relative names, so that only the separator differs.
        made = wine.wine([READER, 'html', 'fleet', '-o', 'windows.html'], cwd=self.scratch,
                         timeout=300)
        self.assertEqual(made.returncode, 0, made.stderr)
        made = subprocess.run([HOST_READER, 'html', 'fleet', '-o', 'linux.html'], cwd=self.scratch,
                              capture_output=True, timeout=300)
        self.assertEqual(made.returncode, 0, made.stderr)
        with open(os.path.join(self.scratch, 'windows.html'), 'rb') as f:
            windows = f.read()
        with open(os.path.join(self.scratch, 'linux.html'), 'rb') as f:
            linux = f.read()
        self.assertIn(b'"fleet\\\\this machine.txt"', windows)
        # The separator shown as the display rule shows a backslash: doubled
        # before a name that begins with x or u (xp-workstation.txt).
        self.assertEqual(re.sub(rb'"fleet\\\\(\\\\(?=[xu]))?', b'"fleet/', windows), linux)

        if shutil.which('node') and shutil.which('chromium'):
            checked = subprocess.run(['node', BROWSER_TEST, os.path.join(self.scratch,
                                                                         'windows.html')],
                                     capture_output=True, timeout=300)
            self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)


if __name__ == '__main__':
    unittest.main()
