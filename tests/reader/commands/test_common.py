"""What every command of tessary-read shares: standard input read as its
bytes, folders and their subfolders, the version and the help with its one
table of exit statuses, which the README and the manual give word for word."""
import json
import os
import re
import unittest

from reader import ROOT, UNDER_WINE, ReaderCase, golden, path_arg, run


class CommandLine(ReaderCase):

    def test_standard_input_keeps_its_bytes(self):
        data = golden('xp-workstation.txt') + b'\x1a'
        cases = (
            (('check', '-'), data, 0, b'-: whole; trailing data: 1 byte\n'),
            (('check', '-'), data.replace(b'\r\n', b'\n'), 0,
             b'-: whole; trailing data: 1 byte; line ends: LF\n'),
            (('check', '-', '-'), data, 2, None),
            (('check', '-'), b'hello\r\n', 1,
             b'-: not a report: does not begin as a report does (an empty line, then '
             b'"- System Bios : ")\n'),
        )
        for args, stdin, status, out in cases:
            with self.subTest(args=args, out=out):
                result = run(*args, stdin=stdin)
                self.assertEqual(result.returncode, status, result.stderr)
                if out is not None:
                    self.assertEqual(result.stdout.replace(b'\r\n', b'\n'), out)
        report = json.loads(run('json', '-', stdin=data).stdout)
        self.assertEqual((report['file'], report['line_ends'], report['status']),
                         ('-', 'CRLF', 'whole'))

    def test_recursive_descends_into_subfolders_but_not_links(self):
        self.write('fleet/top.txt', golden('xp-workstation.txt'))
        self.write('fleet/sub/deeper/low.TXT', golden('hostile-machine.txt'))
        self.write('fleet/sub/notes.doc', b'not read')
        fleet = os.path.join(self.scratch, 'fleet')
        if not UNDER_WINE:
            os.symlink(fleet, os.path.join(fleet, 'sub', 'loop'))
        names = (path_arg(os.path.join(fleet, 'sub', 'deeper', 'low.TXT')),
                 path_arg(os.path.join(fleet, 'top.txt')))
        cases = (((), [names[1]]), (('--recursive',), sorted(names)))
        for options, expected in cases:
            with self.subTest(options):
                result = run('check', *options, path_arg(fleet))
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = result.stdout.decode('utf-8').replace('\r\n', '\n').splitlines()
                self.assertEqual([line.split(': ')[0] for line in lines], expected)

    def test_version(self):
        result = run('--version')
        self.assertEqual(result.returncode, 0)
        self.assertRegex(result.stdout, rb'^tessary-read \d+\.\d+\.\d+\.\d+\r?\n$')

    def test_usage_errors_are_status_2_and_help_is_0(self):
        self.assertEqual(run().returncode, 2)
        self.assertEqual(run('frobnicate').returncode, 2)
        self.assertEqual(run('json').returncode, 2)
        result = run('--help')
        self.assertEqual(result.returncode, 0)
        table = result.stdout.decode().replace('\r\n', '\n').split('Exit status:\n')[1]
        rows = {word.rstrip(',') for line in table.splitlines()
                for word in line[:17].split()}
        self.assertEqual(rows, {'command', 'json', 'csv', 'check', 'diff', 'changes', 'html'})

    def test_the_readme_and_the_manual_give_the_exit_table_of_the_help(self):
        help_table = run('--help').stdout.decode().replace('\r\n', '\n')
        help_table = help_table.split('Exit status:\n')[1]
        # The help's columns: where each begins in its header line.
        header, *rows = help_table.split('\n\n')
        starts = [header.index(c) for c in ('command', '0', '1', '2')]
        expected = []
        for block in rows:
            cells = ['', '', '', '']
            for line in block.splitlines():
                for c, start in enumerate(starts):
                    end = starts[c + 1] if c + 1 < len(starts) else len(line)
                    cells[c] = (cells[c] + ' ' + line[start:end].strip()).strip()
            if any(cells):
                expected.append(cells)
        self.assertEqual(len(expected), 4)
        with open(os.path.join(ROOT, 'README.md'), encoding='utf-8') as f:
            readme = f.read()
        table = readme.split('| command | 0 | 1 | 2 |\n|---|---|---|---|\n')[1].split('\n\n')[0]
        self.assertEqual([[c.strip().replace('`', '') for c in line.strip('|').split('|')]
                          for line in table.splitlines()], expected)
        with open(os.path.join(ROOT, 'docs', 'tessary-read.1'), encoding='utf-8') as f:
            manual = f.read()
        tbl = manual.split('.SH "EXIT STATUS"')[1].split('.TE')[0].split('_\n', 1)[1]
        cells = [c.replace('\n', ' ').strip() for c in re.findall(r'T\{\n(.*?)\nT\}', tbl, re.S)]
        self.assertEqual([cells[i:i + 4] for i in range(0, len(cells), 4)], expected)


if __name__ == '__main__':
    unittest.main()
