#!/usr/bin/env python3
"""The helper of paren_typos.sh: picks the typos, makes and undoes them, and
compares a run's databases with those of the unchanged tree.

    paren_typos.py pick SEED RUNS TREE FILES        the typos, one a line (run, file, line, column, kind, offset)
    paren_typos.py apply TREE FILE OFFSET KIND SAVE make one in place, the original kept in SAVE
    paren_typos.py restore TREE FILE SAVE           put the original back, its times with it
    paren_typos.py compare BASE RUN TREE FILE LINE BASE_MESSAGES RUN_MESSAGES [DETAIL]
                                                    one run's counts (the columns of runs.tsv after the
                                                    run's own), what was lost or added into DETAIL
    paren_typos.py same BASE AGAIN                  two runs over the unchanged tree: the databases
                                                    that differ, apart from and in their file-system records
    paren_typos.py columns                          the head line of runs.tsv
    paren_typos.py summary RUNS_TSV                 the counts over all runs

The three kinds of typo: "del)" deletes a ')', "del(" deletes a '(', "add("
doubles the '(' that follows a name (`name(` becomes `name((`). `pick`
draws the kind first (each three runs take the three kinds in a shuffled
order, so that each kind comes equally often), then a file (again while
the file has no place for that kind), then one of the file's places, all
from one random.Random(SEED), so that the same seed and tree give the same
typos. A place is a parenthesis of the code: a light tokenizer passes over
comments, string and char literals and text blocks; the name of "add(" is
an identifier (no keyword: `if(`, `this(` and `super(` are not taken) with
the '(' right behind it. The line and column (in bytes, from 1) are those of the
deleted parenthesis, or of the '(' that "add(" puts in.

What the databases hold (read from velmor-java's output; the layout the
comparison relies on):

- A source's database (`NAME.vdb`, or the path with '/' as '@' when an
  earlier file had the same name) holds one to four sections, each opened
  by a header line "# VDB File Version ...", not only the first line of
  the file. The header lines are left out.
- The first section opens with the file-system records: a `GD "PATH"`
  line for every folder from the root down to the source's, a `GJ "PATH"`
  line for the source itself, each followed by its `S` lines (`S1`, `S2`,
  `SP` the parent, `SS` the size, `SR` the mode, `SM` the modification
  time, `SD`). The changed file's `SS` and `SM` under its own `GJ` line
  differ by the typo and are left out; every other file-system record is
  compared on its own ("file-system records differ": a folder's time
  changed, as when something was written beside the tree during the run).
- The declarations: `Gc` (class), `Gf`/`Gx` (method: `Gx` in interfaces),
  `Gv` lines of three fields (the last the plain name), inside `{@` ... `}`
  blocks that `E.` and `Se LINE` (the class's last line) close.
- The bodies, in the later sections: a `Gf NAME` or `Gx NAME` line of two
  fields, `^`, the body's records, `E^`, then `Sb` (the line of the method's
  header after its annotations), `Se` (the line of its closing brace) and
  `SK`. Bodies do not nest: a method of an anonymous or local class has a
  body of its own in a later section (its class's declarations sit inside
  the enclosing body between `{@` and `}`), so it lies inside the
  enclosing body's range without being part of its block. A body is known
  by its `Gf`/`Gx` line and its `Sb` line; an enum constant's method bears
  the enum's own method's name, so the name alone is not enough.
- Some bodies have no end: a body whose recovery passed over its end (on
  the unchanged tree too: ArrayDeque's `copyElements`, whose method
  reference the grammar lacks) stops without `E^`, `Sb` and `Se` where the
  next body or the section's `}` begins. Such a body is still there: one of the
  base and a body of the same name of the run, one of them without an end,
  are taken as the same body (a difference, not a loss). A body of the
  changed file without an end in the base has no range: when the run lost
  it, it is counted apart ("without a range"), not judged.
- Field initializers and initializer blocks are no bodies: their links sit
  in `{CLASS` ... `}` blocks of the body sections, compared with the rest.
- The class files' databases (`PATH.class.vdh`, with '/' as '@') open
  with the same file-system records, a `GV "PATH"` line for the class file
  in place of `GJ`; they too are compared apart from the rest. They and
  `loading.log` (the databases in the order they were written) are
  compared: which `.vdh` are there and what they hold, and the log's
  text. A typo changes which classes a file names and so which
  class files are read; these are counted for information.
"""
import collections
import os
import random
import re
import sys

