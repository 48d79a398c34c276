"""tessary-read --code-page with Windows' ANSI code pages: reports that the
real exe wrote in locales of other languages (tests/golden/locales) read as
Unicode in JSON and CSV, and whole in check."""
import csv
import io
import json

from reader import ReaderCase, golden, path_arg, run


class CodePages(ReaderCase):

    def test_a_japanese_report_reads_in_cp932_by_any_of_its_names(self):
        path = path_arg(self.write('ja.txt', golden('locales/cp932-ja.txt')))
        for name in ('cp932', 'Shift_JIS', 'windows-31j'):
            with self.subTest(name):
                result = run('json', '--code-page', name, path)
                self.assertEqual(result.returncode, 0, result.stderr)
                report = json.loads(result.stdout.decode('utf-8'))
                self.assertEqual(report['code_page'], 'cp932')
                self.assertEqual(report['directory']['temporary'], 'C:\\一時\\Te')
                self.assertEqual(report['windows_network']['user_name'], '山田')
        check = run('check', '--code-page', 'cp932', path)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertTrue(check.stdout.startswith(path.encode() + b': whole'), check.stdout)
        # Without the page its bytes read as Windows-1252 text.
        default = json.loads(run('json', path).stdout.decode('utf-8'))
        self.assertEqual(default['directory']['temporary'], 'C:\\\u02c6\u00ea\u017d\u017e\\Te')

    def test_reports_of_other_pages_in_json_and_csv(self):
        cases = (('cp936-zh.txt', 'gbk', '测试 处理器 3.0GHz', '系统'),
                 ('cp949-ko.txt', 'ks_c_5601-1987', '테스트 프로세서 3.0GHz', '시스템'),
                 ('cp950-zh.txt', 'big5', '測試 處理器 3.0GHz', '系統'),
                 ('cp1251-ru.txt', 'windows-1251', 'Процессор Эльбрус 2.0 ГГц', 'СИСТЕМА'),
                 ('cp1256-ar.txt', 'cp1256', 'معالج 2.0 GHz', 'النظام'))
        for name, page, processor, label in cases:
            with self.subTest(name):
                path = path_arg(self.write(name, golden('locales/' + name)))
                result = run('json', '--code-page', page, path)
                self.assertEqual(result.returncode, 0, result.stderr)
                report = json.loads(result.stdout.decode('utf-8'))
                self.assertEqual(report['processor']['processor_name'], processor)
                drives = run('csv', '--table', 'drives', '--code-page', page, path)
                self.assertEqual(drives.returncode, 0, drives.stderr)
                rows = list(csv.DictReader(io.StringIO(drives.stdout.decode('utf-8'),
                                                       newline='')))
                self.assertEqual([r['volume_name'] for r in rows if r['letter'] == 'C'], [label])
