#!/usr/bin/env python3
"""Writes a Unix board's files for the speed of the word reading with stable names.

    python3 bench/unix_board_workload.py DIR [AREAS]      (default 100,000 areas)

LF files as a Unix Squish and Maximus keep them: kaldra.ctl with Unix_Board Yes, an ACS key and a
few Area_Division rules; division.lst; squish.cfg with AREAS EchoArea lines, no %& or %* markers,
as a tosser and its areafix leave it; fidonet.na, an echolist of 2,000 lines; and a previous
MSGAREA.PRO that names most of the tags (every twentieth tag is new, and some old ones are
gone), as the run before left it. Then time it:

    python3 ../shared/bench/ratio.py --bin build/rel/src/kaldra --data DIR --args "--unix -D -F"
    /usr/bin/time -f %M build/rel/src/kaldra --unix -D -F     (in a copy of DIR)
"""
import os
import sys

GROUPS = [("Ecos", "Normal", "r34.*"), ("Fido", "Normal", "fido.*"), ("Zona", "Worthy", "z2.*"),
          ("Locales", "Worthy", "-$gL")]


def tag_of(i):
    prefix = ("r34", "fido", "z2", "local", "otra")[i % 5]
    return "%s.area%06d" % (prefix, i)


def division_of(tag, i):
    if tag.startswith("local"):
        return "Locales" if i % 2 else ""
    for name, _, pattern in GROUPS[:3]:
        if tag.startswith(pattern[:-1]):
            return name
    return ""


def main():
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        sys.exit(__doc__)  # a folder is needed, never an option taken for one
    folder = sys.argv[1]
    areas = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    os.makedirs(folder, exist_ok=True)

    def write(name, lines):
        with open(os.path.join(folder, name), "w", newline="\n") as out:
            out.write("".join(line + "\n" for line in lines))

    write("kaldra.ctl", ["Unix_Board Yes", "Address 2:341/27", "BBS_Name Nodo Boreal",
                         "SQ_Path squish.cfg", "Fido_Path fidonet.na", "O_Enter 1", "O_Upload 2",
                         "O_Reply 0", "Style Squish Echo", "Blq_ID []", "Renum Days 90",
                         "ACS Limited"] +
          ["Area_Division %s %s" % (name, pattern) for name, _, pattern in GROUPS])
    write("division.lst", ["MsgDivisionBegin %s %s . Division %s" % (name, level, name)
                           for name, level, _ in GROUPS])
    config = ["Address 2:341/27", "NetArea NETMAIL /var/spool/ftn/netmail -p2:341/27"]
    for i in range(areas):
        tag = tag_of(i)
        group = " -$gL" if tag.startswith("local") and i % 2 else ""
        config.append("EchoArea %s /var/spool/ftn/echo/%s -$ -$m%d%s -p2:341/27 2:341/1" %
                      (tag, tag, 100 + i % 400, group))
    write("squish.cfg", config)
    write("fidonet.na", ["%-24s Descripcion del area %d" % (tag_of(i * 37 % areas), i)
                         for i in range(2000)])

    # The area file before: most tags, each division numbered in configuration order, and a few
    # tags that are gone since.
    numbers = {}
    blocks = {}
    for i in range(areas + areas // 50):
        if i < areas and i % 20 == 7:
            continue  # new since the run before
        tag = tag_of(i) if i < areas else "gone.area%06d" % i
        division = division_of(tag, i)
        numbers[division] = numbers.get(division, 0) + 1
        blocks.setdefault(division, []).append(
            ["MsgArea %06d" % numbers[division], "Tag " + tag, "Desc " + tag, "ACS Normal",
             "Path /var/spool/ftn/echo/" + tag, "Style Squish Echo", "End MsgArea"])
    previous = ["MsgArea NETMAIL", "ACS     Limited", "Path   /var/spool/ftn/netmail",
                "Tag     NetMail", "End MsgArea"]
    for block in blocks.get("", []):
        previous += block
    for name, level, _ in GROUPS:
        previous.append("MsgDivisionBegin %s %s . Division %s" % (name, level, name))
        for block in blocks.get(name, []):
            previous += block
        previous.append("MsgDivisionEnd")
    write("MSGAREA.PRO", previous)


if __name__ == "__main__":
    main()
