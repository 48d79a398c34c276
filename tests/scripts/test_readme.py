"""The README stays a newcomer's guide: short, and every file its developer
part names is in the tree."""
import glob
import os
import re
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WORD_LIMIT = 3000


def readme():
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        return f.read()


def developer_part(text):
    return text[text.index("\n## For developers\n"):]


def named_paths(text):
    """Paths in back-quotes that stand for files or folders of the tree; the
    upper-case words GROUP and NAME, and *, stand for any name. What the
    build makes (build/...) is left out."""
    for quoted in re.findall(r"`([^`\s]+)`", text):
        path = quoted.split("#")[0]
        tree = re.fullmatch(r"[\w./*-]+", path) and not path.startswith(("~", "-", "build/"))
        if "/" in path and tree:
            yield path


class ReadmeTest(unittest.TestCase):
    def test_it_stays_within_its_word_limit(self):
        self.assertLessEqual(len(readme().split()), WORD_LIMIT)

    def test_every_file_the_developer_part_names_exists(self):
        paths = list(named_paths(developer_part(readme())))
        self.assertGreater(len(paths), 20)
        for path in paths:
            pattern = re.sub(r"(?<![A-Za-z])(GROUP|NAME|ROOM)(?![A-Za-z])", "*", path.rstrip("/"))
            with self.subTest(path=path):
                self.assertTrue(glob.glob(os.path.join(ROOT, pattern)), path)

    def test_every_linked_document_exists(self):
        for link in re.findall(r"\]\(([^)#]+)(?:#[^)]*)?\)", readme()):
            with self.subTest(link=link):
                self.assertTrue(os.path.exists(os.path.join(ROOT, link)), link)


if __name__ == "__main__":
    unittest.main()
