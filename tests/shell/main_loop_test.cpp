// The whole program on the simulated PC: browsing, viewing, coming back, changing
// directory and drive, and quitting.

#include <algorithm>
#include <map>

#include "browser/browser.h"
#include "platform/dos_files.h"
#include "platform/emulated/pc.h"
#include "shell/shell.h"
#include "tests/support/system_test.h"
#include "viewer/viewer.h"

namespace {

struct Wait {
    uint32_t Frame;
    int Top, Cursor;
    std::string Row1, Row15, Row16;
    uint8_t Row16Colour;
};

class WholeProgram : public SystemTest {
  protected:
    std::vector<Wait> Waits;

    void SetUp() override {
        SystemTest::SetUp();
        Waits.clear();
        SimOnKeyWait([this] {
            Waits.push_back(Wait{SimFrame(), Browser.TopIndex, Browser.CursorIndex, SimRowText(1),
                                 SimRowText(15, 4, 77), SimRowText(16, 4, 77), SimAttr(4, 16)});
        });
        // C:\ART holds two pictures (one taller than the screen) and a directory.
        std::string tall;
        for (int r = 1; r <= 40; r++) tall += "tall row " + std::to_string(r) + "\r\n";
        SimAddFile("C:\\ART\\TALL.ANS", tall + "\x1a" + SauceRecord("Tall one", "Somebody"));
        SimAddFile("C:\\ART\\SMALL.ANS", "small picture\r\n");
        SimAddFile("C:\\ART\\OLD\\ARCHIVE.ANS", "archived");
        SimSetCurrentDirectory("C:\\ART");
    }

    // A list line that shows a directory.
    static std::string DirectoryLine(const std::string& name) {
        return name + std::string(16 - name.size(), ' ') + "DIR" + std::string(55, ' ');
    }
};

TEST_F(WholeProgram, EscOnTheFirstScreenQuitsWithoutViewingAnything) {
    SimKeys(1, {SimEsc});
    SimRun run = SimRunProgram();
    EXPECT_EQ(run.End, SimExited);
    EXPECT_EQ(run.ExitCode, 0);
    ASSERT_EQ(Waits.size(), 1u);
    EXPECT_EQ(Waits[0].Row15, DirectoryLine(".."));
    // Only the probes of the two files the first screen shows, and no view.
    ASSERT_EQ(SimOpens().size(), 2u);
    EXPECT_EQ(SimOpens()[0].Path, "C:\\ART\\SMALL.ANS");
    EXPECT_EQ(SimOpens()[1].Path, "C:\\ART\\TALL.ANS");
}

// Catalogue of C:\ART: .., OLD, SMALL.ANS, TALL.ANS, A:, B:, C:.
TEST_F(WholeProgram, ViewsAPictureAndComesBackWithTheSameHighlight) {
    SimKeys(1, SimDown);
    SimKeys(2, SimDown);
    SimKeys(3, SimDown);     // TALL.ANS
    SimKeys(4, {SimEnter});  // view it
    SimKeys(10, SimPgDn);    // glide
    SimKeys(80, SimEnd);
    SimKeys(90, SimHome);
    SimKeys(100, {SimEsc});  // back to the browser
    SimKeys(110, SimUp);     // SMALL.ANS
    SimKeys(111, {SimEnter});
    SimKeys(115, {SimEsc});
    SimKeys(120, {SimEsc});  // quit
    SimRun run = SimRunProgram();
    EXPECT_EQ(run.ExitCode, 0);
    // The browser after the first view: same entry highlighted, title shown.
    const Wait* back = nullptr;
    for (const Wait& w : Waits) {
        if (w.Frame >= 100 && w.Frame < 110) back = &w;
    }
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Cursor, 3);
    EXPECT_EQ(back->Top, 0);
    EXPECT_EQ(SimOpens().back().Path, "C:\\ART\\SMALL.ANS");
    // The picture was drawn into cleared video memory while the view waited.
    bool sawSmall = false;
    for (const Wait& w : Waits) sawSmall |= w.Row1.substr(0, 13) == "small picture";
    EXPECT_TRUE(sawSmall);
    // Each file was probed once: a view does not rebuild the catalogue.
    int probesOfTall = 0;
    for (const SimOpen& open : SimOpens()) probesOfTall += open.Path == "C:\\ART\\TALL.ANS" ? 1 : 0;
    EXPECT_EQ(probesOfTall, 2);  // the probe and the view
}

