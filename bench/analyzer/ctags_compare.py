#!/usr/bin/env python3
"""Matches the analyzer's definition records against ctags' definitions.

    ctags_compare.py OUT [--misses]

OUT is a folder of ctags_compare.sh: per source OUT/files/NAME/ holds the
source's path (source), velmor-nolk's messages (out), the source's database
(vdb/) and metrics file (qcf/), the macro definitions of the compilation
(macros), and `ctags -x` of the source (ctags, lines
"KIND LINE eEND NAME"). Only the definitions in the source itself are compared
(its own ".vdb", not the headers' ".vdh").

A definition matches when kind, name and line agree. A ctags definition on
a line of an "Omitted" record of the source's metrics file (a block that
conditional compilation skipped) is counted apart, not as a miss. Every
other definition found by one side only is written to OUT/misses with what
explains it:
  syntax    the line lies in input the analyzer ignored after a syntax error,
            in a function (by ctags' span) where a syntax error was reported
            (its definition was lost, or what followed the error was taken
            for file level), or after the first syntax error that reached
            the source (the parser's state after recovery is uncertain); the
            site and token of the last error before it are named, and the
            report gives the sites and tokens that cost the most function
            definitions
  macro     the line holds a macro call (or, for the analyzer's definition,
            not its name): a definition a macro makes is named after the
            expansion, which ctags does not see
  line      (only) when the analyzer's line does not hold the name: a wrong
            line number; when it does, the name stands on both lines (a
            tentative definition and the definition, or a use that ctags
            takes for a definition), counted with "other"
  other     (o) a struct, union or enum that a typedef names (unnamed, or
            with the typedef's own name) is that aggregate to the analyzer,
            which writes no typedef record for it, and a typedef to ctags; ctags takes a
            function declared with a typedef of a function type for a
            variable; ctags reads only the first branch of a conditional,
            so a definition in a later branch that the analyzer took is
            the analyzer's alone
  -         nothing found
Precision is matched / the analyzer's definitions, recall matched / ctags'
definitions outside skipped blocks.

    ctags_compare.py --java OUT VDB TREE

velmor-java's definitions (bench/java/ctags_compare.sh): VDB is the database
directory of one velmor-java run over the sources of TREE, OUT/clean the
sources compared (relative to TREE), OUT/ctags ctags' tags of them (lines
"KIND LINE NAME SCOPEKIND FILE"). A definition is a class, interface,
enum or annotation type (both sides' type kinds match each other: the
database writes an enum as a class and an annotation type as an interface),
a method or constructor (the database's "@" + class name is the class
name), or a field or enum constant; it matches when category, name and the
line of its "Sl" record agree. Each definition found by one side only is
written to OUT/misses with what explains it: an element of an annotation
type (not declared), a type parameter (declared as a class), a member of an
anonymous or local class or a method of an enum constant's body (ctags lists
none), what ctags misreads (an annotation of an enum constant, the default
of an annotation element), the same name on another line ("line"), or "-".
"""
import collections
import glob
import os
import re
import sys

KINDS = [("f", "function"), ("s", "struct"), ("u", "union"), ("g", "enum"), ("t", "typedef"),
         ("m", "member"), ("e", "enumerator"), ("d", "macro"), ("v", "variable")]
KIND_NAMES = dict(KINDS)

ENTITY = re.compile(r"^([GC])(\S) (\S+)(?: (\S+))?")
POSITION = re.compile(r"^Sl (\d+)")
SECTION = re.compile(r"^[<{]/#root(/?.*)$")
SYNTAX = re.compile(r"^(.*), (\d+): syntax error(?: at (.*?))?(?: - input ignored up to line (\d+)(?: in (.*))?)?$")


def entity_name(path, shown):
    """The plain name of an entity record: its shown name, else the last
    component of its path without file and line suffixes. None for an
    anonymous tag."""
    name = shown if shown else path.rsplit("/", 1)[-1]
    if name.startswith('"'):
        name = name.strip('"')
    if name.startswith("#"):
        return None
    return name.split(";", 1)[0].split("@", 1)[0] or None


