#!/usr/bin/env python3
"""cached_start_bench.py — the viewer's second start on a folder whose thumbnails are cached.

    cached_start_bench.py [--photos N] [--folder FOLDER] [--zarnell PROGRAM] [--keep]

Makes FOLDER (default $HOME/k7-work/bench-photos-N) with make_photo_folder.py: N photos of
400 x 300 (big enough to be cached), 8 distinct pictures hard-linked N times. Then starts the
real zarnell twice on it, offscreen, in a private home under $HOME/k7-work (not a temporary
folder), each time until it has used no processor for 1.5 s, and ends it with SIGTERM:

  reference  the first start, on an empty thumbnail cache: every thumbnail made from its file
             (what every start cost while the cache was not kept between runs)
  cached     the second start, on the cache the first one wrote

For each: the processor time until idle (user + system, from /proc) and the time from the
program's start to its first screen of thumbnails (the line the program prints on standard error
with K7_REPORT_FIRST_SCREEN set). Goals of the cached start: under 10 s of processor time, the
first screen under 600 ms. Not a test; run it by hand after a build."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TICK = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except (OSError, IndexError, ValueError):
        return None


def run(program, folder, env, label, timeout=1800):
    start = time.monotonic()
    process = subprocess.Popen([program, folder], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    first = {}

    def read_errors():
        for line in process.stderr:
            if b"first screen of thumbnails" in line and "at" not in first:
                first["at"] = time.monotonic() - start

    reader = threading.Thread(target=read_errors, daemon=True)
    reader.start()
    last, quiet, ticks = -1, 0, 0
    while time.monotonic() - start < timeout and process.poll() is None:
        time.sleep(0.5)
        now = cpu_ticks(process.pid)
        if now is None:
            break
        quiet = quiet + 1 if now - last <= 1 else 0
        last, ticks = now, now
        if quiet >= 3:
            break
    wall = time.monotonic() - start
    process.send_signal(signal.SIGTERM)
    try:
        code = process.wait(60)
    except subprocess.TimeoutExpired:
        process.kill()
        code = process.wait()
    reader.join(5)
    return {"label": label, "cpu": ticks / TICK, "wall": wall, "first": first.get("at"), "exit": code}


def main():
    args = sys.argv[1:]
    opts = dict(zip(args[0::2], args[1::2])) if "--keep" not in args else {}
    if "--keep" in args:
        rest = [a for a in args if a != "--keep"]
        opts = dict(zip(rest[0::2], rest[1::2]))
    count = int(opts.get("--photos", 20000))
    work = os.path.join(os.path.expanduser("~"), "k7-work")
    folder = opts.get("--folder", os.path.join(work, "bench-photos-%d" % count))
    program = os.path.abspath(opts.get("--zarnell", os.path.join(HERE, "..", "build", "mainwindow", "zarnell")))
    subprocess.run([sys.executable, os.path.join(HERE, "make_photo_folder.py"), folder, str(count), "--width",
                    "400", "--height", "300", "--variants", "8"], check=True)
    os.makedirs(work, exist_ok=True)
    home = tempfile.mkdtemp(prefix="bench-home-", dir=work)
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700)
    settings = os.path.join(home, ".config", "Brontel", "K7Tolvaro")
    os.makedirs(settings)
    with open(os.path.join(settings, "Tolvaro.ini"), "w") as f:
        # No rename monitor beside the viewer.
        f.write("[Monitor]\nMonitorAutoLoadState=2\n")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="offscreen", K7_REPORT_FIRST_SCREEN="1")
    results = [run(program, folder, env, "reference (empty cache)"), run(program, folder, env, "cached")]
    cache = os.path.join(home, ".cache", "Brontel", "ThumbnailCacheV1")
    entries = 0
    if os.path.exists(os.path.join(cache, "ThumbsCache.dat")):
        entries = os.path.getsize(os.path.join(cache, "ThumbsCache.dat")) // 206
    blob = os.path.getsize(os.path.join(cache, "ThumbsCache.thm")) if entries else 0
    print("second start on %d cached photos (%s)" % (count, folder))
    for r in results:
        first = "%.0f ms" % (r["first"] * 1000) if r["first"] is not None else "not seen"
        print("  %-24s CPU until idle %7.2f s   first screen %9s   (wall %.1f s, exit %s)" %
              (r["label"], r["cpu"], first, r["wall"], r["exit"]))
    cached = results[1]
    print("  cache: %d entries, %.1f KB of blob file per entry" % (entries, blob / 1024 / max(entries, 1)))
    print("  goals of the cached start: CPU under 10 s -> %s; first screen under 600 ms -> %s" %
          ("met" if cached["cpu"] < 10 else "NOT met",
           "met" if cached["first"] is not None and cached["first"] < 0.6 else "NOT met"))
    print("  (the issue's figures: 113 s before the cache was kept, 5.6 s for a viewer that keeps its thumbnails)")
    if "--keep" not in args:
        shutil.rmtree(home, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
