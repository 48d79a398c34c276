"""The README's two questions, "which machines have less than 10 % free on
C:" and "how many machines run each OS", answered three ways over the same
reports: jq over the JSON Lines, SQLite over the CSV tables, and DuckDB over
the JSON Lines with its own JSON reader (build/engines, put there by
scripts/setup). DuckDB's type for each documented field of
docs/report-schema.md must be one its schema type allows."""
import json
import os
import re
import shutil
import subprocess
import unittest

from reader import ROOT, ReaderCase, golden, path_arg, replaced, run

ENGINES = os.path.join(ROOT, 'build', 'engines', 'node_modules')
SCHEMA = os.path.join(ROOT, 'docs', 'report-schema.md')

XP_NAME = b'\t Windows XP 5.1 (Build 2600) Service Pack 2\r\n'
# C: holds 38154 MB: 10 % is 3815.4 MB. From Vista on the OS name is empty.
FLEET = [(b'ACCOUNTS', b'0.50', 512, True), (b'BUILD07', b'3.72', 3815, True),
         (b'RECEPTION', b'3.73', 3816, False), (b'WORKSTATION01', b'12.00', 12288, True),
         (b'LAB-\xc9TAGE2', b'0.01', 10, False)]
LOW = ['ACCOUNTS', 'BUILD07', 'LAB-\u00c9TAGE2']
# With the hostile report: no OS name, and no figures on its C: (their
# lines failed), beside every kind of section field.
BY_OS = [(None, 3), ('Windows XP 5.1 (Build 2600) Service Pack 2', 3)]

JQ_LOW = r'''
  .windows_network.machine_name as $machine | .drives[]?
  | select(.letter == "C" and .bytes_total_mb > 0)
  | select(.bytes_free_mb * 100 / .bytes_total_mb < 10) | $machine'''
JQ_BY_OS = r'''map(select(.status != "leftover"))
  | group_by(.os_version.name) | map([.[0].os_version.name, length])'''
SQL = """
.mode csv
.import --csv machines.csv machines
.import --csv drives.csv drives
.mode json
SELECT m.machine_name AS machine FROM machines m JOIN drives d ON d.file = m.file
 WHERE d.letter = 'C' AND CAST(d.total_mb AS INTEGER) > 0
   AND CAST(d.free_mb AS REAL) * 100 / CAST(d.total_mb AS INTEGER) < 10
 ORDER BY m.machine_name;
SELECT NULLIF(os, '') AS os, COUNT(*) AS machines FROM machines GROUP BY 1 ORDER BY 1;
"""

# What DuckDB may make of each type the schema names ("or null": also JSON,
# DuckDB's type for a field null in every report).
ALLOWED = {
    'integer': r'U?(TINY|SMALL|BIG|HUGE)?INT(EGER)?',
    'number': r'U?(TINY|SMALL|BIG|HUGE)?INT(EGER)?|DOUBLE|FLOAT|DECIMAL\(.*\)',
    'string': r'VARCHAR',
    'boolean': r'BOOLEAN',
    'array of strings': r'(VARCHAR|JSON)\[\]',
    'array of objects': r'(STRUCT\(.*\)|JSON)\[\]',
    'array': r'.*\[\]',
    'object': r'STRUCT\(.*\)|MAP\(.*\)|JSON',
    # A fact's value in its own type: any scalar, or JSON where lines differ.
    'value': r'VARCHAR|JSON|BOOLEAN|U?(TINY|SMALL|BIG|HUGE)?INT(EGER)?|DOUBLE|DECIMAL\(.*\)',
}


HOSTS = {'local_host': 'host', 'local_machine': 'host', 'host_error': 'host'}


def documented():
    """The report's fields, (name, type), and the facts, ("section.key",
    type, nullable), as docs/report-schema.md lists them."""
    with open(SCHEMA, encoding='utf-8') as f:
        text = f.read()
    fields, facts = [], []
    part = text.split('\n## The report\n', 1)[1].split('\n## ', 1)[0]
    for line in part.splitlines():
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if len(cells) >= 2 and cells[0].startswith('`'):
            fields += [(name, cells[1]) for name in re.findall(r'`([a-z0-9_]+)`', cells[0])]
    part = text.split('\n## Facts and their types\n', 1)[1].split('\n## ', 1)[0]
    for line in part.splitlines():
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if len(cells) >= 4 and cells[0].startswith('`') and cells[1].startswith('`'):
            kind = re.match(r'[a-z]+', cells[3]).group(0)
            for section in re.findall(r'`([a-z0-9_]+)`', cells[0]):
                # The host blocks are one array, "hosts".
                section = HOSTS.get(section, section)
                facts.append((section + '.' + cells[1].strip('`'), kind, 'or null' in cells[3]))
    return fields, facts