def analyzer_definitions(vdb, source):
    """(kind, name, line) of every definition the database gives in the
    source's own section, and the names of the functions it declares
    without defining them there."""
    defs = []
    declared = set()
    stack = []          # "file", "aggr", "func", "other"
    current = None      # the file whose section the lines stand in
    files = []          # the sections of the open "{" blocks
    pending = None      # [kind letter, name, line, saw "^", in aggregate, in function]

    def flush():
        nonlocal pending
        if pending and pending[0] in "fxi" and pending[2] is None and not pending[3] and current == source:
            if pending[1]:
                declared.add(pending[1])
        if pending and pending[2] is not None and current == source:
            letter, name, line, body, in_aggr, in_func = pending
            kind = None
            if letter in "fxi":
                kind = "f" if body and not in_func else None
                if not body and name:
                    declared.add(name)
            elif letter in "vp":
                kind = "m" if in_aggr else (None if in_func else "v")
            else:
                kind = {"s": "s", "u": "u", "r": "g", "t": "t", "e": "e", "m": "d"}.get(letter)
            if kind and name:
                defs.append((kind, name, line))
        pending = None

    with open(vdb, encoding="latin-1") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line:
                continue
            c = line[0]
            m = SECTION.match(line)
            if m:
                flush()
                path = m.group(1)
                if c == "<":
                    current = path
                    stack, files = [], []
                else:
                    stack.append("file")
                    files.append(current)
                    current = path
                continue
            if c == "{":
                flush()
                stack.append({"@": "aggr", "^": "func"}.get(line[1:2], "other"))
                files.append(current)
                continue
            if c == "}":
                flush()
                if stack:
                    stack.pop()
                    current = files.pop()
                continue
            if c == "^" and len(line) == 1:
                if pending:
                    pending[3] = True
                continue
            m = ENTITY.match(line)
            if m:
                flush()
                letter = m.group(2)
                pending = [letter, entity_name(m.group(3), m.group(4)), None, False,
                           bool(stack) and stack[-1] == "aggr", "func" in stack]
                continue
            m = POSITION.match(line)
            if m and pending and pending[2] is None:
                pending[2] = int(m.group(1))
                continue
            if c in "ILM" and pending and pending[2] is not None:
                # An instance or link line ends the definition's attributes,
                # but not before its "^" and position lines.
                pass
        flush()
    return defs, declared


def metrics_file(folder, source):
    """The source's metrics file in the folder: the one whose header names
    it (the file names depend on where the folder lies)."""
    header = '"%s"}' % source
    for path in glob.glob(os.path.join(folder, "*")):
        with open(path, encoding="latin-1") as f:
            if f.readline().rstrip("\n").endswith(header):
                return path
    return None


def omitted_lines(qcf):
    """The ranges of lines the metrics file's "Omitted" records give."""
    ranges = []
    if qcf:
        with open(qcf, encoding="latin-1") as f:
            for m in re.finditer(r"\{Omitted (\d+) \d+ (\d+) \d+\}", f.read()):
                ranges.append((int(m.group(1)), int(m.group(2))))
    return ranges


def syntax_errors(out, source):
    """The ranges of the source's lines that the analyzer ignored after a
    syntax error (an error in a header that ran into the source ignores the
    source from its first line), the lines of the source where a syntax
    error was reported, and the errors that reached the source: (line in the
    source, site, token), an error in a header at line 1."""
    ranges, starts, errors = [], [], []
    if not os.path.exists(out):
        return ranges, starts, errors
    with open(out, encoding="latin-1") as f:
        for line in f:
            m = SYNTAX.match(line.rstrip("\n"))
            if not m:
                continue
            start_file, start, token = m.group(1), int(m.group(2)), m.group(3) or "end of input"
            site = "%s:%d" % (start_file, start)
            if start_file == source:
                starts.append(start)
                errors.append((start, site, token))
            if not m.group(4):
                continue
            end = int(m.group(4))
            end_file = m.group(5) or start_file
            if end_file == source:
                ranges.append((start if start_file == source else 1, end))
                if start_file != source:
                    errors.append((1, site, token))
    return ranges, starts, errors


def cause(line, errors):
    """The syntax error that cost a definition at the line: the last one
    reported at or before it (the first one when none was)."""
    before = [e for e in errors if e[0] <= line]
    return max(before) if before else (min(errors) if errors else None)


