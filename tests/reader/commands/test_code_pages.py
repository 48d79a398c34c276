"""tessary-read with Windows' ANSI code pages: reports that the real exe
wrote in locales of other languages (tests/golden/locales) read as Unicode
in JSON and CSV, and whole in check; the page chosen by --code-page, by
TESSARY_CODE_PAGE, or by a folder's .code-page file; a note where a report
read in the default page looks written in another."""
import csv
import io
import json
import os

from reader import ReaderCase, golden, path_arg, run, variable

# check's words for each locale's report, read in its own page and in the
# default page (cp1252, chosen by nothing). Those of Chinese, Japanese and
# Korean read in cp1252 look double-byte; of the 8-bit pages, only Polish
# holds bytes cp1252 leaves unassigned.
CHECK = [
    ('cp932-ja.txt', 'cp932', 'whole; looks like a double-byte page'),
    ('cp936-zh.txt', 'cp936', 'whole; looks like a double-byte page'),
    ('cp949-ko.txt', 'cp949', 'whole; looks like a double-byte page'),
    ('cp950-zh.txt', 'cp950', 'whole; looks like cp950'),
    ('cp1250-pl.txt', 'cp1250', 'whole; bytes unassigned in cp1252'),
    ('cp1251-ru.txt', 'cp1251', 'whole'),
    ('cp1253-el.txt', 'cp1253', 'whole'),
    ('cp1254-tr.txt', 'cp1254', 'whole'),
    ('cp1255-he.txt', 'cp1255', 'whole'),
    ('cp1256-ar.txt', 'cp1256', 'whole'),
    ('cp874-th.txt', 'cp874', 'whole'),
    ('cp1258-vi.txt', 'cp1258', 'whole'),
]


def code_page_variable(value):
    """TESSARY_CODE_PAGE set to value (None: unset) for the runs within."""
    return variable('TESSARY_CODE_PAGE', value)


def check_words(result):
    """check's words for its one file."""
    return result.stdout.decode('utf-8').rstrip('\n').rsplit(': ', 1)[1]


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


class ChoosingThePage(ReaderCase):

    def setUp(self):
        super().setUp()
        self._variable = code_page_variable(None)
        self._variable.__enter__()

    def tearDown(self):
        self._variable.__exit__(None, None, None)
        super().tearDown()

    def test_check_in_the_own_page_and_in_the_default(self):
        western = path_arg(self.write('xp.txt', golden('xp-workstation.txt')))
        self.assertEqual(check_words(run('check', western)), 'whole')
        for name, page, default in CHECK:
            with self.subTest(name):
                path = path_arg(self.write(name, golden('locales/' + name)))
                own = run('check', '--code-page', page, path)
                self.assertEqual((own.returncode, check_words(own)), (0, 'whole'), own.stderr)
                self.assertEqual(check_words(run('check', path)), default)

    def test_the_variable_is_a_default_the_option_overrides(self):
        path = path_arg(self.write('ja.txt', golden('locales/cp932-ja.txt')))
        with code_page_variable('shift_jis'):
            report = json.loads(run('json', path).stdout.decode('utf-8'))
            self.assertEqual((report['code_page'], report['notes']), ('cp932', []))
            self.assertEqual(report['directory']['temporary'], 'C:\\一時\\Te')
            # Named on the command line: that page, and no hint (it was chosen).
            report = json.loads(run('json', '--code-page', 'cp1252', path).stdout.decode('utf-8'))
            self.assertEqual((report['code_page'], report['notes']), ('cp1252', []))
        with code_page_variable('cp1252'):
            self.assertEqual(check_words(run('check', path)), 'whole')
        with code_page_variable('klingon'):
            result = run('check', path)
            self.assertEqual((result.returncode, result.stdout), (2, b''))
            self.assertIn(b'TESSARY_CODE_PAGE: unknown code page klingon', result.stderr)
        for given in (['--code-page', 'klingon\x1b[2J'], []):  # shown by the display rule
            with code_page_variable('klingon\x1b[2J'):
                result = run('check', *given, path)
            self.assertEqual(result.returncode, 2)
            self.assertIn(b'unknown code page klingon\\x1B[2J', result.stderr)

    def test_a_folders_file_names_the_page_of_the_reports_in_it_and_below(self):
        self.write('share/west.txt', golden('xp-workstation.txt'))
        self.write('share/tokyo/.code-page', b'cp932\r\n')
        self.write('share/tokyo/ja.txt', golden('locales/cp932-ja.txt'))
        self.write('share/tokyo/osaka/ja2.txt', golden('locales/cp932-ja.txt'))
        self.write('share/moscow/.code-page', b' windows-1251\n')
        self.write('share/moscow/ru.txt', golden('locales/cp1251-ru.txt'))
        self.write('share/moscow/minsk/.code-page', b'cp1252')  # below, its own
        self.write('share/moscow/minsk/ru2.txt', golden('locales/cp1251-ru.txt'))
        share = os.path.join(self.scratch, 'share')
        with code_page_variable('cp1253'):  # a user's default: the folders' files win
            result = run('csv', '--table', 'machines', '--recursive', path_arg(share))
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = list(csv.DictReader(io.StringIO(result.stdout.decode('utf-8'), newline='')))
        pages = {os.path.basename(r['file'].replace('\\', '/')): (r['code_page'], r['user_name'])
                 for r in rows}
        self.assertEqual(pages, {
            'west.txt': ('cp1253', 'Administrator'),
            'ja.txt': ('cp932', '山田'),
            'ja2.txt': ('cp932', '山田'),
            'ru.txt': ('cp1251', 'Иван'),
            'ru2.txt': ('cp1252', 'Èâàí'),
        })
        # The command line's page is every report's.
        result = run('json', '--recursive', '--code-page', 'cp1251', path_arg(share))
        self.assertEqual({json.loads(line)['code_page'] for line in result.stdout.splitlines()},
                         {'cp1251'})

    def test_a_folders_file_that_names_no_page_is_unreadable(self):
        self.write('share/.code-page', b'cp932\r\n')
        self.write('share/west/.code-page', b'klingon\r\n')
        self.write('share/west/ja.txt', golden('locales/cp932-ja.txt'))
        share = os.path.join(self.scratch, 'share')
        result = run('check', '--recursive', path_arg(share))
        self.assertEqual(result.returncode, 1, result.stderr)
        lines = result.stdout.decode('utf-8').splitlines()
        self.assertEqual(lines, [
            path_arg(os.path.join(share, 'west', '.code-page')) +
            ': unreadable: .code-page names no code page',
            # The page from above.
            path_arg(os.path.join(share, 'west', 'ja.txt')) + ': whole',
        ])
