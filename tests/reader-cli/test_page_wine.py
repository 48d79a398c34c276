"""The fleet page from both readers: a report that the real Tessary.exe
writes under Wine, beside the golden reports, made into a page by
TessaryRead.exe under Wine and by the Linux tessary-read from the same
folder; the two pages are the same once the folder separator is the same,
and the Windows one passes the browser's checks of every page."""
import os
import shutil
import subprocess
import unittest

from reader import GOLDEN, ROOT, UNDER_WINE, ReaderCase

HOST_READER = os.path.join(ROOT, 'build', 'host', 'tessary-read')
BROWSER_TEST = os.path.join(ROOT, 'tests', 'browser', 'page_test.js')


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
        self.assertEqual(windows.replace(b'"fleet\\\\', b'"fleet/'), linux)

        if shutil.which('node') and shutil.which('chromium'):
            checked = subprocess.run(['node', BROWSER_TEST, os.path.join(self.scratch,
                                                                         'windows.html')],
                                     capture_output=True, timeout=300)
            self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)


if __name__ == '__main__':
    unittest.main()
