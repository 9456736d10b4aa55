#!/usr/bin/env python3
"""check_translations.py LUPDATE SOURCE_DIR

Fails when a translation of the program is missing or unfinished. lupdate
reads the sources into copies of the .ts files first, so that a text added
to the code and not yet translated counts as missing. A translation must
also keep its source's placeholders (%1, %2…) and carry a mnemonic ('&')
exactly where its source does.
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SOURCE_FOLDERS = ["app", "ui", "install", "archive", "targets", "common"]
PLACEHOLDER = re.compile(r"%\d")
# a single '&' before a character; '&&' is a written ampersand
MNEMONIC = re.compile(r"(?<!&)&(?!&)")


def problems_of(ts_path: pathlib.Path, lupdate: str, source_dir: pathlib.Path, scratch: pathlib.Path) -> list[str]:
    copy = scratch / ts_path.name
    shutil.copy(ts_path, copy)
    subprocess.run([lupdate, "-silent", "-no-obsolete", "-locations", "none",
                    *[str(source_dir / folder) for folder in SOURCE_FOLDERS], "-ts", str(copy)], check=True)
    found = []
    for context in ET.parse(copy).getroot().iter("context"):
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            where = f"{ts_path.name}: {context.findtext('name')}: {source!r}"
            translation = message.find("translation")
            forms = translation.findall("numerusform") or [translation]
            if translation.get("type") == "unfinished" or any(not (form.text or "").strip() for form in forms):
                found.append(f"{where}: not translated")
                continue
            for form in forms:
                text = form.text or ""
                if sorted(PLACEHOLDER.findall(text)) != sorted(PLACEHOLDER.findall(source)):
                    found.append(f"{where}: placeholders differ in {text!r}")
                if len(MNEMONIC.findall(text)) != len(MNEMONIC.findall(source)):
                    found.append(f"{where}: mnemonic differs in {text!r}")
    return found


def main() -> int:
    lupdate, source_dir = sys.argv[1], pathlib.Path(sys.argv[2])
    translations = sorted((source_dir / "i18n").glob("qvn_*.ts"))
    if not translations:
        print("no translations found below", source_dir / "i18n")
        return 1
    with tempfile.TemporaryDirectory() as scratch:
        problems = [problem for ts_path in translations
                    for problem in problems_of(ts_path, lupdate, source_dir, pathlib.Path(scratch))]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
