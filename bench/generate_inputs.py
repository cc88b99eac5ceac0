#!/usr/bin/env python3
"""Writes a large, realistic set of kaldra inputs: KALDRA.CTL, DIVISION.LST and SQUISH.CFG.

Usage: generate_inputs.py DIRECTORY [AREAS] [DIVISIONS]

The Squish configuration holds AREAS EchoArea lines (100,000 by default) spread over
DIVISIONS division markers (50 by default), with level markers, NetArea lines, comments and
the other Squish keywords a real configuration has, at the widths real ones use. The output
is the same for the same arguments.
"""

import os
import random
import sys

LEVELS = ["Transient", "Demoted", "Limited", "Normal", "Worthy", "Privil", "Favored",
          "Extra", "Clerk", "AsstSysop", "Sysop", "Hidden"]
WORDS = ["GENERAL", "CHAT", "SYSOP", "LINUX", "UNIX", "FIDO", "NEWS", "TEST", "HAM",
         "RADIO", "PROG", "BBS", "DOS", "OS2", "HUMOR", "CINE", "MUSICA", "DEPORTE",
         "AYUDA", "NODOS", "ECO", "LOCAL", "REGION", "NET", "INFO", "TECNICO", "JUEGOS"]
NETS = ["R34", "R50", "FIDO", "ES", "SUR", "NORTE", "ADM", "ZONA2"]


def tag(rng, index):
    parts = [rng.choice(NETS)] + [rng.choice(WORDS) for _ in range(rng.randint(1, 3))]
    return ".".join(parts) + str(index)


def addresses(rng, count):
    return " ".join("2:%d/%d" % (rng.randint(340, 345), rng.randint(1, 999))
                    + (".%d" % rng.randint(1, 50) if rng.random() < 0.2 else "")
                    for _ in range(count))


def echo_area(rng, index):
    name = tag(rng, index)
    path = "D:\\MSG\\ECO\\" + name.replace(".", "")[:8] + str(index % 1000)
    options = []
    roll = rng.random()
    if roll < 0.45:
        options.append("-$m%d" % rng.choice([100, 200, 500, 1000, 2000]))
    elif roll < 0.75:
        options.append("-$d%d" % rng.choice([7, 30, 60, 90, 120]))
    if rng.random() < 0.3:
        options.append("-p2:341/%d" % rng.randint(1, 99))
    if rng.random() < 0.2:
        options.append("-0")
    keyword = "EchoArea" if rng.random() < 0.9 else "ECHOAREA"
    return "%s  %s  %s  %s %s" % (keyword, name, path, " ".join(options),
                                  addresses(rng, rng.randint(1, 6)))


def main():
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        sys.exit(__doc__)
    directory = sys.argv[1]
    areas = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    divisions = int(sys.argv[3]) if len(sys.argv) > 3 else 50
    rng = random.Random(1995)
    os.makedirs(directory, exist_ok=True)

    def write(name, lines):
        with open(os.path.join(directory, name), "wb") as out:
            out.write("".join(line + "\r\n" for line in lines).encode("cp850"))

    write("KALDRA.CTL", ["Address 2:341/5", "BBS_Name Nodo de Pruebas de Rendimiento",
                         "O_Enter 1", "O_Upload 2", "O_Reply 0",
                         "Style Squish Echo", "Renum Days 60", "Blq_ID []"])
    write("DIVISION.LST", ["MsgDivisionBegin grupo%d %s Division de pruebas numero %d"
                           % (k, LEVELS[k % 8 + 2], k) for k in range(1, divisions + 1)])

    lines = ["; Squish configuration, generated for kaldra's benchmark",
             ";", "Origin 2:341/5", "Address 2:341/5", "Log D:\\SQUISH\\SQUISH.LOG",
             "NetArea   NETMAIL  D:\\MSG\\NET\\",
             "BadArea   BAD_MSGS  D:\\MSG\\BAD",
             "DupeArea  DUPES  D:\\MSG\\DUPES"]
    per_division = max(1, areas // divisions)
    for index in range(1, areas + 1):
        if (index - 1) % per_division == 0 and (index - 1) // per_division < divisions:
            lines += ["", "; ---- division %d ----" % ((index - 1) // per_division + 1), "%&"]
        roll = rng.random()
        if roll < 0.05:
            lines.append("%%* %d" % rng.randint(1, 4))
        elif roll < 0.08:
            lines.append("; " + tag(rng, index).lower() + " dada de baja")
        elif roll < 0.0805:
            lines.append("NetArea   NETMAIL%d  D:\\MSG\\NET%d\\" % (index % 10, index % 10))
        lines.append(echo_area(rng, index))
    write("SQUISH.CFG", lines)


if __name__ == "__main__":
    main()
