"""What a Windows exe imports, as mingw-w64's objdump lists it: each import
table's DLL and the functions taken from it. Shared by tests/exe/check_exe.py
and scripts/bench."""
import re
import subprocess


def import_tables(path):
    """[(DLL name in lower case, set of function names)], one per import table."""
    dump = subprocess.run(['x86_64-w64-mingw32-objdump', '-p', path], capture_output=True,
                          text=True, check=True).stdout
    tables = []
    for table in re.split(r'\n\s*DLL Name: ', dump)[1:]:
        functions = set(re.findall(r'^\s+[0-9a-f]+\s+\d+\s+([A-Za-z_]\w*)', table, re.M))
        tables.append((table.split(None, 1)[0].lower(), functions))
    return tables


def imported_dlls(path):
    """The names of the DLLs an exe imports, in lower case and sorted."""
    return sorted({dll for dll, _ in import_tables(path)})