KINDS = ("del)", "del(", "add(")
KEYWORDS = set("""
abstract assert boolean break byte case catch char class const continue default do double else
enum extends final finally float for goto if implements import instanceof int interface long
native new package private protected public return short static strictfp super switch
synchronized this throw throws transient try void volatile while true false null var yield
record sealed permits non
""".split())
HEADER = "# VDB File Version"
BODY = re.compile(r"^G[fx] \S+$")
FS_RECORD = re.compile(r'^G[A-Z] "')


def is_ident_start(c):
    return c.isalpha() or c in "_$" or c >= "\x80"


def is_ident_part(c):
    return c.isalnum() or c in "_$" or c >= "\x80"


def places(text):
    """The offsets of the code's '(' and ')' and of the '(' right after a
    name, in text decoded as latin-1 (one character a byte)."""
    opens, closes, calls = [], [], []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif c == "/" and text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c == '"' and text.startswith('"""', i):
            i += 3
            while i < n and not text.startswith('"""', i):
                i += 2 if text[i] == "\\" else 1
            i += 3
        elif c == '"' or c == "'":
            i += 1
            while i < n and text[i] != c and text[i] != "\n":
                i += 2 if text[i] == "\\" else 1
            i += 1
        elif is_ident_start(c):
            j = i + 1
            while j < n and is_ident_part(text[j]):
                j += 1
            if j < n and text[j] == "(" and text[i:j] not in KEYWORDS:
                calls.append(j)
            i = j
        elif c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            j = i + 1
            while j < n and (text[j].isalnum() or text[j] in "_."):
                j += 1
            i = j
        else:
            if c == "(":
                opens.append(i)
            elif c == ")":
                closes.append(i)
            i += 1
    return {"del(": opens, "del)": closes, "add(": calls}


def line_col(data, offset):
    line = data.count(b"\n", 0, offset) + 1
    return line, offset - (data.rfind(b"\n", 0, offset) + 1) + 1


def pick(seed, runs, tree, files):
    with open(files) as f:
        names = [l.rstrip("\n") for l in f if l.strip()]
    rng = random.Random(seed)
    cache = {}
    kinds = []
    for run in range(1, runs + 1):
        if not kinds:
            kinds = list(KINDS)
            rng.shuffle(kinds)
        kind = kinds.pop()
        while True:
            name = rng.choice(names)
            if name not in cache:
                with open(os.path.join(tree, name), "rb") as f:
                    cache[name] = places(f.read().decode("latin-1"))
            if cache[name][kind]:
                break
        offset = rng.choice(cache[name][kind])
        with open(os.path.join(tree, name), "rb") as f:
            data = f.read()
        # "add(" puts its '(' behind the name's.
        line, col = line_col(data, offset)
        if kind == "add(":
            col += 1
        print(f"{run}\t{name}\t{line}\t{col}\t{kind}\t{offset}")


def write_in_place(path, data):
    # The same inode, no file made or renamed: the folder's time stays.
    with open(path, "r+b") as f:
        f.write(data)
        f.truncate()


def apply(tree, name, offset, kind, save):
    path = os.path.join(tree, name)
    st = os.stat(path)
    with open(path, "rb") as f:
        data = f.read()
    with open(save, "wb") as f:
        f.write(data)
    with open(save + ".times", "w") as f:
        f.write(f"{st.st_atime_ns} {st.st_mtime_ns} {st.st_size}\n")
    expected = b")" if kind == "del)" else b"("
    if data[offset:offset + 1] != expected:
        sys.exit(f"paren_typos.py: {name} has no {expected.decode()} at offset {offset}")
    if kind == "add(":
        changed = data[:offset + 1] + b"(" + data[offset + 1:]
    else:
        changed = data[:offset] + data[offset + 1:]
    write_in_place(path, changed)


def restore(tree, name, save):
    path = os.path.join(tree, name)
    with open(save, "rb") as f:
        data = f.read()
    with open(save + ".times") as f:
        atime, mtime, size = (int(x) for x in f.read().split())
    write_in_place(path, data)
    os.utime(path, ns=(atime, mtime))
    st = os.stat(path)
    if st.st_mtime_ns != mtime or st.st_size != size:
        sys.exit(f"paren_typos.py: {name} not restored")
    os.remove(save)
    os.remove(save + ".times")


