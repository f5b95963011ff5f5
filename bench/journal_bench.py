#!/usr/bin/env python3
"""dpu-journal at the scale of a school's server, side by side in one run.

Makes its logs in a scratch folder (never committed), then runs every mode of
dpu-journal on a log of --records records (1.1 M: about 100 MB), the
reference scripts beside it (journal_reference_csv.py, ..._summary.py) and
`cat`, a details log of --details-mb MB, a log of ever new names, a class of
--machines x --pupils results files with their details, and a /proc file that
streams without end. Prints each run's time and peak memory (the child's
maximum resident set, from /usr/bin/time) and the ratios. Figures only: nothing here
is asserted, so the short run (--quick) is a smoke test."""
import argparse
import json
import os
import pwd
import random
import shutil
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PARTS = ("log", "details", "distinct", "class", "teacher", "pagemap")
KINDS = ("теорія", "розбирання", "збирання")
SURNAMES = ("Коваль", "Петренко", "Шевчук", "Бондар", "Ткаченко", "Мельник", "Кравець", "Олійник",
            "Лисенко", "Руденко", "Савченко", "Гончар", "Марченко", "Поліщук", "Ярошенко")
NAMES = ("Олена", "Андрій", "Ірина", "Богдан", "Марія", "Тарас", "Юлія", "Сергій", "Оксана", "Дмитро")


def field(text, size):
    raw = text.encode("cp1251")[:size]
    return bytes([len(raw)]) + raw + b"\0" * (size - len(raw))


def record(name, group, date, kind, score):
    return field(name, 50) + field(group, 10) + field(date, 10) + field(kind, 20) + bytes([score])


def pupils(count, seed=1):
    rnd = random.Random(seed)
    out = []
    for i in range(count):
        out.append((f"{rnd.choice(SURNAMES)} {rnd.choice(NAMES)} {i}", f"Б-{10 + i % 30}"))
    return out


def write_log(path, records, pupil_list, seed=2):
    """records of the given pupils, dates over two school years."""
    rnd = random.Random(seed)
    # A pool of whole records, repeated with another score: fast to make.
    dates = [f"{d:02d}.{m:02d}.{y}" for y in (2025, 2026) for m in range(1, 13) for d in range(1, 29)]
    pool = [record(n, g, rnd.choice(dates), rnd.choice(KINDS), 0)[:-1] for n, g in pupil_list]
    with open(path, "wb") as f:
        chunk = []
        for i in range(records):
            chunk.append(pool[i % len(pool)] + bytes([rnd.randrange(13)]))
            if len(chunk) == 10000:
                f.write(b"".join(chunk))
                chunk.clear()
        f.write(b"".join(chunk))


def distinct_log(path, records):
    """every record a trainee of their own: what one pupil can write into
    their own class file."""
    with open(path, "wb") as f:
        chunk = []
        for i in range(records):
            chunk.append(record(f"Учень {i:08d}", f"Г-{i % 997}", "15.12.2026", KINDS[i % 3], i % 13))
            if len(chunk) == 10000:
                f.write(b"".join(chunk))
                chunk.clear()
        f.write(b"".join(chunk))


def details_line(rnd, name, group, date, question_count=12):
    theory = rnd.random() < 0.6
    start = f"2026-12-15T09:{rnd.randrange(60):02d}:00+02:00"
    base = {"name": name, "group": group, "date": date, "ended": "завершено", "recorded": True,
            "start": start, "end": start, "seconds": rnd.randrange(60, 900), "host": "pc-01", "user": "учень"}
    if theory:
        score = rnd.randrange(13)
        base.update(kind="теорія", records=[{"kind": "теорія", "date": date, "score": score}], timed_out=False,
                    questions=[{"text": f"Питання {rnd.randrange(400)}: яке призначення цієї частини автомата?",
                                "asked": True, "answered": True, "answer": 1 + rnd.randrange(3),
                                "answer_text": "Відповідь, яку вибрав учень, з поясненням",
                                "right": rnd.random() < 0.7, "put_off": 0} for _ in range(question_count)])
    else:
        base.update(kind="практичний",
                    records=[{"kind": "розбирання", "date": date, "score": rnd.randrange(13)},
                             {"kind": "збирання", "date": date, "score": rnd.randrange(13)}],
                    phases=[{"phase": p, "seconds": rnd.randrange(30, 300),
                             "stages": [{"stage": s, "misses": rnd.randrange(3)} for s in range(1, 9)],
                             "safety_used": True, "safety_done": True} for p in ("розбирання", "збирання")])
    return (json.dumps(base, ensure_ascii=False, separators=(",", ":")) + "\n").encode("utf-8")


