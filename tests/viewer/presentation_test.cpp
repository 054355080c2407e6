// Presenting a picture: the frame loop's momentum, friction and bounce, its keys,
// and the CRT controller writes of every frame.

#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "tests/support/generated_art.h"
#include "tests/support/system_test.h"
#include "viewer/viewer.h"

namespace {

class Presentation : public SystemTest {
  protected:
    SimRun View(int rows) {
        SimAddFile("C:\\PIC.ANS", NumberedRows(rows));
        return SimCall([] { ViewPicture("PIC.ANS"); });
    }

    // Glides a loaded picture of the given rows from a set state: the keys arrive in
    // the first frame, then an Esc ends the loop.
    void GlideFrom(int rows, int position, int velocity, int phase, std::vector<int> keys) {
        SetUp();
        SimAddFile("C:\\PIC.ANS", NumberedRows(rows));
        LoadPicture("PIC.ANS");
        Viewer.ScrollPosition = position;
        Viewer.ScrollVelocity = static_cast<int8_t>(velocity);
        Viewer.FrictionPhase = static_cast<uint8_t>(phase);
        Viewer.LastKey = 0;
        keys.push_back(SimEsc);
        SimKeys(1, keys);
        SimCall([] { ScrollPicture(); });
    }

    // The scan line the display showed in each frame, rebuilt from the start
    // address and preset row scan written for it.
    std::vector<int> ShownScanLines() {
        std::vector<int> shown;
        int high = 0, low = 0;
        for (const SimCrtcWrite& w : SimCrtcWrites()) {
            if (w.Index == 0x0C) high = w.Value;
            if (w.Index == 0x0D) low = w.Value;
            if (w.Index == 0x08) shown.push_back(((high << 8) | low) / 80 * 16 + w.Value);
        }
        return shown;
    }
};

TEST_F(Presentation, OnePgDnFromRestGlides408ScanLinesOver48Frames) {
    SimKeys(1, SimPgDn);
    SimKeys(100, {SimEsc});
    View(100);
    std::vector<int> shown = ShownScanLines();
    ASSERT_GT(shown.size(), 60u);
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[1], 16);  // each velocity from 16 down to 1 lasts three frames
    EXPECT_EQ(shown[4], 16 * 3 + 15);
    EXPECT_EQ(shown[48], 408);
    EXPECT_EQ(shown[47], 407);
    EXPECT_EQ(shown[60], 408);
    EXPECT_EQ(shown.back(), 0);  // the display start goes back to the top at the end
}

TEST_F(Presentation, OneDownMoves18ScanLines) {
    SimKeys(1, SimDown);
    SimKeys(40, {SimEsc});
    View(100);
    std::vector<int> shown = ShownScanLines();
    EXPECT_EQ(shown[9], 18);
    EXPECT_EQ(shown[30], 18);
}

TEST_F(Presentation, WritesTheStartAddressBeforeTheRetraceAndTheRowScanDuringIt) {
    SimKeys(1, SimPgDn);
    SimKeys(30, {SimEsc});
    View(100);
    const std::vector<SimCrtcWrite>& writes = SimCrtcWrites();
    ASSERT_EQ(writes.size() % 3, 0u);
    for (size_t i = 0; i + 2 < writes.size(); i += 3) {
        EXPECT_EQ(writes[i].Index, 0x0C);
        EXPECT_FALSE(writes[i].InRetrace);
        EXPECT_EQ(writes[i + 1].Index, 0x0D);
        EXPECT_FALSE(writes[i + 1].InRetrace);
        EXPECT_EQ(writes[i + 2].Index, 0x08);
        EXPECT_TRUE(writes[i + 2].InRetrace);
        EXPECT_LT(writes[i + 2].Value, 16);  // byte panning and bit 7 stay 0
        EXPECT_EQ(writes[i + 2].Frame, writes[i].Frame + 1);
        if (i >= 3) {
            EXPECT_EQ(writes[i].Frame, writes[i - 1].Frame);  // one frame per pass
        }
    }
    // Each register is one 16-bit output: index to 3D4h, value to 3D5h.
    for (size_t i = 0; i + 1 < SimPortWrites().size(); i++) {
        const SimPortWrite& w = SimPortWrites()[i];
        if (w.Port == 0x3D4) {
            EXPECT_EQ(SimPortWrites()[i + 1].Port, 0x3D5);
        }
    }
}

TEST_F(Presentation, HomeAndEndJumpToTheEnds) {
    SimKeys(1, SimEnd);
    SimKeys(5, SimHome);
    SimKeys(9, {SimEsc});
    View(100);
    std::vector<int> shown = ShownScanLines();
    EXPECT_EQ(shown[1], (100 - 25) * 16);
    EXPECT_EQ(shown[5], 0);
}