def documented_lines():
    """The fields of diff's and changes' JSON Lines, [(name, type)] each, as
    docs/report-schema.md lists them: its first two tables are diff's, the
    next two changes'."""
    with open(SCHEMA, encoding='utf-8') as f:
        text = f.read()
    part = text.split('\n## The differences', 1)[1].split('\n## ', 1)[0]
    tables, rows = [], None
    for line in part.splitlines():
        if line.startswith('| key |'):
            rows = []
            tables.append(rows)
        elif line.startswith('| `') and rows is not None:
            cells = [c.strip() for c in line.strip().strip('|').split('|')]
            rows += [(name, cells[1]) for name in re.findall(r'`([a-z0-9_]+)`', cells[0])]
    return tables[0] + tables[1], tables[2] + tables[3]


def machine(name, free_gb, free_mb, xp):
    report = replaced(golden('xp-workstation.txt'), b'Machine Name : WORKSTATION01 ',
                      b'Machine Name : ' + name + b' ')
    report = replaced(report, b'\t Bytes Free 12.00 GB / 12288 MB\r\n',
                      b'\t Bytes Free %s GB / %d MB\r\n' % (free_gb, free_mb))
    return report if xp else replaced(report, XP_NAME, b'\t \r\n')


class Engines(ReaderCase):

    def setUp(self):
        super().setUp()
        for i, (name, gb, mb, xp) in enumerate(FLEET):
            self.write('fleet/pc%02d.txt' % i, machine(name, gb, mb, xp))
        self.write('fleet/hostile.txt', golden('hostile-machine.txt'))
        folder = path_arg(os.path.join(self.scratch, 'fleet'))
        for name, args in (('fleet.jsonl', ['json']),
                           ('machines.csv', ['csv', '--table', 'machines']),
                           ('drives.csv', ['csv', '--table', 'drives'])):
            result = run(*args, folder)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.write(name, result.stdout)
        self.jsonl = os.path.join(self.scratch, 'fleet.jsonl')

    def tool(self, args, stdin=None):
        result = subprocess.run(args, input=stdin, cwd=self.scratch, capture_output=True,
                                timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.decode('utf-8')

    @unittest.skipIf(shutil.which('jq') is None, 'jq is not installed (scripts/setup test)')
    def test_jq(self):
        low = self.tool(['jq', '-r', JQ_LOW, self.jsonl])
        self.assertEqual(sorted(low.splitlines()), LOW)
        by_os = json.loads(self.tool(['jq', '-s', '-c', JQ_BY_OS, self.jsonl]))
        self.assertEqual([tuple(row) for row in by_os], BY_OS)
        # Lines without a machine: an empty file (a machine of no OS, as
        # its CSV row counts) and a leftover of an unfinished save (none).
        self.write('fleet/empty.txt', b'')
        self.write('fleet/~tessary-0123abcd.tmp', b'')
        result = run('json', path_arg(os.path.join(self.scratch, 'fleet')))
        self.assertEqual(result.returncode, 1, result.stderr)
        mixed = self.write('mixed.jsonl', result.stdout)
        low = self.tool(['jq', '-r', JQ_LOW, mixed])
        self.assertEqual(sorted(low.splitlines()), LOW)
        by_os = json.loads(self.tool(['jq', '-s', '-c', JQ_BY_OS, mixed]))
        self.assertEqual([tuple(row) for row in by_os], [(None, BY_OS[0][1] + 1)] + BY_OS[1:])

    @unittest.skipIf(shutil.which('sqlite3') is None, 'sqlite3 is not installed')
    def test_sqlite(self):
        answers = self.tool(['sqlite3', ':memory:'], SQL.encode())
        decoder = json.JSONDecoder()
        low, end = decoder.raw_decode(answers)
        by_os, _ = decoder.raw_decode(answers, end + 1)
        self.assertEqual([row['machine'] for row in low], LOW)
        self.assertEqual([(row['os'], row['machines']) for row in by_os], BY_OS)

    @unittest.skipIf(shutil.which('node') is None or not os.path.isdir(ENGINES),
                     'DuckDB is not installed under build/engines (scripts/setup test)')
    def test_duckdb(self):
        env = dict(os.environ, NODE_PATH=ENGINES)
        script = os.path.join(ROOT, 'tests', 'reader', 'engines', 'duckdb_fleet.js')
        result = subprocess.run(['node', script, self.jsonl], capture_output=True, env=env,
                                timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        answers = json.loads(result.stdout)
        self.assertEqual([row['machine'] for row in answers['low']], LOW)
        self.assertEqual([(row['os'], row['machines']) for row in answers['by_os']], BY_OS)
        fields, facts = documented()
        self.assertGreater(len(fields), 20)
        self.assertGreater(len(facts), 60)
        for name, kind in fields:
            with self.subTest(field=name):
                self.assertIn(kind, ALLOWED)
                self.assertIn(name, answers['report'])
                self.assertRegex(answers['report'][name], '^(' + ALLOWED[kind] + ')$')
        for path, kind, nullable in facts:
            with self.subTest(fact=path):
                self.assertIn(path, answers['facts'])
                allowed = ALLOWED[kind] + ('|JSON' if nullable else '')
                self.assertRegex(answers['facts'][path], '^(' + allowed + ')$')


class EnginesOnDifferences(ReaderCase):
    """diff's and changes' JSON Lines, read by DuckDB as the reports are:
    every documented field with a type its schema type allows."""

    @unittest.skipIf(shutil.which('node') is None or not os.path.isdir(ENGINES),
                     'DuckDB is not installed under build/engines (scripts/setup test)')
    def test_duckdb(self):
        xp = golden('xp-workstation.txt')
        later = replaced(xp, b'\t Quantity : 1 \r\n', b'\t Quantity : 2 \r\n')
        later = replaced(later, b'\t Bios Version : DELL   - 7 \r\n', b'\t Bios Version : N/A \r\n')
        later = replaced(later, b'\t\t (# 0) 192.168.1.20\r\n',
                         b'\t\t (# 0) 192.168.1.20\r\n\t\t (# 1) 10.0.0.7\r\n')
        later = replaced(later, b'Drive A:/ (Removable Disk) :\r\n\r\n', b'')
        # The earlier holds a second report: not whole, compared as far as it goes.
        named = [(b'PC-A', xp + b'\r\n- System Bios : \r\n', later), (b'PC-B', xp, xp)]
        for name, old, new in named:
            for side, data in (('old', old), ('new', new)):
                self.write('%s/%s.txt' % (side, name.decode()),
                           replaced(data, b'Machine Name : WORKSTATION01 ',
                                    b'Machine Name : ' + name + b' '))
        self.write('old/c.txt', golden('xp-workstation.txt'))
        self.write('new/c.txt', b'')
        for twin in ('t1', 't2'):
            for side in ('old', 'new'):
                self.write('%s/%s.txt' % (side, twin), replaced(
                    xp, b'Machine Name : WORKSTATION01 ', b'Machine Name : TWIN '))
        self.write('new/fresh.txt', replaced(xp, b'Machine Name : WORKSTATION01 ',
                                             b'Machine Name : FRESH '))
        folders = [path_arg(os.path.join(self.scratch, side)) for side in ('old', 'new')]
        diff = run('diff', '--json', path_arg(os.path.join(self.scratch, 'old', 'PC-A.txt')),
                   path_arg(os.path.join(self.scratch, 'new', 'PC-A.txt')))
        changes = run('changes', '--json', *folders)
        self.assertEqual((diff.returncode, changes.returncode), (1, 1), changes.stderr)
        env = dict(os.environ, NODE_PATH=ENGINES)
        script = os.path.join(ROOT, 'tests', 'reader', 'engines', 'duckdb_fleet.js')
        for (what, output), fields in zip((('diff', diff.stdout), ('changes', changes.stdout)),
                                          documented_lines()):
            lines = self.write(what + '.jsonl', output)
            result = subprocess.run(['node', script, '--describe', lines], capture_output=True,
                                    env=env, timeout=120)
            self.assertEqual(result.returncode, 0, result.stderr)
            types = json.loads(result.stdout)
            for name, kind in fields:
                if name in ('file_changed_while_read', 'check') and name not in types:
                    continue  # a race, and an object's member: not in these lines
                with self.subTest(what=what, field=name):
                    self.assertIn(kind, ALLOWED)
                    self.assertIn(name, types)
                    self.assertRegex(types[name], '^(' + ALLOWED[kind] + ')$')


if __name__ == '__main__':
    unittest.main()