class Database:
    """One source's database: its file-system records, its bodies and the
    other lines, the header lines left out."""

    def __init__(self, lines, changed_source=None):
        self.fs = []      # GD/GJ lines and their S lines
        self.bodies = []  # (key, sb, se, lines); key = (G line, Sb or None)
        self.rest = []
        self.source = None
        lines = [l for l in lines if not l.startswith(HEADER)]
        depth = 0
        i, n = 0, len(lines)
        while i < n:
            l = lines[i]
            if FS_RECORD.match(l):
                own = l.startswith("GJ ")
                if own and self.source is None:
                    self.source = l[4:-1]
                skip = own and changed_source is not None and l.endswith("/" + changed_source + '"')
                self.fs.append(l)
                i += 1
                while i < n and lines[i][:1] == "S":
                    if not (skip and lines[i][:2] in ("SS", "SM")):
                        self.fs.append(lines[i])
                    i += 1
                continue
            if BODY.match(l):
                i = self.body(lines, i, depth)
                continue
            if l.startswith("{"):
                depth += 1
            elif l == "}":
                depth -= 1
            self.rest.append(l)
            i += 1

    def body(self, lines, i, depth):
        """The body opened at lines[i]: its end, E^ at its own depth
        followed by Sb and Se; or none, when another body or the close of
        an outer block comes first."""
        start, d, j, n = i, depth, i + 1, len(lines)
        while j < n:
            l = lines[j]
            if l.startswith("{"):
                d += 1
            elif l == "}":
                d -= 1
                if d < depth:
                    break
            elif d == depth and BODY.match(l):
                break
            elif d == depth and l == "E^":
                j += 1
                sb = se = None
                while j < n and lines[j][:2] in ("Sb", "Se", "SK"):
                    if lines[j][:2] == "Sb":
                        sb = int(lines[j][3:])
                    elif lines[j][:2] == "Se":
                        se = int(lines[j][3:])
                    j += 1
                self.bodies.append(((lines[start], sb), sb, se, tuple(lines[start:j])))
                return j
            j += 1
        self.bodies.append(((lines[start], None), None, None, tuple(lines[start:j])))
        return j


def own_source(data):
    """The path of a database's own `GJ` line."""
    i = data.find(b'\nGJ "')
    if i < 0:
        return ""
    return data[i + 5:data.find(b"\n", i + 1)].rstrip(b'"').decode("latin-1")


def differ(base, run):
    """Whether two databases' file-system records differ, and whether the
    rest does."""
    with open(base, "rb") as f:
        bdata = f.read()
    with open(run, "rb") as f:
        rdata = f.read()
    if bdata == rdata:
        return 0, 0
    b = Database(bdata.decode("latin-1").split("\n"))
    r = Database(rdata.decode("latin-1").split("\n"))
    return int(b.fs != r.fs), int(b.rest != r.rest or b.bodies != r.bodies)


def same(base_dir, again_dir):
    """The databases of two runs over the same tree: how many differ apart
    from their file-system records, and how many in those records."""
    names = set(os.listdir(base_dir)) | set(os.listdir(again_dir))
    fs_differ = content_differ = 0
    for name in sorted(names):
        b, a = os.path.join(base_dir, name), os.path.join(again_dir, name)
        if not (os.path.exists(b) and os.path.exists(a)):
            content_differ += 1
        elif name.endswith((".vdb", ".vdh")):
            fs, content = differ(b, a)
            fs_differ += fs
            content_differ += content
        else:
            content_differ += int(read_lines(b) != read_lines(a))
    print(content_differ, fs_differ)


def read_lines(path):
    with open(path, encoding="latin-1") as f:
        return f.read().split("\n")


def match_bodies(base, run):
    """Lost and added bodies, and whether the matched ones differ. A body
    without an end matches one of the same name with an end."""
    bk = collections.Counter(b[0] for b in base.bodies)
    rk = collections.Counter(b[0] for b in run.bodies)
    lost, added = bk - rk, rk - bk
    cut = 0
    for key in list(lost.elements()):
        name, sb = key
        partner = None
        for other in added:
            if added[other] and other[0] == name and (sb is None or other[1] is None):
                partner = other
                break
        if partner:
            lost[key] -= 1
            added[partner] -= 1
            cut += 1
    lost += collections.Counter()
    added += collections.Counter()
    common = bk & rk
    bc = collections.Counter(b[::3] for b in base.bodies if common[b[0]])
    rc = collections.Counter(b[::3] for b in run.bodies if common[b[0]])
    return lost, added, cut > 0 or bc != rc


