// The terminal display: the emulated screen drawn in the terminal drift runs in,
// for SSH sessions, consoles and wherever no window can be opened.
//
// The terminal is taken over in raw mode on its alternate screen with the cursor
// hidden and autowrap off, and given back on every way out: the normal end, Ctrl-C
// (which the system ends as Ctrl-Break), exit() from anywhere (atexit), and every
// signal that ends a process by default and can be caught (TERM, HUP, INT, QUIT,
// the crash signals, USR1, ALRM, PIPE, the real-time signals, ...). The signal
// handlers put the terminal back with async-signal-safe calls only and then die of
// the signal by its default action, so the parent sees how drift ended (a shell
// reports 128 plus the signal's number: 143 for SIGTERM, 129 for SIGHUP).
//
// Only a terminal drift has taken over and still owns is given back: drift started
// in the background (drift art &) is stopped by the terminal before it takes
// anything over, as any full-screen program is, and a signal ending it then, or
// after the shell has taken the terminal back, leaves the shell's screen and
// settings alone.
//
// A terminal smaller than 80x25 or larger than 1000x1000 at the start gets one line
// on standard error and no screen; one that leaves those bounds while drift runs
// shows a message in place of the screen, keys still working, until its size is
// one drift draws again.
//
// Job control works as for any full-screen terminal program: SIGTSTP (kill -TSTP,
// or Ctrl-Z, which raw mode delivers as a key) gives the terminal back and stops
// drift; SIGCONT (fg) takes it over again and draws the whole screen afresh. Both
// are done on the main thread between frames, the handlers only noting them, so
// that no frame's output is cut in two.
//
// The characters are CP437's glyphs in UTF-8 where the locale's character set is
// UTF-8, and their nearest ASCII otherwise.

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/common/vga_canvas.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/emulated/pc.h"
#include "platform/host/displays.h"
#include "platform/host/real_time_clock.h"
#include "platform/host/terminal/terminal_keys.h"
#include "platform/host/terminal/terminal_screen.h"
#include "platform/keyboard.h"

// Alternate screen (saving the cursor), cursor hidden, autowrap off, the mouse's
// presses and wheel reported in the SGR form (1000, 1006), cleared.
static const char TakeOverSequence[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?1000h\x1b[?1006h\x1b[0m\x1b[2J";
// The mouse left to the terminal again, default colours, the alternate screen
// cleared for terminals without one, autowrap on, cursor shown, back to the
// normal screen and its cursor.
static const char GiveBackSequence[] = "\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[2J\x1b[H\x1b[?7h\x1b[?25h\x1b[?1049l";

// The signals that end a process by default and can be caught; the real-time
// signals, from SIGRTMIN to SIGRTMAX, as well.
static const int EndingSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGBUS,   SIGFPE,  SIGILL,
                                    SIGABRT, SIGTRAP, SIGSYS,  SIGUSR1, SIGUSR2, SIGALRM,  SIGPIPE, SIGVTALRM,
                                    SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT};

// The largest terminal drawn: as wide as the widest canvas, and as many rows.
const int TerminalMostColumns = 1000;
const int TerminalMostRows = 1000;

// Ctrl-Z's key word, as the key decoder gives byte 1Ah: the terminal's suspend key.
const uint16_t CtrlZKey = 0x2C1A;

// The mouse as in the window: a notch of the wheel moves the browser's list three
// lines and glides a picture as Up and Down do; a press on the browser's screen
// names its cell, and a second on the same cell soon after is a double click.
const int WheelLines = 3;
const uint64_t DoubleClickMs = 500;

static struct {
    int InputFd, OutputFd;
    struct termios Saved;
    volatile sig_atomic_t TakenOver;  // raw mode and the alternate screen are on
    volatile sig_atomic_t Resized;
    volatile sig_atomic_t SuspendWanted;  // SIGTSTP or Ctrl-Z
    volatile sig_atomic_t Continued;      // SIGCONT
    bool HandlersInstalled;
    int Columns, Rows;
    bool Unusable;  // too small or too large: showing the message instead of the screen
    TerminalScreen Screen;
    TerminalColours Colours;
    bool Utf8;
    TerminalView View;
    TerminalKeyDecoder Keys;
    std::vector<TerminalInput> Decoded;
    std::string Output;
    uint64_t LastPressMs;  // the latest single press, and its cell, for a double click
    uint16_t LastPressColumn, LastPressRow;
} Terminal;

// ---- output ----

// write(2) until all is out; async-signal-safe. A terminal that is gone takes
// nothing more.
static void WriteAll(const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(Terminal.OutputFd, bytes, count);
        if (written > 0) {
            bytes += written;
            count -= static_cast<size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            struct pollfd ready = {Terminal.OutputFd, POLLOUT, 0};
            poll(&ready, 1, 100);
        } else {
            return;
        }
    }
}

// ---- giving the terminal back ----

// drift's process group is the terminal's foreground one: it may set the terminal
// and write to it without being stopped. Async-signal-safe.
static bool OwnsTerminal() { return tcgetpgrp(Terminal.InputFd) == getpgrp(); }

// Async-signal-safe: called from signal handlers as well as on the normal way out.
// A terminal the shell has taken back meanwhile is the shell's: nothing is sent.
static void GiveBackTerminal() {
    if (!Terminal.TakenOver) return;
    Terminal.TakenOver = 0;
    if (!OwnsTerminal()) return;
    int savedErrno = errno;
    WriteAll(GiveBackSequence, sizeof GiveBackSequence - 1);
    tcsetattr(Terminal.InputFd, TCSANOW, &Terminal.Saved);
    // Keys typed but not read would otherwise reach the shell.
    tcflush(Terminal.InputFd, TCIFLUSH);
    errno = savedErrno;
}

// The handler was installed with SA_RESETHAND and SA_NODEFER: raising the signal
// again ends the process by the default action (a crash still dumps core).
static void EndOnSignal(int signalNumber) {
    GiveBackTerminal();
    raise(signalNumber);
}

static void NoteResize(int) { Terminal.Resized = 1; }

static void NoteSuspend(int) { Terminal.SuspendWanted = 1; }

static void NoteContinue(int) { Terminal.Continued = 1; }

static void CatchSuspend() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    action.sa_handler = NoteSuspend;
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, nullptr);
}

