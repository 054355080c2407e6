// DOSBox in a window of its own X server, for the end-to-end runs: Xvfb and DOSBox
// started and ended with the session, screenshots of DOSBox's window, keys sent by
// xdotool, and the glyphs and colours DOSBox draws, learnt from DRIFTTST.EXE /G.
#pragma once

#include <string>
#include <vector>

#include "tests/dos/dosbox_run.h"
#include "tests/dos/screen_cells.h"

class DosBoxSession {
  public:
    ScratchDirectory Scratch;
    ChildProcess Xvfb, DosBox;
    std::string Display;
    std::string Window;  // DOSBox's, as xdotool names it
    TextFont Font{};

    DosBoxSession();
    // An X server on a display no other holds, with a screen large enough for
    // DOSBox's 720 x 400 window.
    bool StartXvfb();
    // DOSBox with the commands (and the settings file, "" for none), once its window
    // is there. SDL sometimes fails to open a fresh Xvfb display at once; DOSBox is
    // then started again.
    bool StartDosBox(const std::vector<std::string>& commands, const std::string& settingsPath = "");
    bool Shoot(Screenshot& shot);
    bool Xdotool(const std::vector<std::string>& arguments);
    bool Keys(const std::vector<std::string>& names);
    // Waits for the chart of DRIFTTST.EXE /G, learns the font from it and presses
    // Space to end it; the chart's screenshot into chart when given.
    bool LearnChart(double seconds, Screenshot* chart = nullptr);
    // Polls the screen until it shows one of the screens; "" then, else what the
    // last screenshot showed against the first of them.
    std::string WaitForScreen(const std::vector<ExpectedScreen>& screens, double seconds,
                              BitSeven bitSeven = BlinkingEitherPhase);
    // Screenshots until two in a row, 300 ms apart, are the same: the screen at rest.
    bool ShootAtRest(Screenshot& shot, double seconds);
    // Polls the screen until it differs from before: true then, false when it
    // stayed the same for that long (or no screenshot could be taken).
    bool WaitForChange(const Screenshot& before, double seconds);

  private:
    int Shots = 0;
    bool FindWindow();
};

// The drives of an end-to-end run in the session's scratch directory: C: holds the
// fixture, D: the programs (DRIFT.EXE, DRIFTTST.EXE, SETMODE.COM, BREAKIN.COM) and
// the batch file RUN.BAT, which DOSBox runs.
void PrepareDrives(DosBoxSession& session, const std::string& runBatch);
// The first program a session needs (DOSBox, Xvfb, xdotool, ImageMagick's import)
// that is not on the PATH; empty when all are there.
std::string MissingSessionTool();
std::vector<std::string> RunBatchCommands(DosBoxSession& session);
