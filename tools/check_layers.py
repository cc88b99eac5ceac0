#!/usr/bin/env python3
"""Checks the include arrows of src/ against the layers of ARCHITECTURE.md.

Every folder of src/ is a layer; a file may include headers of its own folder and of the
folders listed for it below. The files at the top of src/ (the driver) may include anything.
Prints every arrow that breaks the rule, every include cycle and every row of the layer table
of ARCHITECTURE.md that says otherwise, and exits with 1 when there is any.

Also holds the syntax of MSGAREA.PRO to src/maximus/: a string literal elsewhere that is a key
of the area file ("Tag ", "MSGAREA", "End MsgArea", "Renum Max ", ...) is a problem too, unless
KEPT_OUTSIDE names it for its file.
"""
import os
import re
import sys

# Bottom to top: what each folder may include besides itself.
ALLOWED = {
    "base": set(),
    "platform": {"base"},
    "textio": {"base", "platform"},
    "console": {"base", "platform", "textio"},
    "settings": {"base", "platform", "textio", "console"},
    "squish": {"base", "platform", "textio", "console", "settings"},
    "maximus": {"base", "platform", "textio", "console", "settings", "squish"},
    "areafile": {"base", "platform", "textio", "console", "settings", "squish", "maximus"},
    "descriptions": {"base", "platform", "textio", "console", "settings", "squish", "maximus",
                     "areafile"},
    "check": {"base", "platform", "textio", "console", "settings", "squish", "maximus",
              "areafile", "descriptions"},
}
# The keys of Maximus' area file, as the first word of its lines.
AREA_FILE_KEYS = ["MsgArea", "End", "Tag", "Desc", "Description", "Path", "ACS", "Override",
                  "Style", "Renum", "Origin", "MenuName", "Barricade", "AttachPath", "App",
                  "Application", "MsgDivisionBegin", "MsgDivisionEnd"]
# A literal that is a key alone, as written or in capitals, with blanks after it or none
# ("Tag ", "MSGAREA").
KEY_ALONE = re.compile(r"(?:%s)[ \t]*" % "|".join(AREA_FILE_KEYS + [k.upper() for k in AREA_FILE_KEYS]))
# A literal that starts a line as the area file writes it: a key, blanks and a word in
# capitals or digits ("Renum Max ", "Override MESSAGE Msg_Enter ", "Tag     NetMail").
KEY_AND_WORD = re.compile(r"(?:%s) +[A-Z0-9*]" % "|".join(AREA_FILE_KEYS))
# The literals of the area file's syntax that stay outside src/maximus/, by file, and why.
KEPT_OUTSIDE = {
    ("settings/control_file.h", "ACS"): "a key of KALDRA.CTL",
    ("settings/control_file.h", "Style"): "a key of KALDRA.CTL",
    ("settings/control_file.h", "Renum"): "a key of KALDRA.CTL",
    ("settings/division_list.cpp", "MSGDIVISIONBEGIN"): "the keyword of DIVISION.LST",
    ("check/division_list_check.cpp", "MSGDIVISIONBEGIN"): "the keyword of DIVISION.LST",
    ("check/squish_config_check.cpp", "MsgDivisionEnd"): "a finding's words name the line",
}
# The entries of KEPT_OUTSIDE met in the files: one never met is out of date.
KEPT_SEEN = set()
# Comments, character literals, and string literals with what they hold.
LITERAL = re.compile(r"//[^\n]*|/\*.*?\*/|" + r"'(?:[^'\\\n]|\\.)*'|" + r'"((?:[^"\\\n]|\\.)*)"',
                     re.S)


def area_file_literals(path, text):
    """The string literals of a file outside src/maximus/ that belong to the area file's syntax."""
    problems = []
    for match in LITERAL.finditer(text):
        literal = match.group(1)
        if literal is None:
            continue  # a comment or a character
        if not (KEY_ALONE.fullmatch(literal) or KEY_AND_WORD.match(literal)):
            continue
        if (path.replace(os.sep, "/"), literal) in KEPT_OUTSIDE:
            KEPT_SEEN.add((path.replace(os.sep, "/"), literal))
            continue
        line = text.count("\n", 0, match.start()) + 1
        problems.append(f"{path}:{line}: \"{literal}\" is of MSGAREA.PRO's syntax, which lives "
                        f"in src/maximus/")
    return problems


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# A row of the layer table of ARCHITECTURE.md: "| 5 | `src/settings/` | ... | layers 1 to 4 |".
TABLE_ROW = re.compile(r"^\| (\d+) \| `src/([a-z]+)/` \|.*\| ([^|]+) \|$", re.M)


def table_problems(architecture):
    """Where the layer table of ARCHITECTURE.md says other than ALLOWED."""
    with open(architecture, encoding="utf-8") as f:
        rows = TABLE_ROW.findall(f.read())
    order = list(ALLOWED)
    problems = []
    if [folder for _, folder, _ in rows] != order:
        problems.append(f"ARCHITECTURE.md: the layer table lists {[r[1] for r in rows]}, "
                        f"the layers here are {order}")
        return problems
    for number, folder, may in rows:
        may = may.strip()
        ranged = re.fullmatch(r"layers 1 to (\d+)", may)
        if ranged:
            said = set(order[:int(ranged.group(1))])
        elif may == "nothing":
            said = set()
        else:
            said = {name.strip() for name in may.split(",")}
        if int(number) != order.index(folder) + 1 or said != ALLOWED[folder]:
            problems.append(f"ARCHITECTURE.md: layer {number}, src/{folder}/, may include "
                            f"{may!r}; here {sorted(ALLOWED[folder])}")
    return problems


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    root = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else root)
    graph = {}
    problems = []
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(folder, name), root)
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                text = f.read()
            includes = INCLUDE.findall(text)
            graph[path] = includes
            layer = path.split(os.sep)[0] if os.sep in path else None
            if layer != "maximus":
                problems += area_file_literals(path, text)
            for included in includes:
                if not os.path.exists(os.path.join(root, included)):
                    continue  # a header of the tests or of the system
                target = included.split("/")[0] if "/" in included else None
                if layer is None or target == layer:
                    continue
                if layer not in ALLOWED:
                    problems.append(f"{path}: the folder {layer}/ has no place among the layers")
                elif target is None or target not in ALLOWED[layer]:
                    problems.append(f"{path} -> {included}: {layer}/ may not include "
                                    f"{(target + '/') if target else 'the driver'}")
    # Cycles among the headers, followed through the files that include them.
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in graph.get(node, []):
            if nxt not in graph:
                continue
            if state.get(nxt) == "open":
                cycle = stack[stack.index(nxt):] + [nxt]
                problems.append("include cycle: " + " -> ".join(cycle))
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node)
    problems += table_problems(os.path.join(root, "..", "ARCHITECTURE.md"))
    for path, literal in sorted(set(KEPT_OUTSIDE) - KEPT_SEEN):
        problems.append(f"tools/check_layers.py: \"{literal}\" is no longer in {path}: take it "
                        f"out of KEPT_OUTSIDE")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"include layers: {len(graph)} files, every arrow points down, no cycle, the area "
          f"file's syntax in src/maximus/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
