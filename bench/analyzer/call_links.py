#!/usr/bin/env python3
"""velmor-nolk's call links against the calls g++ compiled.

    call_links.py VELMOR_NOLK [OUT] [--units=SET,...] [--examples=N]

Each unit is compiled by g++ -std=c++11 -O0 -g -gdwarf-4 -c and analysed by
VELMOR_NOLK with the options of `tools/gcc_flags.sh --c++` (-o, one stream).
`objdump -d -l -r -C` of the object names, for every call instruction, the
callee (the relocation's demangled symbol, or the target of a call within
the section) and, through -l, the source file:line the call was compiled
from; a `call *` is an indirect call. The analyzer's calls are its `Lc`
records: the target's written name (`#nSkip(#Achar*const-,int*#E)`) and the
line. Both sides are brought to one spelling of a function, its plain name
and its parameter types (`Skip(char*,int*)`: namespaces and classes left
out of the types, `const` written after what it qualifies, a parameter's
own `const` dropped as it is from a signature, `unsigned` as `unsigned int`,
`size_t` as `unsigned long`, ...) and compared line by line.

Only the links in code g++ compiled count: the link's function body (its
lines as the analyzer gives them) holds a line g++ compiled code from. At
-O0 g++ inlines nothing, so every call the analyzer links there is a call
instruction of that line. Each such link that names a function is one of
  agree        g++ calls the name on that line with those parameter types;
  overload     g++ calls the name there with other parameter types (the
               analyzer knows several functions of the name: a wrong choice
               of overload);
  spelling     the same, where the analyzer knows one function of the name
               only: the two spellings of one signature did not meet (a
               typedef, a template's parameter, a type this script does not
               normalise);
  nocall       g++ calls nothing of the name on that line (`near`: it does
               within two lines).
Counted apart:
  template     links in template code (the enclosing function g++ compiled
               is an instance of a template, or the callee is one): the
               analyzer writes the template's parameters (`_Tp&`), g++ the
               instance's arguments; compared by name, the number of
               parameters and the member function's const;
  virtual      links to virtual functions (the analyzer's `Gx`): g++ calls
               through the vtable (`call *`) unless the call is qualified;
  byname       links to names without a parameter list (C functions),
               compared by name only;
  pointer      links to variables and members (calls through pointers,
               function objects); `type`: links to a type name (a
               construction or cast, `iterator(p)`); `builtin`: links to
               `__builtin_*`, `__atomic_*` (g++ calls none); macros are left
               out;
  own          g++'s calls that no link of their line names: constructors
               and destructors (of temporaries and locals), conversion
               functions, operator new/delete, the runtime's (no parameter
               list), overloaded operators, other functions.

OUT (default a new temporary directory, kept) holds per unit the object, the
stream, objdump's output and the comparison (OUT/UNIT/links: one line per
link with its class). The report goes to standard output: per unit set the
counts, then the wrong-overload cases grouped by the pair of parameter lists
(analyzer's, g++'s), most frequent first, with file:line examples, and by
parameter; the template code's other overloads by cause (the object's const,
the number of parameters); the agreeing links whose callee's class differs.

Units run $SWEEP_JOBS at a time (default 4); CXX names g++.

Unit sets (--units=, default all of them; --examples=N wrong-overload
examples per group, default 3):
  overloads  bench/analyzer/call_links/*.cpp: overloads on basic types,
             pointers, references, const and literals (overloads.cpp), and
             overloads called from class templates (templates.cpp)
  examples   examples/cxx/*.cpp
  libstdcxx  every standard header of libstdc++ included from one .cpp (the
             units of `sweep.sh`'s libstdcxx tree, which perf.sh times): at
             -O0 g++ compiles nothing of a header no code uses, so these
             give almost no compiled lines
  stdlib     bench/analyzer/call_links/stdlib/*.cpp: code that uses
             <vector>, <map>, <string> and <memory> (the four headers of
             cxx_headers.sh), so that g++ compiles the library's templates
"""

import collections
import concurrent.futures
import glob
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
STDCXX = "/usr/include/c++/12"
GXX = os.environ.get("CXX", "g++")
JOBS = int(os.environ.get("SWEEP_JOBS", "4"))


# --- one spelling of a signature ------------------------------------------

