#!/usr/bin/env python3
"""Checks that the manual page tessary-read(1) and the reader's --help agree:

    check_manual.py READER MANUAL_SOURCE

Every command that `READER --help` lists has a paragraph of its own under
COMMANDS, and every option that --help shows (the reader's own and each
command's) has one under OPTIONS; and the other way round, so that nothing
removed from the program stays in the manual.
"""
import re
import subprocess
import sys


def help_text(reader, *command):
    return subprocess.run([reader, *command, '--help'], check=True, capture_output=True,
                          text=True).stdout


def listed(text, heading):
    """The first word of each entry under HEADING ("Options:", "Subcommands:")
    of a CLI11 help text."""
    names = []
    within = False
    for line in text.splitlines():
        if not line.startswith(' '):
            within = line == heading
        elif within and re.match(r'  \S', line):
            names.append(line.split()[0])
    return names


def tags(manual, section):
    """The words of each tagged paragraph's tag (the line after .TP) in one
    section of the manual's source, with the roff escapes taken out."""
    found = set()
    current = None
    lines = manual.splitlines()
    for i, line in enumerate(lines):
        if line.startswith('.SH '):
            current = line[4:].strip('"')
        elif line == '.TP' and current == section and i + 1 < len(lines):
            tag = re.sub(r'\\f[BIRP]', '', lines[i + 1].replace('\\-', '-'))
            tag = re.sub(r'^\.\w+\s*', '', tag).replace('"', ' ').replace(',', ' ')
            found.update(tag.split())
    return found


def main():
    reader, source = sys.argv[1:]
    with open(source, encoding='utf-8') as f:
        manual = f.read()
    top = help_text(reader)
    commands = listed(top, 'Subcommands:')
    options = set()
    for command in [None] + commands:
        text = help_text(reader, command) if command else top
        for entry in listed(text, 'Options:'):
            options.update(entry.split(','))
    failures = []
    if not commands or '--help' not in options:
        failures.append(f'no commands or no --help in the help of {reader}')
    described = tags(manual, 'COMMANDS')
    failures += [f'command {c} has no paragraph under COMMANDS'
                 for c in commands if c not in described]
    failures += [f'COMMANDS describes {c}, which --help does not list'
                 for c in sorted(described - set(commands))]
    described = {t for t in tags(manual, 'OPTIONS') if t.startswith('-')}
    failures += [f'option {o} has no paragraph under OPTIONS'
                 for o in sorted(options - described)]
    failures += [f'OPTIONS describes {o}, which no --help shows'
                 for o in sorted(described - options)]
    for failure in failures:
        print('FAILED: ' + failure)
    if failures:
        sys.exit(f'{len(failures)} difference(s) between --help and {source}')
    print(f'ok: the {len(commands)} commands and {len(options)} options of --help are '
          f'described in {source}, and nothing else')


if __name__ == '__main__':
    main()
