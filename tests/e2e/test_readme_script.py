"""The README's collecting script, run by Wine's cmd: its check after the run
takes a file that is there and not empty for a whole report, and notes a
failure for a missing and for an empty file.

The script is read from the README, with the share's folders made the test's
own; the exe line is the real exe (a whole report), nothing (a missing file),
or a command that leaves the file empty (a run that failed where the file
itself was written).
"""
import os
import re
import unittest

from wine import EXE, ROOT, TessaryCase, wine, winpath


def readme_script():
    with open(os.path.join(ROOT, 'README.md'), encoding='utf-8') as f:
        readme = f.read()
    found = re.search(r'```\n(@echo off\n.*?)```', readme, re.S)
    return found.group(1)


class ReadmeScript(TessaryCase):

    def test_the_check_after_the_run(self):
        script = readme_script()
        exe_line = re.search(r'^\\\\server\\tools\\Tessary\.exe .*$', script, re.M)
        self.assertIsNotNone(exe_line, script)
        cases = [
            ('a whole report', winpath(EXE) + ' "%REPORT%" >nul', False),
            ('no file', 'rem the run left nothing', True),
            ('an empty file', 'type nul >"%REPORT%"', True),
        ]
        for what, run, noted in cases:
            with self.subTest(what):
                folder = os.path.join(self.scratch, re.sub(r'\W', '-', what))
                os.mkdir(folder)
                with open(os.path.join(folder, 'PC042.txt'), 'wb') as f:
                    f.write(b'the old report')
                text = script.replace(exe_line.group(0), run)
                text = text.replace('\\\\server\\reports', winpath(folder))
                text = text.replace('%COMPUTERNAME%', 'PC042')
                path = os.path.join(self.scratch, 'collect.cmd')
                with open(path, 'wb') as f:
                    f.write(text.replace('\n', '\r\n').encode())
                result = wine(['cmd', '/c', winpath(path)], cwd=self.scratch)
                self.assertEqual(result.returncode, 0, result.stderr)
                failures = os.path.join(folder, 'PC042.failed')
                self.assertEqual(os.path.exists(failures), noted, os.listdir(folder))
                if noted:
                    with open(failures, 'rb') as f:
                        self.assertTrue(f.read().endswith(b' no report\r\n'))
                else:
                    with open(os.path.join(folder, 'PC042.txt'), 'rb') as f:
                        self.assertTrue(f.read().startswith(b'\r\n- System Bios : \r\n'))


if __name__ == '__main__':
    unittest.main()
