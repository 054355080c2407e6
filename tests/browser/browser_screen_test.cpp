// The browser screen: its image, the seven list lines, their colours, the keys and
// the index rules.

#include "browser/browser.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/sauce_record.h"
#include "shell/shell.h"
#include "tests/support/system_test.h"

namespace {

// Drives RunBrowser with scripted keys on a simulated machine and checks what it drew. A hook runs
// at each wait for a key and stores the indexes, the seven list lines and their colours, so
// Screens[0] is the first pass and Screens[n] shows the effect of key n. Tests fill the simulated
// disk, call BuildCatalogue, then Browse, and read Screens or video memory. BrowserTemplate, the
// stored screen image, is the reference for cells outside the list. The last two tests deal with
// the full SAUCE record, as text lines and on the screen that F2 opens.
struct Screen {
    int Top, Cursor;
    std::vector<std::string> Lines;  // rows 15-21, columns 4-77
    std::vector<uint8_t> Colours;    // the attribute at column 4 of each line
};

class BrowserScreen : public SystemTest {
  protected:
    std::vector<Screen> Screens;  // what the browser showed at every wait for a key

    void SetUp() override {
        SystemTest::SetUp();
        AssignText(Browser.FileMask, "*.*");
        AssignText(StartState.Directory, "C:\\");
        Browser.LastDrive = 'C';
        Screens.clear();
        SimOnKeyWait([this] {
            Screen s{Browser.TopIndex, Browser.CursorIndex, {}, {}};
            for (int row = 15; row <= 21; row++) {
                s.Lines.push_back(SimRowText(row, 4, 77));
                s.Colours.push_back(SimAttr(4, row));
            }
            Screens.push_back(s);
        });
    }

    // A catalogue of count entries: directories D00, D01, ... and the drives A: to C:.
    void MakeCatalogue(int count) {
        // Three drives and the cap of 225 directories make 228 entries at most, so a larger count
        // needs all 26 drives: 251 becomes 225 directories plus A: to Z:. A count below 3 cannot
        // be made, since the drives are there in any case.
        if (count > 228) {
            Browser.LastDrive = 'Z';
            count -= 26;
        } else {
            count -= 3;
        }
        for (int i = 0; i < count; i++) {
            std::string number = std::to_string(i);
            // Padding to three digits makes byte order equal number order, so entry i of the list
            // is directory i.
            SimAddDirectory("C:\\D" + std::string(3 - number.size(), '0') + number);
        }
        BuildCatalogue();
    }

    // Plays the keys in order, one per frame from frame 1, and runs the browser until it returns
    // or the keys run out. An empty list still gives one screen, the first pass.
    SimRun Browse(const std::vector<std::vector<int>>& keys) {
        uint32_t frame = 1;
        for (const std::vector<int>& key : keys) SimKeys(frame++, key);
        // The assignment happens only when RunBrowser returns. A run that ends because the keys
        // are used up leaves Result as it was.
        return SimCall([this] { Result = RunBrowser(); });
    }

