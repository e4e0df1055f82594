#!/usr/bin/env python3
"""Times whole processes side by side. In every repetition each command of a
task runs once, in an order that turns from repetition to repetition, so a
slow spell of the machine hits all of them alike; the first round only warms
the caches. The figure is the median wall time.

    side_by_side.py RUNS < tasks.json

tasks.json: [{"name": "...", "commands": {"pelk": [argv...], "ImageMagick": [argv...], ...}}, ...]
The first command of a task is the one the others are compared with. Every
command writes out.ppm in the current folder, removed after each run. Prints
a Markdown table with a column for every command name of any task."""
import json, os, statistics, subprocess, sys, time

runs = int(sys.argv[1])
tasks = json.load(sys.stdin)
peers = list(dict.fromkeys(k for task in tasks for k in task["commands"]))
print("| Input | " + " | ".join(peers) + " | fastest peer |")
print("|---|" + "---:|" * len(peers) + "---|")
for task in tasks:
    commands = task["commands"]
    order = list(commands)
    times = {k: [] for k in order}
    for rep in range(runs + 1):
        turn = rep % len(order)
        for k in order[turn:] + order[:turn]:
            start = time.perf_counter()
            subprocess.run(commands[k], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if rep:
                times[k].append((time.perf_counter() - start) * 1000)
            if os.path.exists("out.ppm"):
                os.remove("out.ppm")
    median = {k: statistics.median(v) for k, v in times.items()}
    first = order[0]
    cells = ["%.1f ms" % median[first]]
    cells += ["%.1f (%.2fx)" % (median[k], median[k] / median[first]) if k in median else "-" for k in peers[1:]]
    fastest = min((median[k], k) for k in order[1:])
    print("| %s | %s | %s: %s %.2fx faster |" % (task["name"], " | ".join(cells), fastest[1], first,
                                                  fastest[0] / median[first]))