static void GiveBackAtExit() { GiveBackTerminal(); }

static void InstallHandlers() {
    if (Terminal.HandlersInstalled) return;
    Terminal.HandlersInstalled = true;
    atexit(GiveBackAtExit);
    struct sigaction action;
    memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    action.sa_handler = EndOnSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int signalNumber : EndingSignals) sigaction(signalNumber, &action, nullptr);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; signalNumber++)
        sigaction(signalNumber, &action, nullptr);
    action.sa_handler = NoteResize;
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
    action.sa_handler = NoteContinue;
    sigaction(SIGCONT, &action, nullptr);
    CatchSuspend();
}

// ---- size ----

static bool ReadSize(int& columns, int& rows) {
    struct winsize size;
    if (ioctl(Terminal.OutputFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

static bool LargeEnough(int columns, int rows) { return columns >= TerminalColumns && rows >= TerminalRows; }

static bool SmallEnough(int columns, int rows) { return columns <= TerminalMostColumns && rows <= TerminalMostRows; }

// While the terminal is smaller than 80x25 or larger than drift draws: one message
// on a cleared screen.
static void ShowUnusableSize() {
    bool small = !LargeEnough(Terminal.Columns, Terminal.Rows);
    std::string& out = Terminal.Output;
    out = "\x1b[0m\x1b[2J\x1b[1;1H";
    out += small ? "drift needs a terminal of at least 80x25."
                 : "drift draws a terminal of at most " + std::to_string(TerminalMostColumns) + "x" +
                       std::to_string(TerminalMostRows) + ".";
    out += "\x1b[2;1H";
    out += "This one is " + std::to_string(Terminal.Columns) + "x" + std::to_string(Terminal.Rows) +
           (small ? ": make it larger to go on." : ": make it smaller to go on.");
    WriteAll(out.data(), out.size());
    out.clear();
}

// ---- the display ----

static uint64_t NowMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

// 24-bit colour where COLORTERM says so; xterm's 256 where TERM names them; else 16.
static TerminalColours ColoursOfTerminal() {
    const char* colourTerm = getenv("COLORTERM");
    if (colourTerm && (strcmp(colourTerm, "truecolor") == 0 || strcmp(colourTerm, "24bit") == 0)) return TrueColours;
    const char* term = getenv("TERM");
    if (term && strstr(term, "256color")) return Colours256;
    return SixteenColours;
}

// The terminal's whole size goes to a picture on the full canvas and to the
// browser's screen, and is drawn afresh; a size drift does not draw keeps the last
// one it did.
static void TakeSize() {
    if (!LargeEnough(Terminal.Columns, Terminal.Rows) || !SmallEnough(Terminal.Columns, Terminal.Rows)) return;
    ResetTerminalScreen(Terminal.Screen, Terminal.Colours, Terminal.Utf8, Terminal.Columns, Terminal.Rows);
    uint16_t columns =
        static_cast<uint16_t>(Terminal.Columns < FullCanvasMostColumns ? Terminal.Columns : FullCanvasMostColumns);
    SetFullCanvasView(columns, static_cast<uint16_t>(Terminal.Rows), VgaCellDots);
    SetTextScreenRoom(static_cast<uint16_t>(Terminal.Columns), static_cast<uint16_t>(Terminal.Rows));
}

// Raw mode, the alternate screen, and everything drawn afresh. From the
// background, setting the terminal stops drift until the shell brings it to the
// foreground (SIGTTOU); the terminal counts as taken over only once it is set.
static void TakeOverTerminal() {
    struct termios raw = Terminal.Saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // Reads return at once with what has come; poll tells whether anything has.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    while (tcsetattr(Terminal.InputFd, TCSANOW, &raw) != 0 && errno == EINTR) {
    }
    Terminal.TakenOver = 1;
    WriteAll(TakeOverSequence, sizeof TakeOverSequence - 1);
    Terminal.Screen.Known = false;
    Terminal.Resized = 1;  // the size may have changed meanwhile
}

static bool OpenTerminal(const HostDisplaySettings&, std::string& why) {
    Terminal.InputFd = STDIN_FILENO;
    Terminal.OutputFd = STDOUT_FILENO;
    bool input = isatty(Terminal.InputFd), output = isatty(Terminal.OutputFd);
    if (!input || !output) {
        why = !input && !output ? "standard input and standard output are not a terminal"
              : !input          ? "standard input is not a terminal"
                                : "standard output is not a terminal";
        return false;
    }
    if (tcgetattr(Terminal.InputFd, &Terminal.Saved) != 0) {
        why = std::string("the terminal's settings cannot be read: ") + strerror(errno);
        return false;
    }
    const char* term = getenv("TERM");
    if (term && strcmp(term, "dumb") == 0) {
        why = "this terminal (TERM=dumb) cannot place the cursor";
        return false;
    }
    int columns = TerminalColumns, rows = TerminalRows;
    if (ReadSize(columns, rows) && !LargeEnough(columns, rows)) {
        why =
            "the terminal is " + std::to_string(columns) + "x" + std::to_string(rows) + "; drift needs at least 80x25";
        return false;
    }
    if (!SmallEnough(columns, rows)) {
        why = "the terminal is " + std::to_string(columns) + "x" + std::to_string(rows) + "; drift draws at most " +
              std::to_string(TerminalMostColumns) + "x" + std::to_string(TerminalMostRows);
        return false;
    }
    Terminal.Columns = columns;
    Terminal.Rows = rows;
    Terminal.Unusable = false;
    Terminal.SuspendWanted = 0;
    Terminal.Continued = 0;
    Terminal.Colours = ColoursOfTerminal();
    Terminal.Utf8 = LocaleUsesUtf8();
    TakeSize();
    ResetTerminalKeys(Terminal.Keys);

    InstallHandlers();
    TakeOverTerminal();
    Terminal.Resized = 0;
    return true;
}

// Gives the terminal back and stops as SIGTSTP stops a program, until SIGCONT; then
// takes it over again. In an orphaned process group, where no shell could continue
// drift, the kernel discards the stop and drift goes straight on.
static void Suspend() {
    GiveBackTerminal();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    CatchSuspend();
    // The shell may have changed the settings meanwhile: these are the ones to give back.
    tcgetattr(Terminal.InputFd, &Terminal.Saved);
    Terminal.Continued = 0;
    TakeOverTerminal();
}

static void TakeMouse(const TerminalInput& mouse) {
    if (mouse.Mouse == MouseWheelUp || mouse.Mouse == MouseWheelDown) {
        uint16_t key = mouse.Mouse == MouseWheelUp ? 0x4800 : 0x5000;  // Up, Down
        for (int i = 0; i < (FullCanvasShown() ? 1 : WheelLines); i++) HostKey(key);
        return;
    }
    // A picture takes no clicks; nor does a cell beyond the browser's screen.
    if (FullCanvasShown() || mouse.Column > 255 || mouse.Row > 255) return;
    uint64_t now = NowMs();
    bool twice = Terminal.LastPressMs != 0 && now - Terminal.LastPressMs <= DoubleClickMs &&
                 mouse.Column == Terminal.LastPressColumn && mouse.Row == Terminal.LastPressRow;
    Terminal.LastPressMs = twice ? 0 : now;  // a third press starts afresh
    Terminal.LastPressColumn = mouse.Column;
    Terminal.LastPressRow = mouse.Row;
    SetClickedCell(static_cast<uint8_t>(mouse.Column), static_cast<uint8_t>(mouse.Row));
    HostKey(static_cast<uint16_t>((twice ? ScanDoubleClick : ScanClick) << 8));
}

// Reads what the terminal has sent and hands the keys on.
static void TakeInput() {
    uint8_t bytes[256];
    for (int reads = 0; reads < 64; reads++) {
        struct pollfd ready = {Terminal.InputFd, POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0) break;
        ssize_t count = (ready.revents & POLLIN) ? read(Terminal.InputFd, bytes, sizeof bytes) : 0;
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) {
            // The terminal has gone (its end closed without a hangup signal): end
            // as a hangup does.
            raise(SIGHUP);
            return;
        }
        DecodeTerminalBytes(Terminal.Keys, bytes, static_cast<size_t>(count), NowMs(), Terminal.Decoded);
    }
    ExpireTerminalKeys(Terminal.Keys, NowMs(), Terminal.Decoded);
    for (const TerminalInput& key : Terminal.Decoded) {
        if (key.Break) HostBreak();
        else if (key.Mouse != NoMouse) TakeMouse(key);
        else if (key.BiosKey == CtrlZKey) Terminal.SuspendWanted = 1;
        else HostKey(key.BiosKey);
    }
    Terminal.Decoded.clear();
}

static void TerminalFrame() {
    if (Terminal.SuspendWanted) {
        Terminal.SuspendWanted = 0;
        Suspend();
    }
    if (Terminal.Continued) {
        // Continued after a stop drift did not see coming (SIGSTOP): the shell may
        // have put its own settings and screen back.
        Terminal.Continued = 0;
        if (Terminal.TakenOver) TakeOverTerminal();
    }
    if (!Terminal.TakenOver) return;
    if (Terminal.Resized) {
        Terminal.Resized = 0;
        ReadSize(Terminal.Columns, Terminal.Rows);
        TakeSize();
        bool unusable = !LargeEnough(Terminal.Columns, Terminal.Rows) || !SmallEnough(Terminal.Columns, Terminal.Rows);
        if (unusable) ShowUnusableSize();
        Terminal.Unusable = unusable;
    }
    TakeInput();
    if (Terminal.Unusable) return;
    // The origin the display latched for this frame, so that a glide shows each
    // pass's start address with its own row scan.
    HostOrigin origin = HostDisplayOrigin();
    VisibleCells(Terminal.View, origin.StartCell, origin.RowScan, origin.Panning, HostBlinkVisible());
    // The browser's names as the disk has them, where the terminal shows UTF-8.
    if (Terminal.Utf8 && !FullCanvasShown() && origin.StartCell == 0) LabelView(Terminal.View, HostBlinkVisible());
    DrawTerminalScreen(Terminal.Screen, Terminal.View, Terminal.Output);
    if (!Terminal.Output.empty()) WriteAll(Terminal.Output.data(), Terminal.Output.size());
    Terminal.Output.clear();
}

const HostDisplay TerminalDisplay = {"terminal", OpenTerminal, TerminalFrame, GiveBackTerminal};
