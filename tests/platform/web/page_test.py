"""drift's web page end to end in Debian's headless Chromium, driven through
chromedriver's WebDriver protocol: the page served by python3 -m http.server on
127.0.0.1, pictures opened by #url= and by a drop, the canvas's pixels against
drift-render's PNG of the same file, the glide by keys and by the wheel against
the simulated PC's glide for the same keys at the same frames (exactly: the page
makes one pass of the viewer's frame loop per animation frame, and logs the
frame each key entered the BIOS buffer in), and the messages for files the page
refuses. Skips (exit 77) with the reason where the page was not built or
Chromium or chromedriver is missing.

usage: page_test.py --page DIRECTORY --render PATH --glide-reference PATH --art DIRECTORY
                    [unittest arguments]"""

import argparse
import base64
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

from drift_testing.images import Image

OPTIONS = None
SKIP = 77

# WebDriver's key values.
DOWN, UP, PGDN, ESC = "\ue015", "\ue013", "\ue00f", "\ue00c"
RIGHT = "\ue014"
BIOS_DOWN, BIOS_UP, BIOS_RIGHT = 0x5000, 0x4800, 0x4D00

CHROMIUM_ARGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--window-size=1024,768", "--force-device-scale-factor=1"]


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for(condition, timeout, what):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def stop(process):
    """Ends a process started in a group of its own, and the group."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(timeout=5)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            pass
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


# ---- the pictures ----

def sauce(columns, rows, flags=0, title=b"", author=b"", group=b"", date=b"20261231", comments=(), font=b""):
    record = bytearray(128)
    record[0:7] = b"SAUCE00"
    record[7:7 + len(title)] = title
    record[42:42 + len(author)] = author
    record[62:62 + len(group)] = group
    record[82:90] = date
    record[94], record[95] = 1, 1
    record[96:98] = columns.to_bytes(2, "little")
    record[98:100] = rows.to_bytes(2, "little")
    record[104], record[105] = len(comments), flags
    record[106:106 + len(font)] = font
    block = b"COMNT" + b"".join(line.ljust(64) for line in comments) if comments else b""
    return b"\x1a" + block + bytes(record)


def tall_picture(rows):
    """Numbered rows in the sixteen colours: every scan line of a glide differs."""
    lines = [b"\x1b[%d;%dm row %4d %s" % (30 + r % 8, 40 + (r // 8) % 8, r, bytes([0xB0 + r % 3]) * (r % 60))
             for r in range(rows)]
    return b"\r\n".join(lines) + b"\x1b[0m"


def wide_picture(columns, rows):
    lines = [b"".join(b"\x1b[%dm%c" % (31 + (c + r) % 7, 0x41 + c % 26) for c in range(columns))
             for r in range(rows)]
    return b"".join(lines) + b"\x1b[0m" + sauce(columns, rows)


def xbin_picture(columns, rows):
    """An XBin of the published layout: no palette, no font, no compression."""
    header = b"XBIN\x1a" + columns.to_bytes(2, "little") + rows.to_bytes(2, "little") + bytes([16, 0])
    cells = bytes(v for i in range(columns * rows) for v in (0x20 + i % 95, (i // columns) % 127 + 1))
    return header + cells


class Page:
    """The served page, chromedriver and a Chromium session."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="drift-web-")
        self.processes = []
        self.session = None

    def __enter__(self):
        try:
            shutil.copytree(OPTIONS.page, os.path.join(self.root, "page"))
            self.fixtures = os.path.join(self.root, "page", "fixtures")
            os.mkdir(self.fixtures)
            server_port = free_port()
            self.processes.append(subprocess.Popen(
                [sys.executable, "-m", "http.server", str(server_port), "--bind", "127.0.0.1",
                 "--directory", os.path.join(self.root, "page")],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
            self.origin = "http://127.0.0.1:%d" % server_port
            driver_port = free_port()
            self.processes.append(subprocess.Popen(
                [shutil.which("chromedriver"), "--port=%d" % driver_port],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
            self.driver = "http://127.0.0.1:%d" % driver_port
            wait_for(lambda: self._up(self.driver + "/status") and self._up(self.origin + "/index.html"), 20,
                     "the web server and chromedriver")
            args = CHROMIUM_ARGS + ["--user-data-dir=" + os.path.join(self.root, "profile")]
            if os.geteuid() == 0:
                args.append("--no-sandbox")
            capabilities = {"browserName": "chrome",
                            "goog:chromeOptions": {"binary": shutil.which("chromium"), "args": args}}
            self.session = self.call("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}})["sessionId"]
            self.call("POST", "/session/%s/timeouts" % self.session, {"script": 30000})
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *failure):
        if self.session:
            try:
                self.call("DELETE", "/session/" + self.session)
            except (OSError, urllib.error.URLError):
                pass
        for process in reversed(self.processes):
            stop(process)
        shutil.rmtree(self.root, ignore_errors=True)

    @staticmethod
    def _up(url):
        try:
            with urllib.request.urlopen(url, timeout=2):
                return True
        except (OSError, urllib.error.URLError):
            return False

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.driver + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=60) as response:
                return json.loads(response.read())["value"]
        except urllib.error.HTTPError as error:
            raise AssertionError("WebDriver %s %s: %s" % (method, path, error.read()[:500])) from None

    def run(self, script, *args):
        return self.call("POST", "/session/%s/execute/sync" % self.session, {"script": script, "args": list(args)})

    def fixture(self, name, data):
        with open(os.path.join(self.fixtures, name), "wb") as out:
            out.write(data)
        return os.path.join(self.fixtures, name)

    def go(self, hash_part):
        # Each time a page anew: a changed hash alone would keep the last one.
        self.call("POST", "/session/%s/url" % self.session, {"url": "about:blank"})
        self.call("POST", "/session/%s/url" % self.session, {"url": self.origin + "/index.html#" + hash_part})
        wait_for(lambda: self.run("return window.drift ? window.drift.state : null") not in (None, "starting"),
                 20, "the page to start")

    def open(self, path):
        self.go("url=" + path)
        return self.shown()

    def shown(self):
        wait_for(lambda: self.run("return drift.state !== 'loading' && "
                                  "(drift.state !== 'shown' || drift.firstFrameMs !== null)"), 20, "the first frame")
        return self.run("return drift.state")

    def keys(self, *values):
        actions = []
        for value in values:
            actions += [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        self.call("POST", "/session/%s/actions" % self.session,
                  {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})

    def wheel(self, delta_y, delta_x=0):
        self.call("POST", "/session/%s/actions" % self.session, {"actions": [{
            "type": "wheel", "id": "wheel", "actions": [
                {"type": "scroll", "x": 200, "y": 300, "deltaX": delta_x, "deltaY": delta_y, "origin": "viewport"}]}]})

    def drag(self, from_y, to_y, steps=6):
        moves = [{"type": "pointerMove", "x": 300, "y": from_y + (to_y - from_y) * i // steps, "duration": 16}
                 for i in range(1, steps + 1)]
        self.call("POST", "/session/%s/actions" % self.session, {"actions": [{
            "type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"},
            "actions": [{"type": "pointerMove", "x": 300, "y": from_y}, {"type": "pointerDown", "button": 0}] +
                       moves + [{"type": "pointerUp", "button": 0}]}]})

    def canvas(self):
        shot = self.run("""
            const canvas = document.getElementById('screen');
            const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            let text = '';
            for (let i = 0; i < data.length; i += 32768) text += String.fromCharCode.apply(null, data.subarray(i, i + 32768));
            return {width: canvas.width, height: canvas.height, rgba: btoa(text)};""")
        rgba = base64.b64decode(shot["rgba"])
        rgb = bytearray(len(rgba) // 4 * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = rgba[0::4], rgba[1::4], rgba[2::4]
        stride = shot["width"] * 3
        return Image(shot["width"], shot["height"],
                     [bytes(rgb[y * stride:(y + 1) * stride]) for y in range(shot["height"])])

    def rest(self, frames_after):
        """Waits until the page has run frames_after frames past the last key it
        took; the keys it took, with their frames."""
        def past_last_key():
            log, frame = self.run("return [drift.keyLog(), drift.frame()]")
            return log if log and frame >= log[-1][0] + frames_after else None
        return wait_for(past_last_key, 60, "the glide to come to rest")


def reference_glide(picture, width, height, log):
    out = subprocess.run([OPTIONS.glide_reference, picture, str(width), str(height)] +
                         ["%d:%04X" % (frame, key) for frame, key in log],
                         check=True, capture_output=True, text=True, timeout=60).stdout.split("\n")
    scan, dot = (int(n) for n in out[0].split())
    return scan, dot, [int(n) for n in out[1].split()]


def render(picture, dots, directory):
    png = os.path.join(directory, os.path.basename(picture) + ".png")
    subprocess.run([OPTIONS.render, "--cell-width", str(dots), picture, png], check=True, timeout=60,
                   stdout=subprocess.DEVNULL)
    return Image.from_file(png)


class WebPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.page = Page().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.page.__exit__(None, None, None)

    def assertSameAsRendered(self, path, served):
        self.assertEqual(self.page.open(served), "shown")
        shot = self.page.canvas()
        png = render(path, self.page.run("return drift.cellDots()"), self.page.root)
        self.assertGreater(shot.width, 0)
        self.assertLessEqual(shot.width, png.width)
        rows = min(shot.height, png.height)
        for y in range(rows):
            if shot.lines[y] != png.lines[y][:shot.width * 3]:
                self.fail("%s: line %d of the canvas differs from drift-render's" % (served, y))
        black = bytes(shot.width * 3)
        for y in range(rows, shot.height):
            self.assertEqual(shot.lines[y], black, "%s: line %d past the picture is not black" % (served, y))

    def test_pictures_are_drawn_as_drift_render_draws_them(self):
        ice = (b"\x1b[5;44m blinking or bright \x1b[0m\r\n" * 3 +
               sauce(80, 3, flags=0x01 | 0x02, title=b"Bright", author=b"someone"))
        cases = [
            ("TIDES.ANS", os.path.join(OPTIONS.art, "TIDES.ANS")),
            ("ice.ans", self.page.fixture("ice.ans", ice)),
            ("wide.ans", self.page.fixture("wide.ans", wide_picture(200, 30))),
            ("cells.xb", self.page.fixture("cells.xb", xbin_picture(90, 30))),
            ("topaz.ans", self.page.fixture("topaz.ans", tall_picture(40) + sauce(80, 40, font=b"Amiga Topaz 1+"))),
            ("vga50.ans", self.page.fixture("vga50.ans", tall_picture(70) + sauce(80, 70, font=b"IBM VGA50"))),
            ("noise.asc", self.page.fixture("noise.asc", bytes(b for b in ((i * 7919) % 251 for i in range(6000))
                                                               if b not in (26, 27)))),
        ]
        shutil.copy(cases[0][1], os.path.join(self.page.fixtures, "TIDES.ANS"))
        for name, path in cases:
            with self.subTest(name):
                self.assertSameAsRendered(path, "fixtures/" + name)
        # A file that is not art: the core's notice in the first row, nothing else.
        self.page.fixture("archive.zip", b"PK\x03\x04" + bytes(range(256)) * 10)
        self.assertEqual(self.page.open("fixtures/archive.zip"), "shown")
        shot = self.page.canvas()
        self.assertNotEqual(b"".join(shot.lines[:16]), bytes(shot.width * 3 * 16))
        self.assertEqual(b"".join(shot.lines[16:]), bytes(shot.width * 3 * (shot.height - 16)))
        # Pixels as a 4:3 screen showed them: the canvas's lines drawn 1.35 times as tall.
        self.page.fixture("aspect.ans", tall_picture(20) + sauce(80, 20, flags=0x04 | 0x08))
        self.assertSameAsRendered(self.page.fixtures + "/aspect.ans", "fixtures/aspect.ans")
        height, shown = self.page.run("const c = document.getElementById('screen'); return [c.height, c.style.height]")
        self.assertEqual(shown, "%dpx" % ((height * 27 + 10) // 20))
        # The record beside the picture, and its cells as it asks: 8 dots.
        self.page.open("fixtures/ice.ans")
        self.assertEqual(self.page.run("return drift.cellDots()"), 8)
        self.assertIn("Bright, by someone, 2026-12-31", self.page.run("return document.getElementById('record').textContent"))

    def glide_against_the_simulated_pc(self, path, press):
        self.page.open("fixtures/" + os.path.basename(path))
        width, height = self.page.run("return [document.getElementById('stage').clientWidth,"
                                      " document.getElementById('stage').clientHeight]")
        press()
        # Velocities below 80 run down within 240 frames.
        log = self.page.rest(250)
        scan, dot, shown = reference_glide(path, width, height, log)
        self.assertEqual([self.page.run("return drift.scanLine()"), self.page.run("return drift.dotColumn()")],
                         [scan, dot])
        page_shown = self.page.run("return drift.shownLines")
        first = log[0][0]
        compared = [(f, page_shown[f], shown[f - 1]) for f in range(first, min(len(page_shown), len(shown) + 1))
                    if page_shown[f] is not None]
        self.assertGreater(len(compared), 100)
        self.assertEqual([c for c in compared if c[1] != c[2]][:5], [])
        return log, scan, dot

    def test_keys_glide_as_the_simulated_pc_glides(self):
        tall = self.page.fixture("tall.ans", tall_picture(400))
        log, scan, _ = self.glide_against_the_simulated_pc(tall, lambda: self.page.keys(DOWN, DOWN, PGDN, DOWN))
        self.assertEqual([key for _, key in log], [BIOS_DOWN, BIOS_DOWN, 0x5100, BIOS_DOWN])
        self.assertGreater(scan, 100)
        # Sideways across a wide picture.
        wide = self.page.fixture("wide2.ans", wide_picture(300, 60))
        _, _, dot = self.glide_against_the_simulated_pc(wide, lambda: self.page.keys(RIGHT, RIGHT, RIGHT, DOWN))
        self.assertGreater(dot, 0)

    def test_the_wheel_and_a_drag_glide_by_keys(self):
        tall = self.page.fixture("tall-wheel.ans", tall_picture(300))
        log, scan, _ = self.glide_against_the_simulated_pc(tall, lambda: self.page.wheel(300))
        self.assertEqual([key for _, key in log], [BIOS_DOWN] * 6)
        self.assertGreater(scan, 0)
        # A finger drawn up 120 pixels: five Down keys, the picture following it.
        log, scan, _ = self.glide_against_the_simulated_pc(tall, lambda: self.page.drag(400, 280))
        self.assertEqual([key for _, key in log], [BIOS_DOWN] * 5)

    def test_a_picked_file_opens(self):
        path = self.page.fixture("picked.ans", b"\x1b[1;32mpicked\x1b[0m" + sauce(80, 1, title=b"Picked",
                                                                               comments=(b"a comment line",)))
        self.page.go("")
        picker = self.page.call("POST", "/session/%s/element" % self.page.session,
                                {"using": "css selector", "value": "#picker"})
        element = next(iter(picker.values()))
        self.page.call("POST", "/session/%s/element/%s/value" % (self.page.session, element),
                       {"text": path})
        self.assertEqual(self.page.shown(), "shown")
        self.assertEqual(self.page.run("return drift.name"), "picked.ans")
        self.assertEqual(self.page.run("return document.getElementById('record').textContent"),
                         "Picked, 2026-12-31\na comment line")

    def test_a_dropped_file_opens(self):
        self.page.go("")
        self.page.run("""
            const bytes = new TextEncoder().encode('\\x1b[1;33mdropped\\x1b[0m');
            const transfer = new DataTransfer();
            transfer.items.add(new File([bytes], 'dropped.ans'));
            document.getElementById('stage').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true}));""")
        self.assertEqual(self.page.shown(), "shown")
        self.assertEqual(self.page.run("return drift.name"), "dropped.ans")
        # Esc closes it, and the list of the demo art is back.
        self.page.keys(ESC)
        wait_for(lambda: self.page.run("return drift.state") == "closed", 10, "Esc to close the picture")
        self.assertIn("TIDES.ANS", self.page.run("return document.getElementById('demo').textContent"))

    def test_files_the_page_refuses_are_said_in_one_line(self):
        big = os.path.join(self.page.fixtures, "big.ans")
        with open(big, "wb") as out:
            out.truncate(100 * 1024 * 1024)
        cases = [
            ("fixtures/big.ans", "big.ans is 100.0 MB: drift opens files of at most 64.0 MB"),
            ("fixtures/missing.ans", "fixtures/missing.ans: 404 File not found"),
            ("http://example.invalid/x.ans", "http://example.invalid/x.ans: only this site's own files open by #url="),
        ]
        for path, message in cases:
            with self.subTest(path):
                self.page.go("url=" + path)
                self.assertRefused(message)
        # A file dropped is refused by its size before it is read.
        self.page.go("")
        self.page.run("""
            const transfer = new DataTransfer();
            transfer.items.add(new File([new Uint8Array(100 * 1024 * 1024)], 'huge.xb'));
            document.getElementById('stage').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true}));""")
        self.assertRefused("huge.xb is 100.0 MB: drift opens files of at most 64.0 MB")

    def assertRefused(self, message):
        wait_for(lambda: self.page.run("return drift.state") == "refused", 20, "the refusal")
        self.assertEqual(self.page.run("return drift.message"), message)
        self.assertEqual(self.page.run("return document.getElementById('message').textContent"), message)


def main():
    global OPTIONS
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", default="")
    parser.add_argument("--render", required=True)
    parser.add_argument("--glide-reference", required=True)
    parser.add_argument("--art", required=True)
    OPTIONS, rest = parser.parse_known_args()
    if not OPTIONS.page or not os.path.exists(os.path.join(OPTIONS.page, "drift.wasm")):
        print("SKIPPED: the web page was not built (Emscripten is missing: Debian package emscripten)")
        return SKIP
    for program, package in (("chromium", "chromium"), ("chromedriver", "chromium-driver")):
        if not shutil.which(program):
            print("SKIPPED: %s is missing (Debian package %s)" % (program, package))
            return SKIP
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
