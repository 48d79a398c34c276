"""Runs the fleet reader for the command-line tests.

TESSARY_READER names the program: build/host/tessary-read by default, or a
TessaryRead.exe, which runs under Wine through the end-to-end tests' helpers
(tests/e2e/wine.py), its paths given through drive Z:.
"""
import contextlib
import os
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
READER = os.environ.get('TESSARY_READER', os.path.join(ROOT, 'build', 'host', 'tessary-read'))
UNDER_WINE = READER.lower().endswith('.exe')
GOLDEN = os.path.join(ROOT, 'tests', 'golden')

if UNDER_WINE:
    sys.path.insert(0, os.path.join(ROOT, 'tests', 'e2e'))
    import wine  # noqa: E402


@contextlib.contextmanager
def variable(name, value):
    """The environment variable name set to value (None: unset) for the
    runs within."""
    before = os.environ.get(name)
    if value is None:
        os.environ.pop(name, None)
    else:
        os.environ[name] = value
    try:
        yield
    finally:
        if before is None:
            os.environ.pop(name, None)
        else:
            os.environ[name] = before


def path_arg(path):
    """A path as the program is given it, and as it prints it back (a
    folder's argument joined with the file's name)."""
    return wine.winpath(path) if UNDER_WINE else path


def shown(arg):
    """A path of the tests' own (printable ASCII) as the program shows it
    back, given as path_arg gives it: each backslash before x, u or another
    backslash doubled (Windows' separator before a name that begins with x
    or u)."""
    return re.sub(r'\\(?=[xu\\])', r'\\\\', arg)


def run(*args, stdin=None):
    """Runs the reader, stdin (bytes) its standard input when given; returns
    the finished process (bytes out and err)."""
    if UNDER_WINE:
        result = wine.wine([READER] + list(args), timeout=300, input=stdin)
        if result.returncode != 0 and not result.stdout and not result.stderr:
            # TessaryRead.exe says why whenever it fails. Wine has been seen,
            # once, to end a run so, with nothing on either stream, beside the
            # exe's end-to-end tests in the same prefix: the run is made once
            # more, and noted.
            print('%s ended with status %d and nothing on either stream; run again' % (
                ' '.join(args), result.returncode), file=sys.stderr)
            result = wine.wine([READER] + list(args), timeout=300, input=stdin)
        return result
    return subprocess.run([READER] + list(args), capture_output=True, timeout=300,
                          input=stdin)


def golden(name):
    with open(os.path.join(GOLDEN, name), 'rb') as f:
        return f.read()


def replaced(data, old, new):
    assert old in data, old
    return data.replace(old, new, 1)


def text(data):
    """Output as text with LF line ends."""
    return data.replace(b'\r\n', b'\n').decode('utf-8')


def named(data, name):
    """A report with another machine name."""
    return replaced(data, b'\t Machine Name : WORKSTATION01 \r\n',
                    b'\t Machine Name : ' + name + b' \r\n')


class ReaderCase(unittest.TestCase):
    """A test with a scratch folder of its own."""

    def setUp(self):
        self._scratch = tempfile.TemporaryDirectory(prefix='tessary-read-')
        self.scratch = self._scratch.name

    def tearDown(self):
        self._scratch.cleanup()

    def write(self, name, data):
        path = os.path.join(self.scratch, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
        return path