TEST_F(WholeProgram, ScrollsThroughTheTallPictureAndPutsTheDisplayStartBack) {
    SimKeys(1, SimDown);
    SimKeys(2, SimDown);
    SimKeys(3, SimDown);
    SimKeys(4, {SimEnter});
    SimKeys(10, SimEnd);
    SimKeys(20, {SimEsc});
    SimKeys(30, {SimEsc});
    SimRunProgram();
    int maximum = 0;
    int high = 0, low = 0;
    for (const SimCrtcWrite& w : SimCrtcWrites()) {
        if (w.Index == 0x0C) high = w.Value;
        if (w.Index == 0x0D) low = w.Value;
        if (w.Index == 0x08) maximum = std::max(maximum, ((high << 8) | low) / 80 * 16 + w.Value);
    }
    EXPECT_EQ(maximum, (40 - 25) * 16);
    EXPECT_EQ(DisplayStartCell(), 0);
}

TEST_F(WholeProgram, ChangesDirectoryAndDriveInsideTheBrowser) {
    SimSetDrive('D', SimDrivePresent);
    SimAddFile("D:\\D.ANS", "on d");
    SimKeys(10, SimDown);     // OLD
    SimKeys(20, {SimEnter});  // into it
    SimKeys(30, SimDown);     // ARCHIVE.ANS
    SimKeys(40, {SimEnter});  // view it
    SimKeys(60, {SimEsc});    // back: still in OLD, same highlight
    SimKeys(70, SimEnd);      // D:
    SimKeys(80, {SimEnter});
    SimKeys(90, {SimEsc});
    SimRun run = SimRunProgram();
    EXPECT_EQ(run.ExitCode, 0);
    ASSERT_EQ(Waits.size(), 8u);
    EXPECT_EQ(Waits[2].Row15, DirectoryLine(".."));
    EXPECT_EQ(Waits[2].Row16.substr(0, 11), "ARCHIVE.ANS");
    EXPECT_EQ(Waits[4].Row1.substr(0, 8), "archived");
    const Wait& afterView = Waits[5];
    EXPECT_EQ(afterView.Row16.substr(0, 11), "ARCHIVE.ANS");
    EXPECT_EQ(afterView.Row16Colour, 0x2F);
    EXPECT_EQ(Waits.back().Row15.substr(0, 5), "D.ANS");
    EXPECT_EQ(SimCurrentDirectory(), "C:\\ART");  // shutdown went back
    EXPECT_EQ(SimDriveDirectory('D'), "D:\\");
}

// The views of the run, in order: the files opened after the first screen's probes.
static std::vector<std::string> ViewsAfterProbes(size_t probes) {
    std::vector<std::string> views;
    for (size_t i = probes; i < SimOpens().size(); i++) views.push_back(SimOpens()[i].Path.substr(7));
    return views;
}

// ] and [ step through the pictures of the list, passing over the folders and the
// drives and going round at the ends; the list then highlights the last one shown.
TEST_F(WholeProgram, NextAndPreviousPassOverFoldersAndDrivesAndGoRound) {
    SimKeys(1, SimDown);
    SimKeys(2, SimDown);  // SMALL.ANS
    SimKeys(3, {SimEnter});
    SimKeys(20, {']'});      // TALL.ANS
    SimKeys(40, {']'});      // past A:, B:, C:, .. and OLD to SMALL.ANS
    SimKeys(60, {0, 0x73});  // Ctrl+Left: TALL.ANS
    SimKeys(80, {SimEsc});
    SimKeys(90, {SimEsc});
    EXPECT_EQ(SimRunProgram().ExitCode, 0);
    EXPECT_EQ(ViewsAfterProbes(2), (std::vector<std::string>{"SMALL.ANS", "TALL.ANS", "SMALL.ANS", "TALL.ANS"}));
    EXPECT_EQ(Waits.back().Cursor, 3);
}

