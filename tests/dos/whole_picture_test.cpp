// DRIFT.EXE in DOSBox keeps the whole picture (the S3 and the plain VGA at 3000
// cycles, with an XMS driver and without): on a 1,000-row picture every screen the
// glide rests at on the way down is a window of the picture drift-render holds,
// and End shows its last 25 rows, again with 400 KB of conventional memory taken,
// the rest of the rows in XMS (or without it the picture cut); a 160-column and a
// 450-column picture glide to their right edge, every screen at rest a window of
// drift-render's drawing, pixel columns and all, and End shows their last rows
// there.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "platform/sauce_record.h"
#include "tests/dos/dos_fixtures.h"
#include "tests/dos/dosbox_session.h"
#include "tests/support/generated_art.h"
#include "tests/support/sauce_record.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<FixtureEntry> WholeFixture() {
    return {
        {"WHOLE", true, ""},
        {"WHOLE\\TALL.ANS", false, GeneratedArt(1000)},
        {"WHOLE\\WIDE.ANS", false, GeneratedArtOfWidth(40, 160)},
        {"WHOLE\\WIDEST.ANS", false, GeneratedArtOfWidth(60, 450)},
    };
}

// drift-render's cells of the picture on the full canvas (80 columns a row for the
// tall one); empty when it fails.
std::vector<uint8_t> RenderedCells(DosBoxSession& session, const std::string& picture) {
    std::string dumpPath = session.Scratch / "dump.bin";
    ChildProcess render;
    if (!render.Start({DRIFT_RENDER, "--dump", picture, dumpPath}, {}, dumpPath + ".log") || !render.Wait(30) ||
        render.ExitStatus() != 0) {
        return {};
    }
    std::string dump = ReadWholeFile(dumpPath);
    size_t cells = dump.find('\n') + 1;
    return std::vector<uint8_t>(dump.begin() + static_cast<long>(cells), dump.end());
}

// The screen from row on: 26 rows of 80 cells, black past the picture.
ExpectedScreen RowsFrom(const std::vector<uint8_t>& cells, size_t row, const std::string& label) {
    ExpectedScreen screen;
    screen.Label = label;
    screen.Cells.assign(26 * 160, 0);
    for (size_t i = 0; i < screen.Cells.size() && row * 160 + i < cells.size(); i++) {
        screen.Cells[i] = cells[row * 160 + i];
    }
    return screen;
}

bool Render(DosBoxSession& session, const std::string& name, int dots, Screenshot& drawn) {
    std::string png = session.Scratch / (name + ".png");
    ChildProcess render;
    return render.Start(
               {DRIFT_RENDER, "--cell-width", std::to_string(dots), session.Scratch / ("c/WHOLE/" + name), png}, {},
               png + ".log") &&
           render.Wait(30) && render.ExitStatus() == 0 && ReadImageFile(png, session.Scratch / (name + ".ppm"), drawn);
}

// Xvfb's screen keeps 5 bits of red and blue and 6 of green.
const int Tolerance = 7;

bool SameAt(const Screenshot& shot, const Screenshot& drawn, int left, int top) {
    for (int y = 0; y < 400; y += 3) {
        for (int x = 0; x < shot.Width; x++) {
            uint32_t a = shot.Pixel(x, y), b = top + y < drawn.Height ? drawn.Pixel(left + x, top + y) : 0;
            for (int shift = 0; shift < 24; shift += 8) {
                int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
                if (std::abs(d) > Tolerance) return false;
            }
        }
    }
    return true;
}

// The pixel column of drift-render's drawing the screenshot shows at its left
// edge, its top the drawing's scan line top (black below the drawing); -1 when it
// shows no window of it.
int ColumnShown(const Screenshot& shot, const Screenshot& drawn, int top) {
    if (drawn.Height <= top) return -1;
    for (int left = 0; left + shot.Width <= drawn.Width; left++) {
        if (SameAt(shot, drawn, left, top)) return left;
    }
    return -1;
}

struct Machine {
    const char* Name;
    bool Xms;
};

class DosBoxWholePicture : public ::testing::TestWithParam<Machine> {};

