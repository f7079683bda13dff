#!/usr/bin/env python3
"""What velmor-java said about one jar, against the jar's own directory.

    jar_check.py JAR MESSAGES

MESSAGES is the output of `velmor-java -warn -pimport JAR`. Prints one line
of eight counts:

    CLASSES IMPORTED MISSING EXTRA NEWER WARNED WRONG

CLASSES are the jar's .class entries less those under META-INF/versions/
(which repeat classes the jar holds) and the module descriptions
(module-info.class); IMPORTED the entries named by an "Importing JAR->ENTRY"
line; MISSING the classes not imported, EXTRA the imported names that are
not such a class; NEWER the classes whose major version is above 53; WARNED
the "has unsupported version" warnings; WRONG the newer classes not warned
exactly once plus the warnings that name no newer class. A warning may name
the jar alone (the reader's file is the jar): such warnings must be as many
as the newer classes that no warning names. With
JAR_CHECK_VERBOSE set, each difference is printed on standard error.
"""
import os
import re
import sys
import zipfile

JAR = "(the jar)"
VERSION = re.compile(r"\.class file (.*) has unsupported version (\d+)\.(\d+)")


def classes_of(jar):
    """The classes the analyzer should read, with their major versions."""
    out = {}
    try:
        with zipfile.ZipFile(jar) as z:
            for info in z.infolist():
                name = info.filename
                if not name.endswith(".class") or name.startswith("META-INF/versions/"):
                    continue
                if name == "module-info.class" or name.endswith("/module-info.class"):
                    continue
                try:
                    head = z.open(info).read(8)
                except Exception:
                    head = b""
                major = int.from_bytes(head[6:8], "big") if len(head) == 8 else 0
                out[name] = major
    except (zipfile.BadZipFile, OSError):
        pass
    return out


def entry_of(text, jar, names):
    """The class entry a message's file text names: the part after "->", or
    the text less the jar's path."""
    if "->" in text:
        text = text.rsplit("->", 1)[1]
    for prefix in (jar + "/", os.path.basename(jar) + "/"):
        if text.startswith(prefix):
            text = text[len(prefix):]
    if text not in names and "/" + text not in names:
        for name in names:
            if text.endswith("/" + name):
                return name
    return text


def main():
    jar, messages = sys.argv[1], sys.argv[2]
    classes = classes_of(jar)
    imported, warned = [], {}
    with open(messages, encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("Importing ") and "->" in line:
                imported.append(line.split("->", 1)[1])
                continue
            m = VERSION.search(line)
            if m:
                # A warning of a jar's entry may name the jar alone.
                name = JAR if m.group(1) == jar else entry_of(m.group(1), jar, classes)
                warned[name] = warned.get(name, 0) + 1
    seen = set(imported)
    missing = sorted(set(classes) - seen)
    extra = sorted(seen - set(classes)) + [n for n in set(imported) if imported.count(n) > 1]
    newer = {n for n, major in classes.items() if major > 53}
    # The newer classes not named by a warning of their own take those that
    # name the jar, one each.
    unnamed = [n for n in newer if n not in warned]
    wrong = [n for n in newer if n in warned and warned[n] != 1]
    wrong += [n for n in warned if n not in newer and n != JAR]
    if warned.get(JAR, 0) != len(unnamed):
        wrong += unnamed or [JAR]
    if os.environ.get("JAR_CHECK_VERBOSE"):
        for what, names in (("missing", missing), ("extra", extra), ("version warning not once", wrong)):
            for n in names:
                print("%s: %s %s" % (jar, what, n), file=sys.stderr)
    print(len(classes), len(imported), len(missing), len(extra), len(newer), sum(warned.values()), len(wrong))


if __name__ == "__main__":
    main()
