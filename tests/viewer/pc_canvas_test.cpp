// DRIFT.EXE's canvas of the whole picture on the simulated PC: the picture in a
// block of DOS's memory, every frame's screen read back from video memory through
// the start address, the offset register and the panning as a VGA shows it, and
// compared with the picture the full canvas holds; memory running out at every
// height of a load; the rows past conventional memory in extended memory through
// a scripted XMS driver, its moves failing; the blocks and the XMS handle given
// back on every way out of the view.

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/common/pc_canvas.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/emulated/dos_memory.h"
#include "platform/emulated/pc.h"
#include "platform/emulated/xms_driver.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/sauce_record.h"
#include "shell/shell.h"
#include "tests/support/generated_art.h"
#include "tests/support/sauce_record.h"
#include "tests/support/system_test.h"
#include "viewer/picture_formats.h"
#include "viewer/viewer.h"

namespace {

// The cells of a picture as the full canvas holds it: what drift-render draws.
struct Cells {
    uint16_t Columns = 0;
    uint32_t Rows = 0;
    std::vector<uint16_t> Words;
    uint16_t At(uint32_t row, uint32_t column) const {
        if (row >= Rows || column >= Columns) return 0;
        return Words[row * Columns + column];
    }
};

Cells FullCanvasCells(const std::string& file) {
    SimReset();
    InitInterpreter();
    ClearVideoMemory();
    SimUseFullCanvas();
    SimAddFile("C:\\PIC.ANS", file);
    SimCall([] { LoadPicture("PIC.ANS"); });
    Cells cells;
    cells.Columns = Canvas.Columns;
    cells.Rows = Interpreter.MaxRow;
    for (uint32_t r = 1; r <= cells.Rows; r++) {
        for (int c = 1; c <= cells.Columns; c++) {
            cells.Words.push_back(static_cast<uint16_t>(SimCanvasChar(c, static_cast<int>(r)) |
                                                        SimCanvasAttr(c, static_cast<int>(r)) << 8));
        }
    }
    return cells;
}

class PcCanvas : public SystemTest {
  protected:
    // With xmsKb, an XMS driver with that much free (0: none).
    void Start(uint32_t freeParagraphs = UsualFreeParagraphs, uint32_t xmsKb = 0) {
        SimReset(false);  // a standard VGA: the ring must live in its 32 KB
        InitInterpreter();
        ClearVideoMemory();
        SimUsePcCanvas(freeParagraphs);
        if (xmsKb) SetXmsDriver(true, xmsKb);
        UseBiosPictureLook(true);  // fonts change the rows through the BIOS, as on the PC
    }

    // Every frame of the view, the screen as the VGA shows it against the picture
    // at the viewer's position; the frames counted and the furthest row and column.
    // A frame shows the start address latched at its retrace and video memory as
    // it stands until the next retrace: so each frame is held against the picture
    // at the next one's, after the rows left for the retrace are copied and those of
    // the next screen that can be are copied already.
    void WatchEveryFrame(const Cells& picture) {
        Shown.Start = UINT32_MAX;
        SimOnFrame([this, &picture] {
            if (Viewer.LastKey == KeyEsc) return;  // the view's end, the display start back at the top
            if (Shown.Start != UINT32_MAX) ExpectShown(picture);
            Frames++;
            uint32_t row = static_cast<uint32_t>(Viewer.ScrollPosition) / Canvas.RowScanLines;
            uint32_t column = static_cast<uint32_t>(Viewer.SidewaysPosition) / Canvas.DotsPerColumn;
            uint8_t dot = static_cast<uint8_t>(Viewer.SidewaysPosition % Canvas.DotsPerColumn);
            if (row > FurthestRow) FurthestRow = row;
            if (column > FurthestColumn) FurthestColumn = column;
            // The panning is written in the retrace, after this look: the last frame's.
            if (Frames > 1) {
                ASSERT_EQ(HorizontalPanning(), LastPanning);
            }
            LastPanning = PcPanning(dot, Canvas.DotsPerColumn);
            Shown = ShownFrame{DisplayStartCell(), Pc.CrtcRegisters[CrtcOffset] * 2u, row, column, dot};
            RingColumns = PcRing.Columns;
        });
    }

