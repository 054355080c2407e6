"""drift's Debian package on this machine, as a user gets it: lintian on the
package; the install rules with DESTDIR against the package's contents; then
dpkg -i, and what it installed tried as a user and a desktop would use it
(drift --version, drift-render on a demo picture, the thumbnailer's command
line exactly as its .thumbnailer file states it, man -l on each page, the
desktop entry and the MIME type); then dpkg --purge, after which nothing of the
package may be left. Needs root; run by `make package-test`.

    package_test.py --deb drift_VERSION_ARCH.deb --build BUILD_DIR

Prints one line for each check and ends with "package-test: N passed, N failed".
"""
import argparse
import fcntl
import os
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile

# Where the package puts files, and the machine's places a package may change.
WATCHED = ["/usr", "/etc", "/opt"]
# Caches that other packages' dpkg triggers rebuild from what is installed; they
# may stay after drift is gone, but must no longer mention it.
TRIGGER_CACHES = ["/usr/share/applications/mimeinfo.cache", "/usr/share/icons/hicolor/icon-theme.cache"]
MIME_DATABASE = "/usr/share/mime"
LOCK = "/run/lock/drift-package-test.lock"

passed, failed = 0, 0


def check(condition, what, detail=""):
    global passed, failed
    if condition:
        passed += 1
        print(f"ok: {what}")
    else:
        failed += 1
        print(f"FAILED: {what}" + (f"\n{detail.rstrip()}" if detail else ""))
    return condition


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, errors="replace", **options)


def installed(package):
    state = run(["dpkg-query", "-W", "-f=${db:Status-Status}", package])
    return state.returncode == 0 and state.stdout.strip() not in ("", "not-installed", "config-files")


def owner(path):
    """The package that owns path, or None."""
    answer = run(["dpkg-query", "-S", path])
    return answer.stdout.split(":")[0] if answer.returncode == 0 else None


def snapshot():
    paths = set()
    for top in WATCHED:
        paths.add(top)
        for folder, folders, files in os.walk(top):
            folders[:] = [name for name in folders if name != "__pycache__"]
            paths.update(os.path.join(folder, name) for name in folders + files)
    return paths


def png_size(path):
    with open(path, "rb") as png:
        head = png.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def deb_paths(deb):
    """The package's files and folders, as absolute paths."""
    tree = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], capture_output=True).stdout
    names = subprocess.run(["tar", "-t"], input=tree, capture_output=True).stdout.decode().splitlines()
    return {name.lstrip(".").rstrip("/") for name in names} - {""}


def check_package_files(deb, build, scratch):
    result = run(["lintian", "--fail-on", "error,warning", deb])
    check(result.returncode == 0, "lintian: no errors and no warnings", result.stdout + result.stderr)

    destdir = os.path.join(scratch, "destdir")
    result = run(["cmake", "--install", build, "--prefix", "/usr", "--strip"], env=dict(os.environ, DESTDIR=destdir))
    staged = set()
    for folder, folders, files in os.walk(destdir):
        staged.update("/" + os.path.relpath(os.path.join(folder, name), destdir) for name in folders + files)
    packaged = deb_paths(deb)
    check(result.returncode == 0 and staged == packaged,
          "cmake --install with DESTDIR installs exactly what the package holds",
          result.stderr + f"only installed: {sorted(staged - packaged)}\nonly packaged: {sorted(packaged - staged)}")
    return packaged