// W: the picture glides down at its steady speed, stays at the bottom, and the
// next follows; one that fits stays longer; a glide key ends the slideshow.
TEST_F(WholeProgram, TheSlideshowGlidesDownHoldsAndGoesOnUntilAGlideKey) {
    struct Frame {
        int32_t Position;
        size_t Opens;
        bool On;
    };
    std::map<uint32_t, Frame> frames;
    SimOnFrame([&] { frames[SimFrame()] = Frame{Viewer.ScrollPosition, SimOpens().size(), Viewer.SlideshowOn}; });
    SimKeys(1, SimDown);
    SimKeys(2, SimDown);
    SimKeys(3, SimDown);
    SimKeys(4, {SimEnter});  // TALL.ANS, 40 rows: 240 scan lines to glide
    SimKeys(10, {'W'});
    SimKeys(700, SimUp);  // in TALL.ANS's second glide
    SimKeys(900, {SimEsc});
    SimKeys(910, {SimEsc});
    EXPECT_EQ(SimRunProgram().ExitCode, 0);
    // From the W on: the glide at 8 rows a second (128 scan lines in 70 frames),
    // 2 s at the bottom, SMALL.ANS for 5 s, TALL.ANS again from its top.
    uint32_t w = 10;
    for (uint32_t f = w + 1; f < w + 130; f++) {
        int32_t step = frames[f + 1].Position - frames[f].Position;
        EXPECT_TRUE(step == 1 || step == 2) << f;
    }
    uint32_t bottom = w;
    while (frames[bottom].Position < 240) bottom++;
    EXPECT_NEAR(static_cast<double>(bottom - w), 240.0 * 70 / 128, 2);
    uint32_t next = bottom;
    while (frames[next].Opens == frames[bottom].Opens) next++;
    EXPECT_NEAR(static_cast<double>(next - bottom), 2 * 70, 2);
    uint32_t again = next;
    while (frames[again].Opens == frames[next].Opens) again++;
    EXPECT_NEAR(static_cast<double>(again - next), 5 * 70, 2);
    EXPECT_EQ(ViewsAfterProbes(2), (std::vector<std::string>{"TALL.ANS", "SMALL.ANS", "TALL.ANS"}));
    EXPECT_TRUE(frames[699].On);
    EXPECT_FALSE(frames[702].On);
    EXPECT_EQ(frames[800].Position, frames[850].Position);  // the Up's glide is over; nothing moves it
}

// Tab shows the status line over the bottom row: name, title and author, the row
// on top of the view of the picture's rows; Tab again takes it away. F2 shows the
// record and comes back to the same place of the picture.
TEST_F(WholeProgram, TheStatusLineAndTheRecordScreenOfTheViewer) {
    std::vector<std::string> lines;
    std::string last = "-";
    std::string recordRow1;
    SimOnKeyWait([&] {
        if (SimRowText(1).find("SAUCE record") != std::string::npos) recordRow1 = SimRowText(1);
    });
    uint32_t startAfterRecord = 0;
    SimKeys(1, SimDown);
    SimKeys(2, SimDown);
    SimKeys(3, SimDown);
    SimKeys(4, {SimEnter});  // TALL.ANS
    SimKeys(10, {'\t'});
    SimKeys(20, SimEnd);
    SimKeys(30, {0, 60});   // F2
    SimKeys(40, {SimEsc});  // back from the record
    SimKeys(60, {'\t'});
    SimKeys(70, {SimEsc});
    SimKeys(80, {SimEsc});
    SimOnFrame([&] {
        uint8_t attribute;
        std::string line = ViewStatusShown(attribute);
        if (line != last) lines.push_back(line);
        last = line;
        if (SimFrame() == 50) startAfterRecord = DisplayStartCell();
    });
    EXPECT_EQ(SimRunProgram().ExitCode, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"", " TALL.ANS  Tall one by Somebody  row 1 of 40",
                                               " TALL.ANS  Tall one by Somebody  row 16 of 40", "",
                                               " TALL.ANS  Tall one by Somebody  row 16 of 40", ""}));
    EXPECT_EQ(recordRow1.substr(0, 26), " SAUCE record of TALL.ANS ");
    EXPECT_EQ(startAfterRecord, 15u * 80);
}