TEST_P(DosBoxWholePicture, ShowsEveryRowAndColumnOfTallAndWidePictures) {
    ASSERT_EQ(MissingSessionTool(), "") << "is needed: scripts/install_packages.sh installs it";
    DosBoxSession session;
    PrepareDrives(session,
                  "@echo off\r\nd:\\drifttst.exe /G\r\nc:\r\ncd \\whole\r\n"
                  "d:\\drift.exe TALL.ANS\r\nloadfix -400 d:\\drift.exe TALL.ANS\r\n"
                  "d:\\drift.exe WIDE.ANS\r\nd:\\drift.exe WIDEST.ANS\r\nexit\r\n");
    WriteFixture(session.Scratch / "c", WholeFixture());
    std::string settings = session.Scratch / "whole.conf";
    WriteDosBoxSettings(settings, GetParam().Name, 3000);
    WriteWholeFile(settings, ReadWholeFile(settings) + "[dos]\nxms=" + (GetParam().Xms ? "true" : "false") + "\n");
    ASSERT_TRUE(session.StartXvfb()) << ReadWholeFile(session.Scratch / "xvfb.log");
    ASSERT_TRUE(session.StartDosBox(RunBatchCommands(session), settings))
        << ReadWholeFile(session.Scratch / "dosbox.log");
    ASSERT_TRUE(session.LearnChart(60)) << ReadWholeFile(session.Scratch / "dosbox.log");

    // ---- 1,000 rows: down by PgDn, each rest a window of the picture; End ----
    std::vector<uint8_t> tall = RenderedCells(session, session.Scratch / "c/WHOLE/TALL.ANS");
    ASSERT_EQ(tall.size(), 1000u * 160) << ReadWholeFile(session.Scratch / "dump.bin.log");
    auto began = Clock::now();
    ASSERT_EQ(session.WaitForScreen({RowsFrom(tall, 0, "the top")}, 60), "");
    std::cout << "1,000 rows: the first screen " << std::chrono::duration<double>(Clock::now() - began).count()
              << " s after the chart\n";
    Screenshot rest;
    ASSERT_TRUE(session.Shoot(rest));
    for (int tries = 0;; tries++) {  // the load may still be taking keys
        ASSERT_LT(tries, 10) << "PgDn never started the glide";
        ASSERT_TRUE(session.Keys({"Next"}));
        if (session.WaitForChange(rest, 3)) break;
    }
    std::string lines;
    for (int press = 0; press < 8; press++) {
        if (press > 0) {
            ASSERT_TRUE(session.Keys({"Next", "Next"}));
            session.WaitForChange(rest, 5);
        }
        ASSERT_TRUE(session.ShootAtRest(rest, 30)) << "the glide never came to rest";
        int shown = CanvasLineShown(rest, session.Font, tall);
        ASSERT_GE(shown, 0) << "after PgDn " << press + 1 << " the screen is no window of the picture";
        lines += " " + std::to_string(shown);
    }
    std::cout << "scan lines the glide rested at:" << lines << "\n";
    ASSERT_TRUE(session.Keys({"End"}));
    ASSERT_EQ(session.WaitForScreen({RowsFrom(tall, 975, "End: rows 976 to 1,000")}, 30), "");
    ASSERT_TRUE(session.Keys({"Home"}));
    ASSERT_EQ(session.WaitForScreen({RowsFrom(tall, 0, "Home")}, 30), "");
    ASSERT_TRUE(session.Keys({"Escape"}));

    // ---- the same rows with 400 KB of conventional memory taken (LOADFIX): what
    // it cannot hold lives in extended memory, or without XMS the picture is cut ----
    ASSERT_EQ(session.WaitForScreen({RowsFrom(tall, 0, "the top, little memory")}, 60), "");
    ASSERT_TRUE(session.ShootAtRest(rest, 60));
    lines.clear();
    for (int press = 0; press < 3; press++) {
        ASSERT_TRUE(session.Keys({"Next", "Next", "Next"}));
        session.WaitForChange(rest, 5);
        ASSERT_TRUE(session.ShootAtRest(rest, 30)) << "the glide never came to rest";
        int shown = CanvasLineShown(rest, session.Font, tall);
        ASSERT_GE(shown, 0) << "after PgDn " << press + 1 << " the screen is no window of the picture";
        lines += " " + std::to_string(shown);
    }
    std::cout << "scan lines the glide rested at in little memory:" << lines << "\n";
    ASSERT_TRUE(session.Keys({"End"}));
    if (GetParam().Xms) {
        ASSERT_EQ(session.WaitForScreen({RowsFrom(tall, 975, "End in little memory: rows 976 to 1,000")}, 30), "");
    } else {
        // The picture cut: End shows its last rows, the last of them cut where the
        // load stopped; the 24 above it are the picture's.
        session.WaitForChange(rest, 5);
        ASSERT_TRUE(session.ShootAtRest(rest, 30));
        int top = 975;
        while (top > 0 && CompareScreen(rest, session.Font, RowsFrom(tall, static_cast<size_t>(top), ""),
                                        BlinkingEitherPhase, 1, 24) != "") {
            top--;
        }
        std::cout << "without XMS, cut at row " << top + 25 << "\n";
        EXPECT_GT(top, 0) << "End shows no rows of the picture";
        EXPECT_LT(top, 975) << "the picture was not cut";
    }
    ASSERT_TRUE(session.Keys({"Escape"}));

    // ---- 160 and 450 columns: Right until the glide rests at the right edge; End ----
    // The S3's DOSBox draws 8-pixel cells and pans by whole ones, so every rest is
    // a window of drift-render's drawing. The plain VGA's draws 9-pixel cells
    // panned by part of a cell in a way of its own (NineDotColumnShown), held
    // against drift-render's cells.
    const struct {
        const char* Name;
        int Columns;
    } wide[] = {{"WIDE.ANS", 160}, {"WIDEST.ANS", 450}};
    for (const auto& w : wide) {
        SCOPED_TRACE(w.Name);
        Screenshot drawn;
        ASSERT_TRUE(session.ShootAtRest(rest, 60));
        ASSERT_TRUE(Render(session, w.Name, rest.CellDots(), drawn));
        std::vector<uint8_t> cells = RenderedCells(session, session.Scratch / ("c/WHOLE/" + std::string(w.Name)));
        ASSERT_GE(cells.size(), 2u * w.Columns * 25) << ReadWholeFile(session.Scratch / "dump.bin.log");
        const int rows = static_cast<int>(cells.size() / (2 * w.Columns));
        auto shown = [&](int top = 0) {
            std::vector<uint8_t> below(cells.begin() + 2L * w.Columns * top, cells.end());
            return rest.CellDots() == 9 ? NineDotColumnShown(rest, session.Font, below, w.Columns)
                                        : ColumnShown(rest, drawn, 16 * top);
        };
        auto loading = Clock::now();
        while (shown() != 0 && Clock::now() - loading < std::chrono::seconds(60)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_TRUE(session.ShootAtRest(rest, 30));
        }
        ASSERT_EQ(shown(), 0) << "the picture's left edge first";
        std::cout << w.Name << ": the first screen " << std::chrono::duration<double>(Clock::now() - loading).count()
                  << " s after the last\n";
        const int edge = (w.Columns - 80) * rest.CellDots();
        int left = 0;
        std::string columns;
        for (int tries = 0; tries < 60 && left < edge - rest.CellDots(); tries++) {
            ASSERT_TRUE(session.Keys({"Right", "Right", "Right", "Right", "Right", "Right"}));
            session.WaitForChange(rest, 5);
            ASSERT_TRUE(session.ShootAtRest(rest, 30));
            left = shown();
            ASSERT_GE(left, 0) << "the screen is no window of drift-render's drawing";
            columns += " " + std::to_string(left);
        }
        std::cout << w.Name << ": pixel columns the glide rested at:" << columns << "\n";
        EXPECT_GE(left, edge - rest.CellDots()) << "the glide never reached the right edge";
        ASSERT_TRUE(session.Keys({"End"}));
        session.WaitForChange(rest, 5);
        ASSERT_TRUE(session.ShootAtRest(rest, 30));
        // The last line's wrap reaches a row more, blank, which the view counts and
        // drift-render's cells leave out.
        cells.resize(cells.size() + 2 * w.Columns);
        EXPECT_EQ(shown(rows + 1 - 25), left) << "End: the last 25 rows of " << rows + 1 << " at the right edge";
        ASSERT_TRUE(session.Keys({"Escape"}));
    }
    EXPECT_TRUE(session.DosBox.Wait(30)) << "DOSBox did not end";
}

INSTANTIATE_TEST_SUITE_P(Machines, DosBoxWholePicture,
                         ::testing::Values(Machine{"svga_s3", true}, Machine{"svga_s3", false},
                                           Machine{"vgaonly", true}, Machine{"vgaonly", false}),
                         [](const ::testing::TestParamInfo<Machine>& info) {
                             return std::string(info.param.Name) + (info.param.Xms ? "_xms" : "_no_xms");
                         });

}  // namespace
