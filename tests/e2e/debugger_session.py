"""A whole debugging session against a headless game started with debug=0 debug_wait:
break at a line, a stack across a coroutine, variables and an object's variables,
evaluate, set a variable, step in, over and out, a conditional breakpoint and a log
point, break on error, continue to the end.
    debugger_session.py SCRATCH_DIR"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dap_client import DapClient, port_from_log  # noqa: E402

scratch = sys.argv[1]
script_dir = os.path.join(scratch, "data", "script")
MAIN = os.path.join(script_dir, "Main.lua")  # absolute, as an editor sends it
THING = "data/script/thing.lua"  # relative to the working folder


def marks(path):
    found = {}
    with open(path) as f:
        for number, line in enumerate(f, 1):
            if "--@" in line:
                found[line.split("--@")[1].strip()] = number
    return found


lines = marks(MAIN)
lines.update(marks(os.path.join(script_dir, "thing.lua")))


def check(condition, what):
    if not condition:
        raise SystemExit("FAIL: " + what)


dap = DapClient(port_from_log(os.path.join(scratch, "log.txt")))
caps = dap.request("initialize", {"adapterID": "test", "linesStartAt1": True})["body"]
check(caps["supportsConditionalBreakpoints"], "conditional breakpoints advertised")
dap.wait_event("initialized")
dap.request("attach", {})
answer = dap.request("setBreakpoints", {"source": {"path": MAIN},
                                        "breakpoints": [{"line": lines["worker_call"]}]})
check(answer["body"]["breakpoints"][0]["verified"], "breakpoint verified")
dap.request("setExceptionBreakpoints", {"filters": ["error"]})
dap.request("configurationDone")


def stopped(reason):
    event = dap.wait_event("stopped")["body"]
    check(event["reason"] == reason, "stopped for %s, not %s" % (reason, event["reason"]))
    return event["threadId"]


def top_frame(thread):
    frames = dap.request("stackTrace", {"threadId": thread})["body"]["stackFrames"]
    return frames


def variables(reference):
    got = dap.request("variables", {"variablesReference": reference})["body"]["variables"]
    return {v["name"]: v for v in got}


def scope(frame_id, name):
    for s in dap.request("scopes", {"frameId": frame_id})["body"]["scopes"]:
        if s["name"].startswith(name):
            return s["variablesReference"]
    raise SystemExit("FAIL: no scope " + name)


def evaluate(expression, frame_id):
    return dap.request("evaluate", {"expression": expression, "frameId": frame_id,
                                    "context": "repl"})["body"]["result"]


# 1. A breakpoint in a coroutine started by call() from the main coroutine.
thread = stopped("breakpoint")
frames = top_frame(thread)
check(frames[0]["line"] == lines["worker_call"], "stopped at the breakpoint's line")
check(frames[0]["source"]["path"] == MAIN, "the frame's source is the editor's path")
names = [f["name"] for f in frames]
check(names[0].startswith("worker") and any(n.startswith("main") for n in names[1:]),
      "the stack goes on from the coroutine into main, which resumed it: %s" % names)
threads = {t["name"] for t in dap.request("threads")["body"]["threads"]}
check({"Main", "worker", "main"} <= threads, "threads named by function: %s" % threads)
locals_ = variables(scope(frames[0]["id"], "Locals"))
check(locals_["total"]["value"] == "0" and locals_["i"]["value"] == "1", "worker's locals: %s" % locals_)
globals_ = variables(scope(frames[0]["id"], "Globals"))
thing_id = globals_["thing_id"]
check("plain object" in thing_id["value"] or "(" in thing_id["value"],
      "an object id shows its kind: %s" % thing_id["value"])
check(thing_id["variablesReference"] > 0, "an object id opens the object")
check(variables(thing_id["variablesReference"])["hp"]["value"] == "7", "the object's hp")
check("table" in globals_["thing"]["value"], "a table global")
check("metadata" in variables(globals_["thing"]["variablesReference"]), "a table expands")

# 2. Step in, evaluate, set a variable, step over, step out.
dap.request("stepIn", {"threadId": thread})
check(stopped("step") == thread, "the step stays in the coroutine")
frame = top_frame(thread)[0]
check(frame["line"] == lines["helper_first"], "stepped into helper")
check(evaluate("n * 10", frame["id"]) == "10", "evaluate in the frame")
reference = scope(frame["id"], "Locals")
dap.request("setVariable", {"variablesReference": reference, "name": "n", "value": "5"})
dap.request("next", {"threadId": thread})
stopped("step")
frame = top_frame(thread)[0]
check(frame["line"] == lines["helper_return"], "stepped over to the return")
check(evaluate("doubled", frame["id"]) == "10", "the set variable took effect")
dap.request("stepOut", {"threadId": thread})
stopped("step")
frame = top_frame(thread)[0]
check(frame["line"] == lines["worker_yield"], "stepped out into worker, after the call")
check(evaluate("total", frame["id"]) == "10", "worker got the changed result")

# 3. A conditional breakpoint and a log point in a listener; the object's scope.
dap.request("setBreakpoints", {"source": {"path": MAIN}, "breakpoints": []})
dap.request("setBreakpoints", {"source": {"path": THING}, "breakpoints": [
    {"line": lines["tick_get"], "logMessage": "tick {id}"},
    {"line": lines["tick_set"], "condition": "hp >= 9"}]})
dap.request("continue", {"threadId": thread})
thread = stopped("breakpoint")
frame = top_frame(thread)[0]
check(frame["line"] == lines["tick_set"], "stopped at the conditional breakpoint")
check(evaluate("hp", frame["id"]) == "9", "the condition held at hp 9, not before")
obj = variables(scope(frame["id"], "Object"))
check(obj["hp"]["value"] == "9", "the listener's object variables")
output = dap.wait_event("output")["body"]["output"]
check(output.startswith("tick "), "the log point wrote: %r" % output)

# 4. Break on error, with its message and traceback.
dap.request("setBreakpoints", {"source": {"path": THING}, "breakpoints": []})
dap.request("continue", {"threadId": thread})
event = dap.wait_event("stopped")["body"]
check(event["reason"] == "exception", "stopped on the error")
check("deliberate failure" in event.get("text", ""), "the error's message")
info = dap.request("exceptionInfo", {"threadId": event["threadId"]})["body"]
check("Main.lua:%d" % lines["fails"] in info["details"]["stackTrace"],
      "the traceback names the failing line: %r" % info["details"]["stackTrace"])
frame = top_frame(event["threadId"])[0]
check(frame["line"] == lines["fails"], "the failing line: %s" % top_frame(event["threadId"]))
check(evaluate("reason", frame["id"]) == '"deliberate failure"', "locals of the failing frame")

# 5. On to the end.
dap.request("continue", {"threadId": event["threadId"]})
dap.wait_event("terminated")
dap.close()
print("debugger session: all checks passed")
