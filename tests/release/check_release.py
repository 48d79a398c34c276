#!/usr/bin/env python3
"""Checks the release package that scripts/release made in a tree:

    check_release.py TREE

Two zips, Tessary-VERSION-win32.zip and -win64.zip, with the version of
resources/version.h, each holding the tree's built release programs of its
machine, README.txt, LICENSE.txt and SHA256SUMS, members sorted and dated
with the commit's time; the readme in CR LF with the program's two outcome
messages; the licence text the tree's LICENSE and the notices of the
libraries compiled into the reader and its Windows runtime, in CR LF; the
sums right; and build/release/SHA256SUMS the sums of the two zips and the
Debian package.

The package, tessary-read_VERSION_ARCH.deb: the files the host-release tree
installs, owned by root and dated with the commit's time, the copyright the
same licence text; extracted (dpkg-deb -x), its tessary-read prints its
version and reads a golden report, its manual page renders without a
warning (man -l), and lintian finds no error in it.
"""
import hashlib
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

MACHINES = {'win32': 0x14c, 'win64': 0x8664}

# The two outcome messages, as the program prints them on Windows (each line
# ends in CR LF), with the readme's indentation of four spaces.
SAVED = (b'    Information successfully saved as : \r\n'
         b'     "C:\\Reports\\PC042.txt"\r\n')
FAILED = (b'    An error occured saving to file : \r\n'
          b'     "C:\\Reports\\PC042.txt"\r\n')

# What the Debian package holds, below /.
DEB_FILES = ['usr/bin/tessary-read', 'usr/share/doc/tessary-read/changelog.gz',
             'usr/share/doc/tessary-read/copyright', 'usr/share/doc/tessary-read/report-schema.md',
             'usr/share/man/man1/tessary-read.1.gz']

# The libraries compiled into the fleet reader, by a line of their licence
# notices that names the holder; on Windows, with the runtime's threads.
LIBRARIES = {'CLI11': 'University of Cincinnati'}
WINDOWS_LIBRARIES = dict(LIBRARIES, winpthreads='mingw-w64 project')

failures = []


def check(ok, what):
    print(('ok: ' if ok else 'FAILED: ') + what)
    if not ok:
        failures.append(what)


def pe_machine(data):
    offset = struct.unpack_from('<I', data, 0x3c)[0]
    if data[:2] != b'MZ' or data[offset:offset + 4] != b'PE\0\0':
        return None
    return struct.unpack_from('<H', data, offset + 4)[0]


def sums(files):
    return ''.join(f'{hashlib.sha256(data).hexdigest()}  {name}\n'
                   for name, data in sorted(files.items())).encode('ascii')


# The licence texts a package ships, one after the other: the project's, then
# the libraries' notices; the Windows programs also hold their runtime's
# thread library.
LICENCES = ['LICENSE', 'resources/third-party-notices.txt']
WINDOWS_LICENCES = LICENCES + ['resources/windows-runtime-notices.txt']


def check_licence(where, text, tree, files, libraries):
    """TEXT, as a package holds it, is the tree's FILES one after the other,
    and names the holder of each of LIBRARIES."""
    expected = b''
    for name in files:
        with open(os.path.join(tree, name), 'rb') as f:
            expected += f.read()
    check(text == expected, f'{where} is {" and ".join(files)}')
    check(text.startswith(b'MIT License') and b'The Tessary developers' in text,
          f"{where}: the project's MIT licence first")
    for library, holder in libraries.items():
        check(holder.encode() in text, f'{where}: the notice of {library} ({holder})')


def programs(tree, flavour):
    """The (file name, path) of each program the tree's manifest lists as built."""
    found = []
    with open(os.path.join(tree, 'build', flavour, 'release-programs.txt')) as f:
        for line in f:
            fields = line.split(maxsplit=2)
            if fields[0] == 'program':
                path = fields[2].rstrip('\n')
                found.append((os.path.basename(path), path))
    return found


