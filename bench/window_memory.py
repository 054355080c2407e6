"""drift's peak resident size while it shows a picture in its SDL window: Xvfb on a
free display, drift viewing the picture, a few glides, then Esc. Writes the high
water mark of its resident size (kB) and its exit status, as GNU time's "%M %x".

usage: window_memory.py DRIFT PICTURE RESULT
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from drift_testing.x_session import DriftWindow, XSession  # noqa: E402

drift, picture, result = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]


def peak_kilobytes(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


with XSession() as x:
    with DriftWindow(x, drift, os.path.dirname(picture), [os.path.basename(picture)]) as window:
        time.sleep(1)
        window.keys("Next", "Next", "Next", "End", "Home")
        time.sleep(1)
        peak = peak_kilobytes(window.process.pid)
        window.keys("Escape")
        code = window.exit_code()
with open(result, "w") as out:
    out.write("%d %s\n" % (peak, code if code is not None else "none"))
