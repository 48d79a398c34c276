"""A fleet in a real database: the machines and drives tables loaded into
SQLite (Debian's sqlite3), and the question "which machines have less than
10 % free on C:" answered by a query."""
import os
import shutil
import subprocess
import unittest

from reader import ReaderCase, golden, path_arg, replaced, run

# The CSV's columns come in as text: the figures are cast to numbers.
QUERY = """
SELECT m.machine_name, d.free_mb, d.total_mb
  FROM machines m JOIN drives d ON d.file = m.file
 WHERE d.letter = 'C' AND CAST(d.total_mb AS INTEGER) > 0
   AND CAST(d.free_mb AS REAL) * 100 / CAST(d.total_mb AS INTEGER) < 10
 ORDER BY m.machine_name;
"""


def machine(name, free_gb, free_mb):
    """The workstation's report as another machine with another free space on C:."""
    report = replaced(golden('xp-workstation.txt'), b'Machine Name : WORKSTATION01 ',
                      b'Machine Name : ' + name + b' ')
    line = b'\t Bytes Free %s GB / %d MB\r\n' % (free_gb, free_mb)
    return replaced(report, b'\t Bytes Free 12.00 GB / 12288 MB\r\n', line)


@unittest.skipIf(shutil.which('sqlite3') is None, 'sqlite3 is not installed')
class Sqlite(ReaderCase):

    def test_machines_with_less_than_ten_percent_free_on_c(self):
        # C: holds 38154 MB: 10 % is 3815.4 MB.
        fleet = {b'ACCOUNTS': (b'0.50', 512), b'BUILD07': (b'3.72', 3815),
                 b'RECEPTION': (b'3.73', 3816), b'WORKSTATION01': (b'12.00', 12288),
                 b'LAB-\xc9TAGE2': (b'0.01', 10)}
        for i, (name, (gb, mb)) in enumerate(sorted(fleet.items())):
            self.write('fleet/pc%02d.txt' % i, machine(name, gb, mb))
        self.write('fleet/hostile.txt', golden('hostile-machine.txt'))
        folder = os.path.join(self.scratch, 'fleet')
        for table in ('machines', 'drives'):
            result = run('csv', '--table', table, path_arg(folder))
            self.assertEqual(result.returncode, 0, result.stderr)
            self.write(table + '.csv', result.stdout)
        commands = ('.mode csv\n'
                    '.import --csv machines.csv machines\n'
                    '.import --csv drives.csv drives\n'
                    '.mode list\n' + QUERY)
        answer = subprocess.run(['sqlite3', ':memory:'], input=commands.encode(), cwd=self.scratch,
                                capture_output=True, timeout=60)
        self.assertEqual(answer.stderr, b'')
        self.assertEqual(answer.stdout.decode('utf-8').splitlines(), [
            'ACCOUNTS|512|38154',
            'BUILD07|3815|38154',
            'LAB-\u00c9TAGE2|10|38154',
        ])


if __name__ == '__main__':
    unittest.main()