def write_details(path, megabytes, pupil_list, log_path, seed=3):
    """details lines to about `megabytes` (never beyond: 1024 MB is the
    largest details file the program reads), and beside them the log with the
    records of every finished attempt, as the program writes both."""
    rnd = random.Random(seed)
    # A pool of lines repeated: fast to make, and still one line per attempt.
    pool = []
    for n, g in pupil_list[:2000]:
        line = details_line(rnd, n, g, "15.12.2026")
        refs = json.loads(line)["records"]
        pool.append((line, b"".join(record(n, g, r["date"], r["kind"], r["score"]) for r in refs)))
    target = megabytes * 1024 * 1024
    written = 0
    with open(path, "wb") as f, open(log_path, "wb") as log:
        i = 0
        while True:
            line, records = pool[i % len(pool)]
            if written + len(line) > target:
                break
            f.write(line)
            log.write(records)
            written += len(line)
            i += 1


def run(argv):
    """(seconds, peak MB, exit code, CPU seconds) of one child. The peak comes from
    /usr/bin/time, a small program: wait4 on a child forked from this script
    would count the script's own memory, inherited until the exec."""
    report = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"journal-bench-{os.getpid()}.time")
    started = time.perf_counter()
    with open(os.devnull, "wb") as null:
        code = subprocess.call(["/usr/bin/time", "-q", "-f", "%U %S %M %x", "-o", report] + argv, stdout=null,
                               stderr=null)
    seconds = time.perf_counter() - started
    with open(report) as f:
        words = f.read().split()
    os.remove(report)
    cpu = float(words[-4]) + float(words[-3])
    peak_kb, exit_code = int(words[-2]), int(words[-1])
    return seconds, peak_kb / 1024.0, exit_code if code == exit_code else code, cpu


def show(label, figures, note=""):
    seconds, peak, code, cpu = figures
    print(f"| {label} | {seconds:.2f} s | {cpu:.2f} s | {peak:.0f} MB | {code} | {note} |", flush=True)


def log_figures(a, tool, school):
    log_dir = os.path.join(a.work, "log")
    os.makedirs(log_dir)
    log = os.path.join(log_dir, "log.bn")
    write_log(log, a.records, school)
    size_mb = os.path.getsize(log) / 1e6

    print(f"\n{a.records} records, {size_mb:.0f} MB, no details file:\n")
    print("| run | time | CPU time | peak memory | exit | |")
    print("|---|---|---|---|---|---|")
    py = sys.executable
    cat = run(["cat", log])
    show("`cat` of the file", cat)
    modes = [("table (no option)", []), ("`--csv`", ["--csv"]), ("`--json`", ["--json"]),
             ("`--summary`", ["--summary"]), ("`--summary --csv`", ["--summary", "--csv"]),
             ("`--html -`", ["--html", "-"]), ("`--questions`", ["--questions"]), ("`--times`", ["--times"]),
             ("table `--trainee Коваль`", ["--trainee", "Коваль"])]
    figures = {}
    for label, options in modes:
        figures[label] = run([tool] + options + [log])
        show(label, figures[label])
    ref_csv = run([py, os.path.join(HERE, "journal_reference_csv.py"), log])
    show("Python script, CSV (reference)", ref_csv)
    ref_sum = run([py, os.path.join(HERE, "journal_reference_summary.py"), log])
    show("Python script, summary (reference)", ref_sum)
    csv, summary = figures['`--csv`'], figures['`--summary`']
    print(f"\nratio, script / dpu-journal, time (CPU time): CSV {ref_csv[0] / csv[0]:.1f}x "
          f"({ref_csv[3] / max(csv[3], 1e-3):.1f}x), summary {ref_sum[0] / summary[0]:.1f}x "
          f"({ref_sum[3] / max(summary[3], 1e-3):.1f}x); dpu-journal --csv / cat {csv[0] / max(cat[0], 1e-3):.0f}x; "
          f"load average {os.getloadavg()[0]:.1f}")


