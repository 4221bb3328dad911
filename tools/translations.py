"""What tools/update-translations and tools/check-translations share: where the catalogues are, how
lupdate reads the sources, and reading a catalogue's messages."""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parent.parent
CATALOGUES = [ROOT / "translations" / "pellova-kwendari_ru.ts", ROOT / "translations" / "pellova-kwendari_en.ts"]
# As src/CMakeLists.txt passes them to qt_add_translations: no line numbers (a moved line changes no
# catalogue), no entries whose text has left the code, and no guessed translations.
LUPDATE_OPTIONS = ["-locations", "none", "-no-obsolete", "-extensions", "cpp,h",
                   "-disable-heuristic", "sametext", "-disable-heuristic", "similartext",
                   "-disable-heuristic", "number"]
PLACEHOLDER = re.compile(r"%(?:L?\d+|L?n)")
CYRILLIC = re.compile(r"[\u0400-\u04FF]")
LATIN = re.compile(r"[A-Za-z]")


def lupdate_program():
    for candidate in (os.environ.get("LUPDATE"), "/usr/lib/qt6/bin/lupdate", shutil.which("lupdate")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    sys.exit("lupdate not found: install qt6-l10n-tools (./pk installs it)")


def run_lupdate(catalogues):
    """Brings `catalogues` up to date with the texts of src/; lupdate's own account goes to stderr."""
    result = subprocess.run([lupdate_program(), *LUPDATE_OPTIONS, str(ROOT / "src"), "-ts", *map(str, catalogues)],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stdout)
        sys.exit("lupdate failed")
    return result.stdout


class Message:
    def __init__(self, context, element):
        self.context = context
        self.element = element
        self.source = element.findtext("source") or ""
        self.comment = element.findtext("comment") or ""
        self.numerus = element.get("numerus") == "yes"
        self.translation = element.find("translation")

    def key(self):
        return (self.context, self.source, self.comment, self.numerus)

    def kind(self):
        return self.translation.get("type") if self.translation is not None else "missing"

    def texts(self):
        """The translation's texts: one, or one per plural form."""
        if self.translation is None:
            return []
        if self.numerus:
            return [form.text or "" for form in self.translation.findall("numerusform")]
        return [self.translation.text or ""]

    def where(self):
        return "%s: \"%s\"" % (self.context, self.source.replace("\n", "\\n"))


def read_catalogue(path):
    tree = ET.parse(path)
    messages = []
    for context in tree.getroot().findall("context"):
        name = context.findtext("name")
        for element in context.findall("message"):
            messages.append(Message(name, element))
    return tree, messages


def language_of(path):
    return path.stem.rsplit("_", 1)[1]


def write_catalogue(tree, path):
    """Writes the catalogue in lupdate's own layout, so that the next lupdate changes nothing."""
    ET.indent(tree, space="    ")
    body = ET.tostring(tree.getroot(), encoding="unicode", short_empty_elements=False)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        out.write(body)
        out.write("\n")