# Typedefs of the C library and libstdc++ that g++'s demangled names show as
# what they stand for (LP64).
TYPEDEFS = {
    "size_t": "unsigned long", "ssize_t": "long", "ptrdiff_t": "long",
    "intptr_t": "long", "uintptr_t": "unsigned long",
    "int8_t": "signed char", "uint8_t": "unsigned char",
    "int16_t": "short", "uint16_t": "unsigned short",
    "int32_t": "int", "uint32_t": "unsigned int",
    "int64_t": "long", "uint64_t": "unsigned long",
    "nullptr_t": "decltype(nullptr)",
    "string": "basic_string",
}
BASIC_WORDS = {"unsigned", "signed", "short", "long", "int", "char", "double", "float"}


def split_top(text, sep=","):
    """Splits at SEP outside <>, () and []."""
    parts, depth, cur = [], 0, []
    for ch in text:
        if ch in "<([":
            depth += 1
        elif ch in ">)]":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(ch)
    parts.append("".join(cur))
    return parts


def last_component(name):
    """`std::__cxx11::basic_string<...>` -> `basic_string<...>`; `#geo#geo#Shape` -> `Shape`."""
    depth, cut = 0, 0
    i = 0
    while i < len(name):
        ch = name[i]
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif depth == 0 and name.startswith("::", i):
            cut = i + 2
            i += 1
        elif depth == 0 and ch == "#":
            cut = i + 1
        i += 1
    return name[cut:]


def basic_type(words):
    """The one spelling of a basic type's specifier words."""
    w = collections.Counter(words)
    if w["char"]:
        return "unsigned char" if w["unsigned"] else "signed char" if w["signed"] else "char"
    if w["double"]:
        return "long double" if w["long"] else "double"
    if w["float"]:
        return "float"
    size = "short" if w["short"] else "long long" if w["long"] >= 2 else "long" if w["long"] else "int"
    return ("unsigned " if w["unsigned"] else "") + size


def norm_type(text):
    """One spelling of a parameter type: `const-char*` and `char const*` alike
    `char const*`; a top-level const dropped; classes without their scope."""
    t = text.strip()
    t = re.sub(r"\b(const|volatile)-", r"\1 ", t)      # the analyzer's `const-char*`, `char*const-`
    t = re.sub(r"-(?=[*&])", " ", t)
    # Function pointers and the like: keep, blanks removed.
    if "(" in t:
        return re.sub(r"\s+", "", t)
    # Tokens: names (with template arguments), *, &, &&, [], const, volatile.
    toks = re.findall(r"[A-Za-z_$#][\w$#:]*(?:<.*>)?(?:::[\w$]+)*|&&|\*|&|\[[^\]]*\]|\.\.\.", t)
    levels = [[]]      # per level: its cv words; level 0 also its base words
    base = []
    for tok in toks:
        if tok in ("const", "volatile"):
            levels[-1].append(tok)
        elif tok in ("*", "&", "&&") or tok.startswith("["):
            levels.append([tok if not tok.startswith("[") else "*"])
        else:
            base.append(tok)
    if not base:
        return re.sub(r"\s+", "", t)
    if all(b in BASIC_WORDS for b in base):
        name = basic_type(base)
    else:
        name = " ".join(last_component(b) for b in base if b not in BASIC_WORDS or len(base) == 1)
        # A class template's arguments are left out: the analyzer writes
        # `const-vector&` where g++ has `std::vector<Item, std::allocator<Item> > const&`.
        name = re.sub(r"<.*>", "", name)
        name = TYPEDEFS.get(name, name)
    # Top-level cv (of the parameter itself) is no part of the signature.
    out = name
    for i, level in enumerate(levels):
        cvs = sorted(set(w for w in level if w in ("const", "volatile")))
        if i == len(levels) - 1 and not (len(levels) > 1 and levels[-1][0] in ("&", "&&")):
            cvs = []    # top level
        if i == 0:
            out += "".join(" " + c for c in cvs)
        else:
            out += level[0] + "".join(" " + c for c in cvs)
    if out == "void":
        return ""
    return out


def norm_params(text):
    params = [norm_type(p) for p in split_top(text)] if text.strip() else []
    return tuple(p for p in params if p != "" or len(params) > 1)


# A member function's const, kept with its parameters: `Get()` and
# `Get() const` are two overloads.
THIS_CONST = "<const>"
WRITTEN = re.compile(r"^(?:(.*)::)?#n(.*?)\(#A(.*)#E\)(.*)$")


def parse_written(name):
    """The analyzer's `#geo#geo#Shape::#narea(#A#E)C`: (scope, name, params)
    or None for a name without a parameter list."""
    m = WRITTEN.match(name)
    if not m:
        return None
    scope = last_component(m.group(1) or "")
    name = m.group(2)
    if name.startswith("@"):        # a constructor, or a conversion function
        name = name[1:] if name[1:] == scope else "operator " + name[1:]
    elif re.match(r"^[^\w~]", name):
        name = "operator" + name
    elif re.match(r"^(new|delete)(\[\])?$", name):
        name = "operator " + name
    this_const = m.group(4).split(";")[0] == "C"
    return scope, name, norm_params(m.group(3)) + ((THIS_CONST,) if this_const else ())