def macro_names(path):
    """Every macro name the analyzer defined in the compilation: the "Gm"
    records of the source's and the headers' databases, which
    ctags_compare.sh collects."""
    names = set()
    if os.path.exists(path):
        with open(path, encoding="latin-1") as f:
            for line in f:
                m = ENTITY.match(line.rstrip("\n"))
                if m:
                    names.add(entity_name(m.group(3), m.group(4)))
    return names


def within(line, ranges):
    return any(a <= line <= b for a, b in ranges)


def ctags_definitions(path):
    """(kind, name, line) of ctags' definitions and the spans (first and
    last line) of its functions."""
    defs, spans = [], []
    with open(path, encoding="latin-1") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 4:
                continue
            kind, first, end, name = parts[0], int(parts[1]), parts[2][1:], parts[3]
            if kind == "f" and end:
                spans.append((first, int(end)))
            if ANONYMOUS.match(name):
                continue
            defs.append((kind, name, first))
    return defs, spans


ANONYMOUS = re.compile(r"^__anon[0-9a-f]+$")  # ctags' names for unnamed tags
MACRO_CALL = re.compile(r"\b[A-Z_][A-Z0-9_]*\s*\(")


def main():
    out = sys.argv[1]
    totals = collections.defaultdict(collections.Counter)
    clean_totals = collections.defaultdict(collections.Counter)
    causes = collections.Counter()   # function definitions lost per syntax error site
    tokens = collections.Counter()   # and per token the error was reported at
    first_sites = collections.Counter()  # the first syntax error of each compilation
    misses = []
    files = sorted(glob.glob(os.path.join(out, "files", "*")))
    for d in files:
        with open(os.path.join(d, "source")) as f:
            source = f.read().strip()
        vdbs = glob.glob(os.path.join(d, "vdb", "*.vdb"))
        ours, declared = analyzer_definitions(vdbs[0], source) if vdbs else ([], set())
        theirs, spans = ctags_definitions(os.path.join(d, "ctags"))
        skipped = omitted_lines(metrics_file(os.path.join(d, "qcf"), source))
        ignored, error_lines, errors = syntax_errors(os.path.join(d, "out"), source)
        # A function whose text holds a syntax error: the analyzer may lose
        # its definition, or take what follows the error for file level.
        broken = [(a, b) for a, b in spans if any(a <= e <= b for e in error_lines)]
        text = open(source, encoding="latin-1").read().split("\n")
        # ctags takes an attribute macro after the declarator for the name
        # (`int x __read_mostly;` defines "__read_mostly"): such a definition
        # takes the name the analyzer gives on that line in that kind, or,
        # with none there, leaves the comparison.
        macros = macro_names(os.path.join(d, "macros"))
        ours_at = collections.defaultdict(list)
        for k, n, l in ours:
            ours_at[(k, l)].append(n)
        renamed = []
        for k, n, l in theirs:
            if n in macros and k != "d":
                totals[k]["ctags macro"] += 1
                taken = [x for x in ours_at[(k, l)] if x not in macros]
                if taken:
                    renamed.append((k, taken[0], l))
            else:
                renamed.append((k, n, l))
        theirs = renamed
        # The first line of the source after which a syntax error may have
        # changed what the analyzer made of it.
        first_error = min(error_lines + [b for a, b in ignored if a == 1] + [float("inf")])
        # The first syntax error of the compilation, wherever it was.
        first_site = None
        if os.path.exists(os.path.join(d, "out")):
            with open(os.path.join(d, "out"), encoding="latin-1") as f:
                for line in f:
                    m = SYNTAX.match(line.rstrip("\n"))
                    if m:
                        first_site = ("%s:%s" % (m.group(1), m.group(2)), m.group(3) or "end of input")
                        first_sites[first_site] += 1
                        break
        clean = first_site is None
        if clean:
            totals["clean"]["files"] += 1
        ours_left = collections.Counter(ours)
        ours_names = collections.defaultdict(set)
        def count(kind, what):
            totals[kind][what] += 1
            if clean:
                clean_totals[kind][what] += 1

        for k, n, l in ours:
            ours_names[(k, n)].add(l)
            count(k, "analyzer")
        theirs_names = collections.defaultdict(set)
        for k, n, l in theirs:
            theirs_names[(k, n)].add(l)
        all_our_names = {n for _, n, _ in ours}
        for k, n, l in theirs:
            if k not in KIND_NAMES:
                continue
            count(k, "ctags")
            if within(l, skipped):
                count(k, "skipped")
                continue
            if ours_left[(k, n, l)] > 0:
                ours_left[(k, n, l)] -= 1
                count(k, "matched")
                continue
            if within(l, ignored) or any(a == l for a, _ in broken) or l >= first_error:
                why = "syntax"
                count(k, "syntax")
                c = cause(l, errors)
                if c:
                    why = "syntax (%s at %s)" % (c[1], c[2])
                    if k == "f":
                        causes[(c[1], c[2])] += 1
                        tokens[c[2]] += 1
            elif k == "t" and any(ours_names[(tag, n)] for tag in "sug"):
                tag = [t for t in "sug" if ours_names[(t, n)]][0]
                why = "%s named by the typedef (analyzer: %s at %s)" % (
                    KIND_NAMES[tag], KIND_NAMES[tag], ",".join(str(x) for x in sorted(ours_names[(tag, n)])))
                count(k, "other")
            elif k == "v" and n in declared:
                why = "a function declared with a typedef of a function type (ctags: a variable)"
                count(k, "other")
            elif ours_names[(k, n)]:
                lines = sorted(ours_names[(k, n)])
                if all(0 < x <= len(text) and re.search(r"\b%s\b" % re.escape(n), text[x - 1]) for x in lines):
                    # Both lines hold the name: a tentative definition and
                    # the definition, or a use ctags reads as a definition.
                    why = "the name on the analyzer's line too (analyzer: %s)" % ",".join(str(x) for x in lines)
                    count(k, "other")
                else:
                    why = "line (analyzer: %s)" % ",".join(str(x) for x in lines)
                    count(k, "line")
            elif n not in all_our_names and 0 < l <= len(text) and MACRO_CALL.search(text[l - 1]):
                why = "macro"
                count(k, "macro")
            elif first_site:
                why = "syntax in headers (first: %s at %s)" % first_site
                count(k, "syntax")
                if k == "f":
                    causes[first_site] += 1
                    tokens[first_site[1]] += 1
            else:
                why = "-"
            misses.append("missed %s %s %s:%d %s" % (k, n, source, l, why))
        for (k, n, l), left in sorted(ours_left.items()):
            for _ in range(left):
                if within(l, broken) or within(l, ignored) or l >= first_error:
                    why = "syntax"
                    count(k, "extra syntax")
                elif k in "sug" and theirs_names[("t", n)]:
                    why = "%s named by the typedef (ctags: typedef at %s)" % (
                        KIND_NAMES[k], ",".join(str(x) for x in sorted(theirs_names[("t", n)])))
                    count(k, "extra other")
                elif any(kk == k and l - 5 <= ll < l and within(ll, skipped) for kk, _, ll in theirs):
                    why = "in the branch after a skipped one (ctags reads the first branch only)"
                    count(k, "extra other")
                elif theirs_names[(k, n)]:
                    lines = sorted(theirs_names[(k, n)])
                    if 0 < l <= len(text) and re.search(r"\b%s\b" % re.escape(n), text[l - 1]):
                        why = "the name on ctags' line too (ctags: %s)" % ",".join(str(x) for x in lines)
                        count(k, "extra other")
                    else:
                        why = "line (ctags: %s)" % ",".join(str(x) for x in lines)
                        count(k, "line")
                elif 0 < l <= len(text) and (n not in text[l - 1] or MACRO_CALL.search(text[l - 1])):
                    why = "macro"
                    count(k, "extra macro")
                elif first_site:
                    why = "syntax in headers (first: %s at %s)" % first_site
                    count(k, "extra syntax")
                else:
                    why = "-"
                misses.append("extra %s %s %s:%d %s" % (k, n, source, l, why))
    with open(os.path.join(out, "misses"), "w") as f:
        f.write("\n".join(misses) + ("\n" if misses else ""))

    print("%d sources, %d of them compiled with no syntax error" % (len(files), totals["clean"]["files"]))
    table("All sources", totals)
    table("The sources compiled with no syntax error (in them or their headers)", clean_totals)
    print()
    print("Function definitions lost to syntax errors: %d, after %d error sites" % (sum(causes.values()), len(causes)))
    print("by the token of the error:")
    for token, n in tokens.most_common(10):
        print("%7d  %s" % (n, token))
    print("the sites that cost the most:")
    for (site, token), n in causes.most_common(10):
        print("%7d  %s at %s" % (n, site, token))
    print("the commonest first syntax errors of a compilation (sources):")
    for (site, token), n in first_sites.most_common(10):
        print("%7d  %s at %s" % (n, site, token))


