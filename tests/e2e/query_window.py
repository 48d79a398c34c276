"""The platform queries that a run of Tessary.exe makes under Wine while its
temporary file (~tessary-XXXXXXXX.tmp) exists, read from `strace -f`.

    python3 tests/e2e/query_window.py [--registry] [--runs N] [EXE]

prints, for each run, the queries of each kind in the window and their sum
(EXE: TESSARY_EXE or build/win64/Tessary.exe; the report goes to a scratch
folder). The window runs from the first system call of the exe's process
that names the temporary file to the last one (its rename or deletion); the
queries counted are those of that process (every thread of it):

  host     uname, socket, connect, sendto, and the opening of /etc/hosts,
           /etc/host.conf, /etc/resolv.conf, /etc/nsswitch.conf
  drive    statfs and fstatfs of anything but the report's own files, and a
           look at a drive letter's link in dosdevices, /etc/fstab or the
           mount table
  registry (--registry) the Wine server's key requests of the exe's threads
           (open_key, get_key_value, enum_key, ...), which WINEDEBUG=+server
           writes out; that run starts a server of its own (the prefix's
           running one is stopped first) and takes about ten times longer.

The end-to-end tests use queries() on a trace of their own.
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

TEMPORARY = re.compile(r'~tessary-|~\\0t\\0e\\0s\\0s\\0a\\0r\\0y\\0-')
CALL = re.compile(r'^(\d+) +(\w+)\((.*)$')
THREAD = re.compile(r'^(\d+) +clone3?\(.*CLONE_THREAD.*\) = (\d+)')
HOST_FILES = re.compile(r'"/etc/(?:hosts|host\.conf|resolv\.conf|nsswitch\.conf)"')
DRIVE_PATHS = re.compile(r'"[^"]*/dosdevices/[a-z]:{1,2}/?"|"/etc/(?:fstab|mtab)"|'
                         r'"/proc/[^"]*/mounts"')
SERVER_LINE = re.compile(r'write\(2<[^>]*>, "([0-9a-f]{4}): (\w+)\( ')
FIRST_THREAD = re.compile(r'"([0-9a-f]{4}): init_first_thread\( unix_pid=(\d+), unix_tid=(\d+)')
OTHER_THREAD = re.compile(r'"([0-9a-f]{4}): init_thread\( unix_tid=(\d+)')

# The calls that queries() reads, and the commits (fsync) besides.
TRACED = ('openat,newfstatat,readlink,access,statfs,fstatfs,uname,socket,connect,sendto,'
          'sendmmsg,clone,clone3,write,writev,fsync,fdatasync')


def queries(trace, report_folder):
    """The queries of each kind (a Counter) in the window of a trace, and
    whether the trace had a window at all."""
    lines = trace.splitlines()
    server = {line.split(' ', 1)[0] for line in lines if SERVER_LINE.search(line)}
    naming = [i for i, line in enumerate(lines)
              if TEMPORARY.search(line) and CALL.match(line) and
              CALL.match(line).group(1) not in server]
    if not naming:
        return collections.Counter(), False
    exe = CALL.match(lines[naming[0]]).group(1)
    threads = {exe}
    for line in lines:
        found = THREAD.match(line)
        if found and found.group(1) in threads:
            threads.add(found.group(2))
    named = [i for i in naming if CALL.match(lines[i]).group(1) in threads]
    wine_threads = set()
    for line in lines:
        first = FIRST_THREAD.search(line)
        if first and first.group(2) == exe:
            wine_threads.add(first.group(1))
        other = OTHER_THREAD.search(line)
        if other and other.group(2) in threads:
            wine_threads.add(other.group(1))
    own = os.path.realpath(report_folder)
    counts = collections.Counter()
    for line in lines[named[0]:named[-1] + 1]:
        server = SERVER_LINE.search(line)
        if server:
            if server.group(1) in wine_threads and 'key' in server.group(2):
                counts['registry'] += 1
            continue
        call = CALL.match(line)
        if not call or call.group(1) not in threads:
            continue
        name, arguments = call.group(2), call.group(3)
        if name in ('uname', 'socket', 'connect', 'sendto', 'sendmmsg') or \
                (name == 'openat' and HOST_FILES.search(arguments)):
            counts['host'] += 1
        elif name in ('statfs', 'fstatfs') and own not in arguments.split(',')[0]:
            counts['drive'] += 1
        elif name in ('openat', 'newfstatat', 'readlink', 'access', 'statfs') and \
                DRIVE_PATHS.search(arguments):
            counts['drive'] += 1
    return counts, True


def traced_run(exe, argument, trace, registry=False, cwd=None):
    """Runs the exe with its one argument under strace, the trace written to
    the file trace; the finished run and the trace's text (the file goes)."""
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    wine_run = os.environ.get('TESSARY_WINE_RUN', os.path.join(root, 'scripts', 'wine-run'))
    env = dict(os.environ)
    calls = TRACED
    if registry:
        subprocess.run([wine_run, '--server-stop'], capture_output=True, timeout=120)
        env['WINEDEBUG'] = '+server'
        calls = 'all'
    result = subprocess.run(['strace', '-f', '-qq', '-y', '-s', '256', '-e', 'trace=' + calls,
                             '-e', 'signal=none', '-o', trace, wine_run, exe, argument],
                            env=env, cwd=cwd, capture_output=True, timeout=600)
    with open(trace, errors='replace') as f:
        text = f.read()
    os.remove(trace)
    if registry:
        subprocess.run([wine_run, '--server-stop'], capture_output=True, timeout=120)
    return result, text


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('exe', nargs='?', default=os.environ.get(
        'TESSARY_EXE', os.path.join(os.path.dirname(__file__), '..', '..', 'build', 'win64',
                                    'Tessary.exe')))
    parser.add_argument('--registry', action='store_true', help="count the registry's too")
    parser.add_argument('--runs', type=int, default=2)
    args = parser.parse_args()
    for run in range(args.runs):
        with tempfile.TemporaryDirectory(prefix='tessary-queries-') as folder:
            report = 'Z:' + os.path.join(os.path.realpath(folder), 'report.txt').replace('/', '\\')
            result, trace = traced_run(os.path.abspath(args.exe), report,
                                       os.path.join(folder, 'trace'), args.registry)
            counts, window = queries(trace, folder)
        if not window:
            sys.exit('run %d: no temporary file in the trace: %r' % (run + 1, result.stdout))
        kinds = ('host', 'drive', 'registry') if args.registry else ('host', 'drive')
        print('run %d: %s, in all %d' % (run + 1, ', '.join(
            '%s %d' % (kind, counts[kind]) for kind in kinds), sum(counts.values())))


if __name__ == '__main__':
    main()
