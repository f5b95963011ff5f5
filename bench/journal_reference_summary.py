#!/usr/bin/env python3
"""The yardstick for dpu-journal --summary: a straightforward script that keeps
the latest, best and count of each kind per trainee (by date, then file
order) and prints one line per trainee. Not part of the program."""
import sys

FIELDS = ((0, 50), (51, 10), (62, 10), (73, 20))
KINDS = ("теорія", "розбирання", "збирання")


def day(text):
    parts = text.strip().split(".")
    if len(parts) == 3 and all(p.isdigit() for p in parts):
        return (int(parts[2]), int(parts[1]), int(parts[0]))
    return None


def main():
    rows = {}
    sequence = 0
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            while True:
                record = f.read(95)
                if len(record) < 95:
                    break
                if any(record[at] > size for at, size in FIELDS) or not any(record):
                    continue
                name, group, date, kind = (record[at + 1:at + 1 + record[at]].decode("cp1251", "replace")
                                           for at, _ in FIELDS)
                if kind.strip() not in KINDS:
                    continue
                score = record[94]
                key = (" ".join(group.split()).casefold(), " ".join(name.split()).casefold())
                row = rows.setdefault(key, {"name": name, "group": group, "kinds": {}})
                order = (day(date) is not None, day(date) or (0, 0, 0), sequence)
                sequence += 1
                k = row["kinds"].get(kind.strip())
                if k is None:
                    row["kinds"][kind.strip()] = [order, score, date, score, 1]
                else:
                    k[3] = max(k[3], score)
                    k[4] += 1
                    if order > k[0]:
                        k[0], k[1], k[2] = order, score, date
    out = sys.stdout
    for key in sorted(rows):
        row = rows[key]
        cells = [row["group"], row["name"]]
        for kind in KINDS:
            k = row["kinds"].get(kind)
            cells.append("—" if k is None else f"{k[1]} (найкращий {k[3]}, спроб {k[4]})")
        out.write("  ".join(cells) + "\n")


main()
