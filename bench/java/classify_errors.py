#!/usr/bin/env python3
"""Counts the syntax errors of a velmor-java run over java.base per construct
the grammar does not take.

    classify_errors.py RUN [TREE]

RUN is the output folder of `real_trees.sh sweep` with velmor-java (its
msg/ files) or of `real_trees.sh whole` with velmor-java (its messages
file), or a file of velmor-java's messages. TREE is the folder the files'
names are relative to (default $VELMOR_REAL_TREES/openjdk-17-java.base).

Each report ("FILE, LINE: syntax error at TOKEN ...", also "error - " and
"warning - minor syntax problem" forms) is classified by the source text of
its line, or else of the two lines before it (an error often stands at the
token after the construct): the first construct of the table whose pattern
the text matches. A line after one that ends in `instanceof` (with or
without its type) is also read joined to that line, for the instanceof
pattern alone. A report that matches none counts as "after an earlier
error in the file" when the file had one (the recovery's later reports),
else as "unexplained". Prints per construct the errors, the files with such an
error, and the files whose first error it is; then the errors left
unexplained with their lines, the files without a syntax error, the
lines the reports ignored ("input ignored up to line N") per 1,000 lines,
and the files that use no construct of the list anywhere (comments and
literals aside), how many of them have no report, and the first report of
each that has one.
"""
import collections
import glob
import os
import re
import sys

REPORT = re.compile(r"^(.*?), (\d+): (?:error - |warning - )?(syntax error|minor syntax problem)"
                    r"(?: at (.*?))?(?: - input ignored up to line (\d+)(?: in (.*))?)?$")

# In order: the more particular first (a switch expression's arms are arrows
# too; a method reference inside a lambda is counted as the reference).
CONSTRUCTS = [
    ("module declaration", None),
    ("text block", re.compile(r'"""')),
    ("method reference", re.compile(r"::")),
    ("try-with-resources", re.compile(r"\btry\s*\(")),
    ("multi-catch", re.compile(r"\bcatch\s*\([^)]*\||^\s*\|\s*[\w.]+(\s+\w+\s*\))?\s*(\{|$)")),
    ("switch expression", re.compile(r"(=|\breturn|\(|\)|,|->|\?|:)\s*switch\s*\(|\byield\b")),
    ("switch arrow", re.compile(r"\bcase\b[^:]*->|\bdefault\s*->")),
    ("record", re.compile(r"\brecord\s+\w+\s*[(<]")),
    ("sealed class", re.compile(r"\bsealed\b|\bpermits\b")),
    ("default method", re.compile(r"^\s*(@\w+\s+)*((public|static|private|abstract|synchronized|strictfp)\s+)*"
                                  r"default\s+[\w<@]")),
    ("pattern matching in instanceof", re.compile(r"\binstanceof\s+(final\s+)?[\w.]+(<[^;]*?>)?(\[\])*\s+\w+\b")),
    ("binary literal", re.compile(r"\b0[bB][01_]+[lL]?\b")),
    ("underscored literal", re.compile(r"\b\d[\d_]*_\d|\b0[xX][\da-fA-F_.]*_[\da-fA-F]")),
    ("intersection cast", re.compile(r"\(\s*[\w.<>?, ]+\s*&\s*[\w.<>?, ]+\)\s*[\w(]")),
    ("annotation in an expression", re.compile(r"\binstanceof\s+@|\bnew\s+@|<\s*@\w")),
    ("lambda", re.compile(r"->|\)\s*\(\s*\)\s*$")),
    # Not a construct of a later version: a name before '<' taken for a
    # generic type (a known misparse of the token layer's decision).
    ("less-than read as type arguments", re.compile(r"(\breturn|\bassert|[(=&|?:])\s*[\w.]+(\(\))?\s*<\s*[-\w.()]+")),
    ("qualified generic type after the first of a list",
     re.compile(r"^\s*[\w.]+\.\w+<.*>\s*[,{]|\bfor\s*\(\s*[\w.]+\.\w+<")),
]


def reports_of(run):
    """(file, line, token, ignored-to) of every report, in order."""
    if os.path.isdir(run):
        paths = sorted(glob.glob(os.path.join(run, "msg", "*")))
        if not paths and os.path.isfile(os.path.join(run, "messages")):
            paths = [os.path.join(run, "messages")]
    else:
        paths = [run]
    out = []
    for path in paths:
        with open(path, encoding="latin-1") as f:
            for line in f:
                m = REPORT.match(line.rstrip("\n"))
                if m:
                    end = int(m.group(5)) if m.group(5) and not m.group(6) else None
                    out.append((m.group(1), int(m.group(2)), m.group(4) or "end of input", end))
    return out


