#!/usr/bin/env python3
"""How long --check-content takes on a chain of templates (each holding the next as a child), for chains
of 250, 1000 and 3000 templates. Prints "TABLE|check_content_chain_N|seconds|||" rows (time, lower is
better; the check stops a chain at the nesting limit, so the time should grow with N, not N squared).
usage: bench/check_content_chain.py APP [N...]
"""
import json
import os
import subprocess
import sys
import tempfile
import time

app = sys.argv[1] if len(sys.argv) > 1 else "build/app/revista"
sizes = [int(a) for a in sys.argv[2:]] or [250, 1000, 3000]
for n in sizes:
    with tempfile.TemporaryDirectory() as d:
        os.makedirs(os.path.join(d, "scenes"))
        os.makedirs(os.path.join(d, "prefabs"))
        with open(os.path.join(d, "project.json"), "w") as f:
            json.dump({"productName": "RevistaBench", "firstScene": "Start", "sortingLayers": ["Default"]}, f)
        with open(os.path.join(d, "scenes", "Start.json"), "w") as f:
            json.dump({"objects": [{"name": "Camera"}]}, f)
        for i in range(n):
            t = {"name": "T%d" % i}
            if i + 1 < n:
                t["children"] = [{"prefab": "Chain%d" % (i + 1)}]
            with open(os.path.join(d, "prefabs", "Chain%d.json" % i), "w") as f:
                json.dump(t, f)
        start = time.monotonic()
        try:
            p = subprocess.run([app, "--check-content", "--content", d, "--data-dir", os.path.join(d, "data")],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
            took = "%.2f" % (time.monotonic() - start)
            code = p.returncode
        except subprocess.TimeoutExpired:
            took, code = "> 600", "timeout"
        print("TABLE|check_content_chain_%d|%s s|||exit %s" % (n, took, code))
