"""The files a reports share holds, as a new user finds them and as anyone
who may write to the share can leave them: copies of a report re-encoded,
re-ended or renamed; files that are no report or that cannot be read;
subfolders that cannot be listed or lie deeper than the system's paths
reach; links out of the folder; leftovers of unfinished saves; names of
files and of machines made to drive a terminal or to look like another.
One table gives each file's line of `check`, and the exit status of each
command when the file is named alone; a second table the exit statuses a
script relies on. Under Wine (TessaryRead.exe) the rows that Windows can
hold run, a name outside the ANSI code page among them; the table says why
the others are Linux only."""
import calendar
import contextlib
import copy
import csv
import io
import json
import os
import pty
import re
import shutil
import signal
import socket
import subprocess
import unittest

import reader
from reader import UNDER_WINE, ReaderCase, golden, named, path_arg, replaced, shown
from test_html import island

XP = golden('xp-workstation.txt')
# The workstation's report with a machine name that an 8-bit page and UTF-8
# spell differently (cp1252 E9 80).
MACHINE = 'PC-\u00e9\u20ac'
ORIGINAL = replaced(XP, b'Machine Name : WORKSTATION01 ',
                    b'Machine Name : PC-\xe9\x80 ')
TEXT = ORIGINAL.decode('cp1252')
LETTER = 'Dear admin,\r\nthe reports are attached.\r\n'
# The system's own words for a name that does not exist (Wine's, under Wine).
NOT_FOUND = 'file not found' if UNDER_WINE else 'no such file or directory'
NOT_BEGUN = 'not a report: does not begin as a report does (an empty line, then "- System Bios : ")'
LEAVES = 'unreadable: link leaves the folder'
LEFTOVER = 'leftover of an unfinished save (modified 2026-12-12T23:51:15Z)'

# Running as root, the permission rows run the reader as nobody, whom a
# file of mode 000 and a folder of root's of mode 700 keep out.
AS_NOBODY = (['setpriv', '--reuid=65534', '--regid=65534', '--clear-groups']
             if not UNDER_WINE and os.geteuid() == 0 and shutil.which('setpriv') else [])


def threads_at_once(value='0'):
    """The files read ahead on threads from the first one, as on a share (on
    a local disk the reader reads them itself until one of them is slow);
    or TESSARY_READ_AHEAD_AFTER set to another value."""
    return reader.variable('TESSARY_READ_AHEAD_AFTER', value)


# What a terminal acts on, in UTF-8: the C0 controls but the line feed,
# DEL, the C1 controls and the bidirectional controls.
CONTROLS = re.compile(rb'[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]|\xe2\x80[\xaa-\xae]|'
                      rb'\xe2\x81[\xa6-\xa9]')


def machine(name):
    """The original with another machine name (the report's bytes)."""
    return replaced(ORIGINAL, b'Machine Name : PC-\xe9\x80 ', b'Machine Name : ' + name + b' ')


def fifo(path):
    os.mkfifo(path)


def folder(path):
    os.mkdir(path)


def loop(path):
    os.symlink(os.path.basename(path), path)


def link(path):
    os.symlink('whole.txt', path)


def device(path):
    os.symlink('/dev/null', path)


def link_out(path):
    """A link to a report beside the share, not in it."""
    outside = os.path.join(os.path.dirname(os.path.dirname(path)), 'outside')
    os.mkdir(outside)
    with open(os.path.join(outside, 'secret.txt'), 'wb') as f:
        f.write(ORIGINAL)
    os.symlink('../outside/secret.txt', path)


def link_up(path):
    os.symlink('../whole.txt', path)


def bound_socket(path):
    with socket.socket(socket.AF_UNIX) as s:
        s.bind(path)


def locked(path):
    with open(path, 'wb') as f:
        f.write(ORIGINAL)
    os.chmod(path, 0)


def unlisted(path):
    """A folder with a report that the reader may not list: root's, of mode
    700, as a reports volume's lost+found is (mode 000 for a user who is not
    root)."""
    os.mkdir(path)
    with open(os.path.join(path, 'pc.txt'), 'wb') as f:
        f.write(ORIGINAL)
    os.chmod(path, 0o700 if AS_NOBODY else 0)


def leftover(path):
    """What a save killed part-way through leaves: a report cut short, last
    written at 23:51:15 UTC on 12 December 2026."""
    with open(path, 'wb') as f:
        f.write(ORIGINAL[:600])
    when = calendar.timegm((2026, 12, 12, 23, 51, 15))
    os.utime(path, (when, when))


