"""tessary-read html on the command line: where the page goes and the exit
status, one row per situation."""
import json
import os
import re
import unittest

from reader import UNDER_WINE, ReaderCase, golden, path_arg, run


def island(page):
    """The page's data island, parsed."""
    found = re.search(rb'<script type="application/json" id="fleet-data">(.*?)</script>', page,
                      re.S)
    return json.loads(found.group(1))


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


if __name__ == '__main__':
    unittest.main()
