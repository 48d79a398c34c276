"""Runs the real Tessary.exe under Wine for the end-to-end tests.

TESSARY_EXE names the exe (default: build/win64/Tessary.exe); TESSARY_WINE_RUN
the script that runs Windows programs (default: scripts/wine-run), which also
chooses the private prefix they run in. Paths on this machine reach the exe
through Wine's drive Z:, which maps the root of the file system.

Importing this module starts nothing: the first program run in the shared
prefix keeps its Wine server running (ctest's wine fixture has usually started
it already; `scripts/wine-run --server-stop` ends it).
"""
import fnmatch
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXE = os.environ.get('TESSARY_EXE', os.path.join(ROOT, 'build', 'win64', 'Tessary.exe'))
MACHINE = os.environ.get('TESSARY_EXE_MACHINE', 'x86_64')
WINE_RUN = os.environ.get('TESSARY_WINE_RUN', os.path.join(ROOT, 'scripts', 'wine-run'))

USAGE = (b'Brellquist Tessary - (1.0.0.1)\r\n'
         b'\r\n'
         b'\r\n'
         b' Tessary.Exe [Output]\r\n'
         b'---------------------------------------------\r\n'
         b'  [Output] : Destination. File name to be written to.\r\n')


def env(prefix=None):
    """The environment of a Wine run: this one, in prefix when one is named."""
    e = dict(os.environ)
    if prefix is not None:
        e['WINEPREFIX'] = prefix
    return e


def wine_run(*args, prefix=None, timeout=120):
    """The Wine script itself, with one of its options (--server-stop, ...)."""
    return subprocess.run([WINE_RUN] + list(args), env=env(prefix), stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=timeout)


def shared_prefix():
    """The prefix the tests share, as the Wine script chooses it."""
    return wine_run('--print-prefix').stdout.decode().strip()


def prefix_of_its_own(owner=None):
    """A new prefix for a test that needs one, copied from the shared one
    instead of booted: a new prefix sets up its 32-bit half too, under the
    emulator once 32-bit programs go to it, for minutes (scripts/test makes
    the x86_64 tests' shared prefix before they do). Debian's Wine records
    the folder of a prefix's server in the prefix (the file wineserver); the
    copy has none, and gets a server of its own. owner: the (uid, gid) that
    the copy then belongs to, for a run as another user. The caller removes
    it (and stops its server first)."""
    start_server()  # the shared prefix exists and its registry is on the disk
    shared = shared_prefix()
    copy = tempfile.mkdtemp(prefix='wineprefix-', dir=os.path.dirname(shared))

    def left_out(folder, names):
        if os.path.samefile(folder, shared):
            return [name for name in names
                    if name == 'wineserver' or fnmatch.fnmatch(name, 'reg*.tmp')]
        return []
    shutil.copytree(shared, copy, symlinks=True, ignore=left_out, dirs_exist_ok=True)
    if owner is not None:
        for folder, dirnames, filenames in os.walk(copy):
            for name in [folder] + [os.path.join(folder, n) for n in dirnames + filenames]:
                os.lchown(name, *owner)
    return copy


_server_started = False


def start_server():
    """Keeps one Wine server, with the prefix's own services, running for the
    tests: each Wine start is then quick, and the volatile HKLM\\HARDWARE values
    that a test writes last until the server is stopped (ctest's wine fixture,
    or `scripts/wine-run --server-stop`). Tests never stop or wait for it.
    Done once, by the first run in the shared prefix."""
    global _server_started
    if not _server_started:
        _server_started = True
        wine_run('--server-start', timeout=300)


def stop_server(prefix):
    """Ends the server of a prefix of a test's own and waits until it is gone."""
    wine_run('--server-stop', prefix=prefix, timeout=120)


def wait_for_server(prefix):
    """Waits until the server of a prefix of a test's own ends by itself."""
    wine_run('--server-wait', prefix=prefix, timeout=120)


def wine(args, cwd=None, timeout=120, prefix=None, input=None):
    """Runs a Windows program (or a Wine built-in such as reg) in a prefix,
    by default the shared one; input, when given, is its standard input."""
    if prefix is None:
        start_server()
    return subprocess.run([WINE_RUN] + list(args), cwd=cwd, env=env(prefix),
                          capture_output=True, timeout=timeout, input=input)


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


def reg_add(key, name, value, kind='REG_SZ', prefix=None):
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
    value = [] if name is None else ['/v', name]
    wine(['reg', 'delete', key] + value + ['/f'])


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
    """A test with a scratch folder of its own on this machine, and registry
    values of the shared prefix that it changes put back as they were."""

    def setUp(self):
        self._scratch = tempfile.TemporaryDirectory(prefix='tessary-e2e-')
        self.scratch = self._scratch.name

    def tearDown(self):
        self._scratch.cleanup()

    def keep_value(self, key, name):
        """Has the value put back as it is now when the test ends."""
        self.addCleanup(reg_restore, key, name, reg_value(key, name))

    def set_value(self, key, name, value, kind='REG_SZ'):
        self.keep_value(key, name)
        reg_add(key, name, value, kind)

    def unset_value(self, key, name):
        self.keep_value(key, name)
        reg_delete(key, name)

    def section(self, report, heading):
        """The bytes from a heading up to the next section's empty line."""
        start = report.index(heading)
        end = report.find(b'\r\n\r\n- ', start)
        return report[start:] if end < 0 else report[start:end + 2]

    def report(self, *extra_args):
        """Writes a report into the scratch folder; returns its bytes."""
        path = os.path.join(self.scratch, 'report.txt')
        result = tessary(winpath(path), *extra_args)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, saved(winpath(path)))
        with open(path, 'rb') as f:
            return f.read()