def compare(base_dir, run_dir, tree, changed, line, base_msgs, run_msgs, detail=None):
    notes = []
    base_names = set(os.listdir(base_dir))
    run_names = set(os.listdir(run_dir))
    other_dbs_lost_added = other_lost = other_added = other_dbs_otherwise = 0
    changed_lost = changed_holding = changed_unjudged = 0
    fs_differ = 0
    changed_db = None
    for name in sorted(base_names | run_names):
        if not name.endswith(".vdb"):
            continue
        bpath, rpath = os.path.join(base_dir, name), os.path.join(run_dir, name)
        if name in base_names and name in run_names:
            with open(bpath, "rb") as f:
                bdata = f.read()
            with open(rpath, "rb") as f:
                rdata = f.read()
            mine = own_source(bdata).endswith("/" + changed)
            if bdata == rdata and not mine:
                continue
            base = Database(bdata.decode("latin-1").split("\n"), changed)
            run = Database(rdata.decode("latin-1").split("\n"), changed)
        else:
            # A whole database gone or new: all its bodies lost or added.
            empty = Database([])
            base = Database(read_lines(bpath), changed) if name in base_names else empty
            run = Database(read_lines(rpath), changed) if name in run_names else empty
            mine = (base.source or run.source or "").endswith("/" + changed)
            if name not in run_names:
                notes.append(f"database gone: {name}")
            else:
                notes.append(f"database new: {name}")
        if base.fs != run.fs and base.fs and run.fs:
            fs_differ += 1
            notes.append(f"file-system records differ: {name}")
        lost, added, otherwise = match_bodies(base, run)
        otherwise = otherwise or base.rest != run.rest
        if mine:
            changed_db = name
            ranges = [(b[1], b[2]) for b in base.bodies if b[1] is not None and b[2] is not None]
            holding = [(sb, se) for sb, se in ranges if sb <= line <= se]
            for key in sorted(lost.elements(), key=str):
                sb = key[1]
                se = next((b[2] for b in base.bodies if b[0] == key), None)
                if sb is None or se is None:
                    changed_unjudged += 1
                    notes.append(f"changed file, lost, without a range: {key[0]}")
                elif any(hb <= sb and se <= he for hb, he in holding):
                    changed_holding += 1
                    notes.append(f"changed file, lost, holds the change or lies in one that does: {key[0]} {sb}-{se}")
                else:
                    changed_lost += 1
                    notes.append(f"changed file, LOST WHOLE: {key[0]} {sb}-{se}")
            continue
        if lost or added:
            other_dbs_lost_added += 1
            other_lost += sum(lost.values())
            other_added += sum(added.values())
            for what, keys in (("LOST", lost), ("ADDED", added)):
                for key in sorted(keys.elements(), key=str):
                    sb = "(no end)" if key[1] is None else f"Sb {key[1]}"
                    notes.append(f"other file {name}, {what}: {key[0]} {sb}")
        elif otherwise:
            other_dbs_otherwise += 1
            notes.append(f"other file {name}, differs (no body lost or added)")
    # The class files' databases and the loading list.
    vdh_differ = 0
    for name in sorted(base_names | run_names):
        if not name.endswith(".vdh"):
            continue
        if name not in base_names or name not in run_names:
            vdh_differ += 1
            continue
        fs, content = differ(os.path.join(base_dir, name), os.path.join(run_dir, name))
        fs_differ += fs
        vdh_differ += content
    if vdh_differ:
        notes.append(f"class-file databases gone, new or different: {vdh_differ}")
    logs = [os.path.join(d, "loading.log") for d in (base_dir, run_dir)]
    if all(os.path.exists(p) for p in logs):
        log_differs = int(read_lines(logs[0]) != read_lines(logs[1]))
    else:
        log_differs = 1
    if log_differs:
        notes.append("loading.log differs")
    if changed_db is None:
        notes.append(f"no database of {changed}")
    reports = []
    for path in (base_msgs, run_msgs):
        prefix = os.path.join(tree, changed) + ", "
        reports.append(sum(1 for l in read_lines(path) if l.startswith(prefix) and "syntax" in l))
    if detail and notes:
        with open(detail, "w") as f:
            f.write("".join(n + "\n" for n in notes))
    print("\t".join(str(x) for x in (
        reports[0], reports[1], other_dbs_lost_added, other_lost, other_added, other_dbs_otherwise,
        changed_lost, changed_holding, changed_unjudged, vdh_differ, log_differs, fs_differ,
        "" if changed_db is not None else "no-database")))


