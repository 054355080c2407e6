"""The web page measured in headless Chromium (the page test's set-up: Debian's
Chromium through chromedriver, the page from python3 -m http.server): the page's
file sizes, gzip-compressed as a server would send them; the time from a
picture's bytes in hand to its first whole frame, for a 255-row picture made here
and for pictures of an art folder; the glide's frame time (the machine's pass and
the canvas's drawing, per frame); against drift-render's whole-process time for
the same files.

usage: measure_web_page.py --page DIRECTORY --render PATH --glide-reference PATH
                           [--art-folder DIRECTORY] [--files N]"""

import argparse
import gzip
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "platform", "web"))
import page_test  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from process_timing import seconds  # noqa: E402


def sizes(page):
    rows = []
    for name in ("index.html", "page.js", "drift.js", "drift.wasm"):
        with open(os.path.join(page, name), "rb") as f:
            data = f.read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


def first_frame(session, served):
    """Opens a served file in the running page (no page load): ms to the picture
    loaded, and to its first whole frame."""
    return session.call("POST", "/session/%s/execute/async" % session.session, {"script": """
        const done = arguments[arguments.length - 1];
        fetch(arguments[0]).then(r => r.arrayBuffer()).then(bytes => {
            drift.open(bytes, arguments[0].split('/').pop());
            const wait = () => drift.firstFrameMs !== null ? done([drift.loadedMs, drift.firstFrameMs])
                                                           : setTimeout(wait, 5);
            wait();
        });""", "args": [served]})


def glide(session, served):
    session.open(served)
    session.keys(*([page_test.PGDN] * 6))
    session.rest(300)
    pass_ms, draw_ms = session.run("return [drift.passMs, drift.drawMs]")
    return pass_ms[5:], draw_ms[1:]


def summary(values):
    values = sorted(values)
    return statistics.median(values), values[int(len(values) * 0.95)], len(values)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--render", required=True)
    parser.add_argument("--glide-reference", required=True)
    parser.add_argument("--art-folder")
    parser.add_argument("--files", type=int, default=60)
    options = parser.parse_args()
    page_test.OPTIONS = argparse.Namespace(page=options.page, render=options.render,
                                           glide_reference=options.glide_reference, art="")

    print("| file | bytes | gzip -9 |\n|---|---:|---:|")
    for name, raw, packed in sizes(options.page):
        print("| %s | %d | %d |" % (name, raw, packed))

    with page_test.Page() as session:
        tall = session.fixture("tall255.ans", page_test.tall_picture(255))
        pictures = [("tall255.ans", tall)]
        if options.art_folder:
            found = []
            for root, _, files in os.walk(options.art_folder):
                found += [os.path.join(root, f) for f in files if f.lower().endswith(".ans")]
            found.sort()
            step = max(1, len(found) // options.files)
            for i, path in enumerate(found[::step][:options.files]):
                link = "art%03d.ans" % i
                os.symlink(path, os.path.join(session.fixtures, link))
                pictures.append((link, path))

        session.go("")
        first_frame(session, "fixtures/" + pictures[0][0])  # the compiled module warmed once
        web_ms, loaded_ms, render_ms = [], [], []
        for name, path in pictures:
            runs = [first_frame(session, "fixtures/" + name) for _ in range(3)]
            loaded = statistics.median(run[0] for run in runs)
            web = statistics.median(run[1] for run in runs)
            loaded_ms.append(loaded)
            start = time.perf_counter()
            render = statistics.median(seconds([options.render, path, os.path.join(session.root, "out.png")])
                                       for _ in range(3))
            web_ms.append(web)
            render_ms.append(render * 1000)
            if name == "tall255.ans":
                print("\n255-row picture: loaded %.1f ms, first frame %.1f ms in the page; drift-render %.1f ms "
                      "(%.2f s measured)" % (loaded, web, render * 1000, time.perf_counter() - start))
        if len(pictures) > 1:
            print("%d pictures of the art folder: loaded median %.1f ms, 95th %.1f ms; first frame median %.1f ms, "
                  "95th %.1f ms; drift-render median %.1f ms, 95th %.1f ms"
                  % ((len(pictures) - 1,) + summary(loaded_ms[1:])[:2] + summary(web_ms[1:])[:2] +
                     summary(render_ms[1:])[:2]))
        pass_ms, draw_ms = glide(session, "fixtures/tall255.ans")
        print("glide over the 255-row picture: pass median %.3f ms, 95th %.3f ms (%d frames); drawing median %.3f "
              "ms, 95th %.3f ms (%d frames drawn)" % (summary(pass_ms) + summary(draw_ms)))


if __name__ == "__main__":
    main()
