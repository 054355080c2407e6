// ANSI music: tunes read from the bytes, the tones asked of the speaker with their
// times, what a tune never draws, and where a tune ends.

#include <string>
#include <vector>

#include "ansi/music.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "tests/support/system_test.h"

namespace {

const std::string Esc = "\x1b";
const std::string End = "\x0e";

// The speaker's changes with their times, "ms:hz" (0 Hz: silent), as the port
// writes show them once the clock has run until every tone is over; then "|" and
// the time the last tone's whole length ends.
std::string Played() {
    while (SpeakerBusy()) {
        WaitForKeyUntil(ToneChangeTime());
        PlayDueTones();
    }
    std::string played;
    bool on = false;
    uint16_t divisor = 0, pending = 0;
    bool lowNext = true;
    uint32_t shownHz = 0;
    for (const SimPortWrite& w : SimPortWrites()) {
        // StartTone opens the gate before it writes the divisor: the tone is the
        // divisor's once written.
        if (w.Port == 0x61) {
            on = (w.Value & 3) == 3;
            if (on) continue;
        }
        if (w.Port == 0x43) {
            lowNext = true;
            continue;
        }
        if (w.Port == 0x42) {
            if (lowNext) {
                pending = w.Value;
            } else {
                divisor = static_cast<uint16_t>(pending | w.Value << 8);
            }
            lowNext = !lowNext;
            if (!lowNext) continue;
        }
        uint32_t hz = on && divisor ? (TimerClockHz + divisor / 2) / divisor : 0;
        if (hz == shownHz) continue;
        shownHz = hz;
        played += (played.empty() ? "" : " ") + std::to_string(w.Ms) + ":" + std::to_string(hz);
    }
    return played + " |" + std::to_string(SimMs());
}

class AnsiMusic : public SystemTest {};

struct TuneCase {
    const char* Name;
    std::string Bytes;
    std::string Played;
};

// At the defaults (tempo 120, quarter notes, octave 4, each note sounding 7/8 of
// its length) a note lasts 500 ms and sounds 437 of them. Hz are rounded as the
// timer's divisor gives them back.
// clang-format off
const TuneCase Tunes[] = {
    {"a note at the defaults", Esc + "[|C" + End, "0:523 437:0 |500"},
    {"ESC [ N introduces a tune too, in either case", Esc + "[Nc" + End, "0:523 437:0 |500"},
    {"octave 3's A is 440 Hz, sharps and flats", Esc + "[|O3A A# B- A+" + End,
     "0:440 437:0 500:466 937:0 1000:466 1437:0 1500:466 1937:0 |2000"},
    {"N counts notes from octave 0's C; N37 is middle C and N0 a rest", Esc + "[|N37N0N49" + End,
     "0:262 437:0 1000:523 1437:0 |1500"},
    {"tempo and length: T240 L8 makes 125 ms notes", Esc + "[|T240L8CD" + End,
     "0:523 109:0 125:587 234:0 |250"},
    {"a length after a note is for it alone, a space between them too", Esc + "[|C8 C 2C" + End,
     "0:523 218:0 250:523 1125:0 1250:523 1687:0 |1750"},
    {"each dot adds half what the one before added", Esc + "[|MLC.C.." + End, "0:523 1625:0 |1625"},
    {"legato holds each note its whole length; the pitch changes at once", Esc + "[|MLT240L8CDE" + End,
     "0:523 125:587 250:659 375:0 |375"},
    {"staccato sounds 3/4 of each", Esc + "[|MSC" + End, "0:523 375:0 |500"},
    {"pauses take the length, their own and dots", Esc + "[|P8.C" + End, "375:523 812:0 |875"},
    {"< and > step the octave, within 0 to 6", Esc + "[|O6>C<<C O0<C" + End,
     "0:2093 437:0 500:523 937:0 1000:33 1437:0 |1500"},
    {"numbers out of range are taken as their nearest end", Esc + "[|O9T10L0C" + End,
     "0:2093 6562:0 |7500"},
    {"the settings last from one tune to the next", Esc + "[|T240" + End + "x" + Esc + "[|C" + End,
     "0:523 218:0 |250"},
    {"a byte that is none of a tune's ends it, what it held playing", Esc + "[|MLCDx", "0:523 500:587 1000:0 |1000"},
    {"ESC [ M is delete-line, not music, unless asked", Esc + "[MFC" + End, " |0"},
    {"ESC [ with parameters before N is no tune", Esc + "[2NC" + End, " |0"},
};
// clang-format on

TEST_F(AnsiMusic, TunesPlayAsTheirCommandsSay) {
    for (const TuneCase& c : Tunes) {
        SetUp();
        CursorTo(1, 1);
        ResetMusic();
        Feed(c.Bytes);
        if (Interpreter.ParserState == ParserMusic) EndMusic();
        EXPECT_EQ(Played(), c.Played) << c.Name;
    }
}

// ESC [ M takes its M as the tune's first letter: ESC [ M F is MF.
TEST_F(AnsiMusic, EscMIntroducesATuneWhereAsked) {
    CursorTo(1, 1);
    ResetMusic();
    Interpreter.MusicOnM = true;
    Feed(Esc + "[MFC" + End + "x");
    EXPECT_EQ(Played(), "0:523 437:0 |500");
    EXPECT_EQ(SimChar(1, 1), 'x');
}

// Nothing of a tune is drawn, on either canvas, however it is cut; the byte that
// ends a tune without 0Eh is drawn where the cursor stood.
TEST_F(AnsiMusic, ATuneNeverDraws) {
    const std::string tune = Esc + "[|MB T200 O2 L16 CDEF#G.. N40 P4 > A- <B" + End + "a" + Esc + "[NCDE" + "\r\nb";
    for (bool full : {false, true}) {
        for (size_t cut = 1; cut < tune.size(); cut += 7) {
            SetUp();
            if (full) SimUseFullCanvas();
            OpenCanvas(0);
            CursorTo(5, 3);
            ResetMusic();
            for (size_t at = 0; at < tune.size(); at += cut) Feed(tune.substr(at, cut));
            EXPECT_EQ(SimCanvasRowText(3, 5, 6), std::string("a\0", 2)) << full << cut;
            EXPECT_EQ(SimCanvasChar(1, 4), 'b') << full << cut;
            EXPECT_EQ(SimCanvasChar(7, 3), 0) << full << cut;
            EXPECT_EQ(Interpreter.ParserState, ParserText);
        }
    }
}

// The queue holds the tones behind the one under way; the rest of a long tune is
// dropped and counted, and loading never waits for it.
TEST_F(AnsiMusic, ALongTuneFillsTheQueueWithoutWaiting) {
    ResetMusic();
    Feed(Esc + "[|" + Repeat('C', 100) + End);
    EXPECT_EQ(SimMs(), 0u);
    EXPECT_EQ(QueuedTones(), ToneQueueLength);
    EXPECT_EQ(Interpreter.Music.Dropped, 100 - 1 - ToneQueueLength);
    QueuedTone last = QueuedToneAt(ToneQueueLength - 1);
    EXPECT_EQ(last.Hz, 523);
    EXPECT_EQ(last.Ms, 500);
    EXPECT_EQ(last.SoundingMs, 437);
}

// A bell waits for no tune: it rings only when the speaker is idle.
TEST_F(AnsiMusic, ABellDuringATuneChangesNothing) {
    ResetMusic();
    Feed(Esc + "[|C" + End + "\a");
    EXPECT_FALSE(BellSounding());
    EXPECT_EQ(Played(), "0:523 437:0 |500");
}

}  // namespace