COLUMNS = ("run", "file", "line", "column", "kind", "status", "seconds", "base_reports", "reports",
           "other_dbs_lost_added", "other_bodies_lost", "other_bodies_added", "other_dbs_otherwise",
           "changed_lost_whole", "changed_lost_holding", "changed_lost_unjudged", "vdh_differ",
           "loading_log_differs", "fs_records_differ", "note")


def summary(runs_tsv):
    with open(runs_tsv) as f:
        rows = [dict(zip(COLUMNS, l.rstrip("\n").split("\t"))) for l in f if l.strip() and not l.startswith("run\t")]
    n = len(rows)
    if not n:
        print("runs: 0")
        return

    def runs_with(col):
        return sum(1 for r in rows if int(r[col]) > 0)

    def total(col):
        return sum(int(r[col]) for r in rows)

    def pct(k):
        return f"{k} ({100.0 * k / n:.1f}%)"

    kinds = collections.Counter(r["kind"] for r in rows)
    secs = sorted(float(r["seconds"]) for r in rows)
    print(f"runs: {n} ({', '.join(f'{k} {kinds[k]}' for k in KINDS)})")
    print(f"nonzero exit: {sum(1 for r in rows if r['status'] != '0')}")
    print(f"runs that lose or add a body in another file's database: {pct(runs_with('other_dbs_lost_added'))}")
    print(f"  bodies lost: {total('other_bodies_lost')}, bodies added: {total('other_bodies_added')}")
    print(f"  runs where another file's database differs otherwise (no body lost or added there): "
          f"{pct(runs_with('other_dbs_otherwise'))}")
    print(f"runs that lose whole a body of the changed file that neither holds the change nor lies in one that does: "
          f"{pct(runs_with('changed_lost_whole'))}")
    print(f"  such bodies: {total('changed_lost_whole')}; bodies lost that hold the change or lie in one that does: "
          f"{total('changed_lost_holding')}; lost without a range (not judged): {total('changed_lost_unjudged')}")
    by_kind = []
    for k in KINDS:
        sub = [r for r in rows if r["kind"] == k]
        if sub:
            o = sum(1 for r in sub if int(r["other_dbs_lost_added"]) > 0)
            c = sum(1 for r in sub if int(r["changed_lost_whole"]) > 0)
            by_kind.append(f"{k} {o}/{c} of {len(sub)}")
    print(f"  by kind (other file / changed file): {', '.join(by_kind)}")
    print(f"runs where class-file databases differ: {pct(runs_with('vdh_differ'))}, "
          f"where loading.log differs: {pct(runs_with('loading_log_differs'))}")
    print(f"runs where file-system records differ (left apart: a folder above the tree or the class files "
          f"got a new time during the run): {runs_with('fs_records_differ')}")
    print(f"syntax reports of the changed file: {total('base_reports')} unchanged, {total('reports')} with the typo")
    print(f"seconds a run takes (velmor-java): fastest {secs[0]:.2f}, median {secs[n // 2]:.2f}, slowest {secs[-1]:.2f}")


def main():
    args = sys.argv[1:]
    if args[:1] == ["pick"] and len(args) == 5:
        pick(int(args[1]), int(args[2]), args[3], args[4])
    elif args[:1] == ["apply"] and len(args) == 6:
        apply(args[1], args[2], int(args[3]), args[4], args[5])
    elif args[:1] == ["restore"] and len(args) == 4:
        restore(args[1], args[2], args[3])
    elif args[:1] == ["compare"] and len(args) in (8, 9):
        compare(args[1], args[2], args[3], args[4], int(args[5]), args[6], args[7], args[8] if len(args) == 9 else None)
    elif args[:1] == ["same"] and len(args) == 3:
        same(args[1], args[2])
    elif args[:1] == ["columns"] and len(args) == 1:
        print("\t".join(COLUMNS))
    elif args[:1] == ["summary"] and len(args) == 2:
        summary(args[1])
    else:
        sys.exit(__doc__.split("\n\n")[1])


if __name__ == "__main__":
    main()
