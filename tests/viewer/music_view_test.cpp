// ANSI music in the viewer: the tones of a picture's tune at their times wherever
// the viewer waits, Esc in the middle of a tune, the mute key, which files take
// ESC [ M as music, and a line end ending a tune.

#include <utility>
#include <vector>

#include "ansi/music.h"
#include "platform/speaker.h"
#include "tests/support/generated_art.h"
#include "tests/support/system_test.h"
#include "viewer/viewer.h"

namespace {

class MusicView : public SystemTest {};

const std::string Esc = "\x1b";
const std::string End = "\x0e";

// The speaker switched on (true) or off at each time, by port 61h.
std::vector<std::pair<bool, uint32_t>> Switches() {
    std::vector<std::pair<bool, uint32_t>> switches;
    for (const SimPortWrite& w : SimPortWrites()) {
        if (w.Port == 0x61) switches.push_back({(w.Value & 3) == 3, w.Ms});
    }
    return switches;
}

uint32_t FrameMs(uint32_t frame) { return frame * 1000 / SimFramesPerSecond; }

// A picture that fits waits in ReadKeyByte, which wakes for every change of the
// tune: each tone starts and stops at its time to the millisecond.
TEST_F(MusicView, APictureThatFitsPlaysItsTuneOnTime) {
    SimAddFile("C:\\PIC.ANS", Esc + "[|T240L8CD" + End + "Hi");
    SimKeys(140, {SimEsc});
    SimRun run = SimCall([] { ViewPicture("PIC.ANS"); });
    EXPECT_EQ(run.End, SimExited);
    EXPECT_EQ(SimRowText(1, 1, 2), "Hi");
    std::vector<std::pair<bool, uint32_t>> played = {{true, 0}, {false, 109}, {true, 125}, {false, 234}};
    EXPECT_EQ(Switches(), played);
}

// A picture that glides changes tones in its frames; Esc in the middle of the tune
// ends the view in its frame and the tune with it.
TEST_F(MusicView, EscEndsTheViewAndTheTuneAtOnce) {
    SimAddFile("C:\\PIC.ANS", Esc + "[|MLCDEFGAB" + End + NumberedRows(40));
    SimKeys(70, {SimEsc});
    SimRun run = SimCall([] { ViewPicture("PIC.ANS"); });
    EXPECT_EQ(run.End, SimExited);
    EXPECT_EQ(run.Frames, 71u);  // read in its frame, then the display start put back
    std::vector<std::pair<bool, uint32_t>> switches = Switches();
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[0], (std::pair<bool, uint32_t>{true, 0}));
    EXPECT_EQ(switches[1], (std::pair<bool, uint32_t>{false, FrameMs(70)}));
    EXPECT_FALSE(SpeakerBusy());
    EXPECT_EQ(QueuedTones(), 0);
    // The D that began in the glide's frames did so within a frame of its time.
    size_t d = 0;
    for (size_t i = 0; i < SimPortWrites().size(); i++) {
        const SimPortWrite& w = SimPortWrites()[i];
        if (w.Port == 0x42 && w.Ms >= 500 && d == 0) d = i;
    }
    ASSERT_NE(d, 0u);
    EXPECT_LT(SimPortWrites()[d].Ms, 500 + 1000 / SimFramesPerSecond + 1);
}

// M mutes at once, the tune going on silently; m again lets the next tone sound.
TEST_F(MusicView, TheMuteKeySilencesTheTuneUntilPressedAgain) {
    SimAddFile("C:\\PIC.ANS", Esc + "[|MLL2CDEF" + End + "Hi");
    SimKeys(10, {'M'});
    SimKeys(100, {'m'});
    SimKeys(150, {SimEsc});
    SimRun run = SimCall([] { ViewPicture("PIC.ANS"); });
    EXPECT_EQ(run.End, SimExited);
    std::vector<std::pair<bool, uint32_t>> played = {
        {true, 0}, {false, FrameMs(10)}, {true, 2000}, {false, FrameMs(150)}};
    EXPECT_EQ(Switches(), played);
    EXPECT_FALSE(SpeakerMuted());
}

// ESC [ M is music in an ANSiMation's file (and where the user asks), delete-line
// elsewhere; a line end ends a tune as any byte outside one does.
TEST_F(MusicView, WhichFilesTakeEscMAsMusicAndWhereATuneEnds) {
    const struct {
        const char* Name;
        std::string File;
        bool Asked;
        std::string Row1, Row2;
        size_t Switches;
    } cases[] = {
        {"ESC [ M in an ANSi file", Esc + "[MFCx" + TypedSauceRecord("t", 1, 1, 80, 0), false, "FCx", "", 0},
        {"ESC [ M in an ANSiMation", Esc + "[MFCx" + TypedSauceRecord("t", 1, 2, 80, 0), false, "x", "", 2},
        {"ESC [ M where the user asks", Esc + "[MFCx", true, "x", "", 2},
        {"a line end ends a tune", Esc + "[|C\r\nD" + End, false, "", "D\x0e", 2},
        {"a tune the file leaves open ends with it", "ab" + Esc + "[|CD", false, "ab", "", 4},
    };
    for (const auto& c : cases) {
        SetUp();
        AskMusicOnM(c.Asked);
        SimAddFile("C:\\PIC.ANS", c.File);
        SimKeys(140, {SimEsc});
        SimRun run = SimCall([] { ViewPicture("PIC.ANS"); });
        EXPECT_EQ(run.End, SimExited) << c.Name;
        EXPECT_EQ(SimRowText(1, 1, static_cast<int>(c.Row1.size())), c.Row1) << c.Name;
        EXPECT_EQ(SimRowText(2, 1, static_cast<int>(c.Row2.size())), c.Row2) << c.Name;
        EXPECT_EQ(Switches().size(), c.Switches) << c.Name;
    }
}

}  // namespace
