#!/usr/bin/env python3
"""The yardstick for dpu-journal --csv: a straightforward script doing the same
conversion (95-byte records, Windows-1251 fields, CSV with BOM and CRLF, the
formula guard, damaged records skipped). Not part of the program."""
import csv
import io
import sys

FIELDS = ((0, 50), (51, 10), (62, 10), (73, 20))
LEVELS = ((0, 3, "Низький"), (4, 6, "Середній"), (7, 9, "Достатній"), (10, 12, "Високий"))


def level(score):
    for low, high, name in LEVELS:
        if low <= score <= high:
            return name
    return ""


def cell(text):
    if text and text[0] in "=+-@\t\r":
        return "'" + text
    return text


def main():
    out = io.TextIOWrapper(sys.stdout.buffer, encoding="utf-8", newline="")
    out.write("\ufeff")
    writer = csv.writer(out, lineterminator="\r\n")
    writer.writerow(["Ім'я", "Група", "Дата", "Вид контролю", "Бал", "Рівень"])
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            while True:
                record = f.read(95)
                if len(record) < 95:
                    break
                if any(record[at] > size for at, size in FIELDS) or not any(record):
                    continue
                texts = [record[at + 1:at + 1 + record[at]].decode("cp1251", "replace") for at, _ in FIELDS]
                score = record[94]
                writer.writerow([cell(t) for t in texts] + [score, level(score)])
    out.flush()


main()
