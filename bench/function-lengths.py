#!/usr/bin/env python3
"""function-lengths.py [--top N] [--over L] DIR... : lists the functions
defined in the C++ sources under the given folders with their lengths in
lines, from the line of the signature to the closing brace, longest first.

A plain scan: comments, strings and character literals are blanked, braces
are counted, and a brace block opened at namespace scope or in a class body
whose head has a parameter list is a function (lambdas count with the
function that holds them). Class, struct, enum, namespace and initialiser
blocks are not functions; an array initialiser (a data table) is listed
only with --tables."""
import argparse
import os
import re
import sys


def blank(text):
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            end = ')' + m.group(1) + '"'
            j = text.find(end, i) + len(end)
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c in '"\'':
            if c == "'" and i > 0 and (text[i - 1].isalnum()):  # digit separator 1'000
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(c + ' ' * (j - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def functions(path):
    text = blank(open(path, encoding='utf-8', errors='replace').read())
    found = []
    # stack of (kind, name, startline)
    stack = []
    head_start = 0  # offset where the current statement's head begins
    line = 1
    for i, c in enumerate(text):
        if c == '\n':
            line += 1
        if c in ';}':
            if c == '}' and stack:
                kind, name, start = stack.pop()
                if kind == 'function':
                    found.append((line - start + 1, name, start))
            head_start = i + 1
        elif c == '{':
            head = text[head_start:i]
            inside_function = any(k == 'function' for k, _, _ in stack)
            kind = 'block'
            name = ''
            if not inside_function:
                h = ' '.join(head.split())
                if re.search(r'\b(namespace|class|struct|union|enum)\b[^()]*$', h) or re.match(r'^(namespace|extern)', h):
                    kind = 'scope'
                elif re.search(r'=\s*$', h) or re.search(r'\]\s*=', h) or h.endswith(','):
                    kind = 'table'
                elif '(' in h:
                    m = re.search(r'([~\w:<>]+(?:operator\s*\S+)?)\s*\([^()]*(?:\([^()]*\)[^()]*)*\)\s*(?:const)?\s*(?:noexcept)?\s*(?:override)?\s*(?:->\s*[\w:<>&*\s]+)?\s*(?::.*)?$', h, re.S)
                    if m:
                        kind = 'function'
                        name = m.group(1)
                    else:
                        kind = 'function'
                        name = h[:60]
                start = line - head.count('\n') + len(head) - len(head.lstrip('\n')) - (len(head) - len(head.lstrip())) + 0
                # the line of the first non-blank character of the head
                lead = len(head) - len(head.lstrip())
                start = line - head[lead:].count('\n')
            stack.append((kind, name, start))
            head_start = i + 1
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('dirs', nargs='+')
    ap.add_argument('--top', type=int, default=0)
    ap.add_argument('--over', type=int, default=0)
    a = ap.parse_args()
    rows = []
    for d in a.dirs:
        for root, _, files in os.walk(d):
            for f in sorted(files):
                if f.endswith(('.cpp', '.h')):
                    p = os.path.join(root, f)
                    for length, name, start in functions(p):
                        rows.append((length, name, f'{p}:{start}'))
    rows.sort(key=lambda r: (-r[0], r[2]))
    if a.over:
        rows = [r for r in rows if r[0] > a.over]
    if a.top:
        rows = rows[:a.top]
    for length, name, where in rows:
        print(f'{length:5d}  {name:40s} {where}')


if __name__ == '__main__':
    sys.exit(main())