def table(title, totals, kinds=KINDS):
    print()
    print(title)
    print("%-11s %6s %7s %6s %7s %7s %9s %5s %6s %11s %11s" % ("kind", "ctags", "skipped", "ours", "matched",
                                                            "recall", "precision", "line", "ctmac", "miss s/m/o",
                                                            "extra s/m/o"))
    for k, name in kinds:
        t = totals[k]
        seen = t["ctags"] - t["skipped"]
        recall = 100.0 * t["matched"] / seen if seen else 0.0
        precision = 100.0 * t["matched"] / t["analyzer"] if t["analyzer"] else 0.0
        print("%-11s %6d %7d %6d %7d %6.1f%% %8.1f%% %5d %6d %11s %11s" % (
            name, t["ctags"], t["skipped"], t["analyzer"], t["matched"], recall, precision, t["line"],
            t["ctags macro"], "%d/%d/%d" % (t["syntax"], t["macro"], t["other"]),
            "%d/%d/%d" % (t["extra syntax"], t["extra macro"], t["extra other"])))


# ---- velmor-java ----

JAVA_KINDS = [("c", "class"), ("i", "interface"), ("g", "enum"), ("a", "annotation"), ("m", "method"),
              ("f", "field"), ("e", "enum const")]
# The category of each ctags kind, and of each entity letter of the database.
JAVA_CATEGORY = {"c": "type", "i": "type", "g": "type", "a": "type", "m": "method", "f": "field", "e": "field"}
JAVA_LETTERS = {"c": "type", "l": "type", "f": "method", "x": "method", "v": "field"}


