#!/usr/bin/env python3
"""Checks the release package that scripts/release made in a tree:

    check_release.py TREE

Two zips, Tessary-VERSION-win32.zip and -win64.zip, with the version of
resources/version.h, each holding the tree's built release programs of its
machine, README.txt, LICENSE.txt and SHA256SUMS, members sorted and dated
with the commit's time; the readme in CR LF with the program's two outcome
messages; the licence text the tree's LICENSE and the notices of the
libraries compiled into the reader, in CR LF; the sums right; and
build/release/SHA256SUMS the sums of the two zips.
"""
import hashlib
import os
import re
import struct
import subprocess
import sys
import time
import zipfile

MACHINES = {'win32': 0x14c, 'win64': 0x8664}

# The two outcome messages, as the program prints them on Windows (each line
# ends in CR LF), with the readme's indentation of four spaces.
SAVED = (b'    Information successfully saved as : \r\n'
         b'     "C:\\Reports\\PC042.txt"\r\n')
FAILED = (b'    An error occured saving to file : \r\n'
          b'     "C:\\Reports\\PC042.txt"\r\n')

# The libraries compiled into the fleet reader, by a line of their licence
# notices that names the holder.
LIBRARIES = {'CLI11': 'University of Cincinnati', 'nlohmann-json': 'Niels Lohmann'}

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


def licence_text(tree):
    """The licences as the packages ship them: the project's, then the
    libraries' notices (LF; the zips hold it in CR LF)."""
    text = b''
    for name in ('LICENSE', os.path.join('resources', 'third-party-notices.txt')):
        with open(os.path.join(tree, name), 'rb') as f:
            text += f.read()
    return text


def check_licence(where, text, tree):
    """TEXT, as a package holds it, is the tree's licence text and names every
    library's holder."""
    check(text == licence_text(tree), f'{where} is LICENSE and resources/third-party-notices.txt')
    check(text.startswith(b'MIT License') and b'The Tessary developers' in text,
          f"{where}: the project's MIT licence first")
    for library, holder in LIBRARIES.items():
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

    check_licence(f'{name}: LICENSE.txt, from CR LF,',
                  members.get('LICENSE.txt', b'').replace(b'\r\n', b'\n'), tree)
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
    release = os.path.join(tree, 'build', 'release')
    check(sorted(os.listdir(release)) == sorted(list(zips) + ['SHA256SUMS']),
          'build/release holds the two zips and SHA256SUMS')
    with open(os.path.join(release, 'SHA256SUMS'), 'rb') as f:
        check(f.read() == sums(zips), 'build/release/SHA256SUMS holds the sums of the zips')
    if failures:
        sys.exit(f'{len(failures)} check(s) failed')


if __name__ == '__main__':
    main()