def depth0(text):
    """The positions of TEXT outside <> and ()."""
    depth, out = 0, []
    for i, ch in enumerate(text):
        if ch in "<(":
            depth += 1
        elif ch in ">)":
            depth -= 1
        elif depth == 0:
            out.append(i)
    return out


OPERATORS = sorted("() [] ->* -> <<= >>= <=> << >> <= >= == != && || ++ -- += -= *= /= %= &= |= ^= "
                   "+ - * / % & | ^ ~ ! = < > ,".split(), key=len, reverse=True)


def parse_demangled(sym):
    """g++'s `geo::Square::area() const`: (scope, name, params, is_template)
    or (None, sym, None, False) for a symbol without a parameter list."""
    s = re.sub(r"\[abi:\w+\]", "", sym.strip())    # `erase[abi:cxx11](...)`
    quals = re.search(r"\)((?:\s*(?:const|volatile|&&|&))+)\s*$", s)
    this_const = bool(quals and "const" in quals.group(1))
    if quals:
        s = s[:quals.start(1)]
    if not s.endswith(")"):
        return None, s, None, False
    # The parameter list: from the '(' that matches the last ')'.
    depth = 0
    for i in range(len(s) - 1, -1, -1):
        if s[i] == ")":
            depth += 1
        elif s[i] == "(":
            depth -= 1
            if depth == 0:
                break
    head, params = s[:i], s[i + 1:-1]
    # `operator` names (`operator()`, `operator new`, `operator<< <char>`)
    # hold blanks and brackets of their own.
    op = re.search(r"(?:^|::|\s)(operator\b)", head)
    if op and op.start(1) in depth0(head):
        prefix, name = head[:op.start(1)], head[op.start(1):]
        is_template = False
        sym = next((o for o in OPERATORS if name.startswith("operator" + o)), None)
        if sym is not None:
            rest = name[len("operator" + sym):]
            if rest.strip().startswith("<"):
                name, is_template = "operator" + sym, True
    else:
        spaces = [j for j in depth0(head) if head[j] == " "]
        rest = head[spaces[-1] + 1:] if spaces else head
        cuts = [j for j in depth0(rest) if rest.startswith("::", j)]
        prefix, name = (rest[:cuts[-1] + 2], rest[cuts[-1] + 2:]) if cuts else ("", rest)
        m = re.match(r"^([^<]+)<.*>$", name)
        is_template = bool(m)
        if m:
            name = m.group(1)
    spaces = [j for j in depth0(prefix) if prefix[j] == " "]
    scope = prefix[spaces[-1] + 1:] if spaces else prefix
    scope = scope[:-2] if scope.endswith("::") else scope
    if "<" in scope:
        is_template = True
    params = norm_params(params) + ((THIS_CONST,) if this_const else ())
    return last_component(re.sub(r"<.*>", "", scope)), name, params, is_template


def show(params):
    const = params and params[-1] == THIS_CONST
    return "(" + ", ".join(params[:-1] if const else params) + ")" + (" const" if const else "")


# --- g++'s side ------------------------------------------------------------

LINE = re.compile(r"^(/[^:]+|[^\s:][^:]*):(\d+)(?: \(discriminator \d+\))?$")
FUNC = re.compile(r"^([0-9a-f]+) <(.*)>:$")
CALL = re.compile(r"^\s*([0-9a-f]+):\s+call\w*\s+(.*)$")
RELOC = re.compile(r"^\s+([0-9a-f]+): R_X86_64_\w+\s+(.*?)(?:([+-])0x([0-9a-f]+))?$")
SECTION = re.compile(r"^Disassembly of section (.*):$")