# A line that ends in `instanceof`, or in `instanceof` and a type: the
# pattern's variable (or type and variable) stands on the next line. Nothing
# but an operator or ')' can follow a type after `instanceof`, so a name at
# the start of the next line is that variable.
INSTANCEOF_AT_END = re.compile(r"\binstanceof(\s+(final\s+)?[\w.]+(<[^;]*?>)?(\[\])*)?\s*(//.*)?$")
INSTANCEOF_PATTERN = dict(CONSTRUCTS)["pattern matching in instanceof"]


def classify(name, text, line):
    if os.path.basename(name) == "module-info.java":
        return "module declaration"
    for back in range(0, 3):
        at = line - 1 - back
        if at < 0 or at >= len(text):
            continue
        source = text[at]
        for construct, pattern in CONSTRUCTS:
            if pattern is not None and pattern.search(source):
                return construct
        # An instanceof pattern written over two lines: only that construct
        # is looked for in the two lines joined.
        if at > 0 and INSTANCEOF_AT_END.search(text[at - 1]):
            joined = re.sub(r"\s*//.*$", "", text[at - 1]) + " " + source
            if INSTANCEOF_PATTERN.search(joined):
                return "pattern matching in instanceof"
    return None


# Whether a file uses a construct of the list at all, error or not: the
# patterns are read on each line with its comments and the contents of its
# string and character literals taken out (a text block is seen before).
# They are narrower than the classification's where that one's would take
# what the grammar reads (`Thread.yield()`, `x.permits(...)`, lambdas the
# grammar takes); the misparse groups of the table are no construct.
USES = [
    ("method reference", re.compile(r"::")),
    ("try-with-resources", re.compile(r"\btry\s*\(")),
    ("multi-catch", dict(CONSTRUCTS)["multi-catch"]),
    ("switch expression", re.compile(r"(=|\breturn|\(|\)|,|->|\?|:)\s*switch\s*\(|^\s*yield\b(?!\s*\()")),
    ("switch arrow", dict(CONSTRUCTS)["switch arrow"]),
    ("record", dict(CONSTRUCTS)["record"]),
    ("sealed class", re.compile(r"\b(non-)?sealed\s+((abstract|static|public|private|protected|strictfp)\s+)*"
                                r"(class|interface)\b|(?<![.\w])permits\s+[\w.]+(\s*,\s*[\w.]+)*\s*(\{|,|$)")),
    ("default method", dict(CONSTRUCTS)["default method"]),
    ("pattern matching in instanceof", INSTANCEOF_PATTERN),
    ("binary literal", dict(CONSTRUCTS)["binary literal"]),
    ("underscored literal", dict(CONSTRUCTS)["underscored literal"]),
    ("intersection cast", dict(CONSTRUCTS)["intersection cast"]),
    ("annotation in an expression", dict(CONSTRUCTS)["annotation in an expression"]),
    ("lambda", re.compile(r"\(\s*(final\s+)?[\w.<>\[\]?]+(<[^()]*>)?\s+\w+(\s*,\s*(final\s+)?[\w.<>\[\]?]+\s+\w+)*\s*\)\s*->"
                          r"|\(\s*[\w.<>?,& ]+\)\s*(\([^()]*\)|\w+)\s*->")),
]
LAMBDA_USE = dict(USES)["lambda"]
LITERAL = re.compile(r'"(\\.|[^"\\])*"|\'(\\.|[^\'\\])*\'')


def code_lines(text):
    """The lines of a file without comments and literal contents."""
    out = []
    in_comment = False
    for raw in text:
        line = raw
        if in_comment:
            end = line.find("*/")
            if end < 0:
                out.append("")
                continue
            line = line[end + 2:]
            in_comment = False
        line = LITERAL.sub('""', line)
        while True:
            start = line.find("/*")
            slash = line.find("//")
            if slash >= 0 and (start < 0 or slash < start):
                line = line[:slash]
                break
            if start < 0:
                break
            end = line.find("*/", start + 2)
            if end < 0:
                line = line[:start]
                in_comment = True
                break
            line = line[:start] + " " + line[end + 2:]
        out.append(line)
    return out