    BrowserResult Result = BrowserResult::Left;  // what the last Browse's RunBrowser returned
};

const std::vector<int>&Up = SimUp, &Down = SimDown, &PgUp = SimPgUp, &PgDn = SimPgDn, &Home = SimHome, &End = SimEnd;

struct IndexCase {
    const char* Name;
    int Entries;
    std::vector<std::vector<int>> Keys;
    int Top, Cursor;  // after the last key, as the next pass shows them
};

// The window holds seven lines, so End on twenty entries gives top 20 - 7 = 13. PgDn moves
// highlight and window by seven: in the 251 case End and seven Ups leave both at 243, and PgDn
// takes both to 250. PgUp stops at 0, as from entry 3. With ten entries the highlight goes from 2
// to 9 and the top from 0 to 7, although the window then runs past the end.
const IndexCase IndexCases[] = {
    {"End on three entries", 3, {End}, 0, 2},
    {"End on twenty entries", 20, {End}, 13, 19},
    {"Down past the window scrolls it by one", 20, {Down, Down, Down, Down, Down, Down, Down}, 1, 7},
    {"Up at the first entry does nothing", 20, {Up}, 0, 0},
    {"Down at the last entry does nothing", 3, {Down, Down, Down, Down}, 0, 2},
    {"PgUp from entry 3 of a window 3-9",
     20,
     {Down, Down, Down, Down, Down, Down, Down, Down, Down, Up, Up, Up, Up, Up, Up, PgUp},
     0,
     0},
    {"PgDn near the end of ten entries", 10, {Down, Down, PgDn}, 7, 9},
    {"PgDn inside the window moves only the highlight", 20, {PgDn}, 7, 7},
    {"PgDn to the end of 251 entries", 251, {End, Up, Up, Up, Up, Up, Up, Up, PgDn}, 250, 250},
    {"Home after End", 20, {End, Home}, 0, 0},
    {"other keys only redraw", 20, {Down, {'x'}, {0, 59}}, 0, 1},
};

class IndexRules : public BrowserScreen, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(IndexRules, MoveTheHighlightAndTheWindow) {
    const IndexCase& c = GetParam();
    MakeCatalogue(c.Entries);
    ASSERT_EQ(Catalogue.EntryCount, c.Entries);
    Browser.TopIndex = 0;
    Browser.CursorIndex = 0;
    SimRun run = Browse(c.Keys);
    EXPECT_EQ(run.End, SimKeysExhausted);
    // One screen before the first key and one after each key. Keys that change nothing must also
    // cause a wait, or the count falls short and the last screen belongs to the wrong key.
    ASSERT_EQ(Screens.size(), c.Keys.size() + 1);
    EXPECT_EQ(Screens.back().Top, c.Top);
    EXPECT_EQ(Screens.back().Cursor, c.Cursor);
}

INSTANTIATE_TEST_SUITE_P(Keys, IndexRules, ::testing::ValuesIn(IndexCases),
                         [](const ::testing::TestParamInfo<IndexCase>& info) { return CaseName(info.param.Name); });

TEST_F(BrowserScreen, ShowsTheLastOf251EntriesAloneOnTheFirstLine) {
    MakeCatalogue(251);
    Browser.TopIndex = 243;
    Browser.CursorIndex = 246;
    // The highlight would go from 246 to 253 but stops at the last index, 250. The window moves on
    // from 243 to 250, so the drive Z: stands alone above six blank lines.
    Browse({PgDn});
    const Screen& s = Screens.back();
    EXPECT_EQ(s.Top, 250);
    EXPECT_EQ(s.Lines[0].substr(0, 2), "Z:");
    for (int line = 1; line < 7; line++) EXPECT_EQ(s.Lines[line], std::string(74, ' ')) << line;
}

TEST_F(BrowserScreen, LaysOutNamesKindsTitlesAndAuthors) {
    SimAddDirectory("C:\\LONGNAME.EXT");
    SimAddFile("C:\\PIC.ANS", "x" + SauceRecord("A Title", "An Author"));
    SimAddFile("C:\\PLAIN.TXT", "nothing here");
    BuildCatalogue();
    Browse({});
    const Screen& s = Screens.back();
    // Builds an expected line of 74 characters: the name from position 0, the kind or title from
    // 16, the author from 53. Position 0 is screen column 4, so these are columns 4, 20 and 57.
    auto line = [](const std::string& name, const std::string& kind, const std::string& author) {
        std::string text = name + std::string(16 - name.size(), ' ') + kind;
        if (!author.empty()) text += std::string(53 - text.size(), ' ') + author;
        return text + std::string(74 - text.size(), ' ');
    };
    EXPECT_EQ(s.Lines[0], line("LONGNAME.EXT", "DIR", ""));  // twelve characters end at position 12
    // A title fills 35 characters and an author 20, both padded with spaces as the record stores
    // them: 7 + 28 and 9 + 11.
    EXPECT_EQ(s.Lines[1], line("PIC.ANS", "A Title" + std::string(28, ' '), "An Author" + std::string(11, ' ')));
    EXPECT_EQ(s.Lines[2], line("PLAIN.TXT", "", ""));
    EXPECT_EQ(s.Lines[3], line("A:", "Drive", ""));
    EXPECT_EQ(s.Lines[6], std::string(74, ' '));  // beyond the last entry
}

TEST_F(BrowserScreen, ColoursTheHighlightItsNeighboursAndTheRest) {
    MakeCatalogue(20);
    Browser.TopIndex = 0;
    Browser.CursorIndex = 3;
    Browse({});
    // The colour follows the distance from the highlight: 0x2F on entry 3, 0x07 on entries 2 and
    // 4, 0x08 further away.
    EXPECT_EQ(Screens.back().Colours, (std::vector<uint8_t>{0x08, 0x08, 0x07, 0x2F, 0x07, 0x08, 0x08}));
    // The whole line is in its colour, columns 4 to 77 only.
    EXPECT_EQ(SimAttr(77, 18), 0x2F);
    // The image stores a character byte and an attribute byte per cell, row by row, so column 78
    // of row 18 is cell 17 * 80 + 77 and its attribute is the odd byte.
    EXPECT_EQ(SimAttr(78, 18), BrowserTemplate[(17 * 80 + 77) * 2 + 1]);
    EXPECT_EQ(SimChar(3, 15), BrowserTemplate[(14 * 80 + 2) * 2]);
}

TEST_F(BrowserScreen, ColoursBlankLinesBeyondTheEndByIndexToo) {
    MakeCatalogue(3);
    Browser.CursorIndex = 2;
    Browse({});
    EXPECT_EQ(Screens.back().Colours, (std::vector<uint8_t>{0x08, 0x07, 0x2F, 0x07, 0x08, 0x08, 0x08}));
    EXPECT_EQ(Screens.back().Lines[4], std::string(74, ' '));
}

TEST_F(BrowserScreen, CopiesItsScreenImageButNeverTouchesRow25) {
    // Row 25 gets a pattern beforehand, so a write to it or a clear of the whole screen would
    // show.
    for (int c = 1; c <= 80; c++) {
        Pc.VideoMemory[CellOffset(c, 25)] = 'P';
        Pc.VideoMemory[CellOffset(c, 25) + 1] = 0x4E;
    }
    MakeCatalogue(3);
    Browse({});
    for (int row = 1; row <= 24; row++) {
        // These seven rows hold the list, which is drawn over the image and therefore differs from
        // it.
        if (row >= 15 && row <= 21) continue;
        for (int c = 1; c <= 80; c++) {
            ASSERT_EQ(SimChar(c, row), BrowserTemplate[((row - 1) * 80 + c - 1) * 2]) << c << "," << row;
            ASSERT_EQ(SimAttr(c, row), BrowserTemplate[((row - 1) * 80 + c - 1) * 2 + 1]) << c << "," << row;
        }
    }
    EXPECT_EQ(SimRowText(25), std::string(80, 'P'));
    EXPECT_EQ(SimAttr(40, 25), 0x4E);
}

TEST_F(BrowserScreen, ScreenImageHasItsFixedRows) {
    for (int row = 16; row <= 22; row++) {
        for (int c = 1; c <= 80; c++) {
            EXPECT_EQ(BrowserTemplate[((row - 1) * 80 + c - 1) * 2], 0x20);
            EXPECT_EQ(BrowserTemplate[((row - 1) * 80 + c - 1) * 2 + 1], 0x07);
        }
    }
    // Index 22 * 80 starts row 23, a solid bar of 0xDB, and 23 * 80 starts row 24, the caption.
    for (int c = 1; c <= 80; c++) {
        EXPECT_EQ(BrowserTemplate[(22 * 80 + c - 1) * 2], 0xDB);
        EXPECT_EQ(BrowserTemplate[(22 * 80 + c - 1) * 2 + 1], 0x01);
        uint8_t caption = BrowserTemplate[(23 * 80 + c - 1) * 2 + 1];
        EXPECT_TRUE(caption == 0x01 || caption == 0x1F || caption == 0x17) << c;  // the bar, white or grey on blue
    }
    // The title picture: block and shade characters only, in blue, grey and white.
    const std::string glyphs = std::string("\x20\xDB\xDC\xDD\xDE\xDF\xB0\xB1\xB2\xFE", 10);
    // The picture covers rows 1 to 15, so its last row lies under the first list line.
    for (int i = 0; i < 15 * 80; i++) {
        EXPECT_NE(glyphs.find(static_cast<char>(BrowserTemplate[2 * i])), std::string::npos) << i;
        uint8_t foreground = BrowserTemplate[2 * i + 1] & 0x0F;
        EXPECT_TRUE(foreground == 1 || foreground == 9 || foreground == 7 || foreground == 8 || foreground == 15) << i;
    }
}

TEST_F(BrowserScreen, EnterOnAFilePicksIt) {
    SimAddFile("C:\\ONE.ANS", "1");
    SimAddFile("C:\\TWO.ANS", "2");
    BuildCatalogue();
    SimRun run = Browse({Down, {SimEnter}});
    EXPECT_EQ(run.End, SimExited);  // RunBrowser returned
    EXPECT_EQ(Result, BrowserResult::Picked);
    EXPECT_EQ(Text(Browser.SelectedName), "TWO.ANS");
}

TEST_F(BrowserScreen, EscLeavesPickingNothing) {
    SimAddFile("C:\\ONE.ANS", "1");
    BuildCatalogue();
    // Result starts as Left, so it is set to the opposite here; otherwise the check below would
    // pass even if RunBrowser never returned.
    Result = BrowserResult::Picked;
    SimRun run = Browse({{SimEsc}});
    EXPECT_EQ(run.End, SimExited);  // RunBrowser returned
    EXPECT_EQ(Result, BrowserResult::Left);
    EXPECT_EQ(Text(Browser.SelectedName), "");
}

TEST_F(BrowserScreen, EnterOnADirectoryListsItFromTheTop) {
    SimAddFile("C:\\ART\\DEEP.ANS", "d");
    SimAddFile("C:\\ROOT.ANS", "r");
    BuildCatalogue();
    Browse({{SimEnter}, {SimEnter}});  // into ART, then onto ".."
    // Screens[1] is the pass after the first Enter and Screens[2] the one after the second. Both
    // list from the top, so the second Enter lands on "..", the first entry of ART.
    EXPECT_EQ(Screens[1].Lines[0].substr(0, 2), "..");
    EXPECT_EQ(Screens[1].Lines[1].substr(0, 8), "DEEP.ANS");
    EXPECT_EQ(Screens[2].Lines[0].substr(0, 3), "ART");
    EXPECT_EQ(Screens[2].Cursor, 0);
    EXPECT_EQ(SimCurrentDirectory(), "C:\\");
}

TEST_F(BrowserScreen, EnterOnADriveListsItsCurrentDirectoryOrFallsBack) {
    SimSetDrive('D', SimDrivePresent);
    SimAddFile("D:\\GAMES\\G.ANS", "g");
    SimSetCurrentDirectory("D:\\GAMES");
    SimAddDirectory("C:\\HOME");
    SimSetCurrentDirectory("C:\\HOME");
    AssignText(StartState.Directory, "C:\\HOME");
    Browser.LastDrive = 'D';
    BuildCatalogue();  // .., A:, B:, C:, D:
    // End reaches D:, the fifth of five entries, and Enter lists D:\GAMES as "..", G.ANS and the
    // drives. Home and two Downs then land on A:, the third entry there.
    Browse({End, {SimEnter}, Home, Down, Down, {SimEnter}});
    EXPECT_EQ(Screens[2].Lines[1].substr(0, 5), "G.ANS");  // D:'s own current directory
    // Enter on A:, which cannot be selected: back to the start directory.
    EXPECT_EQ(SimCurrentDirectory(), "C:\\HOME");
    EXPECT_EQ(Screens.back().Lines[0].substr(0, 2), "..");
    EXPECT_EQ(Screens.back().Cursor, 0);
}

// A code left pending by an earlier failure must not send Enter back to the start.
TEST_F(BrowserScreen, EnterIgnoresAnOlderPendingCode) {
    SimAddDirectory("C:\\SUB");
    SimAddFile("C:\\SUB\\IN.ANS", "i");
    SimAddFile("C:\\BAD.ANS", "x" + SauceRecord("t", "a"));
    SimFailRead("C:\\BAD.ANS", 30);  // its probe leaves 30 pending
    BuildCatalogue();
    // The first pass probes BAD.ANS on the second line before Enter is read. The lines after it
    // are drives, which need no probe, so the code is still pending when SUB is entered.
    Browse({{SimEnter}});
    EXPECT_EQ(SimCurrentDirectory(), "C:\\SUB");
    EXPECT_EQ(Screens.back().Lines[1].substr(0, 6), "IN.ANS");
}

TEST_F(BrowserScreen, DrawsNoLineWhileACodeIsPendingUntilAProbeTakesIt) {
    SimAddFile("C:\\A.ANS", "x" + SauceRecord("t", "a"));
    SimAddFile("C:\\B.ANS", "x" + SauceRecord("Second", "b"));
    SimFailRead("C:\\A.ANS", 30);
    BuildCatalogue();
    Browse({});
    const Screen& s = Screens.back();
    // A's probe fails while its line is built: A's line is not written...
    std::string underneath;
    // Row 15 belongs to the title picture, so a list line that is not written leaves the picture's
    // glyphs showing, not blanks.
    for (int c = 4; c <= 77; c++) underneath += static_cast<char>(BrowserTemplate[(14 * 80 + c - 1) * 2]);
    EXPECT_EQ(s.Lines[0], underneath);
    // ...B's probe takes the code, so B counts as not openable, and from B on
    // the lines are drawn again.
    EXPECT_EQ(Catalogue.Entries[1].Kind, EntryKind::PlainFile);
    // B.ANS does hold a record, but its probe met the code left by A.ANS, so no title or author
    // appears.
    EXPECT_EQ(s.Lines[1], "B.ANS" + std::string(69, ' '));
    EXPECT_EQ(s.Lines[2].substr(0, 2), "A:");
}

TEST_F(BrowserScreen, ShowsTitleBytesAsGlyphsWithoutBeepingOrMovingTheCursor) {
    // The length 24 takes in the literal's own terminator. With the zero added after it the title
    // holds two zero bytes before "end", 28 bytes in all, so anything that stops at a zero would
    // cut it.
    std::string title = std::string("Bell\x07 Back\x08 CR\r LF\n Nul", 24) + std::string(1, '\0') + "end";
    SimAddFile("C:\\PIC.ANS", "x" + SauceRecord(title, "by\r\nme"));
    BuildCatalogue();
    Browse({});
    const Screen& s = Screens.back();
    EXPECT_EQ(s.Lines[0].substr(16, title.size()), title);
    EXPECT_EQ(s.Lines[0].substr(53, 6), "by\r\nme");
    EXPECT_EQ(s.Lines[1].substr(0, 2), "A:");
    // Port 0x61 switches the PC speaker, so a byte 7 treated as a bell would show up here.
    for (const SimPortWrite& w : SimPortWrites()) EXPECT_NE(w.Port, 0x61) << "the speaker was touched";
    // A line feed acted on at the bottom of the screen would move every row up and change row 1.
    for (int c = 1; c <= 80; c++) EXPECT_EQ(SimChar(c, 1), BrowserTemplate[(c - 1) * 2]) << "nothing scrolled";
}

// A directory cut to the entries the catalogue holds says so under the list; the
// list lines stay as they are, and a directory that is not cut leaves the row blank.
TEST_F(BrowserScreen, SaysUnderTheListWhenADirectoryIsCut) {
    // With ".." this makes 231 directories, six more than the cap of 225.
    for (int i = 0; i < 230; i++) SimAddDirectory("C:\\BIG\\D" + std::to_string(i));
    SimAddDirectory("C:\\SMALL");
    BuildCatalogue();  // C:\ : BIG, SMALL and the drives
    std::vector<std::string> row22;
    SimOnKeyWait([&] { row22.push_back(SimRowText(22, 1, 80)); });
    Browse({{SimEnter}, {}, SimDown, {SimEnter}, {SimEsc}});  // into BIG, then .. and back into C:\ ...
    ASSERT_GE(row22.size(), 3u);
    EXPECT_EQ(row22[0], std::string(80, ' '));
    std::string notice = "First 225 entries only: start drift with a pattern (A*.ANS) for the rest";
    // The notice starts in column 4, in line with the list, and blanks fill the row to column 80.
    EXPECT_EQ(row22[1], "   " + notice + std::string(77 - notice.size(), ' '));
    EXPECT_EQ(SimAttr(4, 22), 0x07);
    // The last listing entered fits, so the notice must be gone again; a row that was only written
    // when cut would keep the old text.
    EXPECT_EQ(row22.back(), std::string(80, ' '));
}

// ---- the SAUCE record in full ----

// Every field of a record in words, from records the test makes; bytes that are
// no date, and types drift has no word for, as they stand.
TEST(RecordScreen, SaysEveryFieldInWords) {
    std::string record =
        TypedSauceRecord("Tides", SauceCharacterData, 1, 160, SauceNonBlink | SauceLetterSpacing8 | SauceAspectStretch);
    // The size is stored low byte first: 0x39 + 0x30 * 256 = 57 + 12,288 = 12,345.
    record[90] = '\x39';  // 12,345 bytes
    record[91] = '\x30';
    record[98] = 50;  // lines
    record[SauceCommentsOffset] = 3;
    record.replace(SauceTypeInfoTextOffset, 7, "IBM VGA");
    record.replace(SauceGroupOffset, 1, "G");
    // The record is captured by reference, so the changes made to it further down show in later
    // calls.
    auto line = [&record](uint8_t i) {
        BoundedText<80> text;
        RecordFieldLine(reinterpret_cast<const uint8_t*>(record.data()), i, text);
        return Text(text);
    };
    struct Case {
        uint8_t Line;
        std::string Text;
    };
    const Case cases[] = {
        {0, "Title:      Tides" + std::string(30, ' ')},
        {1, "Author:     Somebody" + std::string(12, ' ')},
        {2, "Group:      G" + std::string(19, ' ')},
        {3, "Date:       1996-01-01"},
        {4, "File size:  12,345 bytes"},
        {5, "Type:       character, ANSi"},
        {6, "Size:       160 columns x 50 lines"},
        {7, "Flags:      iCE colours, 8-pixel letters, a 4:3 screen's aspect"},
        {8, "Font:       IBM VGA"},
        {9, "Version:    00"},
        {10, "Comments:   3 lines"},
    };
    for (const Case& c : cases) EXPECT_EQ(line(c.Line), c.Text);

    record = TypedSauceRecord("x", SauceBinaryTextData, 80, 0, 0);
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows;
    // the 9 would otherwise become part of it.
    record.replace(SauceDateOffset, 8,
                   std::string("\x01"
                               "9960101",
                               8));
    // This sets the high byte of the height. BinaryText must ignore it and take its width from the
    // file type alone: 80 * 2 = 160 columns, with no line count.
    record[99] = 'x';
    EXPECT_EQ(line(3), std::string("Date:       \x01"
                                   "9960101"));
    EXPECT_EQ(line(5), "Type:       BinaryText, file type 80");
    EXPECT_EQ(line(6), "Size:       160 columns");
    EXPECT_EQ(line(7), "Flags:      blinking");
    EXPECT_EQ(line(8), "Font:       (none named)");
    // An unknown data type gives its number, and the same zero flags now read "none" instead of
    // "blinking", since their meaning depends on the type.
    record[SauceDataTypeOffset] = 42;
    EXPECT_EQ(line(5), "Type:       data type 42, file type 80");
    EXPECT_EQ(line(7), "Flags:      none");
}

// F2 shows the highlighted file's record with its comment lines, CP437 bytes as
// glyphs; PgDn reaches the last of 255 comments; any other key gives the list back.
TEST_F(BrowserScreen, F2ShowsTheRecordInFullWithItsComments) {
    for (int comments : {0, 3, 255}) {
        // Each round needs an empty machine, and the reset also makes it necessary to repeat the
        // settings that SetUp made.
        SimReset();
        AssignText(Browser.FileMask, "*.*");
        AssignText(StartState.Directory, "C:\\");
        Browser.LastDrive = 'C';
        std::string block = "COMNT";
        for (int i = 0; i < comments; i++) {
            // A comment line in the record is exactly 64 bytes, so the text is padded beyond that
            // and then cut.
            block += ("Comment " + std::to_string(i) + " \xB0\x01" + std::string(64, ' ')).substr(0, 64);
        }
        std::string record = SauceRecord("Tides", "Mira");
        // The count is a single byte, so 255 is the most a record can announce.
        record[SauceCommentsOffset] = static_cast<char>(comments);
        SimAddFile("C:\\TIDES.ANS", "art\x1A" + (comments ? block : "") + record);
        BuildCatalogue();
        Browser.TopIndex = 0;
        Browser.CursorIndex = 0;
        std::vector<std::vector<std::string>> waits;  // the screen at every wait for a key
        SimOnKeyWait([&waits] {
            waits.emplace_back();
            for (int row = 1; row <= 25; row++) waits.back().push_back(SimRowText(row, 1, 80));
        });
        SimKeys(1, {0, ScanF2});
        for (int i = 0; i < 12; i++) SimKeysLater(1, SimPgDn);
        SimKeysLater(1, {SimEsc});
        SimCall([] { RunBrowser(); });
        // Fourteen keys give fifteen waits: 0 is the list, 1 the record after F2, 13 the record
        // after twelve PgDns and 14 the list after Esc. PgDn must lead to a new wait even when
        // there is nothing further to show.
        ASSERT_EQ(waits.size(), 15u) << comments;
        const std::vector<std::string>& rows = waits[1];
        EXPECT_EQ(rows[0].substr(0, 27), " SAUCE record of TIDES.ANS ");
        EXPECT_EQ(rows[1].substr(0, 18), " Title:      Tides");
        EXPECT_EQ(rows[2].substr(0, 17), " Author:     Mira");
        std::string count = " Comments:   " + std::to_string(comments) + " lines";
        EXPECT_EQ(rows[11].substr(0, count.size()), count);
        if (comments == 3) {
            EXPECT_EQ(rows[12].substr(0, 9), " Comments");
            // The eleven fields take rows 2 to 12 and the heading row 13, so comment 0 is on row
            // 14, index 13.
            EXPECT_EQ(rows[13].substr(0, 14), " Comment 0 \xB0\x01 ");
            EXPECT_EQ(rows[15].substr(0, 14), " Comment 2 \xB0\x01 ");
        }
        if (comments == 255) {
            EXPECT_EQ(waits[13][23].substr(0, 15), " Comment 254 \xB0\x01");
        }
        // Esc closes only the record; the browser goes on and waits for another key with the file
        // on the first list line, row 15 from column 4.
        EXPECT_EQ(waits[14][14].substr(3, 9), "TIDES.ANS") << comments;  // the list again
    }
}

}  // namespace