def objdump_calls(text):
    """(calls, compiled): calls as dicts of file, line, callee (None when
    indirect), caller; compiled: file -> line -> the functions g++ compiled
    code of that line into."""
    lines = text.split("\n")
    # Pass 1: each section's functions by address.
    at = {}
    section = None
    for ln in lines:
        m = SECTION.match(ln)
        if m:
            section = m.group(1)
            continue
        m = FUNC.match(ln)
        if m:
            at[(section, int(m.group(1), 16))] = m.group(2)
    calls, compiled = [], collections.defaultdict(lambda: collections.defaultdict(set))
    caller = loc = pending = None

    def finish(callee):
        nonlocal pending
        pending["callee"] = callee
        calls.append(pending)
        pending = None

    # Pass 2: the calls. A relocation names a section's local function by
    # the section and an offset (`.text+0x18`).
    for ln in lines:
        m = FUNC.match(ln)
        if m:
            if pending:
                finish(pending["target"])
            caller = m.group(2)
            loc = None
            continue
        m = LINE.match(ln)
        if m:
            loc = (os.path.realpath(m.group(1)), int(m.group(2)))
            continue
        m = RELOC.match(ln)
        if m and pending:
            sym = m.group(2)
            if sym.startswith("."):
                off = int(m.group(4) or "0", 16) * (-1 if m.group(3) == "-" else 1) + 4
                sym = at.get((sym, off), sym)
            finish(sym)
            continue
        if pending:
            finish(pending["target"])
        m = re.match(r"^\s*[0-9a-f]+:\s", ln)
        if m and loc:
            compiled[loc[0]][loc[1]].add(caller)
        m = CALL.match(ln)
        if m and loc:
            op = m.group(2).strip()
            call = {"file": loc[0], "line": loc[1], "caller": caller, "indirect": op.startswith("*")}
            if call["indirect"]:
                call["callee"] = None
                calls.append(call)
            else:
                t = re.search(r"<(.*)>$", op)
                target = t.group(1) if t else op
                if re.search(r"\+0x[0-9a-f]+$", target):
                    target = None    # the relocation names it
                call["target"] = target
                pending = call
    if pending:
        finish(pending["target"])
    return calls, compiled


# --- the analyzer's side ---------------------------------------------------

def tokens(line):
    return re.findall(r'"[^"]*"|\S+', line)


def unquote(t):
    return t[1:-1] if t.startswith('"') else t


def strip_ref(t):
    t = unquote(t)
    for p in ("|/", "./", "^/"):
        if t.startswith(p):
            return t[2:]
    return t


def stream_links(path):
    """The Lc records of a -o stream: dicts of file, line, target, letter,
    body (Sb, Se of the enclosing function body, or None)."""
    letters = {}
    links = []
    blocks = []        # [kind, file or None, links of a body, Sb, Se]
    section = None
    last = container = (None, None)
    with open(path, errors="replace") as f:
        for raw in f:
            ln = raw.rstrip("\n")
            if not ln or ln[0] == "#":
                continue
            c = ln[0]
            if c == "{":
                rest = ln[1:]
                if rest.startswith("/#root"):
                    blocks.append(["file", os.path.realpath(rest[len("/#root"):]), [], None, None])
                else:
                    blocks.append(["body" if rest == "^" else "other", None, [], None, None])
            elif c == "|" and len(ln) == 1:
                for b in reversed(blocks):
                    if b[0] == "file":
                        section = b[1]
                        break
            elif c == "}":
                if not blocks:
                    continue
                b = blocks.pop()
                if b[0] == "body":
                    for lk in b[2]:
                        lk["body"] = (b[3], b[4]) if b[3] and b[4] else None
                elif b[0] == "file":
                    section = next((x[1] for x in reversed(blocks) if x[0] == "file"), None)
            elif c in "GCI" and len(ln) > 1:
                t = tokens(ln[2:].strip())
                if t:
                    name = strip_ref(t[0])
                    last = (ln[1], name)
                    # A virtual function's uses are `If` records: its
                    # definition's `Gx` decides.
                    if name not in letters or letters[name] == "f" and ln[1] in "xi":
                        letters[name] = ln[1]
            elif c == "^" and len(ln) == 1:
                container = last
            elif c == "E":
                # `@` is also the entity an E line selects.
                what = ln[1:].strip()
                if what == "^":
                    last = container
                elif what and what not in (".", "|"):
                    name = strip_ref(what)
                    last = (letters.get(name), name)
            elif c == "S" and len(ln) > 2 and ln[1] in "be":
                body = next((b for b in reversed(blocks) if b[0] == "body"), None)
                if body is not None and blocks[-1] is body:
                    try:
                        body[3 if ln[1] == "b" else 4] = int(ln[3:].split()[0])
                    except ValueError:
                        pass
            elif c in "LM" and len(ln) > 1 and ln[1] == "c":
                t = tokens(ln[2:].strip())
                if c == "L":
                    t = t[1:]
                if not t:
                    continue
                target = t[0]
                pos = t[1] if len(t) > 1 else ""
                letter, name = last if target == "@" else (None, strip_ref(target))
                m = re.match(r"^(\d+)", pos)
                if not m or section is None:
                    continue
                lk = {"file": section, "line": int(m.group(1)), "pos": pos, "target": name,
                      "letter": letter, "body": None}
                links.append(lk)
                body = next((b for b in reversed(blocks) if b[0] == "body"), None)
                if body is not None:
                    body[2].append(lk)
    for lk in links:
        lk["letter"] = letters.get(lk["target"], lk["letter"])
    return links, letters