    void ExpectShown(const Cells& picture) {
        uint32_t across = Canvas.ViewColumns + (Shown.Dot ? 1u : 0u);
        uint32_t down = Canvas.ViewRows + 1u;
        ASSERT_LE((Shown.Start + (down - 1) * Shown.Stride + across) * 2, VgaWindowBytes) << "past the VGA's window";
        for (uint32_t y = 0; y < down; y++) {
            for (uint32_t x = 0; x < across; x++) {
                uint32_t at = (Shown.Start + y * Shown.Stride + x) * 2;
                uint16_t shown = static_cast<uint16_t>(Pc.VideoMemory[at] | Pc.VideoMemory[at + 1] << 8);
                ASSERT_EQ(shown, picture.At(Shown.Row + y, Shown.Column + x))
                    << "frame " << Frames << ", row " << Shown.Row + y << ", column " << Shown.Column + x;
            }
        }
    }

    struct ShownFrame {
        uint32_t Start, Stride, Row, Column;
        uint8_t Dot;
    } Shown{};
    uint32_t Frames = 0, FurthestRow = 0, FurthestColumn = 0;
    uint16_t RingColumns = 0;
    uint8_t LastPanning = 0;
};

// The paragraphs of the cache of rows in extended memory for rows of columns
// cells: four bands of as many whole rows as 8 KB holds.
uint32_t CacheParagraphs(uint16_t columns) {
    uint32_t rowBytes = 2u * columns;
    return 4 * ((8192 / rowBytes * rowBytes + 15) / 16);
}

struct GlideCase {
    const char* What;
    int Rows;
    uint16_t Width;
    bool FiftyRows;  // the 8-line font's 50 rows, through the record's font
    uint16_t RingColumns;
    uint32_t DosRows;  // rows conventional memory holds besides the cache; 0: 560 KB free, no XMS
    std::string Tail;  // after the generated rows
};

// clang-format off
const GlideCase GlideCases[] = {
    {"1,000 rows of 80 columns",                      1000,  80, false,  80,   0, ""},
    {"160 columns",                                    300, 160, false, 160,   0, ""},
    {"450 columns: whole rows",                        200, 450, false, 450,   0, ""},
    {"510 columns: a screen and six rows in the ring", 200, 510, false, 510,   0, ""},
    {"511 columns: a window of columns",               100, 511, false, 510,   0, ""},
    {"160 columns in 50 rows",                         300, 160, true,  160,   0, ""},
    {"320 columns in 50 rows: whole rows",             300, 320, true,  320,   0, ""},
    {"450 columns in 50 rows: a window of columns",    200, 450, true,  320,   0, ""},
    {"40 columns: the rest of a row blank",            100,  40, false,  80,   0, ""},
    {"1,000 rows, 700 in XMS",                        1000,  80, false,  80, 300, ""},
    {"450 columns, all but 20 rows in XMS",            200, 450, false, 450,  20, ""},
    {"511 columns in XMS: a window of columns",        100, 511, false, 510,  10, ""},
    // The cursor sent back up into rows written back to XMS, then down past rows
    // never stored into.
    {"the cursor back up into XMS's rows",             700,  80, false,  80, 300,
     "\x1b[250A\x1b[5CUP INTO XMS\x1b[1;44m THERE \x1b[0m" + std::string(600, '\n') + "DOWN"},
};
// clang-format on

// Down to the bottom and back with End, PgDn, PgUp and Home; then right to the
// edge and back, held; every frame's screen is the picture's.
TEST_F(PcCanvas, ShowsEveryFrameOfALongGlideBothWaysAsThePicture) {
    for (const GlideCase& c : GlideCases) {
        SCOPED_TRACE(c.What);
        std::string file = GeneratedArtOfWidth(c.Rows, c.Width, c.FiftyRows ? "IBM VGA50" : "");
        if (!c.Tail.empty()) file = GeneratedArt(c.Rows) + c.Tail;
        Cells picture = FullCanvasCells(file);
        if (c.DosRows) {
            Start(CacheParagraphs(c.Width) + c.DosRows * c.Width / 8, 16384);
        } else {
            Start();
        }
        Frames = FurthestRow = FurthestColumn = 0;
        WatchEveryFrame(picture);
        uint32_t f = 1;
        for (int i = 0; i < 40; i++, f += 3) SimKeys(f, SimPgDn);
        SimKeys(f += 400, SimHome);
        SimKeys(f += 5, SimEnd);
        for (int i = 0; i < 40; i++, f += 3) SimKeys(f, SimPgUp);
        SimKeys(f += 400, SimHome);
        for (int i = 0; i < 150; i++, f += 1) SimKeys(f, {0, 77});  // Right, held
        SimKeys(f += 300, SimEnd);
        for (int i = 0; i < 150; i++, f += 1) SimKeys(f, {0, 75});  // Left, held
        SimKeys(f + 300, {SimEsc});
        SimAddFile("C:\\PIC.ANS", file);
        SimCall([] { ViewPicture("PIC.ANS"); });
        EXPECT_GT(Frames, 1000u);
        EXPECT_EQ(FurthestRow, picture.Rows - (c.FiftyRows ? 50u : 25u));
        if (c.Width > 80) {
            EXPECT_EQ(FurthestColumn, c.Width - 80u);
        }
        EXPECT_EQ(RingColumns, c.RingColumns);
        EXPECT_EQ(DosBlocksHeld(), 0);
        EXPECT_EQ(XmsHandlesHeld(), 0);
        if (c.DosRows) {
            EXPECT_GT(XmsMovesMade(), 0u);
        }
        EXPECT_EQ(Pc.CrtcRegisters[CrtcOffset], UsualCrtcOffset);
    }
}

// Played at a modem's speed, the picture arrives while the view shows it: every
// frame shows the canvas as it stands, the rows the load is still storing into
// copied afresh, and the view at its end shows the whole picture.
TEST_F(PcCanvas, ShowsAPictureAsItPlaysIn) {
    std::string art = GeneratedArtOfWidth(60, 80);
    Start();
    uint32_t frames = 0, mismatches = 0;
    SimOnFrame([&] {
        if (Viewer.LastKey == KeyEsc || PcCanvasSegment() == 0) return;
        frames++;
        uint32_t start = DisplayStartCell();
        uint32_t row = start / PcRing.Columns;  // the ring's slot; the rows it shows follow on
        uint32_t top = PcRing.LastRow;
        for (uint32_t y = 0; y < Canvas.ViewRows; y++) {
            for (uint32_t x = 0; x < 80; x++) {
                uint32_t at = ((row + y) * PcRing.Columns + x) * 2;
                mismatches +=
                    Pc.VideoMemory[at] != SimCanvasChar(static_cast<int>(x + 1), static_cast<int>(top + y + 1));
            }
        }
    });
    StartState.BitsPerSecond = 115200;
    SimKeys(600, {SimEsc});
    SimAddFile("C:\\PIC.ANS", art);
    SimCall([] { ViewPicture("PIC.ANS"); });
    EXPECT_GT(frames, 100u);
    EXPECT_EQ(mismatches, 0u);
}

// A picture taller than a screen shows its first screen while the rest loads:
// video memory holds it at the display start before the last rows are read.
TEST_F(PcCanvas, ShowsTheFirstScreenBeforeTheRestIsLoaded) {
    Start();
    std::string art = GeneratedArtOfWidth(300, 80);
    SimAddFile("C:\\PIC.ANS", art);
    SimCall([] { LoadPicture("PIC.ANS"); });
    uint32_t shownBeforeTheEnd = 0;
    // The ring's slot of row 0 is cell 0, where the display starts after a view.
    for (uint32_t y = 0; y < Canvas.ViewRows; y++) {
        for (uint32_t x = 0; x < 80; x++) {
            shownBeforeTheEnd += Pc.VideoMemory[(y * PcRing.Columns + x) * 2] ==
                                 SimCanvasChar(static_cast<int>(x + 1), static_cast<int>(y + 1));
        }
    }
    EXPECT_EQ(shownBeforeTheEnd, Canvas.ViewRows * 80u);
    EXPECT_EQ(DisplayStartCell(), 0u);
}

// Once the picture is loaded, a view start copies only the rows coming into view:
// what the ring holds of the rows still in view stays as it was copied.
TEST_F(PcCanvas, CopiesOnlyTheRowsComingIntoViewOnceLoaded) {
    Start();
    SimAddFile("C:\\PIC.ANS", GeneratedArt(300));
    SimCall([] { LoadPicture("PIC.ANS"); });
    ShowLoadedCanvas();
    uint32_t top = DisplayStartCell();
    const uint8_t Mark = static_cast<uint8_t>(SimCanvasChar(1, 2) ^ 0x55);
    Pc.VideoMemory[(top + 80) * 2] = Mark;  // row 2 of the screen, marked
    EXPECT_EQ(PcCanvasViewStart(1, 0), top + 80);
    EXPECT_EQ(Pc.VideoMemory[(top + 80) * 2], Mark) << "a row still in view copied again";
    EXPECT_EQ(Pc.VideoMemory[(top + 26 * 80) * 2], SimCanvasChar(1, 27)) << "the row coming into view";
}

// However little memory there is, the picture shows as far as it fits, and row
// 25 says where it was cut; with less than a row, the VGA's canvas takes it.
TEST_F(PcCanvas, ShowsAsMuchAsMemoryHoldsAndSaysWhereItWasCut) {
    std::string file = GeneratedArt(1000);
    Cells picture = FullCanvasCells(file);
    for (uint32_t rows : {0u, 1u, 2u, 24u, 25u, 26u, 204u, 500u, 999u, 1001u}) {
        SCOPED_TRACE(rows);
        Start(rows * 10);  // 160 bytes a row
        SimAddFile("C:\\PIC.ANS", file);
        SimCall([] { LoadPicture("PIC.ANS"); });
        if (rows == 0) {
            EXPECT_TRUE(Canvas.Reduced);
            EXPECT_EQ(ShownRows(), 204);
            EXPECT_EQ(Text(Loader.PictureNotice), "No memory for the whole picture: only the VGA's 255 rows shown");
            continue;
        }
        uint32_t shown = rows < 1000 ? rows : 1000;
        EXPECT_EQ(ShownRows(), shown);
        for (uint32_t r = 0; r < shown; r += 7) {
            ASSERT_EQ(SimCanvasChar(1 + r % 80, static_cast<int>(r + 1)), picture.At(r, r % 80) & 0xFF) << r;
        }
        std::string said =
            rows < 1000 ? "Cut at row " + std::to_string(rows) + ": no more memory for a picture 80 columns wide" : "";
        EXPECT_EQ(Text(Loader.PictureNotice), said);
        EXPECT_EQ(DosBlocksHeld(), 1);
        CloseCanvas();
        EXPECT_EQ(DosBlocksHeld(), 0);
    }
}

// A picture of exactly the rows memory holds lost none of them, however its text
// ends: the last row is read to its end, and only a picture with a row past them
// is said to be cut.
TEST_F(PcCanvas, SaysCutOnlyWhereRowsWereLost) {
    const std::string art = GeneratedArt(100);  // its lines end in CR LF
    const Cells picture = FullCanvasCells(art);
    const std::string cut = "Cut at row 99: no more memory for a picture 80 columns wide";
    const struct {
        const char* What;
        std::string File;
        uint32_t MemoryRows;
        std::string Said;
    } cases[] = {
        {"the last line ended", art, 100, ""},
        {"the last line not ended", art.substr(0, art.size() - 2), 100, ""},
        {"the record after the line end", art + "\x1a" + SauceRecord("Fits", "Me"), 100, ""},
        {"a row more than memory holds", art, 99, cut},
        {"a row more, not ended", art.substr(0, art.size() - 2), 99, cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Start(c.MemoryRows * 10);  // 160 bytes a row
        SimAddFile("C:\\PIC.ANS", c.File);
        SimCall([] { LoadPicture("PIC.ANS"); });
        EXPECT_EQ(ShownRows(), c.MemoryRows);
        for (int column = 0; column < 80; column++) {
            int row = static_cast<int>(c.MemoryRows);
            ASSERT_EQ(SimCanvasChar(column + 1, row) | SimCanvasAttr(column + 1, row) << 8,
                      picture.At(c.MemoryRows - 1, static_cast<uint32_t>(column)))
                << "the last row, column " << column + 1;
        }
        EXPECT_EQ(Text(Loader.PictureNotice), c.Said);
        CloseCanvas();
    }
}

// Past the rows conventional memory holds, extended memory holds the rest as far
// as it goes; a move that fails cuts the picture at the band it was for; without
// a driver, or with none free, the picture is cut where conventional memory ends.
// Every row shown is the picture's, and closing gives back both blocks and the
// handle.
TEST_F(PcCanvas, KeepsTheRowsPastConventionalMemoryInExtendedMemory) {
    std::string file = GeneratedArt(1000);
    Cells picture = FullCanvasCells(file);
    const uint32_t RowsPerBand = 8192 / 160;
    const uint32_t AllDos = (CacheParagraphs(80) + 300 * 10) / 10;  // without XMS no cache: all rows
    const struct {
        const char* What;
        bool Driver;
        uint32_t FreeKb, FailAfter;  // FailAfter: the moves that succeed
        uint32_t Shown;
    } cases[] = {
        {"no driver", false, 16384, UINT32_MAX, AllDos},
        {"a driver with nothing free", true, 0, UINT32_MAX, AllDos},
        {"64 KB free: eight bands", true, 64, UINT32_MAX, 300 + 8 * RowsPerBand},
        {"16 MB free", true, 16384, UINT32_MAX, 1000},
        {"the first write-back fails", true, 16384, 0, 300},
        {"the third write-back fails", true, 16384, 2, 300 + 2 * RowsPerBand},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Start(CacheParagraphs(80) + 300 * 10);
        SetXmsDriver(c.Driver, c.FreeKb);
        FailXmsMovesAfter(c.FailAfter);
        SimAddFile("C:\\PIC.ANS", file);
        SimCall([] { LoadPicture("PIC.ANS"); });
        EXPECT_EQ(ShownRows(), c.Shown);
        for (uint32_t r = 0; r < 1000; r++) {
            for (uint32_t x = 0; x < 80; x += 13) {
                uint16_t cell =
                    static_cast<uint16_t>(SimCanvasChar(static_cast<int>(x + 1), static_cast<int>(r + 1)) |
                                          SimCanvasAttr(static_cast<int>(x + 1), static_cast<int>(r + 1)) << 8);
                // The last row shown is cut at the piece the load stopped at.
                if (r + 1 == c.Shown && c.Shown < 1000) continue;
                ASSERT_EQ(cell, r < c.Shown ? picture.At(r, x) : 0) << "row " << r << ", column " << x;
            }
        }
        std::string said =
            c.Shown < 1000 ? "Cut at row " + std::to_string(c.Shown) + ": no more memory for a picture 80 columns wide"
                           : "";
        EXPECT_EQ(Text(Loader.PictureNotice), said);
        bool extended = c.Driver && c.FreeKb > 0;
        EXPECT_EQ(DosBlocksHeld(), extended ? 2 : 1);
        EXPECT_EQ(XmsHandlesHeld(), extended ? 1 : 0);
        CloseCanvas();
        EXPECT_EQ(DosBlocksHeld(), 0);
        EXPECT_EQ(XmsHandlesHeld(), 0);
    }
}

// The bounds the documents give: with 560 KB free, the rows of each width
// without XMS and with 16 MB of it.
TEST_F(PcCanvas, HoldsAsManyRowsAsTheDocumentsSay) {
    const struct {
        uint16_t Columns;
        uint16_t Rows, RowsWithXms;
    } cases[] = {{80, 3584, 10000}, {160, 1792, 10000}, {450, 637, 10000}, {4096, 70, 2114}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Columns);
        for (uint32_t xmsKb : {0u, 16384u}) {
            Start(UsualFreeParagraphs, xmsKb);
            OpenCanvas(c.Columns);
            EXPECT_EQ(Canvas.RowLimit, xmsKb ? c.RowsWithXms : c.Rows);
            EXPECT_EQ(Canvas.MemoryBound, Canvas.RowLimit < 10000);
            CloseCanvas();
        }
    }
}

// Esc and q, Ctrl-Break in the glide and in the load, a file not drawn after the
// canvas was opened, the program's own end: the block is given back each time.
TEST_F(PcCanvas, GivesTheBlockBackOnEveryWayOut) {
    const struct {
        const char* What;
        std::string File;
        std::vector<int> Keys;
        uint32_t Frame;
    } cases[] = {
        {"Esc", GeneratedArt(300), {SimEsc}, 10},
        {"Ctrl-Break in the glide", GeneratedArt(300), {SimCtrlBreak}, 10},
        {"Ctrl-Break in the load", GeneratedArt(3000), {SimCtrlBreak}, 0},
        {"a damaged XBin", std::string("XBIN\x1a") + std::string(6, '\xff'), {SimEsc}, 10},
        {"a move failing in the load", GeneratedArt(3000), {SimEsc}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        for (bool extended : {false, true}) {
            SCOPED_TRACE(extended ? "rows in XMS" : "no XMS");
            // With XMS, conventional memory holds the cache and 100 rows.
            Start(extended ? CacheParagraphs(80) + 1000 : UsualFreeParagraphs, extended ? 16384 : 0);
            if (c.What == std::string("a move failing in the load")) FailXmsMovesAfter(3);
            SimAddFile("C:\\PIC.ANS", c.File);
            SimSetCommandLine(" PIC.ANS");
            SimKeys(c.Frame, c.Keys);
            SimRunProgram();
            EXPECT_EQ(DosBlocksHeld(), 0);
            EXPECT_EQ(XmsHandlesHeld(), 0);
        }
    }
}

}  // namespace
