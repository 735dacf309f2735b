#!/usr/bin/env python3
"""Writes a structure file with every atom moved by a lattice vector.

    move_by_lattice_vector.py IN OUT DX DY DZ

The fractional coordinates of the atom-site loop of a CIF file (every data
block) and of the Atom lines of a TNV file get the integers DX, DY, DZ added;
every other byte of the file is kept, and a coordinate keeps its decimals and
its standard uncertainty ("0.2478(3)" + 1 is "1.2478(3)"). A value that is no
number ("?", ".") is kept. The same crystal, each atom written one or more
cells away: the program must give it the charges and energies it gives the
file as it was.
"""
import re
import sys
from decimal import Decimal, InvalidOperation

NUMBER = re.compile(r"^([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)(\(\d+\))?$")


def moved(text, shift):
    m = NUMBER.match(text)
    if not m or shift == 0:
        return text
    try:
        value = Decimal(m.group(1)) + shift
    except InvalidOperation:
        return text
    out = format(value, "f")
    return out + (m.group(2) or "")


def cif_tokens(text):
    """(start, end, token) of every CIF token, quotes and text fields whole."""
    tokens = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if c in "\r\n":
            line_start = True
            i += 1
            continue
        if c in " \t":
            line_start = False
            i += 1
            continue
        if c == "#":
            while i < n and text[i] not in "\r\n":
                i += 1
            continue
        if c == ";" and line_start:
            end = text.find("\n;", i + 1)
            end = n if end < 0 else end + 2
            tokens.append((i, end, text[i:end]))
            i = end
            line_start = False
            continue
        line_start = False
        if c in "'\"":
            j = i + 1
            while j < n and not (text[j] == c and (j + 1 == n or text[j + 1] in " \t\r\n")):
                if text[j] in "\r\n":
                    break
                j += 1
            end = min(j + 1, n)
            tokens.append((i, end, text[i:end]))
            i = end
            continue
        j = i
        while j < n and text[j] not in " \t\r\n":
            j += 1
        tokens.append((i, j, text[i:j]))
        i = j
    return tokens


def move_cif(text, shift):
    tokens = cif_tokens(text)
    edits = []
    k = 0
    while k < len(tokens):
        if tokens[k][2].lower() != "loop_":
            k += 1
            continue
        k += 1
        names = []
        while k < len(tokens) and tokens[k][2].startswith("_"):
            names.append(tokens[k][2].lower())
            k += 1
        values = []
        while k < len(tokens):
            word = tokens[k][2].lower()
            if word.startswith("_") or word == "loop_" or word.startswith("data_") or word.startswith("save_") \
                    or word == "global_" or word == "stop_":
                break
            values.append(tokens[k])
            k += 1
        axes = {name: a for a, name in enumerate(("_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z"))}
        columns = {names.index(name): a for name, a in axes.items() if name in names}
        if not columns or not names:
            continue
        for v, (start, end, word) in enumerate(values):
            a = columns.get(v % len(names))
            if a is not None:
                edits.append((start, end, moved(word, shift[a])))
    for start, end, word in sorted(edits, reverse=True):
        text = text[:start] + word + text[end:]
    return text


def move_tnv(text, shift):
    out = []
    for line in text.splitlines(keepends=True):
        words = list(re.finditer(r"\S+", line))
        if len(words) >= 6 and words[0].group().lower() == "atom":
            # From the right, so that the spans stay valid.
            for a in reversed(range(3)):
                w = words[3 + a]
                line = line[:w.start()] + moved(w.group(), shift[a]) + line[w.end():]
        out.append(line)
    return "".join(out)


def main():
    source, target = sys.argv[1], sys.argv[2]
    shift = [int(v) for v in sys.argv[3:6]]
    with open(source, encoding="latin-1", newline="") as f:
        text = f.read()
    text = move_tnv(text, shift) if source.lower().endswith(".tnv") else move_cif(text, shift)
    with open(target, "w", encoding="latin-1", newline="") as f:
        f.write(text)


if __name__ == "__main__":
    main()