# --- the comparison ---------------------------------------------------------

def own_call(callee):
    """The kind of a call g++ makes on its own, by the callee's name."""
    scope, name, params, _ = parse_demangled(callee)
    if params is None:
        return "runtime"
    if name.startswith("~"):
        return "destructor"
    if scope and last_component(re.sub(r"<.*>", "", scope)) == name:
        return "constructor"
    if re.match(r"^operator (new|delete)", name):
        return "new/delete"
    if re.match(r"^operator [A-Za-z_]", name):
        return "conversion"
    if name.startswith("__cxa_") or name.startswith("_Unwind"):
        return "runtime"
    if name.startswith("operator"):
        return "operator"
    return "other"


# The analyzer writes a parameter pack without its `...` (`_M_create_node(_Args&)`):
# packs are known by libstdc++'s names for them.
PACK = re.compile(r"^_\w*(Args|Elements|Types)\b")


def same_arity(mine, theirs):
    mine = [p for p in mine if p != THIS_CONST]
    theirs = [p for p in theirs if p != THIS_CONST]
    packs = sum(1 for p in mine if PACK.match(p))
    if packs:
        return len(theirs) >= len(mine) - packs
    return len(mine) == len(theirs)


def is_instance(function):
    """Whether g++'s demangled function is an instance of a template (of a
    function template or a member of a class template)."""
    if not function:
        return False
    p = parse_demangled(function)
    return bool(p[3])


def compare(links, letters, calls, compiled):
    by_line = collections.defaultdict(list)
    for call in calls:
        by_line[(call["file"], call["line"])].append(call)
    # The analyzer's functions by name: how many signatures it knows of each.
    overloads = collections.defaultdict(set)
    for name, letter in letters.items():
        if letter in "fxi":
            w = parse_written(name)
            if w:
                overloads[(w[0], w[1])].add(w[2])
    results = []
    linked = collections.defaultdict(set)     # (file, line) -> names the analyzer links there
    groups = collections.defaultdict(list)
    for lk in links:
        body = lk["body"]
        lines = compiled.get(lk["file"], {})
        if body:
            inside = any(body[0] <= n <= body[1] for n in lines)
        else:
            inside = lk["line"] in lines
        if not inside:
            continue
        here = by_line.get((lk["file"], lk["line"]), [])
        gxx = [(c, parse_demangled(c["callee"])) for c in here if c["callee"]]
        indirect = any(c["indirect"] for c in here)
        w = parse_written(lk["target"])
        letter = lk["letter"] or ("f" if w else None)
        r = {"link": lk, "gxx": [c["callee"] for c, _ in gxx], "indirect": indirect}
        if not w:
            t = lk["target"]
            kind = ("macro" if letter == "m" or re.search(r"@\d+$", t) else
                    "builtin" if re.match(r"^__(builtin|atomic|sync)_", t) else
                    "type" if t.startswith("@") else
                    "pointer" if letter in ("v", "p") or "/" in t else
                    None if letter in ("f", "x", "i") else "other-target")
            if kind:
                r["class"] = kind
                results.append(r)
                continue
        name = w[1] if w else re.sub(r"^__builtin_", "", lk["target"])
        linked[(lk["file"], lk["line"])].add(name)
        same_name = [(c, p) for c, p in gxx if p[1] == name]
        # Template code: g++ compiled the enclosing body into an instance of
        # a template, or the callee is one.
        span = range(body[0], body[1] + 1) if body else [lk["line"]]
        callers = set(x for n in span for x in lines.get(n, ()))
        templ = letter == "i" or any(is_instance(x) for x in callers) or any(p[3] for _, p in same_name)
        kind = ("template" if templ else "byname" if w is None or w[2] is None
                else "virtual" if letter == "x" else "plain")
        r.update(kind=kind, name=name, params=w[2] if w else None, same=same_name)
        results.append(r)
        groups[(lk["file"], lk["line"], name)].append(r)
    # Per line and name, the links and g++'s calls paired one to one: first
    # those that agree, then the rest in their order (several calls of a name
    # on one line: `S("a", true); S("a", 1.5);`).
    for (file, line, name), rs in groups.items():
        calls_left = list(rs[0]["same"])

        def agrees(r, p):
            if r["kind"] == "byname" or r["kind"] == "template" and r["params"] is None:
                return True
            if r["kind"] == "template":     # the parameters' number only
                return same_arity(r["params"], p[2]) and (THIS_CONST in p[2]) == (THIS_CONST in r["params"])
            return p[2] == r["params"]
        for r in rs:
            for i, (c, p) in enumerate(calls_left):
                if agrees(r, p):
                    r["verdict"] = "agree"
                    r["match"] = (c, p)
                    del calls_left[i]
                    break
        for r in rs:
            if "verdict" in r:
                continue
            if r["kind"] == "template" and r["same"]:
                r["verdict"] = "arity"
                r["gxx"] = [r["same"][0][0]["callee"]]
            elif calls_left:
                c, p = calls_left.pop(0)
                w = parse_written(r["link"]["target"])
                r["verdict"] = "overload" if len(overloads.get((w[0], w[1]), ())) > 1 else "spelling"
                r["pair"] = (r["params"], p[2])
                r["gxx"] = [c["callee"]]
            elif any(agrees(r, p) for _, p in r["same"]):
                r["verdict"] = "agree"      # the same call linked twice
                r["match"] = next((c, p) for c, p in r["same"] if agrees(r, p))
            elif r["same"]:
                r["verdict"] = "overload"
                r["pair"] = (r["params"], r["same"][0][1][2])
            elif r["kind"] == "virtual" and r["indirect"]:
                r["verdict"] = "indirect"
            else:
                near = any(p[1] == name
                           for d in (-2, -1, 1, 2)
                           for c in by_line.get((file, line + d), []) if c["callee"]
                           for p in [parse_demangled(c["callee"])])
                r["verdict"] = "near" if near else "nocall"
        for r in rs:
            r["class"] = r["kind"] + "-" + r["verdict"]
            # The callee's class (or namespace): the analyzer's against g++'s.
            w = parse_written(r["link"]["target"])
            if "match" in r and w and w[0] and r["match"][1][0] and w[0] != r["match"][1][0]:
                r["scope"] = (w[0], r["match"][1][0])
    # g++'s calls on lines of compiled bodies that no link of their line names.
    own = []
    for call in calls:
        if not call["callee"]:
            continue
        p = parse_demangled(call["callee"])
        if p[1] in linked.get((call["file"], call["line"]), ()):
            continue
        own.append((own_call(call["callee"]), call))
    return results, own


