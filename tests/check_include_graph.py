"""The include graph of the tree, from the compiler's own dependency output, checked
for two things: no cycle between folders, and the system's layers running one way
(shell -> browser and viewer -> ansi -> platform: the core reaching the machine
only through the seam headers of platform/, the machines never the core), and the
Linux program's three parts (window/, terminal/, linux_disk/ of platform/host/)
meeting only in the headers of platform/host/ itself, never one in another.

    check_include_graph.py SOURCE_DIR BUILD_DIR [NINJA]

The dependencies of every object come from the build directory: Ninja's log of
them (ninja -t deps) or, under Make, the compilers' .d files. Each object gives an
edge from its source's folder to the folder of every header of the tree it read;
each such header gives one to the folder of every header it includes itself.
Prints the folder graph and exits 1 on a cycle or a layer run the wrong way."""

import os
import re
import subprocess
import sys

# What each folder of the system may include besides itself. The core reaches the
# machine only through the seam headers of platform/ itself; platform/common/
# builds on the seam alone; the machines below it never reach the core.
CORE = {
    "shell": {"browser", "viewer", "ansi", "platform"},
    "browser": {"platform"},
    "viewer": {"ansi", "platform"},
    "ansi": {"platform"},
    "platform": set(),
    os.path.join("platform", "common"): {"platform"},
}
SYSTEM = {"shell", "browser", "viewer", "ansi"}
# The inline canvas stores of each machine family, which the seam header
# platform/canvas.h takes from the include path: part of the seam.
SEAM_INLINE = {os.path.join("platform", "dos", "inline"), os.path.join("platform", "emulated", "inline")}
# The parts of the Linux program, which include none of each other: each builds on
# the headers of platform/host/, the seam, the emulated PC and the VGA text drawing.
HOST_PARTS = {os.path.join("platform", "host", part) for part in ("window", "terminal", "linux_disk")}


def object_dependencies(build, ninja):
    """Per object, the files it was compiled from, as absolute paths."""
    deps = {}
    if os.path.exists(os.path.join(build, "build.ninja")):
        out = subprocess.run([ninja, "-C", build, "-t", "deps"], check=True, capture_output=True,
                             text=True).stdout
        current = None
        for line in out.splitlines():
            if line and not line[0].isspace():
                current = line.split(":")[0]
                deps[current] = []
            elif line.strip() and current is not None:
                deps[current].append(os.path.normpath(os.path.join(build, line.strip())))
        return deps
    for root, _, files in os.walk(build):
        for name in files:
            if not name.endswith(".o.d"):
                continue
            with open(os.path.join(root, name)) as f:
                text = f.read().replace("\\\n", " ")
            _, _, listed = text.partition(":")
            paths = [os.path.normpath(os.path.join(build, p)) for p in listed.split() if p not in ("\\",)]
            deps[os.path.join(root, name)] = [p for p in paths if not p.endswith(":")]
    return deps


def folder_of(path, source):
    return os.path.dirname(os.path.relpath(path, source))


def direct_includes(header, source):
    """The headers of the tree that header itself includes by a quoted name."""
    found = []
    with open(header, errors="replace") as f:
        for line in f:
            match = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if not match:
                continue
            for base in (os.path.dirname(header), source):
                candidate = os.path.normpath(os.path.join(base, match.group(1)))
                if os.path.exists(candidate):
                    found.append(candidate)
                    break
    return found


def allowed(origin, target):
    """Whether the layers let a file of folder origin include one of target."""
    if target in SEAM_INLINE:
        target = "platform"
    if origin in HOST_PARTS and target in HOST_PARTS and origin != target:
        return False
    if origin in CORE:
        return target in CORE[origin] or target == "platform"
    if origin.split(os.sep)[0] == "platform":
        return target.split(os.sep)[0] == "platform"
    return True


def main():
    source, build = (os.path.realpath(p) for p in sys.argv[1:3])
    in_tree = lambda p: p.startswith(source + os.sep) and not p.startswith(build + os.sep)
    edges = {}
    headers = set()
    objects = object_dependencies(build, sys.argv[3] if len(sys.argv) > 3 else "ninja")
    if not objects:
        print("no dependency information in " + build)
        return 1
    for files in objects.values():
        files = [f for f in files if in_tree(f)]
        if not files:
            continue
        origin = folder_of(files[0], source)
        for header in files[1:]:
            headers.add(header)
            edges.setdefault(origin, set()).add(folder_of(header, source))
    for header in headers:
        for included in direct_includes(header, source):
            edges.setdefault(folder_of(header, source), set()).add(folder_of(included, source))

    problems = []
    for origin, targets in sorted(edges.items()):
        targets.discard(origin)
        print("%-22s -> %s" % (origin or ".", ", ".join(sorted(targets)) or "(nothing)"))
        for target in sorted(targets):
            if not allowed(origin, target):
                problems.append("%s includes from %s, against the layers" % (origin, target))

    # A cycle between folders: a path back to where it started.
    state = {}

    def visit(folder, path):
        state[folder] = "open"
        for target in sorted(edges.get(folder, ())):
            if state.get(target) == "open":
                problems.append("cycle: " + " -> ".join(path[path.index(target):] + [target]))
            elif target not in state:
                visit(target, path + [target])
        state[folder] = "done"

    for folder in sorted(edges):
        if folder not in state:
            visit(folder, [folder])

    print("%d objects, %d headers of the tree, %d folders" % (len(objects), len(headers), len(edges)))
    for problem in problems:
        print("include graph: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
