"""tessary-read csv end to end: each table over a folder, the facts table,
the spreadsheet's form."""
import csv
import io
import os
import unittest

from reader import ReaderCase, golden, path_arg, replaced, run


def csv_rows(data):
    return list(csv.reader(io.StringIO(data.decode('utf-8'), newline='')))


class Csv(ReaderCase):

    def test_the_three_tables_over_a_folder(self):
        folder = os.path.join(self.scratch, 'fleet')
        self.write('fleet/pc1.txt', golden('xp-workstation.txt'))
        self.write('fleet/pc2.txt', replaced(golden('xp-workstation.txt'),
                                             b'Machine Name : WORKSTATION01 ',
                                             b'Machine Name : SALES, "2nd" '))
        machines = run('csv', '--table', 'machines', path_arg(folder))
        self.assertEqual(machines.returncode, 0, machines.stderr)
        self.assertTrue(machines.stdout.endswith(b'\r\n'))
        self.assertNotIn(b'\n', machines.stdout.replace(b'\r\n', b''))
        rows = csv_rows(machines.stdout)
        self.assertEqual(rows[0][:3], ['file', 'machine_name', 'user_name'])
        self.assertEqual(len(rows), 3)
        self.assertEqual(rows[1][1:], [
            'WORKSTATION01', 'Administrator', 'Windows XP 5.1 (Build 2600) Service Pack 2',
            'Intel(R) Pentium(R) 4 CPU 2.80GHz', '1', '2793', '523760', '511', 'Normal', '3723',
            '1.1', 'cp1252', 'whole'])
        self.assertEqual(rows[2][1], 'SALES, "2nd"')

        drives = csv_rows(run('csv', '--table', 'drives', path_arg(folder)).stdout)
        self.assertEqual(len(drives), 1 + 2 * 3)
        self.assertEqual([r[2:4] for r in drives[1:4]],
                         [['A', 'Removable Disk'], ['C', 'Fixed Disk'], ['D', 'Cd-Rom Drive']])
        addresses = csv_rows(run('csv', '--table', 'addresses', path_arg(folder)).stdout)
        self.assertEqual(addresses[0],
                         ['file', 'machine_name', 'block', 'host', 'index', 'address', 'status'])
        self.assertEqual(addresses[2][2:],
                         ['Local Machine', 'workstation01', '0', '192.168.1.20', 'whole'])

    def test_facts_one_row_per_fact_and_list_element(self):
        path = self.write('pc.txt', golden('xp-workstation.txt'))
        result = run('csv', '--table', 'facts', path_arg(path))
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = csv_rows(result.stdout)
        self.assertEqual(rows[0], ['file', 'status', 'machine_name', 'section', 'letter', 'index',
                                   'key', 'value', 'type', 'null_reason'])
        by_key = {tuple(r[3:7]): r[7:] for r in rows[1:]}
        cases = (
            (('memory', '', '', 'total_physical_kb'), ['523760', 'integer', '']),
            (('drive', 'C', '', 'bytes_free_gb'), ['12.00', 'number', '']),
            (('drive', 'C', '1', 'flags'), ['Supports Case Sensitive Names.', 'string', '']),
            (('local_machine', '', '0', 'addresses'), ['192.168.1.20', 'string', '']),
            (('mouse', '', '', 'mouse_present'), ['true', 'boolean', '']),
            (('processor', '', '', 'speed_mhz'), ['2793', 'integer', '']),
        )
        for where, expected in cases:
            with self.subTest(where):
                self.assertEqual(by_key[where], expected)
        self.assertEqual({tuple(r[:3]) for r in rows[1:]},
                         {(path_arg(path), 'whole', 'WORKSTATION01')})
        # A null has its reason and an empty value.
        hostile = self.write('h.txt', golden('hostile-machine.txt'))
        rows = csv_rows(run('csv', '--table', 'facts', path_arg(hostile)).stdout)
        self.assertIn(['system_bios', '', '', 'bios_version', '', 'string', 'N/A'],
                      [r[3:] for r in rows])

    def test_excel_marks_formulas_and_takes_a_semicolon(self):
        path = self.write('pc.txt', replaced(golden('xp-workstation.txt'),
                                             b'\t Volume Name: SYSTEM\r\n',
                                             b'\t Volume Name: =1+2\r\n'))
        plain = run('csv', '--table', 'drives', path_arg(path))
        self.assertIn(b',C,Fixed Disk,=1+2,NTFS,', plain.stdout)
        self.assertFalse(plain.stdout.startswith(b'\xef\xbb\xbf'))
        excel = run('csv', '--table', 'drives', '--excel', '--separator', ';', path_arg(path))
        self.assertEqual(excel.returncode, 0, excel.stderr)
        self.assertTrue(excel.stdout.startswith(b'\xef\xbb\xbffile;machine_name;letter;'))
        # The text cell is marked; the negative-free numbers are as written.
        self.assertIn(b";C;Fixed Disk;'=1+2;NTFS;1C2B-3A4D;255;", excel.stdout)
        self.assertIn(b';37.26;38154;', excel.stdout)
        hostile = self.write('h.txt', golden('hostile-machine.txt'))
        numbers = run('csv', '--table', 'drives', '--excel', path_arg(hostile)).stdout
        self.assertIn(b',2097152.00,-2147483648,', numbers)

    def test_an_unknown_table_is_an_error(self):
        result = run('csv', '--table', 'printers', path_arg(self.scratch))
        self.assertEqual((result.returncode, result.stdout), (2, b''))


if __name__ == '__main__':
    unittest.main()