def constructs_used(name, text):
    """The listed constructs a file uses."""
    if os.path.basename(name) == "module-info.java":
        return {"module declaration"}
    used = set()
    if any('"""' in line for line in text):
        used.add("text block")
    code = code_lines(text)
    for i, line in enumerate(code):
        for construct, pattern in USES:
            if construct not in used and pattern.search(line):
                used.add(construct)
        if i > 0 and INSTANCEOF_AT_END.search(code[i - 1]) and INSTANCEOF_PATTERN.search(code[i - 1] + " " + line):
            used.add("pattern matching in instanceof")
        # A cast on one line, the lambda it casts on the next.
        if i > 0 and "lambda" not in used and LAMBDA_USE.search(code[i - 1] + " " + line):
            used.add("lambda")
    return used


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: classify_errors.py RUN [TREE]")
    tree = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        os.environ.get("VELMOR_REAL_TREES", os.path.expanduser("~/velmor-real-trees")), "openjdk-17-java.base")
    reports = reports_of(sys.argv[1])
    texts = {}
    errors = collections.Counter()
    files = collections.defaultdict(set)
    first = collections.Counter()
    unexplained = []
    ignored = 0
    seen_first = set()
    first_report = {}
    for name, line, token, end in reports:
        if name not in texts:
            path = name if os.path.isabs(name) else os.path.join(tree, name)
            try:
                with open(path, encoding="latin-1") as f:
                    texts[name] = f.read().split("\n")
            except OSError:
                texts[name] = []
        construct = classify(name, texts[name], line)
        if construct is None:
            # The parser's recovery after a file's first error can report
            # the members that follow it: those count with that error.
            construct = "after an earlier error in the file" if name in seen_first else "unexplained"
        errors[construct] += 1
        files[construct].add(name)
        if name not in seen_first:
            seen_first.add(name)
            first[construct] += 1
            source = texts[name][line - 1].strip() if 0 < line <= len(texts[name]) else ""
            first_report[name] = "%d at %s (%s): %s" % (line, token, construct, source[:100])
        if construct == "unexplained":
            source = texts[name][line - 1].strip() if 0 < line <= len(texts[name]) else ""
            unexplained.append("%s:%d at %s: %s" % (name, line, token, source[:120]))
        if end is not None and end >= line:
            ignored += end - line
    # A sweep names the files it ran (SWEEP_DIRS may have limited them).
    results = os.path.join(sys.argv[1], "results")
    if os.path.isfile(results):
        with open(results) as f:
            all_files = [os.path.join(tree, l.split()[0]) for l in f if l.strip()]
    else:
        all_files = sorted(glob.glob(os.path.join(tree, "java.base", "**", "*.java"), recursive=True))
    lines = 0
    plain = []  # the files that use no listed construct
    for path in all_files:
        with open(path, "rb") as f:
            data = f.read()
        lines += data.count(b"\n")
        name = os.path.relpath(path, tree)
        if not constructs_used(name, data.decode("latin-1").split("\n")):
            plain.append(name)
    print("%-32s %7s %6s %11s" % ("construct", "errors", "files", "first error"))
    for construct in [c for c, _ in CONSTRUCTS] + ["after an earlier error in the file", "unexplained"]:
        if errors[construct]:
            print("%-32s %7d %6d %11d" % (construct, errors[construct], len(files[construct]), first[construct]))
    print("%-32s %7d %6d" % ("all", len(reports), len(seen_first)))
    if all_files:
        clean = len(all_files) - len(seen_first)
        print("files without a syntax error: %d of %d (%.1f%%)" % (clean, len(all_files), 100.0 * clean / len(all_files)))
        print("lines ignored after errors: %d, %.2f per 1,000 lines (%d lines)" % (ignored, 1000.0 * ignored / lines, lines))
    if all_files:
        # Reports name a file as the run was given it, or absolute.
        reported = {os.path.relpath(n, tree) if os.path.isabs(n) else os.path.normpath(n): n for n in seen_first}
        broken = [n for n in plain if n in reported]
        print("files using no listed construct: %d, without a syntax error: %d (%.1f%%)" %
              (len(plain), len(plain) - len(broken), 100.0 * (len(plain) - len(broken)) / max(len(plain), 1)))
        for n in broken:
            print("  with a report: " + n + ": " + first_report[reported[n]])
    if unexplained:
        print("unexplained:")
        for u in unexplained:
            print("  " + u)


if __name__ == "__main__":
    main()