def details_figures(a, tool, school):
    print(f"\nA details file of {a.details_mb} MB beside the log of its attempts' records:\n")
    print("| run | time | CPU time | peak memory | exit | |")
    print("|---|---|---|---|---|---|")
    det_dir = os.path.join(a.work, "details")
    os.makedirs(det_dir)
    det_log = os.path.join(det_dir, "log.bn")
    write_details(os.path.join(det_dir, "log.details"), a.details_mb, school, det_log)
    for label, options in [("`--questions`", ["--questions"]), ("`--times`", ["--times"]),
                           ("`--html -`", ["--html", "-"]), ("table (no option)", [])]:
        show(label, run([tool] + options + [det_log]))
    print(f"\nload average {os.getloadavg()[0]:.1f}")


def distinct_figures(a, tool):
    print(f"\n{a.distinct} records of as many different names:\n")
    print("| run | time | CPU time | peak memory | exit | |")
    print("|---|---|---|---|---|---|")
    many = os.path.join(a.work, "many.bn")
    distinct_log(many, a.distinct)
    for label, options in [("`--summary`", ["--summary"]), ("`--html -`", ["--html", "-"]),
                           ("table (no option)", [])]:
        show(label, run([tool] + options + [many]))
    os.remove(many)


def median_run(argv, times):
    """The run of median wall time of several: a run of a fraction of a
    second is at the mercy of one stray process."""
    runs = sorted((run(argv) for _ in range(times)), key=lambda r: r[0])
    return runs[len(runs) // 2]


def class_accounts(count):
    """Accounts of this machine to name the trainees' folders after: a class
    is read only from folders their own account owns (dpu-class-setup makes
    them so). Run as root, up to `count` of them, the folders given to them;
    else this user alone."""
    if os.geteuid() != 0:
        return [pwd.getpwuid(os.geteuid())]
    return sorted(pwd.getpwall(), key=lambda p: p.pw_uid)[:count]


def class_figures(a, tool, school):
    files = a.machines * a.pupils
    accounts = class_accounts(a.pupils)
    hosts = -(-files // len(accounts))
    print(f"\nA class of {files} files ({a.machines} machines x {a.pupils} pupils, 4 records and their "
          f"details each; as results/<account>/<machine>.bn, {len(accounts)} accounts of this machine with "
          f"up to {hosts} files each), against one file of the same records and details (median of {a.repeat} "
          "runs each):\n")
    print("| run | time | CPU time | peak memory | exit | |")
    print("|---|---|---|---|---|---|")
    cls = os.path.join(a.work, "class")
    one_dir = os.path.join(a.work, "one")
    os.makedirs(one_dir)
    rnd = random.Random(5)
    with open(os.path.join(one_dir, "log.bn"), "wb") as one, \
            open(os.path.join(one_dir, "log.details"), "wb") as one_details:
        for i in range(files):
            account = accounts[i % len(accounts)]
            folder = os.path.join(cls, "results", account.pw_name)
            if not os.path.isdir(folder):
                os.makedirs(folder)
                os.chmod(folder, 0o700)
            name, group = school[i % len(school)]
            records = b"".join(record(name, group, "15.12.2026", KINDS[k % 3], rnd.randrange(13))
                               for k in range(4))
            lines = b"".join(details_line(rnd, name, group, "15.12.2026", 3) for _ in range(2))
            host = f"pc-{i // len(accounts):03d}"
            for target, data in ((os.path.join(folder, host + ".bn"), records),
                                 (os.path.join(folder, host + ".details"), lines)):
                with open(target, "wb") as f:
                    f.write(data)
                if os.geteuid() == 0:
                    os.chown(target, account.pw_uid, account.pw_gid)
            one.write(records)
            one_details.write(lines)
    if os.geteuid() == 0:
        for account in accounts:
            os.chown(os.path.join(cls, "results", account.pw_name), account.pw_uid, account.pw_gid)
    for label, options in [("table", []), ("`--summary`", ["--summary"])]:
        c = median_run([tool] + options + ["--class", cls], a.repeat)
        o = median_run([tool] + options + [os.path.join(one_dir, "log.bn")], a.repeat)
        show(f"`--class` {label}", c)
        show(f"one file, {label}", o, f"class / one file: {c[0] / max(o[0], 1e-3):.1f}x "
             f"(CPU {c[3] / max(o[3], 1e-3):.1f}x)")
    print(f"\nload average {os.getloadavg()[0]:.1f}")


def teacher_figures(a, tool, school):
    """dpu-teacher's start and a filter keystroke (bench/teacher_journal.cpp,
    its own log of 100,000 records) beside dpu-journal on a log of as many."""
    records = 100_000 if not a.quick else 20_000
    print(f"\nThe teacher's window over {records} records, beside dpu-journal on a log of as many:\n")
    print("| run | time | CPU time | peak memory | exit | |")
    print("|---|---|---|---|---|---|")
    folder = os.path.join(a.work, "teacher")
    os.makedirs(folder)
    log = os.path.join(folder, "log.bn")
    write_log(log, records, school)
    for label, options in [("dpu-journal, table", []), ("dpu-journal `--summary`", ["--summary"])]:
        show(label, run([tool] + options + [log]))
    bench = os.path.join(a.build, "bench", "teacher_bench")
    if not os.access(bench, os.X_OK):
        print(f"\n(no {bench}: dpu-teacher's figures left out)")
        return
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([bench, "--benchmark_format=json"], env=env, capture_output=True, text=True)
    if out.returncode != 0:
        print(f"\n(teacher_bench failed: {out.stderr.strip()[-300:]})")
        return
    print("\n| dpu-teacher (teacher_bench) | time |")
    print("|---|---|")
    for b in json.loads(out.stdout)["benchmarks"]:
        unit = b.get("time_unit", "ns")
        print(f"| {b['name']} | {b['real_time']:.1f} {unit} |")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--work", default="/tmp/dpu-journal-bench")
    ap.add_argument("--records", type=int, default=1_100_000)
    ap.add_argument("--distinct", type=int, default=1_100_000)
    ap.add_argument("--details-mb", type=int, default=1024)
    ap.add_argument("--machines", type=int, default=30)
    ap.add_argument("--pupils", type=int, default=100)
    ap.add_argument("--quick", action="store_true", help="small sizes: a smoke run")
    ap.add_argument("--keep", action="store_true", help="keep the scratch folder")
    ap.add_argument("--repeat", type=int, default=5, help="runs of each class figure, the median shown")
    ap.add_argument("--parts", default=",".join(PARTS),
                    help=f"which runs, comma-separated, of: {', '.join(PARTS)} (all by default)")
    a = ap.parse_args()
    parts = set(a.parts.split(","))
    if not parts <= set(PARTS):
        ap.error(f"--parts: unknown {', '.join(sorted(parts - set(PARTS)))}")
    if a.quick:
        a.records, a.distinct, a.details_mb, a.machines, a.pupils = 20000, 20000, 2, 3, 5
    tool = os.path.join(a.build, "run", "dpu-journal")
    if not os.access(tool, os.X_OK):
        sys.exit(f"no {tool}: build first")
    env_locale = {"LC_ALL": "C.UTF-8"}
    os.environ.update(env_locale)
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)

    print(f"Making the logs in {a.work} ...", flush=True)
    school = pupils(3000)
    if "log" in parts:
        log_figures(a, tool, school)
    if "details" in parts:
        details_figures(a, tool, school)
    if "distinct" in parts:
        distinct_figures(a, tool)
    if "class" in parts:
        class_figures(a, tool, school)
    if "teacher" in parts:
        teacher_figures(a, tool, school)
    if "pagemap" in parts:
        print("\nA file that streams past its stated size:\n")
        print("| run | time | CPU time | peak memory | exit | |")
        print("|---|---|---|---|---|---|")
        show("`dpu-journal /proc/self/pagemap`", run([tool, "/proc/self/pagemap"]))

    if not a.keep:
        shutil.rmtree(a.work, ignore_errors=True)


main()
