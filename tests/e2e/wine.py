"""Runs the real Tessary.exe under Wine for the end-to-end tests.

TESSARY_EXE names the exe (default: build/win64/Tessary.exe); WINEPREFIX the
private prefix it runs in. Paths on this machine reach the exe through Wine's
drive Z:, which maps the root of the file system.
"""
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXE = os.environ.get('TESSARY_EXE', os.path.join(ROOT, 'build', 'win64', 'Tessary.exe'))
MACHINE = os.environ.get('TESSARY_EXE_MACHINE', 'x86_64')
WINE_RUN = os.environ.get('TESSARY_WINE_RUN', os.path.join(ROOT, 'scripts', 'wine-run'))
PREFIX = os.environ.get('WINEPREFIX', os.path.join(os.path.dirname(EXE), 'wineprefix'))

USAGE = (b'Brellquist Tessary - (1.0.0.1)\r\n'
         b'\r\n'
         b'\r\n'
         b' Tessary.Exe [Output]\r\n'
         b'---------------------------------------------\r\n'
         b'  [Output] : Destination. File name to be written to.\r\n')


def env(prefix=PREFIX):
    e = dict(os.environ)
    e['WINEPREFIX'] = prefix
    return e


def wine(args, cwd=None, timeout=120, prefix=PREFIX):
    """Runs a Windows program (or a Wine built-in such as reg) in a prefix,
    by default the shared one."""
    return subprocess.run([WINE_RUN] + list(args), cwd=cwd, env=env(prefix),
                          capture_output=True, timeout=timeout)


def start_server():
    """Keeps one Wine server, with the prefix's own services, running for the
    tests: each Wine start is then quick, and the volatile HKLM\\HARDWARE values
    that a test writes last until the server is stopped (ctest's wine fixture,
    or `scripts/wine-run --server-stop`). Tests never stop or wait for it."""
    subprocess.run([WINE_RUN, '--server-start'], env=env(), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)


start_server()


def tessary(*args, cwd=None):
    """Runs Tessary.exe with these arguments; returns the finished process."""
    return wine([EXE] + list(args), cwd=cwd)


def winpath(path):
    """The Windows path of a path on this machine, through drive Z:."""
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


def saved(path):
    return b'Information successfully saved as : \r\n "' + path.encode() + b'"\r\n'


def failed(path):
    return b'An error occured saving to file : \r\n "' + path.encode() + b'"\r\n'


def reg_add(key, name, value, kind='REG_SZ', prefix=PREFIX):
    """Writes a registry value. A write that fails is tried twice more (each
    one is noted on stderr): under emulation a reg run has been seen to fail
    once with nothing to show for it. reg reports its errors on stdout."""
    args = ['reg', 'add', key, '/v', name, '/t', kind, '/d', str(value), '/f']
    for attempt in range(3):
        result = wine(args, prefix=prefix)
        if result.returncode == 0:
            return
        failure = 'reg add %s /v %s failed (exit code %d): stdout %r, stderr %r' % (
            key, name, result.returncode, result.stdout[-500:], result.stderr[-500:])
        print(failure, file=sys.stderr)
        time.sleep(5)
    raise RuntimeError(failure)


def reg_delete(key, name=None):
    args = ['reg', 'delete', key, '/f'] if name is None else ['reg', 'delete', key, '/v', name, '/f']
    wine(args)


def reg_value(key, name):
    """(kind, text) of a registry value as `reg query` shows it, or None when
    it does not exist."""
    result = wine(['reg', 'query', key, '/v', name])
    if result.returncode != 0:
        return None
    pattern = re.compile(r'^[ \t]+' + re.escape(name) + r'[ \t]+(REG_\w+)[ \t]*(.*?)\r?$',
                         re.IGNORECASE | re.MULTILINE)
    found = pattern.search(result.stdout.decode('latin-1'))
    return (found.group(1), found.group(2)) if found else None


def reg_restore(key, name, saved):
    """Puts back a value as reg_value() found it."""
    if saved is None:
        reg_delete(key, name)
        return
    kind, data = saved
    if kind == 'REG_DWORD':
        data = str(int(data, 0))
    reg_add(key, name, data, kind)


class TessaryCase(unittest.TestCase):
    """A test with a scratch folder of its own on this machine."""

    def setUp(self):
        self._scratch = tempfile.TemporaryDirectory(prefix='tessary-e2e-')
        self.scratch = self._scratch.name

    def tearDown(self):
        self._scratch.cleanup()

    def report(self, *extra_args):
        """Writes a report into the scratch folder; returns (process, report bytes)."""
        path = os.path.join(self.scratch, 'report.txt')
        result = tessary(winpath(path), *extra_args)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, saved(winpath(path)))
        with open(path, 'rb') as f:
            return f.read()