# --- units -----------------------------------------------------------------

def unit_sets(out, wanted):
    sets = collections.OrderedDict()
    if "overloads" in wanted:
        sets["overloads"] = sorted(glob.glob(os.path.join(HERE, "call_links", "*.cpp")))
    if "examples" in wanted:
        sets["examples"] = sorted(glob.glob(os.path.join(REPO, "examples", "cxx", "*.cpp")))
    if "libstdcxx" in wanted:
        d = os.path.join(out, "libstdcxx-units")
        os.makedirs(d, exist_ok=True)
        units = []
        for h in sorted(os.listdir(STDCXX)):
            if "." in h or not os.path.isfile(os.path.join(STDCXX, h)):
                continue
            p = os.path.join(d, h + ".cpp")
            with open(p, "w") as f:
                f.write("#include <%s>\n" % h)
            units.append(p)
        sets["libstdcxx"] = units
    if "stdlib" in wanted:
        sets["stdlib"] = sorted(glob.glob(os.path.join(HERE, "call_links", "stdlib", "*.cpp")))
    return sets


def run_unit(tool, flags, out, set_name, src):
    name = set_name + "-" + os.path.basename(src)[:-4]
    d = os.path.join(out, name)
    os.makedirs(d, exist_ok=True)
    obj = os.path.join(d, "unit.o")
    # DWARF 4: objdump 2.40's -l names the source file instead of a header in
    # the same directory (`shapes.h:20` shown as `main.cpp:20`) under DWARF 5,
    # g++ 12's default.
    cc = subprocess.run([GXX, "-std=c++11", "-O0", "-g", "-gdwarf-4", "-c", src, "-o", obj],
                        cwd=os.path.dirname(src), capture_output=True, text=True)
    if cc.returncode != 0:
        return name, None, "g++ failed: " + cc.stderr[:500]
    dump = subprocess.run(["objdump", "-d", "-l", "-r", "-C", "--no-show-raw-insn", obj],
                          capture_output=True, text=True).stdout
    with open(os.path.join(d, "objdump"), "w") as f:
        f.write(dump)
    stream = os.path.join(d, "stream.vdb")
    an = subprocess.run([tool] + flags + ["-o" + stream, src], cwd=os.path.dirname(src),
                        capture_output=True, text=True, errors="replace")
    with open(os.path.join(d, "messages"), "w") as f:
        f.write(an.stdout + an.stderr)
    if an.returncode != 0 or not os.path.exists(stream):
        return name, None, "velmor-nolk exit status %d" % an.returncode
    calls, compiled = objdump_calls(dump)
    links, letters = stream_links(stream)
    results, own = compare(links, letters, calls, compiled)
    with open(os.path.join(d, "links"), "w") as f:
        for r in results:
            lk = r["link"]
            f.write("%s\t%s:%s\t%s\t%s\n" % (r["class"], lk["file"], lk["pos"], lk["target"], " | ".join(r["gxx"])))
        for kind, call in own:
            f.write("own-%s\t%s:%d\t\t%s\n" % (kind, call["file"], call["line"], call["callee"]))
    syntax = sum(1 for ln in (an.stdout or "").split("\n") if "syntax error" in ln)
    return name, {"results": results, "own": own, "calls": calls, "syntax": syntax}, None