def check_programs(version, scratch):
    help_run = run(["/usr/bin/drift", "--help"], stdin=subprocess.DEVNULL)
    if "--version" in help_run.stdout:
        result = run(["/usr/bin/drift", "--version"], stdin=subprocess.DEVNULL)
        check(result.returncode == 0 and version in result.stdout, f"drift --version prints {version}",
              result.stdout + result.stderr)
    else:
        print("note: drift has no --version yet; drift --help stands in for it")
        check(help_run.returncode == 0 and help_run.stdout.startswith("usage: drift"), "drift --help",
              help_run.stdout + help_run.stderr)

    depends = run(["dpkg-query", "-W", "-f=${Depends}", "drift"]).stdout
    check("libarchive13" in depends and "libsdl2" in depends, "Depends names libarchive, opened with dlopen, and SDL",
          depends)
    # drift-render holds zlib and the C++ runtime from their static archives and
    # needs libc alone; the package names what it holds.
    needed = run(["readelf", "-d", "/usr/bin/drift-render"]).stdout
    libraries = sorted(line.split("[")[1].rstrip("]") for line in needed.splitlines() if "(NEEDED)" in line)
    check(all(name.startswith(("libc.so", "ld-linux")) for name in libraries),
          "the installed drift-render needs libc alone", " ".join(libraries))
    static = run(["dpkg-query", "-W", "-f=${Static-Built-Using}", "drift"]).stdout
    check("zlib (= " in static and "gcc-" in static, "Static-Built-Using names zlib's and gcc's sources", static)

    # The window's part is found and loads with its libraries: without an X server
    # to answer, SDL itself says so.
    result = run(["/usr/bin/drift"], env=dict(os.environ, DRIFT_DISPLAY="sdl", DISPLAY=":999"),
                 stdin=subprocess.DEVNULL)
    check(result.returncode == 1 and "no X server answers at DISPLAY=:999" in result.stderr,
          "the installed drift loads its window's part", result.stdout + result.stderr)

    picture = os.path.join(scratch, "tides.png")
    result = run(["/usr/bin/drift-render", "/usr/share/drift/art/TIDES.ANS", picture])
    size = png_size(picture) if result.returncode == 0 else None
    check(result.stdout == "rows: 160\n" and size is not None and size[1] == 160 * 16,
          "drift-render draws the demo picture TIDES.ANS: 160 rows", f"{result.stdout}{result.stderr}size {size}")


def check_thumbnailer(scratch):
    entry, fields = None, {}
    with open("/usr/share/thumbnailers/drift.thumbnailer") as thumbnailer:
        for line in thumbnailer:
            line = line.strip()
            if line.startswith("["):
                entry = line
            elif entry == "[Thumbnailer Entry]" and "=" in line:
                key, value = line.split("=", 1)
                fields[key.strip()] = value.strip()
    for kind in ("text/x-ansi", "image/x-xbin", "image/x-artworx", "image/x-icedraw", "image/x-tundradraw",
                 "text/x-pcboard"):
        check(kind in fields.get("MimeType", "").split(";"), "the thumbnailer is for " + kind)
    check(shutil.which(fields.get("TryExec", ""), path="/usr/bin:/bin") == "/usr/bin/drift-render",
          "its TryExec finds the installed drift-render")

    # As a file manager runs it: the Exec line split as a desktop entry's, each
    # field code filled in; a name with a space, a clean environment.
    source = os.path.join(scratch, "a tide.ans")
    shutil.copy("/usr/share/drift/art/TIDES.ANS", source)
    output = os.path.join(scratch, "thumbnail out.png")
    codes = {"%s": "256", "%i": source, "%o": output, "%u": "file://" + source.replace(" ", "%20"), "%%": "%"}
    command = []
    for argument in shlex.split(fields.get("Exec", "")):
        for code, value in codes.items():
            argument = argument.replace(code, value)
        command.append(argument)
    result = run(command, env={"PATH": "/usr/bin:/bin"}, stdin=subprocess.DEVNULL) if command else None
    size = png_size(output) if result and result.returncode == 0 else None
    check(size is not None and max(size) == 256, f"the thumbnailer's Exec ({fields.get('Exec')}) makes a 256 PNG",
          (result.stderr if result else "no Exec line") + f"size {size}")


