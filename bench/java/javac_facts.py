"""What javac compiled and what velmor-java wrote, read into plain tables for
hierarchy_compare.py and calls_compare.py.

The javac side comes from javap (-c -l -p -v) over class files: each class's
header line (its direct supertypes), the file it was compiled from, and for
every method its flags and its invoke instructions, each with the source
line its offset falls on in the line table. javap starts a JVM per run, so
each run takes a batch of classes, and the parsed result of the JDK's
classes is cached as JSON lines under $VELMOR_REAL_TREES/javap-cache, with
the class files' names, sizes and times as its key: a second comparison
over the same JDK starts at once.

The velmor side comes from the `.vdb` files of a database directory (the
sources' databases; the `.class.vdh` files are what the class-file reader
wrote and answer nothing about the sources): the `Ld` links of each class
and the `Lc` links with their lines.

Written names in the database: a class is its package and nesting path with
'#' before each part (`#java#util#Map#Entry`); a method is
`CLASS::#nNAME(#APARAM,PARAM#E)` with each parameter type by its simple
name, arrays with `[]`, boolean as `bool` and a constructor named
`@CLASS`.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys

TREES = os.environ.get("VELMOR_REAL_TREES", os.path.expanduser("~/velmor-real-trees"))
HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
JDK_SOURCES = os.path.join(TREES, "openjdk-17-java.base")

# ---------------------------------------------------------------- javap side

INVOKE = re.compile(r"^\s*(\d+): (invoke\w+)\s+#\d+(?:,\s*\d+)?\s+// (?:Interface)?Method (.*)$")
INDY = re.compile(r"^\s*(\d+): invokedynamic\s+#\d+,\s*\d+\s+// InvokeDynamic #\d+:([^:]+):(\(.*)$")
LINE_ENTRY = re.compile(r"^\s+line (\d+): (\d+)$")
FLAGS = re.compile(r"^    flags: \(0x[0-9a-f]+\)\s*(.*)$")


def _flush_method(cls, method, lines, invokes):
    """Gives each invoke of the finished method the line its offset falls on."""
    if method is None:
        return
    table = sorted(lines)
    out = []
    for off, op, owner, name, desc in invokes:
        line = 0
        for pc, ln in table:
            if pc > off:
                break
            line = ln
        out.append([line, op, owner, name, desc])
    method.append(out)
    cls["m"].append(method)


def parse_javap(text):
    """The classes of one javap -c -l -p -v run, as dictionaries:
    c (binary name with '.' and '$'), src (SourceFile), flags, head (the
    declaration line), m: [name, descriptor, flags, invokes] per method,
    each invoke [line, opcode, owner (internal name), name, descriptor]."""
    classes = []
    cls = None
    method = None
    lines = []
    invokes = []
    in_pool = False
    pending = None  # a member's declaration line, before its descriptor
    for raw in text.split("\n"):
        if raw.startswith("Classfile "):
            if cls is not None:
                _flush_method(cls, method, lines, invokes)
            method, lines, invokes = None, [], []
            cls = {"c": None, "src": None, "flags": "", "head": None, "m": []}
            classes.append(cls)
            in_pool = False
            continue
        if cls is None:
            continue
        if cls["head"] is None:
            if raw.startswith("  Compiled from"):
                continue
            if raw and not raw.startswith(" "):
                cls["head"] = raw.rstrip(" {")
            continue
        if raw == "Constant pool:":
            in_pool = True
            continue
        if in_pool:
            if raw == "{":
                in_pool = False
            continue
        if raw.startswith("  flags: ") and cls["c"] is None:
            cls["flags"] = raw.split(")", 1)[1].strip()
            continue
        if raw.startswith("  this_class:"):
            cls["c"] = raw.split("//")[1].strip().replace("/", ".")
            continue
        if raw.startswith("SourceFile: "):
            cls["src"] = raw.split('"')[1]
            continue
        if raw.startswith("  ") and not raw.startswith("   ") and raw.rstrip().endswith(";"):
            _flush_method(cls, method, lines, invokes)
            method, lines, invokes = None, [], []
            pending = raw.strip()
            continue
        if pending is not None and raw.startswith("    descriptor: "):
            desc = raw.split(": ", 1)[1].strip()
            if desc.startswith("("):
                head = pending.split("(")[0].split()
                name = head[-1] if head else ""
                if pending.startswith("static {}"):
                    name = "<clinit>"
                elif "." in name:
                    name = "<init>"
                method = [name, desc, ""]
            pending = None
            continue
        if method is not None:
            m = FLAGS.match(raw)
            if m and not method[2]:
                method[2] = m.group(1)
                continue
            m = INVOKE.match(raw)
            if m:
                off, op, rest = int(m.group(1)), m.group(2), m.group(3)
                at = rest.index(":(")
                target, desc = rest[:at], rest[at + 1:]
                if target.startswith('"['):
                    end = target.index('"', 1)
                    owner, name = target[1:end], target[end + 2:]
                elif "." in target:
                    owner, name = target.rsplit(".", 1)
                else:
                    owner, name = "", target
                invokes.append((off, op, owner.strip('"'), name.strip('"'), desc))
                continue
            m = INDY.match(raw)
            if m:
                invokes.append((int(m.group(1)), "invokedynamic", "", m.group(2), m.group(3)))
                continue
            m = LINE_ENTRY.match(raw)
            if m:
                lines.append((int(m.group(2)), int(m.group(1))))
                continue
    if cls is not None:
        _flush_method(cls, method, lines, invokes)
    for c in classes:
        internal = (c["c"] or "").replace(".", "/")
        for meth in c["m"]:
            for inv in meth[3]:
                if inv[1] != "invokedynamic" and not inv[2]:
                    inv[2] = internal
    return classes


def class_files(root):
    """The class files under ROOT (no module descriptions), sorted."""
    found = []
    for d, _, files in os.walk(root):
        for f in files:
            if f.endswith(".class") and f != "module-info.class":
                found.append(os.path.relpath(os.path.join(d, f), root))
    return sorted(found)


def _run_javap(root, batch):
    proc = subprocess.run(["javap", "-c", "-l", "-p", "-v"] + batch, cwd=root,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if proc.returncode != 0:
        sys.exit("javap failed in %s: %s" % (root, proc.stderr[:500]))
    return parse_javap(proc.stdout)


def javap_classes(root, cache=None, jobs=3, batch=200):
    """Every class file under ROOT through javap, parsed; cached in CACHE
    (a JSON-lines file) when given, valid while the class files' names,
    sizes and times are the same."""
    files = class_files(root)
    stamp = hashlib.sha1()
    for f in files:
        st = os.stat(os.path.join(root, f))
        stamp.update(("%s %d %d\n" % (f, st.st_size, int(st.st_mtime))).encode())
    key = stamp.hexdigest()
    if cache and os.path.exists(cache):
        with open(cache) as fh:
            first = fh.readline()
            if json.loads(first).get("key") == key:
                return [json.loads(l) for l in fh]
    if not files:
        sys.exit("no class files under %s" % root)
    if shutil.which("javap") is None:
        sys.exit("no javap on PATH (install a JDK, e.g. openjdk-17-jdk-headless)")
    batches = [files[i:i + batch] for i in range(0, len(files), batch)]
    out = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for classes in pool.map(lambda b: _run_javap(root, b), batches):
            out.extend(classes)
    if cache:
        os.makedirs(os.path.dirname(cache), exist_ok=True)
        tmp = cache + ".tmp"
        with open(tmp, "w") as fh:
            fh.write(json.dumps({"key": key, "root": root}) + "\n")
            for c in out:
                fh.write(json.dumps(c, separators=(",", ":")) + "\n")
        os.replace(tmp, cache)
    return out


def strip_type_args(text):
    """`a.B<C<D>, E>` -> `a.B`."""
    out, depth = [], 0
    for ch in text:
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif depth == 0:
            out.append(ch)
    return "".join(out)


def supertypes(head):
    """The direct supertypes a javap declaration line names, without type
    arguments, as binary names (`java.util.Map$Entry`)."""
    text = strip_type_args(head)
    words = text.replace(",", " , ").split()
    result, take = [], False
    for w in words:
        if w in ("extends", "implements"):
            take = True
            continue
        if take and w != ",":
            result.append(w)
    return result


def is_named(binary):
    """A class that has a name of its own: no anonymous (`A$1`) or local
    (`A$1Local`) class on its nesting path."""
    return not any(part[:1].isdigit() for part in binary.split("$")[1:])


def written_class(binary):
    """A binary class name as the database writes it: `java.util.Map$Entry`
    -> `#java#util#Map#Entry`."""
    return "#" + binary.replace(".", "#").replace("$", "#")


PRIMITIVES = {"B": "byte", "C": "char", "D": "double", "F": "float", "I": "int",
              "J": "long", "S": "short", "Z": "boolean", "V": "void"}


def descriptor_params(desc):
    """The parameter types of a method descriptor by simple name, as the
    database names them: `(I[Ljava/util/Map$Entry;)V` -> ['int', 'Entry[]']."""
    params, i = [], 1
    while desc[i] != ")":
        dims = 0
        while desc[i] == "[":
            dims += 1
            i += 1
        if desc[i] == "L":
            end = desc.index(";", i)
            name = desc[i + 1:end].replace("$", "/").split("/")[-1]
            i = end + 1
        else:
            name = PRIMITIVES[desc[i]]
            i += 1
        params.append(name + "[]" * dims)
    return params


def source_path(cls):
    """The source a class was compiled from, relative to the module folder
    (`java/lang/Thread.java`), or None."""
    if not cls.get("c") or not cls.get("src"):
        return None
    pkg = cls["c"].rsplit(".", 1)[0].replace(".", "/") if "." in cls["c"] else ""
    return (pkg + "/" if pkg else "") + cls["src"]


_DECLARED = {}


def declared_in_sources(cls, sources):
    """Whether the class's source under SOURCES declares a class, interface,
    enum or record of its simple name: classes that a build step or jlink
    made (BoundMethodHandle$Species_LL, SystemModules$all) have none."""
    rel = source_path(cls)
    if rel is None:
        return False
    if rel not in _DECLARED:
        try:
            with open(os.path.join(sources, rel), errors="replace") as fh:
                _DECLARED[rel] = fh.read()
        except OSError:
            _DECLARED[rel] = None
    text = _DECLARED[rel]
    if text is None:
        return False
    simple = cls["c"].rsplit(".", 1)[-1].split("$")[-1]
    return re.search(r"\b(class|interface|enum|record)\s+%s\b" % re.escape(simple), text) is not None


def javap_cache_path(root):
    return os.path.join(TREES, "javap-cache", hashlib.sha1(os.path.abspath(root).encode()).hexdigest()[:12] + ".jsonl")


# ---------------------------------------------------------------- velmor side

def comparison_arguments(description, classes_help):
    """The arguments both comparisons take: the database or velmor-java, the
    class files and the sources to compare with, where a run of velmor-java
    goes. Piped into head, a comparison stops quietly."""
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    ap = argparse.ArgumentParser(description=description)
    ap.add_argument("database", help="a database directory, or velmor-java to make one over java.base")
    ap.add_argument("--classes", help=classes_help)
    ap.add_argument("--sources", help="the module folder of the sources (default: java.base of the prepared tree)")
    ap.add_argument("--out", default=os.path.join(TREES, "javac-compare"),
                    help="where velmor-java's run over java.base goes")
    return ap


def ensure_database(arg, out, classpath="jdk"):
    """ARG is a database directory (it holds loading.log) or velmor-java: the
    latter runs over java.base with `real_trees.sh whole` into OUT first.
    Returns the database directory."""
    if os.path.isdir(arg):
        if not os.path.exists(os.path.join(arg, "loading.log")):
            sys.exit("%s holds no loading.log: no database directory" % arg)
        return arg
    if not (os.path.isfile(arg) and os.access(arg, os.X_OK)):
        sys.exit("%s is neither a database directory nor a program" % arg)
    cmd = [os.path.join(HERE, "real_trees.sh"), "whole", arg, out]
    if classpath:
        cmd.append(classpath)
    print("running:", " ".join(cmd), file=sys.stderr)
    if subprocess.run(cmd, stdout=sys.stderr).returncode != 0:
        sys.exit("real_trees.sh whole failed")
    return os.path.join(out, "vdb")


def jdk_class_dir():
    """The JDK's java.base class files, extracted once (tools/jdk_classes.sh)."""
    proc = subprocess.run(["sh", os.path.join(REPO, "tools", "jdk_classes.sh"), os.path.join(TREES, "jdk-classes")],
                          stdout=subprocess.PIPE, text=True)
    if proc.returncode != 0:
        sys.exit("no JDK classes")
    return proc.stdout.strip()