def java_definitions(vdb, tree):
    """The source of a velmor-java database file (relative to tree) and its
    definitions: (category, name, line, column, path) of every class,
    method and field record with its first "Sl" line, each once."""
    source = None
    defs = set()
    pending = None
    with open(vdb, encoding="latin-1") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if source is None and line.startswith("</#root"):
                source = os.path.relpath(line[len("</#root"):], tree)
                continue
            m = ENTITY.match(line)
            if m:
                pending = None
                if m.group(1) == "G" and m.group(2) in JAVA_LETTERS:
                    name = m.group(4) or ""
                    if name.startswith("@"):
                        name = name[1:]  # a constructor
                    # No name: the record before a delayed body; "#...": an
                    # anonymous class.
                    if name and not name.startswith("#"):
                        pending = (JAVA_LETTERS[m.group(2)], name, m.group(3))
                continue
            m = re.match(r"^Sl (\d+)\.(\d+)", line)
            if m and pending:
                category, name, path = pending
                defs.add((category, name, int(m.group(1)), int(m.group(2)), path))
                pending = None
    return source, defs


def java_main(out, vdb_dir, tree):
    with open(os.path.join(out, "clean")) as f:
        clean = set(l.strip() for l in f if l.strip())
    theirs = collections.defaultdict(list)   # source -> (kind, name, line, scope kind)
    with open(os.path.join(out, "ctags"), encoding="latin-1") as f:
        for raw in f:
            parts = raw.rstrip("\n").split(" ")
            if len(parts) < 5 or parts[0] not in JAVA_CATEGORY:
                continue
            kind, line, name, scope, source = parts[0], int(parts[1]), parts[2], parts[3], " ".join(parts[4:])
            theirs[source].append((kind, name, line, scope))
    ours = {}
    for vdb in glob.glob(os.path.join(vdb_dir, "**", "*.vdb"), recursive=True):
        source, defs = java_definitions(vdb, tree)
        if source in clean:
            ours.setdefault(source, set()).update(defs)
    totals = collections.defaultdict(collections.Counter)
    whys = collections.Counter()
    misses = []
    for source in sorted(clean):
        with open(os.path.join(tree, source), encoding="latin-1") as f:
            text = f.read().split("\n")
        mine = ours.get(source, set())
        left = {(c, n, l) for c, n, l, _, _ in mine}
        by_name = collections.defaultdict(set)
        for c, n, l, _, _ in mine:
            by_name[(c, n)].add(l)
        their_names = collections.defaultdict(set)
        enums = {n for k, n, _, _ in theirs[source] if k == "g"}
        matched_ours = set()
        for k, n, l, scope in theirs[source]:
            c = JAVA_CATEGORY[k]
            totals[k]["ctags"] += 1
            their_names[(c, n)].add(l)
            if (c, n, l) in left:
                totals[k]["matched"] += 1
                matched_ours.add((c, n, l))
                continue
            source_line = text[l - 1].strip() if 0 < l <= len(text) else ""
            if k == "m" and scope == "annotation":
                why = "an element of an annotation type (not declared)"
                totals[k]["other"] += 1
            elif k == "e" and source_line.startswith("@"):
                why = "ctags takes an annotation of an enum constant for a constant"
                totals[k]["other"] += 1
            elif k == "f" and re.search(r"\)\s*default\b", source_line):
                why = "ctags takes an annotation element's default for a field"
                totals[k]["other"] += 1
            elif by_name[(c, n)]:
                why = "line (velmor-java: %s)" % ",".join(str(x) for x in sorted(by_name[(c, n)]))
                totals[k]["line"] += 1
            else:
                why = "-"
            whys["missed %s: %s" % (JAVA_KINDS_NAMES[k], why.split(" (")[0])] += 1
            misses.append("missed %s %s %s:%d %s" % (k, n, source, l, why))
        for c, n, l, col, path in sorted(mine):
            if (c, n, l) in matched_ours:
                continue
            matched_ours.add((c, n, l))  # a method written twice (body and declaration) counts once
            letter = {"type": "c", "method": "m", "field": "f"}[c]
            totals[letter]["analyzer extra"] += 1
            # The text before the name, back over lines that hold nothing
            # else (columns count from 0).
            before = text[l - 1][:col].rstrip() if 0 < l <= len(text) else ""
            back = l
            while not before and back > 0:
                back -= 1
                before = text[back - 1].rstrip() if back > 0 else ""
            owner = path.split("::", 1)[0].rsplit("#", 1)[-1]
            if c == "type" and before[-1:] in ("<", ",", "&"):
                why = "a type parameter (declared as a class)"
            elif re.search(r"#[^/#]*\.java@\d+", path) or re.search(r"@\d+[#:]", path):
                why = "a member of an anonymous or local class (ctags lists none)"
            elif c == "method" and owner in enums:
                why = "a method of an enum constant's body (ctags lists none)"
            elif their_names[(c, n)]:
                why = "line (ctags: %s)" % ",".join(str(x) for x in sorted(their_names[(c, n)]))
            else:
                why = "-"
            whys["extra %s: %s" % (c, why.split(" (")[0])] += 1
            misses.append("extra %s %s %s:%d %s" % (c, n, source, l, why))
    with open(os.path.join(out, "misses"), "w") as f:
        f.write("\n".join(misses) + ("\n" if misses else ""))
    ctags_all = sum(t["ctags"] for t in totals.values())
    matched = sum(t["matched"] for t in totals.values())
    extra = sum(t["analyzer extra"] for t in totals.values())
    print("%d sources without a syntax error compared" % len(clean))
    print("%-11s %7s %8s %7s %5s %6s %6s" % ("kind", "ctags", "matched", "agree", "line", "other", "extra"))
    for k, name in JAVA_KINDS:
        t = totals[k]
        share = 100.0 * t["matched"] / t["ctags"] if t["ctags"] else 0.0
        print("%-11s %7d %8d %6.2f%% %5d %6d %6d" % (name, t["ctags"], t["matched"], share, t["line"], t["other"],
                                                   t["analyzer extra"]))
    print("agreement: %d of %d ctags definitions (%.2f%%); velmor-java's definitions ctags lacks: %d" % (
        matched, ctags_all, 100.0 * matched / ctags_all if ctags_all else 0.0, extra))
    print("differences by kind and cause:")
    for what, n in whys.most_common():
        print("%7d  %s" % (n, what))


JAVA_KINDS_NAMES = dict(JAVA_KINDS)


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "--java":
        java_main(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        main()