TEST_F(Presentation, EnterAndSpaceBrakeInEveryFrameUntilAnotherKey) {
    for (int brake : {SimEnter, SimSpace}) {
        SetUp();
        SimKeys(1, SimPgDn);
        SimKeys(5, {brake});
        SimKeys(8, SimPgDn);  // typed while braking: another key, so the glide resumes
        SimKeys(20, {brake});
        SimKeys(40, SimDown);
        SimKeys(80, {SimEsc});
        View(200);
        std::vector<int> shown = ShownScanLines();
        EXPECT_EQ(shown[6], shown[5]);
        EXPECT_GT(shown[10], shown[8]);
        EXPECT_EQ(shown[39], shown[21]);  // still from frame 20 on
        EXPECT_EQ(shown[70], shown[39] + 18);
    }
}

// One frame from a set state, the Esc in it; ScrollLimit is (rows - 25) x 16.
TEST_F(Presentation, BouncesAtBothEndsWithHalfTheVelocityReversed) {
    const struct {
        int Position, Velocity, Phase, Rows;
        int AfterPosition, AfterVelocity;
    } cases[] = {
        {70, 15, 0, 30, 80, -7},  {10, -15, 0, 30, 0, 7}, {79, 1, 0, 30, 80, 1},      {5, -128, 0, 200, 0, 64},
        {5, -128, 2, 200, 0, 63}, {0, -1, 0, 30, 0, 0},   {100, 20, 2, 200, 120, 19},  // friction after the third frame: 20 becomes 19
    };
    for (const auto& c : cases) {
        GlideFrom(c.Rows, c.Position, c.Velocity, c.Phase, {});
        EXPECT_EQ(Viewer.ScrollPosition, c.AfterPosition) << c.Position << " " << c.Velocity;
        EXPECT_EQ(Viewer.ScrollVelocity, c.AfterVelocity) << c.Position << " " << c.Velocity;
    }
}

// Holding PgDn must never turn the glide around: the velocity stops at 127.
TEST_F(Presentation, HoldingPgDnSaturatesTheVelocityAndNeverReverses) {
    for (int frame = 1; frame <= 40; frame++) SimKeys(frame, SimPgDn);
    SimKeys(200, {SimEsc});
    View(255);
    std::vector<int> shown = ShownScanLines();
    const int limit = (255 - 25) * 16;
    size_t f = 1;
    for (; f < shown.size() && shown[f - 1] < limit; f++) EXPECT_GE(shown[f], shown[f - 1]) << "frame " << f;
    EXPECT_EQ(shown[f - 1], limit);  // it glides all the way down
}

TEST_F(Presentation, VelocityStopsAt127AndMinus128) {
    const struct {
        int Velocity;
        std::vector<int> Key;
        int After;  // before friction and bounce: checked in a tall picture, mid-way
    } cases[] = {{120, SimPgDn, 127}, {126, SimDown, 127}, {-120, SimPgUp, -128}, {-127, SimUp, -128}};
    for (const auto& c : cases) {
        GlideFrom(255, 2000, c.Velocity, 0, c.Key);
        // Two frames of motion: the key's, and the Esc's.
        EXPECT_EQ(Viewer.ScrollVelocity, c.After) << c.Velocity;
        EXPECT_EQ(Viewer.ScrollPosition, 2000 + 2 * c.After);
    }
}

TEST_F(Presentation, PgUpAndPgDnAccelerateLessNearTheEnds) {
    const struct {
        int Position, Rows;
        std::vector<int> Key;
        int Velocity;
    } cases[] = {
        {161, 100, SimPgUp, -16}, {160, 100, SimPgUp, -6}, {1119, 100, SimPgDn, 16},
        {1120, 100, SimPgDn, 6},  {0, 26, SimPgDn, 16},    {15, 29, SimPgDn, 16},
    };
    for (const auto& c : cases) {
        GlideFrom(c.Rows, c.Position, 0, 0, c.Key);
        int expected = c.Position + 2 * c.Velocity;  // the key's frame and the Esc's
        int limit = (c.Rows - 25) * 16;
        if (expected > limit) expected = limit;
        if (expected < 0) expected = 0;
        EXPECT_EQ(Viewer.ScrollPosition, expected) << c.Position << " in " << c.Rows << " rows";
    }
}

TEST_F(Presentation, APictureOf25RowsStandsStillAndWaitsForAFreshEsc) {
    SimKeys(0, {SimEsc});  // typed before the picture appeared: discarded
    SimKeys(10, {'x', SimEsc});
    SimRun run = View(25);
    EXPECT_EQ(run.Frames, 11u);  // the Esc of frame 10, then the final retrace wait
    // Only the final SetScrollOrigin(0) touches the display start.
    EXPECT_EQ(ShownScanLines(), std::vector<int>{0});
}

TEST_F(Presentation, ATallerPictureEndsAfterOneFrameOnAnEscTypedAhead) {
    SimKeys(0, {SimEsc});
    View(26);
    EXPECT_EQ(ShownScanLines(), (std::vector<int>{0, 0}));
}

TEST_F(Presentation, ConsumesOneKeyByteWaitingWhenItEnds) {
    SimKeys(1, {SimEsc, SimEsc, 'q'});
    View(100);
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKeyByte(), 'q');
}

