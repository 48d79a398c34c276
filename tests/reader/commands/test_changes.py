"""tessary-read changes end to end: two fleets of reports matched machine by
machine by the one rule, the page agreeing (also TessaryRead.exe under Wine)."""
import json
import os
import unittest

from reader import UNDER_WINE, ReaderCase, golden, named, path_arg, replaced, run, text


XP = golden('xp-workstation.txt')
# One address more, and the report cut in drive C:.
TWO = replaced(XP, b'\t\t (# 0) 192.168.1.20\r\n',
               b'\t\t (# 0) 192.168.1.20\r\n\t\t (# 1) 10.0.0.7\r\n')
CUT = XP[:XP.index(b'\t Serial Number : 1C2B-3A4D')]
# Between a folder's argument and a file's name in output.
SEPARATOR = '\\' if UNDER_WINE else '/'


class Changes(ReaderCase):

    def fleets(self, old, new):
        for folder, files in (('old', old), ('new', new)):
            os.makedirs(os.path.join(self.scratch, folder), exist_ok=True)
            for name, data in files.items():
                self.write(folder + '/' + name, data)
        return [path_arg(os.path.join(self.scratch, f)) for f in ('old', 'new')]

    def test_a_fleet_changed(self):
        old, new = self.fleets(
            {'a.txt': named(XP, b'PC-A'), 'b.txt': named(XP, b'PC-B'),
             'gone.txt': named(XP, b'PC-GONE')},
            {'renamed.txt': named(TWO, b'PC-A'), 'b.txt': named(CUT, b'PC-B'),
             'fresh.txt': named(XP, b'PC-NEW')})

        def shown(folder, name):
            return path_arg(os.path.join(self.scratch, folder, name))
        result = run('changes', old, new)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(text(result.stdout), (
            '+ machine PC-NEW: {fresh}\n'
            '- machine PC-GONE: {gone}\n'
            '! machine PC-B: {b_old} -> {b_new}\n'
            '  ! {b_new}: partial: cut short after line 75 (compared up to its cut)\n'
            '~ machine PC-A: {a_old} -> {renamed}\n'
            '  + local_machine / addresses: "10.0.0.7"\n'
            'unchanged 1, changed 1, added 1, removed 1, not whole 1\n').format(
                fresh=shown('new', 'fresh.txt'), gone=shown('old', 'gone.txt'),
                b_old=shown('old', 'b.txt'), b_new=shown('new', 'b.txt'),
                a_old=shown('old', 'a.txt'), renamed=shown('new', 'renamed.txt')))
        result = run('changes', '--json', old, new)
        self.assertEqual(result.returncode, 1, result.stderr)
        lines = [json.loads(line) for line in result.stdout.splitlines()]
        self.assertEqual([(line.get('machine'), line.get('state')) for line in lines], [
            ('PC-B', 'unchanged'), ('PC-NEW', 'added'), ('PC-A', 'changed'),
            ('PC-GONE', 'removed'), (None, None)])
        self.assertEqual(lines[0]['new']['whole'], False)
        self.assertEqual(lines[2]['changes'], [
            {'change': 'added', 'section': 'local_machine', 'key': 'addresses', 'index': 1,
             'after': '10.0.0.7'}])
        self.assertEqual(lines[-1], {'unchanged': 1, 'changed': 1, 'added': 1, 'removed': 1,
                                     'not_whole': 1, 'changed_while_read': 0})

    def test_nothing_changed_is_status_0(self):
        old, new = self.fleets({'pc.txt': XP, 'lf.txt': named(XP, b'LF')},
                               {'PC.TXT': XP,
                                'lf.txt': named(XP, b'LF').replace(b'\r\n', b'\n')})
        result = run('changes', old, new)
        self.assertEqual((result.returncode, text(result.stdout)),
                         (0, 'unchanged 2, changed 0, added 0, removed 0, not whole 0\n'),
                         result.stderr)

    def test_each_side_a_list(self):
        # Two sites' folders and a report named on its own, on each side.
        files = {}
        for side, site, name, data in (
                ('old', 'north', 'a.txt', named(XP, b'PC-A')),
                ('old', 'south', 'b.txt', named(XP, b'PC-B')),
                ('old', 'south', 'c.txt', named(XP, b'PC-C')),
                ('new', 'north', 'a.txt', named(TWO, b'PC-A')),
                ('new', 'south', 'b.txt', named(XP, b'PC-B')),
                ('new', '', 'c.txt', named(XP, b'PC-C'))):
            files[(side, site, name)] = path_arg(
                self.write(os.path.join(side, site, name), data))

        def folder(*parts):
            return path_arg(os.path.join(self.scratch, *parts))
        for what, args in (
                ('--old and --new', ['--old', folder('old', 'north'), folder('old', 'south'),
                                     '--new', folder('new', 'north'), folder('new', 'south'),
                                     files[('new', '', 'c.txt')]]),
                ('OLD NEW, then more of the new', [
                    folder('old'), folder('new', 'north'), '--recursive',
                    '--new', folder('new', 'south'), files[('new', '', 'c.txt')]])):
            with self.subTest(what):
                result = run('changes', *args)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(text(result.stdout), (
                    '~ machine PC-A: {old} -> {new}\n'
                    '  + local_machine / addresses: "10.0.0.7"\n'
                    'unchanged 2, changed 1, added 0, removed 0, not whole 0\n').format(
                        old=files[('old', 'north', 'a.txt')],
                        new=files[('new', 'north', 'a.txt')]))

    def test_a_report_from_standard_input_on_either_side(self):
        # It cannot be read again, so its facts are what it is compared by.
        _, new = self.fleets({}, {'a.txt': named(TWO, b'PC-A')})
        shown = path_arg(os.path.join(self.scratch, 'new', 'a.txt'))
        for args, expected in (
                (('-', new), '~ machine PC-A: - -> {0}\n  + local_machine / addresses: '
                             '"10.0.0.7"\n'),
                ((new, '-'), '~ machine PC-A: {0} -> -\n  - local_machine / addresses: '
                             '"10.0.0.7"\n')):
            with self.subTest(args):
                result = run('changes', *args, stdin=named(XP, b'PC-A'))
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(text(result.stdout), expected.format(shown) + (
                    'unchanged 0, changed 1, added 0, removed 0, not whole 0\n'))

    def test_the_cases_users_meet_and_the_page_agrees(self):
        pc1 = named(XP, b'PC1')
        cases = [
            ('one name in two site folders, on each side', ['--recursive'],
             {'north/PC1.txt': pc1, 'south/PC1.txt': pc1},
             {'north/PC1.txt': pc1, 'south/PC1.txt': pc1},
             0, 'unchanged 2, changed 0, added 0, removed 0, not whole 0\n', (0, 0, 0, 2)),
            ('a failed run left an empty report', [],
             {'c.txt': named(XP, b'PCC')}, {'c.txt': b''},
             1, '! machine PCC: {old}{s}c.txt -> {new}{s}c.txt (matched by path: no machine name)\n'
                '  ! {new}{s}c.txt: not a report: empty file\n'
                'unchanged 1, changed 0, added 0, removed 0, not whole 1\n', (0, 0, 0, 1)),
            ('one name on two reports that swapped files', [],
             {'a.txt': pc1, 'b.txt': replaced(pc1, b'\t Quantity : 1 \r\n',
                                              b'\t Quantity : 2 \r\n')},
             {'c.txt': replaced(pc1, b'\t Quantity : 1 \r\n', b'\t Quantity : 2 \r\n'),
              'd.txt': pc1},
             1, '+ machine PC1: {new}{s}c.txt\n+ machine PC1: {new}{s}d.txt\n'
                '- machine PC1: {old}{s}a.txt\n- machine PC1: {old}{s}b.txt\n'
                'unchanged 0, changed 0, added 2, removed 2, not whole 0\n', (2, 2, 0, 0)),
            # Names in other letters' case match by Unicode's case folding,
            # final sigma included.
            ('a Russian name in capitals, then in small letters', ['--code-page', 'cp1251'],
             {'a.txt': named(XP, '\u041f\u041a-\u0416'.encode('cp1251'))},
             {'b.txt': named(XP, '\u043f\u043a-\u0436'.encode('cp1251'))},
             1, '~ machine \u043f\u043a-\u0436: {old}{s}a.txt -> {new}{s}b.txt\n'
                '  ~ windows_network / machine_name: "\u041f\u041a-\u0416" -> '
                '"\u043f\u043a-\u0436"\n'
                'unchanged 0, changed 1, added 0, removed 0, not whole 0\n', (0, 0, 1, 0)),
            ('a Greek name ending in a final sigma', ['--code-page', 'windows-1253'],
             {'a.txt': named(XP, '\u039b\u0395\u03a3'.encode('cp1253'))},
             {'b.txt': named(XP, '\u03bb\u03b5\u03c2'.encode('cp1253'))},
             1, '~ machine \u03bb\u03b5\u03c2: {old}{s}a.txt -> {new}{s}b.txt\n'
                '  ~ windows_network / machine_name: "\u039b\u0395\u03a3" -> '
                '"\u03bb\u03b5\u03c2"\n'
                'unchanged 0, changed 1, added 0, removed 0, not whole 0\n', (0, 0, 1, 0)),
        ]
        for n, (what, options, old, new, status, expected, counts) in enumerate(cases):
            with self.subTest(what):
                root = os.path.join(self.scratch, str(n))
                for side, files in (('old', old), ('new', new)):
                    for name, data in files.items():
                        self.write(os.path.join(root, side, name), data)
                folders = [path_arg(os.path.join(root, side)) for side in ('old', 'new')]
                result = run('changes', *options, *folders)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(text(result.stdout),
                                 expected.format(old=folders[0], new=folders[1],
                                                 s=SEPARATOR))
                page = run('html', *options, folders[1], '--previous', folders[0])
                island = page.stdout.split(b'id="fleet-data">', 1)[1].split(b'</script>')[0]
                previous = json.loads(island)['summary']['previous']
                self.assertEqual((len(previous['added']), len(previous['removed']),
                                  previous['changed'], previous['unchanged']), counts)

    def test_an_error_is_status_2(self):
        old, _ = self.fleets({'pc.txt': XP}, {})
        missing = path_arg(os.path.join(self.scratch, 'missing'))
        for args in ((old, missing), (old,), ('--frobnicate', old, old), ('--old', old),
                     ('--new', old), ('-', '-')):
            with self.subTest(args):
                result = run('changes', *args)
                self.assertEqual((result.returncode, result.stdout), (2, b''))


if __name__ == '__main__':
    unittest.main()
