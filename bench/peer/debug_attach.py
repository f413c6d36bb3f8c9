"""Attaches to a game started with "debug=0 debug_wait" in FOLDER, optionally sets one
breakpoint in a script the scene never runs, and stays until the game ends.
    debug_attach.py FOLDER [unused|none]
Or measures how long a breakpoint takes to reach the client as a "stopped" event: the
game's step function is stopped ROUNDS times, continuing each time.
    debug_attach.py FOLDER latency ROUNDS"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/e2e"))
from dap_client import DapClient, port_from_log  # noqa: E402

folder, mode = sys.argv[1], sys.argv[2]
dap = DapClient(port_from_log(os.path.join(folder, "log.txt")))
dap.request("initialize", {})
dap.request("attach", {})
script = os.path.join(folder, "data", "script")
if mode == "unused":
    dap.request("setBreakpoints", {"source": {"path": os.path.join(script, "unused.lua")},
                                   "breakpoints": [{"line": 1}]})
if mode == "latency":
    rounds = int(sys.argv[3])
    main = os.path.join(script, "Main.lua")
    line = [n for n, text in enumerate(open(main), 1) if "frame = frame + 1" in text][0]
    dap.request("setBreakpoints", {"source": {"path": main}, "breakpoints": [{"line": line}]})
    dap.request("configurationDone")
    dap.wait_event("stopped")
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        dap.request("continue", {"threadId": 1})
        dap.wait_event("stopped")
        times.append(time.perf_counter() - start)
    print("%.3f %.3f" % (statistics.median(times) * 1000, max(times) * 1000))
    sys.exit(0)  # the runner ends the game
else:
    dap.request("configurationDone")
dap.wait_event("terminated")