def check_zip(tree, flavour, version, when):
    name = f'Tessary-{version}-{flavour}.zip'
    path = os.path.join(tree, 'build', 'release', name)
    built = programs(tree, flavour)
    check(any(exe == 'Tessary.exe' for exe, _ in built), f'{flavour}: Tessary.exe is built')
    with zipfile.ZipFile(path) as z:
        infos = z.infolist()
        members = {i.filename: z.read(i) for i in infos}
    expected = sorted([exe for exe, _ in built] + ['LICENSE.txt', 'README.txt', 'SHA256SUMS'])
    check([i.filename for i in infos] == expected,
          f'{name}: holds {expected} in this order ({[i.filename for i in infos]})')
    check(all(i.date_time == when for i in infos),
          f'{name}: every member dated with the commit, {when}')
    check(all(i.compress_type == zipfile.ZIP_STORED and i.create_system == 0
              and i.external_attr == 0x20 for i in infos),
          f'{name}: members stored, with MS-DOS attributes "archive"')
    for exe, built_path in built:
        with open(built_path, 'rb') as f:
            check(members.get(exe) == f.read(), f'{name}: {exe} is the built {built_path}')
        check(pe_machine(members.get(exe, b'')) == MACHINES[flavour],
              f'{name}: {exe} is a PE file for machine {MACHINES[flavour]:#x}')
    listed = {n: d for n, d in members.items() if n != 'SHA256SUMS'}
    check(members.get('SHA256SUMS') == sums(listed),
          f'{name}: SHA256SUMS holds the sums of {sorted(listed)}')

    check_licence(f'{name}: LICENSE.txt (its CR LF read as LF)',
                  members.get('LICENSE.txt', b'').replace(b'\r\n', b'\n'), tree,
                  WINDOWS_LICENCES, WINDOWS_LIBRARIES)
    check(b'\n' not in members.get('LICENSE.txt', b'').replace(b'\r\n', b''),
          f'{name}: LICENSE.txt is CR LF text')

    readme = members.get('README.txt', b'')
    lines = readme.split(b'\r\n')
    check(readme.endswith(b'\r\n') and all(b'\r' not in ln and b'\n' not in ln for ln in lines),
          f'{name}: README.txt is CR LF text')
    check(lines[0] == f'Tessary {version} for '.encode() + (
        b'32-bit and 64-bit Windows' if flavour == 'win32' else b'64-bit Windows'),
        f'{name}: README.txt names the version and the Windows it runs on ({lines[0]!r})')
    check(SAVED in readme and FAILED in readme,
          f'{name}: README.txt shows both outcome messages as the program prints them')
    check(b'always ends with exit status 0' in readme, f'{name}: README.txt gives the exit status')
    for exe in ('Tessary.exe', 'TessaryRead.exe'):
        shown = re.search(rb'^' + re.escape(exe.encode()) + rb' ', readme, re.M) is not None
        check(shown == (exe in members), f'{name}: README.txt lists {exe} only if packed')
    return name, path


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def check_deb(tree, version, epoch):
    arch = run('dpkg', '--print-architecture').stdout.strip()
    name = f'tessary-read_{version}_{arch}.deb'
    path = os.path.join(tree, 'build', 'release', name)
    check(os.path.isfile(path), f'{name} is made')
    if not os.path.isfile(path):
        return name, path
    fields = {f: run('dpkg-deb', '-f', path, f).stdout.strip()
              for f in ('Package', 'Version', 'Architecture', 'Depends')}
    check(fields['Package'] == 'tessary-read' and fields['Version'] == version
          and fields['Architecture'] == arch,
          f'{name}: control names it and its version ({fields})')
    check('libc6' in fields['Depends'] and 'libstdc++6' in fields['Depends'],
          f'{name}: Depends names the C and C++ runtimes ({fields["Depends"]})')
    tar = subprocess.run(['dpkg-deb', '--fsys-tarfile', path], capture_output=True, check=True)
    members = subprocess.run(['tar', '-tv', '--full-time', '--numeric-owner'], input=tar.stdout,
                             capture_output=True, check=True, env=dict(os.environ, TZ='UTC')
                             ).stdout.decode().splitlines()
    files = sorted(line.split()[-1][2:] for line in members if line.startswith('-'))
    check(files == DEB_FILES, f'{name}: holds {DEB_FILES} ({files})')
    check(all(line.split()[1] == '0/0' for line in members), f'{name}: every file owned by root')
    when = time.strftime('%Y-%m-%d %H:%M:%S', time.gmtime(epoch))
    check(all(f' {when} ' in line for line in members),
          f'{name}: every member dated with the commit, {when} UTC')

    with tempfile.TemporaryDirectory() as root:
        subprocess.run(['dpkg-deb', '-x', path, root], check=True)
        installed = os.path.join(root, 'usr', 'bin', 'tessary-read')
        shown = run(installed, '--version')
        check(shown.returncode == 0 and shown.stdout == f'tessary-read {version}\n',
              f'{name}: tessary-read --version prints "tessary-read {version}" ({shown.stdout!r})')
        golden = os.path.join(tree, 'tests', 'golden', 'xp-workstation.txt')
        read = run(installed, 'json', golden)
        try:
            machine = json.loads(read.stdout)
        except ValueError:
            machine = {}
        check(read.returncode == 0 and machine.get('file') == golden,
              f'{name}: tessary-read json reads the golden report (status {read.returncode})')
        doc = os.path.join(root, 'usr', 'share', 'doc', 'tessary-read')
        with open(os.path.join(doc, 'copyright'), 'rb') as f:
            check_licence(f'{name}: /usr/share/doc/tessary-read/copyright', f.read(), tree,
                          LICENCES, LIBRARIES)
        with open(os.path.join(doc, 'report-schema.md'), 'rb') as f, \
                open(os.path.join(tree, 'docs', 'report-schema.md'), 'rb') as g:
            check(f.read() == g.read(), f'{name}: the schema document is docs/report-schema.md')
        manual = os.path.join(root, 'usr', 'share', 'man', 'man1', 'tessary-read.1.gz')
        shown = run('man', '--warnings', '-l', manual, env=dict(os.environ, MANWIDTH='80'))
        check(shown.returncode == 0 and not shown.stderr and 'EXIT STATUS' in shown.stdout
              and f'tessary-read {version}' in shown.stdout,
              f'{name}: man -l renders the manual page, with its version, without a warning'
              f' {shown.stderr!r}')
    linted = run('lintian', '--fail-on', 'error', path)
    print(linted.stdout, end='')
    check(linted.returncode == 0, f'{name}: lintian finds no error')
    return name, path