def source_databases(vdb):
    """The `.vdb` files of a database directory with the source path each
    holds (its `</#root/PATH` line)."""
    for name in sorted(os.listdir(vdb)):
        if not name.endswith(".vdb"):
            continue
        path = os.path.join(vdb, name)
        with open(path, errors="replace") as fh:
            source = None
            for line in fh:
                if line.startswith("</#root"):
                    source = line[len("</#root"):].rstrip("\n")
                    break
        yield path, source


def database_records(vdb, letters):
    """(source path, fields) of each record of the `.vdb` files that starts
    with one of LETTERS (e.g. ('Ld',)); quoted fields are kept whole."""
    for path, source in source_databases(vdb):
        with open(path, errors="replace") as fh:
            for line in fh:
                if line[:2] in letters:
                    yield source, split_fields(line.rstrip("\n"))


def split_fields(line):
    if '"' not in line:
        return line.split(" ")
    out, cur, quoted = [], [], False
    for ch in line:
        if ch == '"':
            quoted = not quoted
        elif ch == " " and not quoted:
            out.append("".join(cur))
            cur = []
        else:
            cur.append(ch)
    out.append("".join(cur))
    return out


METHOD = re.compile(r"^(.*)::#n(.*)\(#A(.*)#E\)(.*)$")


def written_method(target):
    """(class, name, [param types]) of a written method name, or None for a
    plain (unresolved) name. A constructor `@C` is named `<init>`; `bool` is
    boolean."""
    m = METHOD.match(target)
    if not m:
        return None
    name = m.group(2)
    if name.startswith("@"):
        name = "<init>"
    params = [p.replace("bool", "boolean") if p.startswith("bool") and not p.startswith("boolean") else p
              for p in m.group(3).split(",")] if m.group(3) else []
    return m.group(1), name, params