// A record's title and author as long as they can be are cut so that the row
// and the rows still show at the end of the 80 columns.
TEST_F(WholeProgram, TheStatusLineKeepsTheRowWhereTheTitleIsLong) {
    SimAddFile("C:\\ART\\LONGREC.ANS", "x\x1a" + SauceRecord(std::string(35, 'T'), std::string(20, 'A')));
    std::vector<std::string> lines;
    SimOnKeyWait([&] {
        uint8_t attribute;
        lines.push_back(ViewStatusShown(attribute));
    });
    SimKeys(1, SimDown);
    SimKeys(2, SimDown);  // LONGREC.ANS
    SimKeys(3, {SimEnter});
    SimKeys(10, {'\t'});
    SimKeys(20, {SimEsc});
    SimKeys(30, {SimEsc});
    EXPECT_EQ(SimRunProgram().ExitCode, 0);
    std::string named = " LONGREC.ANS  " + std::string(35, 'T') + " by " + std::string(20, 'A');
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], named.substr(0, 68) + "  row 1 of 1");
    EXPECT_EQ(lines.back(), "");  // gone with the view
}

// After a file that would not open, the browser's list is drawn and its next
// probe works: the stale code the view left is discarded.
TEST_F(WholeProgram, AFileThatWouldNotOpenLeavesTheBrowserWorking) {
    for (const char* name : {"U1.ANS", "U2.ANS", "U3.ANS", "U4.ANS", "U5.ANS"}) {
        SimAddFile(std::string("C:\\ART\\") + name, "u");
    }
    SimAddFile("C:\\ART\\ZZ.ANS", "x" + SauceRecord("Late title", "Late author"));
    SimFailOpen("C:\\ART\\SMALL.ANS", DosAccessDenied);
    SimKeys(10, SimDown);
    SimKeys(20, SimDown);     // SMALL.ANS
    SimKeys(30, {SimEnter});  // its open fails: an empty picture
    SimKeys(50, {SimEsc});
    SimKeys(60, SimEnd);  // ZZ.ANS comes into the window and is probed
    SimKeys(70, {SimEsc});
    SimRunProgram();
    ASSERT_EQ(Waits.size(), 6u);
    EXPECT_EQ(Waits[4].Row15, DirectoryLine(".."));  // the list is drawn after the view
    bool found = false;
    for (int i = 0; i < Catalogue.EntryCount; i++) {
        if (Text(Catalogue.Entries[i].Name) != "ZZ.ANS") continue;
        found = true;
        EXPECT_EQ(Catalogue.Entries[i].Kind, EntryKind::SauceFile);
    }
    EXPECT_TRUE(found);
}

// A picture cut at a bound says so on row 25 under the browser after the view.
TEST_F(WholeProgram, SaysOnRow25WhatTheLastViewLeftOut) {
    SimUseFullCanvas(80, 25, 257 * 80 * 10);  // room for a row limit of 1
    std::vector<std::string> row25;
    SimOnKeyWait([&] { row25.push_back(SimRowText(25)); });
    // Down three times to TALL.ANS, which now fits and waits for its Esc, Esc
    // back, Esc.
    SimKeys(1, SimDown);
    SimKeys(2, SimDown);
    SimKeys(3, SimDown);
    SimKeys(4, {SimEnter});
    SimKeys(10, {SimEsc});
    SimKeys(20, {SimEsc});
    SimRun run = SimRunProgram();
    EXPECT_EQ(run.ExitCode, 0);
    ASSERT_EQ(row25.size(), 6u);
    const std::string notice = "Cut at row 1: drift holds no more of a picture 80 columns wide";
    EXPECT_EQ(row25[3].substr(0, notice.size()), std::string(notice.size(), '\0'));
    EXPECT_EQ(row25[5].substr(0, notice.size()), notice);
}

}  // namespace

namespace {

// A file drift does not draw: row 25 of the browser says what it is after the
// view (the view's own line is the loaders' test's).
TEST_F(WholeProgram, SaysWhatAFileItDoesNotDrawIsOnRow25AfterTheView) {
    SimAddFile("C:\\ART\\PHOTO.ANS", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    std::vector<std::string> row25;
    SimOnKeyWait([&] { row25.push_back(SimRowText(25, 1, 36)); });
    SimKeys(1, SimDown);
    SimKeys(2, SimDown);  // PHOTO.ANS
    SimKeys(3, {SimEnter});
    SimKeys(10, {SimEsc});
    SimKeys(20, {SimEsc});
    SimRun run = SimRunProgram();
    EXPECT_EQ(run.ExitCode, 0);
    ASSERT_GE(row25.size(), 2u);
    EXPECT_NE(row25.front(), "A PNG image: drift does not draw it ");
    EXPECT_EQ(row25.back(), "A PNG image: drift does not draw it ");
}

}  // namespace