TEST_F(Presentation, LeavesTheScanCodeOfAnExtendedKeyWaitingAtTheEnd) {
    std::vector<int> keys = {SimEsc};
    keys.insert(keys.end(), SimDown.begin(), SimDown.end());
    SimKeys(1, keys);
    View(100);
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKeyByte(), 80);
}

TEST_F(Presentation, AScanCodeLeftByTheFirstReadArrivesAsAnOrdinaryKey) {
    // Down typed ahead: the read before the loop takes its 0, the loop its 80 as
    // an ordinary key byte, which does nothing; Esc then ends the view.
    SimKeys(0, SimDown);
    SimKeys(5, {SimEsc});
    View(100);
    std::vector<int> shown = ShownScanLines();
    for (size_t f = 0; f < shown.size(); f++) EXPECT_EQ(shown[f], 0) << "frame " << f;
}

TEST_F(Presentation, AnUnreadableFileWaitsForEscOnABlackScreen) {
    SimKeys(3, {SimEsc});
    SimRun run = SimCall([] { ViewPicture("NONE.ANS"); });
    EXPECT_EQ(run.Frames, 4u);
    EXPECT_EQ(Interpreter.MaxRow, 0);
}

// ---- the bell: loading, the glide and keys go on as if it took no time ----

// The times (by the clock) at which the speaker was switched on and off.
std::vector<std::pair<bool, uint32_t>> SpeakerSwitches() {
    std::vector<std::pair<bool, uint32_t>> switches;
    for (const SimPortWrite& w : SimPortWrites()) {
        if (w.Port == 0x61) switches.push_back({(w.Value & 3) == 3, w.Ms});
    }
    return switches;
}

using Bell = Presentation;

TEST_F(Bell, AThousandBellsLoadInTheTimeTheirBytesTake) {
    SimAddFile("C:\\BELLS.ANS", Repeat('\a', 1000) + "end");
    SimCall([] { LoadPicture("BELLS.ANS"); });
    EXPECT_EQ(SimMs(), 0u);
    EXPECT_TRUE(SimPauses().empty());
    EXPECT_EQ(SpeakerSwitches(), (std::vector<std::pair<bool, uint32_t>>{{true, 0}}));
    EXPECT_EQ(SimRowText(1, 1, 3), "end");
}

// A picture that fits waits for its Esc in ReadKeyByte, a taller one in its frame
// loop: either way the tone ends once its 75 ms are over, and a key typed while it
// sounds is read at once.
TEST_F(Bell, StopsAfter75MsWhereverTheViewerWaits) {
    const struct {
        const char* Name;
        int Rows;
        uint32_t EscFrame;
        uint32_t EndsFrom, EndsBefore;  // the tone's end, in ms
    } cases[] = {
        {"a picture that fits, no key", 1, 70, 75, 76},
        {"a picture that glides, no key", 40, 70, 75, 75 + 15},
    };
    for (const auto& c : cases) {
        SetUp();
        SimAddFile("C:\\PIC.ANS", "\a" + NumberedRows(c.Rows));
        SimKeys(c.EscFrame, {SimEsc});
        SimRun run = SimCall([] { ViewPicture("PIC.ANS"); });
        EXPECT_EQ(run.End, SimExited) << c.Name;
        std::vector<std::pair<bool, uint32_t>> switches = SpeakerSwitches();
        ASSERT_EQ(switches.size(), 2u) << c.Name;
        EXPECT_EQ(switches[0], (std::pair<bool, uint32_t>{true, 0})) << c.Name;
        EXPECT_FALSE(switches[1].first) << c.Name;
        EXPECT_GE(switches[1].second, c.EndsFrom) << c.Name;
        EXPECT_LT(switches[1].second, c.EndsBefore) << c.Name;
        EXPECT_EQ(run.Frames, c.EscFrame + 1) << c.Name;  // and one to put the display start back
    }
}

TEST_F(Bell, NeverHoldsUpAKey) {
    SimAddFile("C:\\PIC.ANS", Repeat('\a', 500));
    SimKeys(1, {SimEsc});
    SimRun run = SimCall([] { ViewPicture("PIC.ANS"); });
    EXPECT_EQ(run.End, SimExited);
    EXPECT_EQ(run.Frames, 2u);  // read in the frame it was typed in, then the display start put back
    EXPECT_LT(SimMs(), 75u);
    EXPECT_TRUE(BellSounding());
}

// However the program ends, the speaker is silent after it.
TEST_F(Bell, EndsWithTheProgram) {
    for (int key : {SimEsc, SimCtrlBreak}) {
        SetUp();
        SimAddFile("C:\\PIC.ANS", "\a");
        SimSetCommandLine(" PIC.ANS");
        SimKeys(1, {key});
        SimRun run = SimRunProgram();
        EXPECT_EQ(run.End, SimExited) << key;
        EXPECT_EQ(run.ExitCode, key == SimEsc ? 0 : 255) << key;
        EXPECT_EQ(Pc.SpeakerGate & 3, 0) << key;
        EXPECT_EQ(SpeakerSwitches().size(), 2u) << key;
    }
}

}  // namespace