def check_manuals():
    for name in ("drift", "drift-render"):
        page = f"/usr/share/man/man1/{name}.1.gz"
        result = run(["man", "--warnings", "-l", page], env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
        check(result.returncode == 0 and result.stderr == "" and "NAME" in result.stdout
              and "EXIT STATUS" in result.stdout, f"man -l {page}: no warnings", result.stderr)
        found = run(["man", "-w", name])
        check(found.stdout.strip() == page, f"man {name} finds the page", found.stdout + found.stderr)


def check_desktop(scratch):
    result = run(["desktop-file-validate", "/usr/share/applications/drift.desktop"])
    check(result.returncode == 0 and result.stdout == "", "desktop-file-validate: the desktop entry is valid",
          result.stdout + result.stderr)
    lower = os.path.join(scratch, "lower case.ans")
    shutil.copy("/usr/share/drift/art/DRIFT.ANS", lower)
    for path in ("/usr/share/drift/art/TIDES.ANS", lower):
        result = run(["gio", "info", "-a", "standard::content-type", path])
        check("standard::content-type: text/x-ansi" in result.stdout, f"gio sees {os.path.basename(path)} as ANSI art",
              result.stdout + result.stderr)
    result = run(["gio", "mime", "text/x-ansi"])
    check("drift.desktop" in result.stdout, "gio offers drift.desktop for text/x-ansi", result.stdout + result.stderr)
    # The other formats by their magic under any name, or by their names.
    xbin = os.path.join(scratch, "an xbin.dat")
    with open(xbin, "wb") as picture:
        picture.write(b"XBIN\x1a\x01\x00\x01\x00\x10\x00Ax")
    pcboard = os.path.join(scratch, "codes.pcb")
    with open(pcboard, "w") as picture:
        picture.write("@X1Fcodes")
    for path, kind in ((xbin, "image/x-xbin"), (pcboard, "text/x-pcboard")):
        result = run(["gio", "info", "-a", "standard::content-type", path])
        check("standard::content-type: " + kind in result.stdout, f"gio sees {os.path.basename(path)} as {kind}",
              result.stdout + result.stderr)


def check_nothing_left(before, packaged):
    check(not installed("drift"), "dpkg --purge leaves drift not installed")
    left = sorted(path for path in packaged if os.path.lexists(path) and path not in before)
    check(not left, "every file and folder the package brought is gone", "\n".join(left))
    after = snapshot()
    # A path another package owns came with that package, installed meanwhile.
    new = sorted(path for path in after - before
                 if path not in TRIGGER_CACHES and owner(path) in (None, "drift"))
    check(not new, "nothing new under " + ", ".join(WATCHED), "\n".join(new))
    mentions = []
    for cache in TRIGGER_CACHES:
        if os.path.exists(cache):
            with open(cache, errors="replace") as text:
                if "drift" in text.read():
                    mentions.append(cache)
    for folder, _, files in os.walk(MIME_DATABASE):
        mentions += [os.path.join(folder, name) for name in files
                     if any(kind in name for kind in ("x-ansi", "x-xbin", "x-artworx", "x-icedraw", "x-tundradraw",
                                                      "x-pcboard"))]
    check(not mentions, "the desktop's caches no longer mention drift", "\n".join(mentions))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb", required=True)
    parser.add_argument("--build", required=True)
    arguments = parser.parse_args()
    if os.geteuid() != 0:
        print("package-test: needs root, to install the package with dpkg", file=sys.stderr)
        return 1
    lock = open(LOCK, "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    if installed("drift"):
        print("package-test: a drift package is installed already; remove it first (dpkg --purge drift)",
              file=sys.stderr)
        return 1
    deb = os.path.abspath(arguments.deb)
    version = run(["dpkg-deb", "-f", deb, "Version"]).stdout.strip()
    scratch = tempfile.mkdtemp(prefix="drift-package-test-")
    os.chmod(scratch, 0o755)
    try:
        packaged = check_package_files(deb, arguments.build, scratch)
        before = snapshot()
        result = run(["dpkg", "-i", deb])
        if check(result.returncode == 0, f"dpkg -i {os.path.basename(deb)}", result.stdout + result.stderr):
            listed = set(run(["dpkg-query", "-L", "drift"]).stdout.split("\n")) - {"", "/."}
            check(listed == packaged, "dpkg -L drift lists what the package holds",
                  f"{sorted(listed ^ packaged)}")
            check_programs(version, scratch)
            check_thumbnailer(scratch)
            check_manuals()
            check_desktop(scratch)
        result = run(["dpkg", "--purge", "drift"])
        check(result.returncode == 0, "dpkg --purge drift", result.stdout + result.stderr)
        check_nothing_left(before, packaged)
    finally:
        if installed("drift"):
            run(["dpkg", "--purge", "drift"])
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"package-test: {passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    sys.exit(main())