DEPTH = 1500
# The end of the chain: its first folder whose path is longer than the
# system takes (Linux: PATH_MAX with the ending NUL, about 1,350 levels
# down; under Wine MAX_PATH, 260 characters, about 80 levels down).
CHAIN_END = 'unreadable: cannot be listed: ' + (
    'invalid argument' if UNDER_WINE else 'file name too long')


def chain(path):
    """DEPTH nested folders dd below path, each made from the one above it
    (the path of the deepest is longer than the system takes). Returns the
    first folder whose path, as the reader joins it, is too long."""
    os.mkdir(path)
    fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY)
    try:
        for _ in range(DEPTH):
            os.mkdir('dd', dir_fd=fd)
            below = os.open('dd', os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = below
    finally:
        os.close(fd)
    if UNDER_WINE:
        levels = -(-(260 - len(path_arg(path))) // len('/dd'))
    else:
        levels = -(-(os.pathconf(path, 'PC_PATH_MAX') - len(path)) // len('/dd'))
    return os.path.basename(path) + '/dd' * levels


def remove_chain(path):
    """Removes a chain of folders too deep for shutil.rmtree (which recurses
    once a level), a level at a time from the top."""
    held = path + '.below'
    while os.path.isdir(os.path.join(path, 'dd')):
        os.rename(os.path.join(path, 'dd'), held)
        shutil.rmtree(path)
        os.rename(held, path)
    shutil.rmtree(path)


# name below the share (str, or bytes for a name that is no UTF-8), content
# (bytes, or a function that makes the file and may return the name output
# shows), the name as output shows it after the folder's (None: the name),
# check's text after "NAME: ", the exit status of check, json and csv with
# the file named alone, that of `diff ORIGINAL FILE`, and whether the row
# runs under Wine too. A row below a subfolder, or a folder, is found with
# --recursive only.
SHARE = [
    ('whole.txt', ORIGINAL, None, 'whole', 0, 0, True),
    ('utf16le-bom.txt', b'\xff\xfe' + TEXT.encode('utf-16-le'), None,
     'whole; read from UTF-16LE with byte-order mark', 0, 0, True),
    ('utf16le.txt', TEXT.encode('utf-16-le'), None, 'whole; read from UTF-16LE', 0, 0, True),
    ('utf16be.txt', TEXT.encode('utf-16-be'), None, 'whole; read from UTF-16BE', 0, 0, True),
    ('utf8-bom.txt', b'\xef\xbb\xbf' + TEXT.encode('utf-8'), None,
     'whole; read from UTF-8 with byte-order mark', 0, 0, True),
    ('utf8.txt', TEXT.encode('utf-8'), None, 'whole; read from UTF-8', 0, 0, True),
    ('crcrlf.txt', ORIGINAL.replace(b'\r\n', b'\r\r\n'), None, 'whole; line ends: CR CR LF', 0, 0,
     True),
    ('cr-lost.txt', ORIGINAL[1:], None, 'whole; line ends: LF on the first line', 0, 0, True),
    # The line ends are the file's, not the machine's: diff shows them only
    # with --files.
    ('lf.txt', ORIGINAL.replace(b'\r\n', b'\n'), None, 'whole; line ends: LF', 0, 0, True),
    # A character cp1252 lacks: read as '?', so the machine name differs.
    ('greek.txt', TEXT.replace('PC-\u00e9\u20ac', 'PC-\u03a9').encode('utf-8'), None,
     'whole; read from UTF-8; lossy', 0, 1, True),
    ('PC \u00e9 \u20ac.txt', ORIGINAL, None, 'whole', 0, 0, True),
    ('\u03a9\u03bc\u03ad\u03b3\u03b1 \u5831\u544a.txt', ORIGINAL, None, 'whole', 0, 0, True),
    ('cut.txt', ORIGINAL[:1234], None, 'partial', 1, 1, True),
    ('letter.txt', LETTER.encode('cp1252'), None, NOT_BEGUN, 1, 2, True),
    ('letter-utf16.txt', b'\xff\xfe' + LETTER.encode('utf-16-le'), None,
     NOT_BEGUN + '; read from UTF-16LE with byte-order mark', 1, 2, True),
    ('empty.txt', b'', None, 'not a report: empty file', 1, 2, True),
    ('binary.txt', b'\r\n- System Bios : \r\n\x00\x01', None,
     'not a report: binary: holds NUL bytes', 1, 2, True),
    # A FIFO and a socket are Unix objects: Linux only.
    ('fifo.txt', fifo, None, 'unreadable: a FIFO (named pipe)', 2, 2, False),
    # Named alone, a folder is listed, and holds no *.txt file.
    ('folder.txt', folder, None, 'unreadable: a folder', 2, 2, True),
    ('socket.txt', bound_socket, None, 'unreadable: a socket', 2, 2, False),
    # Links: Linux only, as Wine shows no Unix link as a link. One whose
    # file lies outside the folder named is refused, a device too, unless
    # --follow-links is given (FOLLOWED); named alone, a link is followed,
    # as every argument is taken as given. A link out of its own subfolder
    # but within the folder named is read.
    ('link.txt', link, None, 'whole', 0, 0, False),
    ('loop.txt', loop, None, 'unreadable: too many levels of symbolic links', 2, 2, False),
    ('device.txt', device, None, LEAVES, 2, 2, False),
    ('out.txt', link_out, None, LEAVES, 0, 0, False),
    ('sub/up.txt', link_up, None, 'whole', 0, 0, False),
    # Leftovers of a save killed part-way through: named, never read, by
    # the listing (in a subfolder too, with --recursive); named alone, a
    # file like any other.
    ('~tessary-1A2B3C4D.tmp', leftover, None, LEFTOVER, 1, 1, True),
    ('sub/~tessary-5E6F7A8B.tmp', leftover, None, LEFTOVER, 1, 1, True),
    # A chain of folders deeper than the system's paths reach: the part
    # beyond is one entry, the rest is read, 1,000 folders down on Linux
    # (beyond Windows' MAX_PATH).
    ('deep', chain, None, CHAIN_END, 2, 2, True),
    ('deep' + '/dd' * 50 + '/pc.txt', ORIGINAL, None, 'whole', 0, 0, True),
    ('deep' + '/dd' * 1000 + '/pc.txt', ORIGINAL, None, 'whole', 0, 0, False),
    # Names made to drive a terminal or to look like another, shown by the
    # display rule: two names never show alike. A Windows name holds no
    # byte outside UTF-16, no C0 control and no backslash: Linux only.
    (b'bad\xff\xfe name.txt', ORIGINAL, 'bad\\xFF\\xFE name.txt', 'whole', 0, 0, False),
    (b'pc\xff.txt', ORIGINAL, 'pc\\xFF.txt', 'whole', 0, 0, False),
    ('pc\\xFF.txt', ORIGINAL, 'pc\\\\xFF.txt', 'whole', 0, 0, False),
    ('up\x1b[1A\x1b[2K.txt', ORIGINAL, 'up\\x1B[1A\\x1B[2K.txt', 'whole', 0, 0, False),
    ('del\x7f c1\x9d\x85.txt', ORIGINAL, 'del\\x7F c1\\u{009D}\\u{0085}.txt', 'whole', 0, 0,
     True),
    # Reads as "xtxt.exe", and as "iso late".
    ('x\u202eexe.txt', ORIGINAL, 'x\\u{202E}exe.txt', 'whole', 0, 0, True),
    ('iso \u2066late\u2069.txt', ORIGINAL, 'iso \\u{2066}late\\u{2069}.txt', 'whole', 0, 0,
     True),
    # Machine names made to drive a terminal: JSON and CSV keep their text
    # (MACHINES), diff and changes show them escaped.
    ('machine-c0.txt', machine(b'\x1b[1A\x1b[2KPC\x1b]0;title\x07'), None, 'whole', 0, 1, True),
    # (0x9D and 0x81: bytes cp1252 leaves without a character of their own)
    ('machine-c1.txt', machine(b'PC\x9d\x81\\x41\\'), None,
     'whole; bytes unassigned in cp1252', 0, 1, True),
]
# Permissions that keep the reader out, as another user than root: through
# setpriv, which runs no Wine of the tests' prefix (root's): Linux only.
if AS_NOBODY or (not UNDER_WINE and os.geteuid() != 0):
    SHARE += [
        ('locked.txt', locked, None, 'unreadable: permission denied', 2, 2, False),
        ('lost+found', unlisted, None, 'unreadable: cannot be listed: permission denied', 2, 2,
         False),
        # A folder named *.txt is named once, as a folder that cannot be listed.
        ('sub/shut.txt', unlisted, None, 'unreadable: cannot be listed: permission denied', 2, 2,
         False),
    ]
if UNDER_WINE:
    SHARE = [row for row in SHARE if row[-1]]
    # Wine turns the command line's bytes into wide text by the locale's
    # character set: UTF-8, as the names on this machine are.
    if 'UTF-8' not in (os.environ.get('LC_ALL') or os.environ.get('LANG') or '').upper():
        os.environ['LC_ALL'] = 'C.UTF-8'
# With --follow-links, by the name shown.
FOLLOWED = {'device.txt': 'unreadable: a device', 'out.txt': 'whole'}
# The machine names that JSON and CSV give, by the name shown: MACHINE where
# none is given.
MACHINES = {'machine-c0.txt': '\x1b[1A\x1b[2KPC\x1b]0;title\x07',
            'machine-c1.txt': 'PC\x9d\x81\\x41\\'}


def found_without_recursive(display):
    """Whether a folder's listing finds the row without --recursive."""
    return '/' not in display and (display.endswith('.txt') or display.startswith('~tessary-'))


def run(*args):
    if AS_NOBODY:
        return subprocess.run(AS_NOBODY + [reader.READER] + list(args), capture_output=True,
                              timeout=300)
    return reader.run(*args)


def csv_rows(data):
    return list(csv.reader(io.StringIO(data.decode('utf-8'), newline='')))


def facts_of(report):
    """A report's facts, but its machine name: its object without the
    file's own properties; and the machine name."""
    report = copy.deepcopy(report)
    for key in ('file', 'status', 'reasons', 'notes', 'code_page', 'line_ends', 'lines'):
        report.pop(key, None)
    return report, report['windows_network'].pop('machine_name')


class ShareCase(ReaderCase):
    """A scratch folder that the reader, run as nobody, may enter."""

    def setUp(self):
        super().setUp()
        if AS_NOBODY:
            os.chmod(self.scratch, 0o755)

    def assertShowsNoControl(self, output):
        """Nothing in output that a terminal would act on."""
        found = CONTROLS.search(output.replace(b'\r\n', b'\n'))
        self.assertIsNone(found, output[:2000])


class Share(ShareCase):

    def setUp(self):
        super().setUp()
        self.share = os.path.join(self.scratch, 'share')
        os.mkdir(self.share)
        # The name output shows after the share's, the file's path, check's
        # text, the exit statuses named alone and of diff.
        self.rows = []
        for name, content, display, text, alone, diff, _ in SHARE:
            path = os.path.join(os.fsencode(self.share), os.fsencode(name))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            if callable(content):
                display = content(os.fsdecode(path)) or display
            else:
                with open(path, 'wb') as f:
                    f.write(content)
            self.rows.append((display or name, os.fsdecode(path), text, alone, diff))
        self.original = self.write('original.txt', ORIGINAL)

    def tearDown(self):
        deep = os.path.join(self.share, 'deep')
        if os.path.isdir(deep):
            remove_chain(deep)
        super().tearDown()

    def output_name(self, display):
        """A file of the share as output names it: the folder's argument,
        the separator, the name as shown (display). Under Wine the separator
        is a backslash, doubled before a name that begins with x, u or an
        escape."""
        if not UNDER_WINE:
            return os.path.join(self.share, display)
        separator = '\\\\' if display[:1] in ('x', 'u', '\\') else '\\'
        return shown(path_arg(self.share)) + separator + display.replace('/', '\\')

    def expected(self, *options):
        """check's text for each file, by the name output shows, as a run
        with the options finds them."""
        return {self.output_name(display): FOLLOWED.get(display, text)
                if '--follow-links' in options else text
                for display, _, text, *_ in self.rows
                if '--recursive' in options or found_without_recursive(display)}

    def test_check_gives_each_file_its_line_and_json_and_csv_a_row(self):
        for options in ([], ['--recursive'], ['--recursive', '--follow-links']):
            expected = self.expected(*options)
            result = run('check', *options, path_arg(self.share))
            self.assertEqual(result.returncode, 1, result.stderr)
            self.assertEqual(result.stderr, b'')
            self.assertShowsNoControl(result.stdout)
            lines = result.stdout.decode('utf-8').split('\n')
            self.assertEqual(lines[-1], '')
            found = dict(line.split(': ', 1) for line in lines[:-1])
            self.assertEqual(len(found), len(lines) - 1, 'a file named twice')
            self.assertEqual(sorted(found), sorted(expected), options)
            for name, text in expected.items():
                with self.subTest(options=options, file=name):
                    if text == 'partial':  # its reasons are the structural check's
                        self.assertTrue(found[name].startswith('partial: '), found[name])
                    else:
                        self.assertEqual(found[name], text)

        # Every re-encoded or renamed whole copy reads to the original's
        # facts, the machine names given their exact text.
        expected = self.expected('--recursive')
        machines = {self.output_name(display): name for display, name in MACHINES.items()}
        facts, _ = facts_of(json.loads(run('json', path_arg(self.original)).stdout))
        result = run('json', '--recursive', path_arg(self.share))
        self.assertEqual(result.returncode, 1)
        self.assertShowsNoControl(result.stdout + result.stderr)
        objects = {o['file']: o for o in map(json.loads, result.stdout.splitlines())}
        self.assertEqual(sorted(objects), sorted(expected))
        for name, text in expected.items():
            with self.subTest(name):
                if text.startswith('whole'):
                    # The same notes as check's, in the same order.
                    self.assertEqual('; '.join([objects[name]['status']] + objects[name]['notes']),
                                     text)
                if text.startswith('whole') and 'lossy' not in text:
                    self.assertEqual(facts_of(objects[name]), (facts, machines.get(name, MACHINE)))
                elif text == LEFTOVER:
                    self.assertEqual(objects[name], {'schema_version': 2, 'file': name,
                                                     'status': 'leftover',
                                                     'modified': '2026-12-12T23:51:15Z'})
                elif text.startswith(('not a report', 'unreadable')):
                    self.assertEqual(objects[name]['status'], text.split(':')[0])

        # A leftover has no row; the page lists it among the problems.
        result = run('csv', '--recursive', '--table', 'machines', path_arg(self.share))
        self.assertEqual(result.returncode, 1)
        rows = {row[0]: row for row in csv_rows(result.stdout)[1:]}
        self.assertEqual(sorted(rows), sorted(n for n, t in expected.items() if t != LEFTOVER))
        for name, text in expected.items():
            if text.startswith('whole') and 'lossy' not in text:
                self.assertEqual(rows[name][1], machines.get(name, MACHINE), name)
        result = run('html', '--recursive', path_arg(self.share))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(sorted(p[2] for p in island(result.stdout)['problems']
                                if p[1] == 'leftover'),
                         sorted(n + ': ' + t for n, t in expected.items() if t == LEFTOVER))

    def test_the_output_is_the_same_read_one_file_at_a_time_or_many_at_once(self):
        """--jobs 1 reads one file after another, --jobs 32 many at once and
        ahead of their use (on threads from the first file, as on a share,
        and as on a local disk): the output, the messages and the exit status
        are the same bytes. A later fleet, with machines changed, added and
        gone, makes changes and the page read pairs again."""
        quantity = replaced(ORIGINAL, b'\t Quantity : 1 ', b'\t Quantity : 2 ')
        later = os.path.join(self.scratch, 'later')
        for name, data in [('whole.txt', quantity), ('sub/pc.txt', machine(b'PC-LATER')),
                           ('machine-c1.txt', replaced(machine(b'PC\x9d\x81\\x41\\'),
                                                       b'\t Quantity : 1 ', b'\t Quantity : 3 ')),
                           ('~tessary-00000000.tmp', ORIGINAL[:100])]:
            os.makedirs(os.path.dirname(os.path.join(later, name)), exist_ok=True)
            with open(os.path.join(later, name), 'wb') as f:
                f.write(data)
        share, later = path_arg(self.share), path_arg(later)
        commands = [
            ['check', share, path_arg(self.original)],
            ['check', '--recursive', '--follow-links', share],
            ['json', '--recursive', share],
            ['html', '--recursive', share],
            ['html', '--recursive', '--previous', later, share],
            ['changes', '--recursive', share, later],
            ['changes', '--json', '--recursive', '--files', later, share],
        ] + [['csv', '--recursive', '--table', table, share]
             for table in ('machines', 'drives', 'addresses', 'facts')]
        for command in commands:
            with self.subTest(command=command[:-1]):
                one = run(command[0], '--jobs', '1', *command[1:])
                with threads_at_once():
                    many = run(command[0], '--jobs', '32', *command[1:])
                local = run(command[0], *command[1:])
                for other in (many, local):
                    self.assertEqual((other.returncode, other.stdout, other.stderr),
                                     (one.returncode, one.stdout, one.stderr))
                self.assertNotEqual(one.stdout, b'')
        checked = run('check', share)
        for value in ('', '1000000000'):
            with threads_at_once(value):
                self.assertEqual(run('check', share).stdout, checked.stdout)
        # The value as the display rule shows it: an escape sequence does not
        # reach the terminal.
        for value, expected in (('-1', '-1'), ('1ms', '1ms'), ('1000000001', '1000000001'),
                                ('99999999999999999999999', '99999999999999999999999'),
                                ('1\x1b[2J', '1\\x1B[2J')):
            with self.subTest(value=value), threads_at_once(value):
                result = run('check', share)
                self.assertEqual((result.returncode, result.stdout), (2, b''))
                self.assertIn(b'TESSARY_READ_AHEAD_AFTER: not a number of microseconds from 0 '
                              b'to 1000000000: ' + expected.encode(), result.stderr)
                self.assertShowsNoControl(result.stderr)

    def test_each_file_named_alone(self):
        for display, path, text, alone, diff in self.rows:
            path = path_arg(path)
            with self.subTest(display):
                for command in (['check'],) if UNDER_WINE else (['check'], ['json'],
                                                                ['csv', '--table', 'drives']):
                    result = run(*command, path)
                    self.assertEqual(result.returncode, alone, (command, result.stderr))
                    if command[0] != 'csv':  # CSV keeps the values' text
                        self.assertShowsNoControl(result.stdout + result.stderr)
                result = run('diff', path_arg(self.original), path)
                self.assertEqual(result.returncode, diff, result.stderr)
                self.assertShowsNoControl(result.stdout + result.stderr)
                if diff == 1 and text == 'partial':
                    self.assertRegex(result.stdout.decode('utf-8'),
                                     r'(?m)^.*cut\.txt: partial: .*$')


class Terminal(ShareCase):

    def test_changes_shows_machine_names_escaped(self):
        # ESC [1A ESC [2K would erase the line above, ESC ] ... BEL set the
        # window's title; U+009D starts a command in many terminals, U+202E
        # turns the text that follows. Read as UTF-8, which holds them all.
        names = {
            'old/a.txt': named(XP, b'PC-A'),
            'old/b.txt': named(XP, b'\x1b[1A\x1b[2KPC-B'),
            'new/a.txt': replaced(named(XP, b'PC-A'), b'\t Quantity : 1 ', b'\t Quantity : 2 '),
            'new/c.txt': named(XP, b'\x1b]0;title\x07PC\xc2\x9d\xe2\x80\xaeC\\x41\\'),
        }
        paths = {name: path_arg(self.write(name, data)) for name, data in names.items()}
        result = run('changes', '--code-page', 'utf-8', path_arg(os.path.join(self.scratch, 'old')),
                     path_arg(os.path.join(self.scratch, 'new')))
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertShowsNoControl(result.stdout + result.stderr)
        self.assertEqual(reader.text(result.stdout), (
            '+ machine \\x1B]0;title\\x07PC\\u{{009D}}\\u{{202E}}C\\\\x41\\: {c}\n'
            '- machine \\x1B[1A\\x1B[2KPC-B: {b}\n'
            '~ machine PC-A: {a} -> {a_new}\n'
            '  ~ processor / quantity: 1 -> 2\n'
            'unchanged 0, changed 1, added 1, removed 1, not whole 0\n').format(
                c=paths['new/c.txt'], b=paths['old/b.txt'], a=paths['old/a.txt'],
                a_new=paths['new/a.txt']))


@unittest.skipIf(UNDER_WINE, 'a Linux signal')
class Interrupt(ShareCase):

    def test_an_interrupted_command_ends_and_leaves_no_output_file(self):
        # Standard input, named first and never closed, holds each command
        # at its first file while the fleet's files are read ahead.
        for i in range(60):
            self.write('fleet/pc%03d.txt' % i, ORIGINAL)
        fleet = os.path.join(self.scratch, 'fleet')
        out = os.path.join(self.scratch, 'out')
        os.mkdir(out)
        for command in (['html', '-o', os.path.join(out, 'page.html'), '-', fleet],
                        ['check', '-', fleet], ['json', '--jobs', '256', '-', fleet],
                        ['changes', '-', fleet]):
            with self.subTest(command[0]), threads_at_once():
                process = subprocess.Popen([reader.READER] + command, stdin=subprocess.PIPE,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                process.stdin.write(ORIGINAL[:100])
                process.stdin.flush()
                with contextlib.suppress(subprocess.TimeoutExpired):
                    process.wait(timeout=0.5)
                process.send_signal(signal.SIGINT)
                stdout, _ = process.communicate(timeout=60)
                process.stdin.close()
                self.assertEqual(process.returncode, -signal.SIGINT)
                self.assertEqual(stdout, b'')
                self.assertEqual(os.listdir(out), [])


class Console(ShareCase):

    @unittest.skipUnless(UNDER_WINE, 'a Windows console: Wine makes one of a terminal')
    def test_a_console_shows_names_outside_the_ansi_code_page(self):
        name = '\u03a9\u03bc\u03ad\u03b3\u03b1 \u5831\u544a'
        whole = path_arg(self.write(name + '.txt', ORIGINAL))
        missing = path_arg(os.path.join(self.scratch, name + '-missing.txt'))
        reader.wine.start_server()
        master, slave = pty.openpty()
        process = subprocess.Popen([reader.wine.WINE_RUN, reader.READER, 'check', whole, missing],
                                   stdin=subprocess.DEVNULL, stdout=slave, stderr=slave,
                                   env=reader.wine.env())
        os.close(slave)
        shown = b''
        with contextlib.suppress(OSError):  # the end of the terminal's output
            while chunk := os.read(master, 4096):
                shown += chunk
        os.close(master)
        self.assertEqual(process.wait(timeout=300), 2)
        # Both names on standard output, the missing one on standard error
        # too, each whole (the console wraps its lines at 80 columns, after
        # the names).
        self.assertEqual(shown.count(name.encode('utf-8')), 3, shown)
        self.assertIn(b'.txt: whole', shown)


class CodePage(ShareCase):

    def test_a_page_given_is_obeyed_and_none_recognises_copies(self):
        utf8 = path_arg(self.write('utf8.txt', TEXT.encode('utf-8')))
        marked = path_arg(self.write('marked.txt', b'\xef\xbb\xbf' + TEXT.encode('utf-8')))
        utf16 = path_arg(self.write('utf16.txt', b'\xff\xfe' + TEXT.encode('utf-16-le')))
        original = path_arg(self.write('original.txt', ORIGINAL))
        rows = [
            # the page asked for, the file, check's text, the machine name in JSON
            ([], utf8, 'whole; read from UTF-8', 'PC-\u00e9\u20ac'),
            (['--code-page', 'utf-8'], utf8, 'whole', 'PC-\u00e9\u20ac'),
            (['--code-page', 'UTF8'], marked, 'whole; read from UTF-8 with byte-order mark',
             'PC-\u00e9\u20ac'),
            (['--code-page', 'cp1252'], utf8, 'whole', 'PC-\u00c3\u00a9\u00e2\u201a\u00ac'),
            # Bytes of no UTF-8 sequence: U+FFFD, which cannot give them back.
            (['--code-page', 'utf-8'], original, 'whole; lossy; bytes unassigned in utf-8',
             'PC-\ufffd\ufffd'),
            (['--code-page', 'cp1252'], utf16, 'not a report: binary: holds NUL bytes', None),
        ]
        for page, path, text, name in rows:
            with self.subTest(page=page, file=os.path.basename(path)):
                result = run('check', *page, path)
                self.assertEqual(result.stdout.decode('utf-8'), shown(path) + ': ' + text + '\n')
                if name is not None:
                    report = json.loads(run('json', *page, path).stdout)
                    self.assertEqual(report['windows_network']['machine_name'], name)


class ExitStatus(ShareCase):
    """The exit statuses of the README's table, for json, csv and check."""

    COMMANDS = (['check'], ['json'], ['csv', '--table', 'machines'])

    def setUp(self):
        super().setUp()
        self.report = self.write('fleet/pc001.txt', ORIGINAL)
        for i in range(2, 41):
            self.write('fleet/pc%03d.txt' % i, ORIGINAL)
        self.write('empty/readme.md', b'')
        self.write('shut/pc.txt', ORIGINAL)
        os.chmod(os.path.join(self.scratch, 'shut'), 0)
        self.write('logs/a.log', ORIGINAL)
        self.write('leftover/pc.txt', ORIGINAL)
        self.write('leftover/~tessary-0A1B2C3D.tmp', ORIGINAL[:100])
        self.junk = self.write('mixed/pc2.txt', b'<html>not a report</html>\r\n')
        for i in (1, 3, 4):
            self.write('mixed/pc%d.txt' % i, ORIGINAL)

    def folder(self, name):
        return path_arg(os.path.join(self.scratch, name))

    def test_the_statuses_and_their_messages(self):
        missing = os.path.join(self.scratch, 'missing')
        rows = [
            # arguments, exit status, a text the messages hold
            ([self.folder('fleet')], 0, ''),
            ([self.folder('mixed')], 1, 'pc2.txt: ' + NOT_BEGUN),
            ([self.folder('logs'), path_arg(self.report)], 1, 'a folder without a *.txt file'),
            ([path_arg(missing)], 2, path_arg(missing) + ': unreadable: ' + NOT_FOUND),
            ([path_arg(missing), self.folder('fleet')], 2, NOT_FOUND),
            ([self.folder('empty')], 2, 'no file to read'),
            ([self.folder('logs')], 2, 'a folder without a *.txt file'),
            (['--frobnicate', self.folder('fleet')], 2, '--frobnicate'),
            # A leftover of an unfinished save is named, and changes nothing.
            ([self.folder('leftover')], 0, ''),
        ]
        if AS_NOBODY or (not UNDER_WINE and os.geteuid() != 0):
            rows.append(([self.folder('shut'), self.folder('fleet')], 2,
                         path_arg(os.path.join(self.scratch, 'shut')) +
                         ': cannot be listed: permission denied'))
        if UNDER_WINE:  # a few of them
            rows = [rows[1], rows[3], rows[5]]
        for args, status, message in rows:
            for command in self.COMMANDS:
                with self.subTest(command=command[0], args=args):
                    result = run(*command, *args)
                    self.assertEqual(result.returncode, status, result.stderr)
                    # check names each file on standard output, the others on standard error
                    said = (result.stdout if command[0] == 'check' else b'') + result.stderr
                    self.assertIn(message, said.decode('utf-8'))

    def test_check_lists_every_file_and_a_missing_one_too(self):
        missing = os.path.join(self.scratch, 'pc999.txt')
        result = run('check', self.folder('mixed'), path_arg(missing))
        self.assertEqual(result.returncode, 2)
        lines = result.stdout.decode('utf-8').splitlines()
        self.assertEqual(lines, [
            path_arg(os.path.join(self.scratch, 'mixed', 'pc1.txt')) + ': whole',
            path_arg(self.junk) + ': ' + NOT_BEGUN,
            path_arg(os.path.join(self.scratch, 'mixed', 'pc3.txt')) + ': whole',
            path_arg(os.path.join(self.scratch, 'mixed', 'pc4.txt')) + ': whole',
            path_arg(missing) + ': unreadable: ' + NOT_FOUND,
        ])

    def test_diff(self):
        a = path_arg(self.report)
        later = replaced(ORIGINAL, b'\t Quantity : 1 \r\n', b'\t Quantity : 2 \r\n')
        b = path_arg(self.write('later.txt', later))
        cut = path_arg(self.write('cut.txt', ORIGINAL[:-40]))
        rows = [
            ((a, a), 0, b''),
            ((a, b), 1, b'~ processor / quantity: 1 -> 2\n'),
            ((a, path_arg(self.junk)), 2, b''),
            ((a, self.folder('fleet')), 2, b''),
            ((a, self.folder('missing.txt')), 2, b''),
        ]
        for args, status, out in rows:
            with self.subTest(args):
                result = run('diff', *args)
                self.assertEqual((result.returncode, result.stdout.replace(b'\r\n', b'\n')),
                                 (status, out), result.stderr)
        result = run('diff', a, cut)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stdout.decode('utf-8').splitlines()[0], r'cut\.txt: partial: ')

    @unittest.skipIf(UNDER_WINE or not os.path.exists('/dev/full'), 'a Linux device')
    def test_a_full_disk_is_status_2_with_a_message(self):
        differs = path_arg(self.write('q.txt', replaced(ORIGINAL, b'\t Quantity : 1 ',
                                                        b'\t Quantity : 4 ')))
        for args in [command + [self.folder('fleet')] for command in self.COMMANDS] + [
                ['diff', path_arg(self.report), differs], ['--help']]:
            with self.subTest(args[0]), open('/dev/full', 'wb') as full:
                result = subprocess.run(AS_NOBODY + [reader.READER] + args, stdout=full,
                                        stderr=subprocess.PIPE, timeout=300)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b'No space left on device', result.stderr)

    @unittest.skipIf(UNDER_WINE, 'a Linux pipe')
    def test_a_closed_pipe_ends_quietly(self):
        for i in range(41, 400):
            shutil.copy(self.report, os.path.join(self.scratch, 'fleet', 'pc%03d.txt' % i))
        # Output of more than a pipe holds, so that the reader writes on after
        # its reader has gone.
        for command in (['json'], ['csv', '--table', 'drives']):
            with self.subTest(command[0]):
                process = subprocess.Popen([reader.READER] + command + [self.folder('fleet')],
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                with contextlib.closing(process.stdout):
                    self.assertTrue(process.stdout.readline())
                err = process.stderr.read()
                process.stderr.close()
                self.assertEqual((process.wait(timeout=300), err), (2, b''))


if __name__ == '__main__':
    unittest.main()
