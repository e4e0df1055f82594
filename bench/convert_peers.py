#!/usr/bin/python3
"""Whole-process conversions to PPM: pelk convert against ImageMagick's
convert, GraphicsMagick, a netpbm reader and Pillow. In each repetition every
command of a task runs once, in an order that turns from repetition to
repetition, so that a slow spell of the machine hits all of them alike; the
first round only warms the caches. Prints a Markdown table of the median wall
times, each peer's also relative to pelk.
   convert_peers.py PELK RUNS [--peers=im,gm,netpbm,pillow,vips] FILE:NETPBM_READER...
(run in the files' folder; the peers default to all but vips, and a task
without netpbm gives just FILE)"""
import os, statistics, subprocess, sys, time

pelk, runs, args = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
peers = ["im", "gm", "netpbm", "pillow"]
if args and args[0].startswith("--peers="):
    peers = args.pop(0)[len("--peers="):].split(",")
tasks = [(t.split(":") + [""])[:2] for t in args]
labels = {"im": "ImageMagick", "gm": "GraphicsMagick", "netpbm": "netpbm", "pillow": "Pillow", "vips": "vips"}
# ImageMagick itself, not a wrapper that may come first on the path.
im = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"
with open("pil.py", "w") as f:
    f.write("import sys\nfrom PIL import Image\nImage.open(sys.argv[1]).convert('RGB').save(sys.argv[2])\n")
print("| %-14s | %8s | " % ("input", "pelk") + " | ".join("%12s" % labels[p] for p in peers) + " | fastest peer |")
print("|---|---:|" + "---:|" * len(peers) + "---|")
for name, netpbm in tasks:
    every = {
        "pelk": [pelk, "convert", name, "out.ppm"],
        "im": [im, name, "out.ppm"],
        "gm": ["gm", "convert", name, "out.ppm"],
        "netpbm": ["sh", "-c", netpbm + " " + name + " > out.ppm"],
        "pillow": ["/usr/bin/python3", "pil.py", name, "out.ppm"],
        "vips": ["vips", "copy", name, "out.ppm"],
    }
    commands = {k: every[k] for k in ["pelk"] + peers}
    times = {k: [] for k in commands}
    order = list(commands)
    for rep in range(runs + 1):
        for k in order[rep % len(order):] + order[:rep % len(order)]:
            start = time.perf_counter()
            subprocess.run(commands[k], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if rep:
                times[k].append((time.perf_counter() - start) * 1000)
            os.remove("out.ppm")
    median = {k: statistics.median(v) for k, v in times.items()}
    fastest = min((v, k) for k, v in median.items() if k != "pelk")
    cells = ["%.1f ms" % median["pelk"]] + ["%.1f (%.2fx)" % (median[k], median[k] / median["pelk"]) for k in order[1:]]
    print("| %-14s | %s | %s (pelk %.2fx faster) |" % (name, " | ".join(cells), fastest[1], fastest[0] / median["pelk"]))
