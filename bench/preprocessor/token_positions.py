#!/usr/bin/env python3
"""Checks the positions of a token dump against the files it was read from.

Reads the dump of nolk-tokdump on standard input. Every name or keyword
token that came from file text (a token of a macro expansion carries the
macro's name after "<" and is left out) must stand at its line and column
(0-based, in bytes) in its file. Relative file names are taken from ROOT.
Prints "TOKENS WRONG" and, on standard error, the first few wrong tokens.

    nolk-tokdump ARGS FILE | token_positions.py ROOT
"""
import os
import re
import sys

TOKEN = re.compile(r'^(.*?):(\d+):(\d+) \d+ (?:IDENTIFIER|TKN_\w+) (\S+)$')


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else '.'
    files = {}

    def lines_of(name):
        if name not in files:
            path = name if os.path.isabs(name) else os.path.join(root, name)
            try:
                with open(path, 'rb') as f:
                    files[name] = f.read().split(b'\n')
            except OSError:
                files[name] = None
        return files[name]

    tokens = wrong = 0
    for row in sys.stdin:
        m = TOKEN.match(row.rstrip('\n'))
        if not m:
            continue
        name, line, column, text = m.group(1), int(m.group(2)), int(m.group(3)), m.group(4)
        lines = lines_of(name)
        if lines is None:
            continue
        tokens += 1
        word = text.encode()
        if 1 <= line <= len(lines) and lines[line - 1][column:column + len(word)] == word:
            continue
        wrong += 1
        if wrong <= 5:
            print(f'{name}:{line}:{column}: {text} is not there', file=sys.stderr)
    print(tokens, wrong)


if __name__ == '__main__':
    main()
