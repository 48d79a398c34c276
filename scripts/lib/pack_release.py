#!/usr/bin/env python3
"""Packs the built release programs into Tessary-VERSION-win32.zip and
Tessary-VERSION-win64.zip, with a README.txt for Windows users, LICENSE.txt
and SHA256SUMS (scripts/release writes the sums of the whole release).

    pack_release.py OUT_DIR README_TEMPLATE EPOCH licence=FILE... win32=MANIFEST win64=MANIFEST

LICENSE.txt is the licence=FILEs one after the other (the project's licence,
then the notices of the libraries compiled into the programs), in CR LF.

A MANIFEST is the release-programs.txt that CMake writes into a build tree:
"version V", then "program NAME PATH" for each program the tree builds and
"missing NAME" for each listed program it does not define.

The zips are the same bytes for the same inputs: members sorted by name, all
dated EPOCH (the commit's time, in UTC), stored uncompressed (a deflate
stream depends on the zlib build that makes it), with fixed attributes.
"""
import hashlib
import os
import sys
import time
import zipfile

# What the readme says of each flavour.
WINDOWS = {'win32': '32-bit and 64-bit Windows', 'win64': '64-bit Windows'}


def read_manifest(path):
    version = None
    programs = []
    missing = []
    with open(path, encoding='utf-8') as f:
        for line in f:
            fields = line.split(maxsplit=2)
            if fields[0] == 'version':
                version = fields[1]
            elif fields[0] == 'program':
                programs.append((fields[1], fields[2].rstrip('\n')))
            elif fields[0] == 'missing':
                missing.append(fields[1])
    if not version or not programs:
        sys.exit(f'{path}: no version or no program')
    return version, programs, missing


def readme_text(template, version, flavour, names):
    """The readme with the version and the flavour filled in, the lines of
    programs not in this package dropped, in CR LF."""
    lines = []
    for line in template.splitlines():
        if line.startswith('['):
            name, _, rest = line[1:].partition('] ')
            if name not in names:
                continue
            line = rest
        line = line.replace('@VERSION@', version).replace('@WINDOWS@', WINDOWS[flavour])
        if line and set(line) == {'='} and lines:
            line = '=' * len(lines[-1])
        lines.append(line)
    return ''.join(line + '\r\n' for line in lines).encode('ascii')


def crlf_text(paths):
    """The files' texts one after the other, each line ended by CR LF."""
    text = ''
    for path in paths:
        with open(path, encoding='utf-8') as f:
            text += f.read()
    return text.replace('\n', '\r\n').encode('utf-8')


def sums(files):
    """sha256sum's text format: the hash, two spaces, the name."""
    return ''.join(f'{hashlib.sha256(data).hexdigest()}  {name}\n'
                   for name, data in sorted(files.items())).encode('ascii')


def write_zip(path, files, epoch):
    when = time.gmtime(max(epoch, 315532800))[:6]  # a zip holds no date before 1980
    with zipfile.ZipFile(path, 'w') as z:
        for name in sorted(files):
            info = zipfile.ZipInfo(name, date_time=when)
            info.compress_type = zipfile.ZIP_STORED
            info.create_system = 0          # MS-DOS attributes
            info.external_attr = 0x20       # "archive", as Windows sets it
            z.writestr(info, files[name])


def main():
    out_dir, template_path, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(template_path, encoding='ascii') as f:
        template = f.read()
    arguments = [arg.split('=', 1) for arg in sys.argv[4:]]
    licence = crlf_text([path for kind, path in arguments if kind == 'licence'])
    for flavour, manifest in arguments:
        if flavour == 'licence':
            continue
        version, programs, missing = read_manifest(manifest)
        for name in missing:
            print(f'note: {name} is listed as a release program but the {flavour} '
                  f'build does not define it yet: left out of the package')
        files = {}
        for name, exe in programs:
            with open(exe, 'rb') as f:
                files[os.path.basename(exe)] = f.read()
        files['README.txt'] = readme_text(template, version, flavour,
                                          {name for name, _ in programs})
        files['LICENSE.txt'] = licence
        files['SHA256SUMS'] = sums(files)
        zip_name = f'Tessary-{version}-{flavour}.zip'
        write_zip(os.path.join(out_dir, zip_name), files, epoch)
        print(f'{os.path.join(out_dir, zip_name)}: {", ".join(sorted(files))}')


if __name__ == '__main__':
    main()
