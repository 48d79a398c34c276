"""tessary-read diff end to end: the facts compared, lists as sets, the
files' own properties apart, reports cut short, standard input, the exit
status (also TessaryRead.exe under Wine)."""
import json
import os
import unittest

from reader import ReaderCase, golden, path_arg, replaced, run, text


XP = golden('xp-workstation.txt')
H = golden('hostile-machine.txt')
LAN = b'\t\t (# 0) 192.168.1.20\r\n'
TWO = replaced(XP, LAN, b'\t\t (# 0) 192.168.1.20\r\n\t\t (# 1) 10.0.0.7\r\n')
SWAPPED = replaced(XP, LAN, b'\t\t (# 0) 10.0.0.7\r\n\t\t (# 1) 192.168.1.20\r\n')
CUT = XP[:XP.index(b'\t Serial Number : 1C2B-3A4D')]


class DiffStatus(ReaderCase):

    def test_exit_status_and_the_facts_that_differ(self):
        old = golden('xp-workstation.txt')
        later = replaced(old, b'\t 0 Days, 1 Hours, 2 Minutes, 3 Seconds \r\n',
                         b'\t 9 Days, 1 Hours, 2 Minutes, 3 Seconds \r\n')
        changed = replaced(later, b'\t Quantity : 1 \r\n', b'\t Quantity : 2 \r\n')
        changed = replaced(changed, b'\r\nDrive D:/ (Cd-Rom Drive) :\r\n', b'')
        a = path_arg(self.write('a.txt', old))
        b = path_arg(self.write('b.txt', later))
        c = path_arg(self.write('c.txt', changed))
        same = run('diff', a, a)
        self.assertEqual((same.returncode, same.stdout), (0, b''))
        volatile = run('diff', a, b)
        self.assertEqual((volatile.returncode, volatile.stdout), (0, b''))
        volatile = run('diff', '--volatile', a, b)
        self.assertEqual(volatile.returncode, 1)
        self.assertIn(b'~ uptime / days: 0 -> 9\n', volatile.stdout)
        differ = run('diff', a, c)
        self.assertEqual(differ.returncode, 1)
        self.assertEqual(differ.stdout.replace(b'\r\n', b'\n'),
                         b'~ processor / quantity: 1 -> 2\n'
                         b'- drive D: / letter: "D"\n'
                         b'- drive D: / type: "Cd-Rom Drive"\n')

    def test_an_error_is_status_2(self):
        a = path_arg(self.write('a.txt', golden('xp-workstation.txt')))
        notes = path_arg(self.write('notes.txt', b'hello\r\n'))
        for args in ((a, notes), (a, path_arg(os.path.join(self.scratch, 'missing.txt'))), (a,)):
            with self.subTest(args):
                self.assertEqual(run('diff', *args).returncode, 2)


class Diff(ReaderCase):

    def test_the_facts_that_differ(self):
        cut_name = path_arg(os.path.join(self.scratch, 'new.txt'))
        cases = [
            ('one address added', XP, TWO, [], 1,
             '+ local_machine / addresses: "10.0.0.7"\n'),
            ('a reordered list', TWO, SWAPPED, [], 0, ''),
            ('an LF copy', XP, XP.replace(b'\r\n', b'\n'), [], 0, ''),
            ('an LF copy, the files too', XP, XP.replace(b'\r\n', b'\n'), ['--files'], 1,
             '~ file / line_ends: "CRLF" -> "LF"\n+ file / notes: "line ends: LF"\n'),
            ('a cut report', XP, CUT, [], 1,
             '! ' + cut_name + ': partial: cut short after line 75 (compared up to its cut)\n'),
            ('two reports in one file: the second is no part of the first', XP, XP + H, [], 1,
             '! ' + cut_name + ': partial: holds 2 reports; trailing data: %d bytes '
             '(compared up to its cut)\n' % len(H)),
        ]
        for what, old, new, options, status, expected in cases:
            with self.subTest(what):
                a = path_arg(self.write('old.txt', old))
                b = path_arg(self.write('new.txt', new))
                result = run('diff', *options, a, b)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(text(result.stdout), expected)

    def test_json_lines(self):
        a = path_arg(self.write('old.txt', XP))
        b = path_arg(self.write('new.txt', replaced(TWO, b'\t Quantity : 1 \r\n',
                                                    b'\t Quantity : 2 \r\n')))
        result = run('diff', '--json', a, b)
        self.assertEqual(result.returncode, 1, result.stderr)
        # Each value in its own type, the place in its parts.
        self.assertEqual([json.loads(line) for line in result.stdout.splitlines()], [
            {'change': 'changed', 'section': 'processor', 'key': 'quantity',
             'before': 1, 'after': 2},
            {'change': 'added', 'section': 'local_machine', 'key': 'addresses', 'index': 1,
             'after': '10.0.0.7'},
        ])

    def test_standard_input_on_either_side(self):
        new = path_arg(self.write('new.txt', TWO))
        for args, expected in ((('-', new), '+ local_machine / addresses: "10.0.0.7"\n'),
                               ((new, '-'), '- local_machine / addresses: "10.0.0.7"\n')):
            with self.subTest(args):
                result = run('diff', *args, stdin=XP)
                self.assertEqual((result.returncode, text(result.stdout)), (1, expected),
                                 result.stderr)


if __name__ == '__main__':
    unittest.main()
