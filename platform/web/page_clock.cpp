// The clock and keyboard of the web page. It supplies the emulated PC's hooks
// (pc.h), BreakRequested, PauseMs, ClockMs, WaitForKeyUntil and EndProgram. A wait hands the thread to the
// page: AwaitFrame and AwaitMs return in a later animation frame or timer, when
// the page has drawn what the system set up to then.

#include "platform/web/page_clock.h"

#include <emscripten.h>

#include "platform/display.h"
#include "platform/emulated/pc.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/program.h"

// The page's next animation frame, in which it draws the display first.
EM_ASYNC_JS(void, AwaitFrame, (), { await Module.nextFrame(); });
EM_ASYNC_JS(void, AwaitMs, (int ms), { await new Promise(function(resolve) { setTimeout(resolve, ms); }); });
// The page is told; the system's thread stays with the page for good.
EM_ASYNC_JS(void, AwaitEndForever, (int code), {
    Module.programEnded(code);
    await new Promise(function(){});
});

static const uint32_t QueuedKeys = 64;
static const uint32_t LoggedKeys = 4096;

static struct {
    uint16_t Queue[QueuedKeys];
    uint32_t QueueHead, QueueCount;
    uint32_t Frame;
    bool InRetrace;
    PageOrigin Latched;
    bool Latching;  // a frame loop polls the retrace: the latched origin counts
    uint32_t LogCount;
    uint32_t LogFrame[LoggedKeys];
    uint16_t LogKey[LoggedKeys];
    bool AwaitsFrame;  // the system waits for a frame or a key, not in a pause
    bool Ended;
    int ExitCode;
} Page;

static void AwaitPageFrame() {
    Page.AwaitsFrame = true;
    AwaitFrame();
    Page.AwaitsFrame = false;
}

static PageOrigin OriginAsItStands() { return PageOrigin{DisplayStartCell(), PresetRowScan(), HorizontalPanning()}; }

// ---- keys ----

void PageKey(uint16_t biosKey) {
    if ((biosKey & 0xFF) == KeyEsc) Page.QueueCount = 0;
    if (Page.QueueCount == QueuedKeys) return;
    Page.Queue[(Page.QueueHead + Page.QueueCount) % QueuedKeys] = biosKey;
    Page.QueueCount++;
}

void PollKeys() {
    while (Page.QueueCount && PushKey(Page.Queue[Page.QueueHead])) {
        if (Page.LogCount < LoggedKeys) {
            Page.LogFrame[Page.LogCount] = Page.Frame;
            Page.LogKey[Page.LogCount] = Page.Queue[Page.QueueHead];
            Page.LogCount++;
        }
        Page.QueueHead = (Page.QueueHead + 1) % QueuedKeys;
        Page.QueueCount--;
    }
}

void WaitForKey() {
    Page.Latching = false;
    for (;;) {
        PollKeys();
        if (Pc.KeyHead != Pc.KeyTail) return;
        AwaitPageFrame();
    }
}

// Waits a frame at a time: the page's clock is read between its frames.
void WaitForKeyUntil(uint32_t ms) {
    Page.Latching = false;
    for (;;) {
        PollKeys();
        if (Pc.KeyHead != Pc.KeyTail || static_cast<int32_t>(ClockMs() - ms) >= 0) return;
        AwaitPageFrame();
    }
}

uint32_t PageKeysTaken() { return Page.LogCount; }
uint32_t PageKeyFrame(uint32_t index) { return index < Page.LogCount ? Page.LogFrame[index] : 0; }
uint16_t PageKeyTaken(uint32_t index) { return index < Page.LogCount ? Page.LogKey[index] : 0; }

// ---- frames ----

// A poll outside the retrace waits for the page's next frame, whose retrace it
// then finds begun; the poll after it finds it over, and the origin is latched for
// the frame after. So a frame loop that waits for the retrace makes one pass per
// animation frame, and the frame shows what the pass before set.
uint8_t ReadInputStatus() {
    if (Page.InRetrace) {
        Page.InRetrace = false;
        Page.Latched = OriginAsItStands();
        Page.Latching = true;
        return 0;
    }
    AwaitPageFrame();
    Page.Frame++;
    Page.InRetrace = true;
    return VerticalRetraceBit;
}

uint32_t PageFrame() { return Page.Frame; }
bool PageAwaitsFrame() { return Page.AwaitsFrame; }

PageOrigin PageDisplayOrigin() { return Page.Latching ? Page.Latched : OriginAsItStands(); }

bool PageBlinkVisible(double milliseconds) { return static_cast<uint64_t>(milliseconds * 70 / 1000 / 16) % 2 == 0; }

void VideoModeSet(uint8_t) { Page.Latching = false; }

// The page has no speaker: a bell is seen in the cells, never heard.
void PortWritten(uint16_t, uint8_t) {}

void PauseMs(uint16_t ms) { AwaitMs(ms); }

uint32_t ClockMs() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

bool BreakRequested() { return false; }

// ---- the end ----

void EndProgram(uint8_t exitCode) {
    Page.Ended = true;
    Page.ExitCode = exitCode;
    for (;;) AwaitEndForever(exitCode);
}

bool PageProgramEnded() { return Page.Ended; }
int PageExitCode() { return Page.ExitCode; }