COLUMNS = [
    ("links", "links naming a function, in code g++ compiled"),
    ("plain-agree", "g++ calls that function there"),
    ("plain-overload", "g++ calls another overload of the name there"),
    ("plain-spelling", "g++ calls the name there, one function known: spellings differ"),
    ("plain-near", "g++ calls nothing of the name there, but within two lines"),
    ("plain-nocall", "g++ calls nothing of the name there"),
    ("byname-agree", "no parameter list written: g++ calls the name there"),
    ("byname-other", "no parameter list written: it does not"),
    ("template-agree", "template code: g++ calls the name there (as many parameters, same const)"),
    ("template-arity", "template code: g++ calls the name there, another number of parameters or const"),
    ("template-other", "template code: it does not"),
    ("scope", "links that agree (above) whose callee's class or namespace differs from g++'s"),
    ("virtual-agree", "virtual: g++ calls it directly"),
    ("virtual-indirect", "virtual: g++ calls indirectly there"),
    ("virtual-other", "virtual: other"),
    ("pointer", "links to variables and members (calls through pointers, function objects)"),
    ("builtin", "links to compiler built-ins (__builtin_*, __atomic_*: g++ calls none)"),
    ("type", "links to a type name (a construction or a cast: `iterator(p)`)"),
    ("own-constructor", "g++'s own calls: constructors"),
    ("own-destructor", "g++'s own calls: destructors"),
    ("own-conversion", "g++'s own calls: conversion functions"),
    ("own-new/delete", "g++'s own calls: operator new/delete"),
    ("own-runtime", "g++'s own calls: runtime (no parameter list)"),
    ("own-operator", "g++'s calls no link of the line names: overloaded operators"),
    ("own-other", "g++'s calls no link of the line names: other functions"),
]


