// The page around drift's machine: it opens a picture (a file picked or dropped,
// or index.html#url=PATH on this site), makes a fresh machine for it from the
// compiled drift.wasm, hands it the bytes, and runs its frames:
// on each animation frame the machine's display is drawn into the canvas where it
// changed, then the machine makes its next pass. Keys, the wheel and touch drags
// become the keys the viewer glides by. window.drift tells a test how it went.
"use strict";

(function () {
    // Files larger than this are refused before they are read whole.
    const MostFileBytes = 64 * 1024 * 1024;
    // The keys the viewer reads, as the BIOS gives them: scan code high, character low.
    const BiosKeys = {
        ArrowUp: 0x4800, ArrowDown: 0x5000, PageUp: 0x4900, PageDown: 0x5100, Home: 0x4700, End: 0x4f00,
        ArrowLeft: 0x4b00, ArrowRight: 0x4d00, Enter: 0x1c0d, " ": 0x3920, Escape: 0x011b, b: 0x3062, B: 0x3042,
    };
    // A key for this much of a wheel's turn or of a drag: a notch of a mouse wheel
    // (100 pixels, 3 lines) is two Down keys, a glide a notch makes as the PC's does
    // for a short press; a drag's keys go the other way to the finger, so that the
    // picture follows it and a flick keeps its momentum.
    const WheelPixelsPerKey = 50;
    const DragPixelsPerKey = 24;
    // The frames whose times and places window.drift keeps: an hour at 60 a second.
    const MostFramesKept = 216000;

    const screen = document.getElementById("screen");
    const context = screen.getContext("2d");
    const stage = document.getElementById("stage");
    const messageLine = document.getElementById("message");
    const recordLine = document.getElementById("record");
    const demo = document.getElementById("demo");

    const page = {
        state: "starting",  // starting, idle, loading, shown, closed, refused
        message: "",
        name: "",
        firstFrameMs: null,  // from the file's bytes in hand to its first whole frame drawn
        loadedMs: null,      // from the same to the picture loaded, before the frame it waits for
        drawMs: [],          // per frame drawn: the frame's drawing and its copy to the canvas
        passMs: [],          // per frame: the machine's pass
        frame: () => (machine ? machine.module._PageFrameCount() : 0),
        scanLine: () => (machine ? machine.module._PageScanLine() : 0),
        dotColumn: () => (machine ? machine.module._PageDotColumn() : 0),
        columns: () => (machine ? machine.module._PageColumns() : 0),
        cellDots: () => (machine ? machine.module._PageCellDots() : 0),
        memoryBytes: () => (machine ? machine.module.HEAPU8.length : 0),  // the machine's memory as it grew
        // The scan line each frame of the glide showed, by frame.
        shownLines: [],
        keyLog: () => {
            if (!machine) return [];
            const m = machine.module, log = [];
            for (let i = 0; i < m._PageKeyCount(); i++) log.push([m._PageKeyFrameAt(i), m._PageKeyAt(i)]);
            return log;
        },
        open: (bytes, name) => openBytes(new Uint8Array(bytes), name),
    };
    window.drift = page;

    const compiled = fetch("drift.wasm").then(response => {
        if (!response.ok) throw new Error("drift.wasm: " + response.status);
        return WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response)
            : response.arrayBuffer().then(bytes => WebAssembly.compile(bytes));
    });

    let machine = null;  // {module, resume, passStart, bytesAt}
    let opening = 0;     // counts the pictures asked for, so that only the last one opens

    function say(text, state) {
        page.message = text;
        messageLine.textContent = text;
        if (state) page.state = state;
    }

    function showRecord(module) {
        const text = field => module.UTF8ToString(module._PageRecordText(field));
        const parts = [];
        const title = text(0), author = text(1), group = text(2), date = text(3);
        if (title) parts.push(title);
        const by = [author, group].filter(Boolean).join(" / ");
        if (by) parts.push("by " + by);
        if (/^\d{8}$/.test(date)) parts.push(date.slice(0, 4) + "-" + date.slice(4, 6) + "-" + date.slice(6));
        let lines = [parts.join(", ")];
        for (let line = 0, comment; (comment = text(4 + line)) || line < 1; line++) {
            if (comment) lines.push(comment);
            if (line > 255) break;
        }
        recordLine.textContent = lines.filter(Boolean).join("\n");
    }

    function ext(name) {
        const dot = name.lastIndexOf(".");
        return dot > 0 ? name.slice(dot + 1) : "";
    }

    // The machine for one picture: a fresh instance of the compiled module. A
    // machine that cannot be made, or that fails while it runs, is said in one line.
    function openBytes(bytes, name) {
        return startMachine(bytes, name).catch(failure => refuse(name + ": drift failed (" + failure + ")"));
    }

    async function startMachine(bytes, name) {
        const ticket = ++opening;
        const bytesAt = performance.now();
        const wasm = await compiled;
        const module = await createDrift({
                instantiateWasm: (imports, receive) => {
                    WebAssembly.instantiate(wasm, imports).then(instance => receive(instance, wasm));
                    return {};
                },
                nextFrame: () => new Promise(resolve => {
                    if (machine && machine.module === module) {
                        const frame = module._PageFrameCount();
                        if (frame < MostFramesKept) {
                            if (machine.passStart !== null) page.passMs.push(performance.now() - machine.passStart);
                            page.shownLines[frame] = module._PageScanLine();
                        }
                        if (page.loadedMs === null && module._PageShowing()) {
                            page.loadedMs = performance.now() - machine.bytesAt;
                        }
                        machine.resume = resolve;
                    }
                }),
                programEnded: () => {
                    if (machine && machine.module === module) close("The picture is closed: open another.");
                },
            });
        if (ticket !== opening) return;
        const at = module._PageFileBuffer(bytes.length);
        if (!at) return refuse(name + ": too large for this browser's memory");
        module.HEAPU8.set(bytes, at);
        machine = {module, resume: null, passStart: null, bytesAt};
        page.name = name;
        page.firstFrameMs = null;
        page.loadedMs = null;
        page.drawMs = [];
        page.passMs = [];
        page.shownLines = [];
        say("", "shown");
        demo.classList.add("hidden");
        showRecord(module);
        const width = Math.max(stage.clientWidth, 320), height = Math.max(stage.clientHeight, 200);
        document.title = name + " - drift";
        screen.focus();
        await module.ccall("PageStart", null, ["string", "number", "number"], [ext(name), width, height],
                           {async: true});
    }

    function close(text) {
        machine = null;
        screen.width = 0;
        screen.height = 0;
        recordLine.textContent = "";
        demo.classList.remove("hidden");
        document.title = "drift";
        say(text, "closed");
    }

    function refuse(text) {
        if (machine) close("");
        say(text, "refused");
    }

    function frame(now) {
        requestAnimationFrame(frame);
        const m = machine;
        if (!m) return;
        const start = performance.now();
        const module = m.module;
        if (module._PageDrawFrame(now)) {
            const width = module._PageWidth(), height = module._PageHeight();
            if (screen.width !== width || screen.height !== height) {
                screen.width = width;
                screen.height = height;
            }
            screen.style.height = module._PageShownHeight() + "px";
            const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, module._PagePixels(), width * height * 4);
            context.putImageData(new ImageData(pixels, width, height), 0, 0);
            if (page.drawMs.length < MostFramesKept) page.drawMs.push(performance.now() - start);
        }
        // The picture is loaded and drawn: the machine waits for a frame or a key.
        if (page.firstFrameMs === null && module._PageShowing()) page.firstFrameMs = performance.now() - m.bytesAt;
        const resume = m.resume;
        m.resume = null;
        if (resume) {
            m.passStart = performance.now();
            resume();
        }
    }
    requestAnimationFrame(frame);

    function key(code) {
        if (machine) machine.module._PageKeyPressed(code);
    }

    // ---- opening ----

    function megabytes(bytes) {
        return (bytes / 1048576).toFixed(1) + " MB";
    }

    function tooLarge(name, bytes) {
        return name + " is " + megabytes(bytes) + ": drift opens files of at most " + megabytes(MostFileBytes);
    }

    function openFile(file) {
        page.state = "loading";
        if (file.size > MostFileBytes) return refuse(tooLarge(file.name, file.size));
        file.arrayBuffer().then(bytes => openBytes(new Uint8Array(bytes), file.name),
                                failure => refuse(file.name + ": cannot be read (" + failure.message + ")"));
    }

    // A file of this site, read in pieces so that one too large stops at the bound.
    async function openUrl(path) {
        page.state = "loading";
        let url;
        try {
            url = new URL(path, location.href);
        } catch (failure) {
            return refuse(path + ": not a file's address");
        }
        if (url.origin !== location.origin) return refuse(path + ": only this site's own files open by #url=");
        const name = decodeURIComponent(url.pathname.split("/").pop()) || path;
        let response;
        try {
            response = await fetch(url, {credentials: "same-origin"});
        } catch (failure) {
            return refuse(path + ": cannot be fetched (" + failure.message + ")");
        }
        if (!response.ok) return refuse(path + ": " + response.status + " " + response.statusText);
        const length = Number(response.headers.get("Content-Length"));
        if (length > MostFileBytes) {
            response.body && response.body.cancel();
            return refuse(tooLarge(name, length));
        }
        const pieces = [];
        let total = 0;
        const reader = response.body.getReader();
        for (;;) {
            const {done, value} = await reader.read();
            if (done) break;
            total += value.length;
            if (total > MostFileBytes) {
                reader.cancel();
                return refuse(name + " is larger than " + megabytes(MostFileBytes) + ": drift opens no larger file");
            }
            pieces.push(value);
        }
        const bytes = new Uint8Array(total);
        let at = 0;
        for (const piece of pieces) {
            bytes.set(piece, at);
            at += piece.length;
        }
        return openBytes(bytes, name);
    }

    function openFromAddress() {
        const wanted = new URLSearchParams(location.hash.slice(1)).get("url");
        if (wanted) openUrl(wanted);
    }

    document.getElementById("picker").addEventListener("change", event => {
        if (event.target.files.length) openFile(event.target.files[0]);
        event.target.value = "";
    });
    stage.addEventListener("dragover", event => {
        event.preventDefault();
        stage.classList.add("dropping");
    });
    stage.addEventListener("dragleave", () => stage.classList.remove("dropping"));
    stage.addEventListener("drop", event => {
        event.preventDefault();
        stage.classList.remove("dropping");
        const files = event.dataTransfer.files;
        if (files.length) openFile(files[0]);
    });
    window.addEventListener("hashchange", openFromAddress);

    // ---- keys, wheel, touch ----

    document.addEventListener("keydown", event => {
        if (!machine || event.ctrlKey || event.altKey || event.metaKey) return;
        const code = BiosKeys[event.key];
        if (code === undefined) return;
        event.preventDefault();
        key(code);
    });

    let wheelX = 0, wheelY = 0;
    stage.addEventListener("wheel", event => {
        if (!machine) return;
        event.preventDefault();
        const unit = event.deltaMode === 1 ? 100 / 3 : event.deltaMode === 2 ? stage.clientHeight : 1;
        wheelY += event.deltaY * unit;
        wheelX += event.deltaX * unit;
        for (; wheelY >= WheelPixelsPerKey; wheelY -= WheelPixelsPerKey) key(BiosKeys.ArrowDown);
        for (; wheelY <= -WheelPixelsPerKey; wheelY += WheelPixelsPerKey) key(BiosKeys.ArrowUp);
        for (; wheelX >= WheelPixelsPerKey; wheelX -= WheelPixelsPerKey) key(BiosKeys.ArrowRight);
        for (; wheelX <= -WheelPixelsPerKey; wheelX += WheelPixelsPerKey) key(BiosKeys.ArrowLeft);
    }, {passive: false});

    let touch = null;
    stage.addEventListener("touchstart", event => {
        if (event.touches.length !== 1) return;
        touch = {x: event.touches[0].clientX, y: event.touches[0].clientY};
    }, {passive: true});
    stage.addEventListener("touchmove", event => {
        if (!touch || !machine || event.touches.length !== 1) return;
        event.preventDefault();
        const x = event.touches[0].clientX, y = event.touches[0].clientY;
        for (; touch.y - y >= DragPixelsPerKey; touch.y -= DragPixelsPerKey) key(BiosKeys.ArrowDown);
        for (; y - touch.y >= DragPixelsPerKey; touch.y += DragPixelsPerKey) key(BiosKeys.ArrowUp);
        for (; touch.x - x >= DragPixelsPerKey; touch.x -= DragPixelsPerKey) key(BiosKeys.ArrowRight);
        for (; x - touch.x >= DragPixelsPerKey; touch.x += DragPixelsPerKey) key(BiosKeys.ArrowLeft);
    }, {passive: false});
    stage.addEventListener("touchend", () => { touch = null; });

    // ---- the demo art ----

    fetch("art/index.txt").then(response => (response.ok ? response.text() : "")).then(list => {
        for (const name of list.split("\n").filter(Boolean)) {
            const link = document.createElement("a");
            link.href = "#url=" + encodeURIComponent("art/" + name);
            link.textContent = name;
            demo.appendChild(link);
        }
    });

    compiled.then(() => {
        page.state = "idle";
        openFromAddress();
    }, failure => say("drift cannot start: " + failure.message, "refused"));
})();