def main():
    tree = sys.argv[1]
    with open(os.path.join(tree, 'resources', 'version.h')) as f:
        version = re.search(r'#define TESSARY_VERSION_TEXT "([0-9.]+)"', f.read()).group(1)
    epoch = int(subprocess.run(['git', '-C', tree, 'log', '-1', '--format=%ct'],
                               check=True, capture_output=True, text=True).stdout)
    when = time.gmtime(epoch)[:6]
    when = when[:5] + (when[5] - when[5] % 2,)  # a zip keeps even seconds
    zips = {}
    for flavour in MACHINES:
        name, path = check_zip(tree, flavour, version, when)
        with open(path, 'rb') as f:
            zips[name] = f.read()
    name, path = check_deb(tree, version, epoch)
    if os.path.isfile(path):
        with open(path, 'rb') as f:
            zips[name] = f.read()
    release = os.path.join(tree, 'build', 'release')
    check(sorted(os.listdir(release)) == sorted(list(zips) + ['SHA256SUMS']),
          'build/release holds the two zips, the Debian package and SHA256SUMS')
    with open(os.path.join(release, 'SHA256SUMS'), 'rb') as f:
        check(f.read() == sums(zips),
              'build/release/SHA256SUMS holds the sums of the zips and the package')
    if failures:
        sys.exit(f'{len(failures)} check(s) failed')


if __name__ == '__main__':
    main()