def tally(data):
    t = collections.Counter()
    for r in data["results"]:
        c = r["class"]
        if c in ("macro", "other-target"):
            continue
        if c in ("pointer", "type", "builtin"):
            t[c] += 1
            continue
        t["links"] += 1
        kind, verdict = c.split("-", 1)
        if kind == "byname" and verdict != "agree" or kind == "template" and verdict not in ("agree", "arity"):
            verdict = "other"
        if kind == "virtual" and verdict not in ("agree", "indirect"):
            verdict = "other"
        t[kind + "-" + verdict] += 1
        if "scope" in r:
            t["scope"] += 1
    for kind, _ in data["own"]:
        t["own-" + kind] += 1
    return t


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    opts = dict(a[2:].split("=", 1) for a in argv if a.startswith("--") and "=" in a)
    if not args:
        sys.exit(__doc__)
    tool = os.path.abspath(args[0])
    if not os.access(tool, os.X_OK):
        sys.exit("call_links.py: no tool %s" % tool)
    out = os.path.abspath(args[1]) if len(args) > 1 else tempfile.mkdtemp(prefix="call-links-")
    os.makedirs(out, exist_ok=True)
    wanted = opts.get("units", "overloads,examples,libstdcxx,stdlib").split(",")
    examples = int(opts.get("examples", "3"))
    flags_dir = os.path.join(out, "flags")
    os.makedirs(flags_dir, exist_ok=True)
    flags = subprocess.run(["sh", os.path.join(REPO, "tools", "gcc_flags.sh"), "--c++", flags_dir],
                           capture_output=True, text=True, check=True).stdout.split()
    print("velmor-nolk: %s" % tool)
    print("options: %s" % " ".join(flags))
    print("output: %s" % out)
    pairs = collections.Counter()
    arguments = collections.Counter()
    pair_examples = collections.defaultdict(list)
    scopes = collections.defaultdict(list)
    arity = collections.defaultdict(list)
    per_set = collections.OrderedDict()
    for set_name, units in unit_sets(out, wanted).items():
        st = per_set[set_name] = collections.Counter()
        st["units"] = len(units)
        with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
            futs = [pool.submit(run_unit, tool, flags, out, set_name, u) for u in units]
            for fut in futs:
                name, data, err = fut.result()
                if err:
                    print("%s: %s" % (name, err))
                    continue
                st.update(tally(data))
                st["syntax"] += data["syntax"]
                st["calls"] += len(data["calls"])
                st["done"] += 1
                for r in data["results"]:
                    if "scope" in r:
                        lk = r["link"]
                        scopes[r["scope"]].append("%s:%d %s" % (short(lk["file"]), lk["line"],
                                                                 parse_written(lk["target"])[1]))
                    if r["class"] == "template-arity":
                        lk = r["link"]
                        w = parse_written(lk["target"])
                        g = parse_demangled(r["gxx"][0])
                        cause = ("the number of parameters" if not same_arity(w[2], g[2])
                                 else "the object's const")
                        arity[cause].append("%s:%d %s%s, g++ %s" % (
                            short(lk["file"]), lk["line"], w[1], show(w[2]), show(g[2])))
                    if r["class"] in ("plain-overload", "virtual-overload"):
                        key = (show(r["pair"][0]), show(r["pair"][1]))
                        pairs[key] += 1
                        lk = r["link"]
                        where = "%s:%d" % (short(lk["file"]), lk["line"])
                        pair_examples[key].append("%-50s %s" % (where + " " + source_line(lk["file"], lk["line"]),
                                                                "g++: " + (r["gxx"][0] if r["gxx"] else "?")))
                        for a, b in argument_pairs(*r["pair"]):
                            arguments[(a, b)] += 1
    print()
    rows = [("units", "units"), ("done", "units compiled and analysed"), ("syntax", "syntax errors"),
            ("calls", "g++'s call instructions")] + COLUMNS
    width = max(len(text) for _, text in rows)
    print("%-*s" % (width, "") + "".join("%11s" % n for n in per_set))
    for key, text in rows:
        print("%-*s" % (width, text) + "".join("%11d" % st[key] for st in per_set.values()))
    print()
    print("wrong overloads by (analyzer's parameters, g++'s), most frequent first:")
    for key, n in sorted(pairs.items(), key=lambda kv: (-kv[1], kv[0])):
        print("  %4d  %s  ->  %s" % (n, key[0], key[1]))
        for e in pair_examples[key][:examples]:
            print("          %s" % e)
    print()
    print("template code, another overload of the name (by name, number of parameters and const):")
    for cause, where in sorted(arity.items(), key=lambda kv: -len(kv[1])):
        print("  %4d  %s" % (len(where), cause))
        for e in where[:examples]:
            print("          %s" % e)
    print()
    print("links agreeing by name and parameters whose callee's class differs (analyzer's -> g++'s):")
    for key, where in sorted(scopes.items(), key=lambda kv: (-len(kv[1]), kv[0])):
        print("  %4d  %s  ->  %s   %s" % (len(where), key[0], key[1], ", ".join(where[:examples])))
    print()
    print("the same by parameter (analyzer's type -> g++'s), most frequent first:")
    for key, n in sorted(arguments.items(), key=lambda kv: (-kv[1], kv[0])):
        print("  %4d  %s  ->  %s" % (n, key[0], key[1]))


def short(path):
    return os.path.relpath(path, REPO) if path.startswith(REPO + "/") else path


def source_line(path, line):
    try:
        with open(path, errors="replace") as f:
            for i, text in enumerate(f, 1):
                if i == line:
                    return re.sub(r"\s*//.*$", "", text.strip())[:60]
    except OSError:
        pass
    return ""


def argument_pairs(mine, theirs):
    """The parameters in which two lists of the same length differ, or the
    two whole lists when their lengths differ; the object's const apart."""
    out = []
    if (THIS_CONST in mine) != (THIS_CONST in theirs):
        out.append(("object " + ("const" if THIS_CONST in mine else "non-const"),
                    "object " + ("const" if THIS_CONST in theirs else "non-const")))
    mine = tuple(p for p in mine if p != THIS_CONST)
    theirs = tuple(p for p in theirs if p != THIS_CONST)
    if len(mine) != len(theirs):
        return [(show(mine), show(theirs))]
    return out + [(a, b) for a, b in zip(mine, theirs) if a != b]


if __name__ == "__main__":
    main(sys.argv[1:])
