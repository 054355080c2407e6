// The simulated PC: the machine the tests, the fuzz targets and the benchmarks run
// the system on, a link of three parts: the emulated PC of platform/emulated/
// (64 KB of video memory, or a standard VGA's 32 KB), the scripted clock and
// keyboard, and the simulated disk. A whole program runs on it from ProgramEntry
// to its exit code.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/emulated/pc.h"
#include "platform/sim/scripted_clock.h"
#include "platform/sim/sim_disks.h"

// A fresh machine: mode 3 with a blank screen, no keys, no records, every global of
// the system zeroed, drive C: present and empty and current, A: and B: absent, no
// command line. fullVideoMemory false gives a standard VGA's 32 KB.
void SimReset(bool fullVideoMemory = true);
// The same, except that the disk goes back to its mark (SimMarkDisks) instead of
// to empty; false, and an empty disk, when it has none.
bool SimResetToMarkedDisks(bool fullVideoMemory = true);

// The whole machine as the next run would find it, part by part: a check that
// SimReset makes a machine that has run anything the same as one that never ran.
struct SimMachineState {
    std::string Pc;      // the emulated PC's bytes
    std::string System;  // every global of the system
    std::string Canvas;  // the canvas's shape; the full canvas's settings, reach and blankness
    std::string Clock;
    std::string Disk;
};
SimMachineState SimCurrentState();
// The first part two states differ in, and where; "" when they are the same.
std::string SimStateDifference(const SimMachineState& before, const SimMachineState& after);

// ---- the canvas ----

// Pictures go on the full canvas from the next OpenCanvas on (the VGA's after
// SimReset), the display showing viewColumns x viewRows of it, in at most
// budgetBytes of cells and colours.
void SimUseFullCanvas(uint16_t viewColumns = 80, uint16_t viewRows = 25, uint32_t budgetBytes = 64UL << 20);

// Pictures go on the canvas DRIFT.EXE keeps the whole picture in from the next
// OpenCanvas on: a block of the emulated DOS's memory, freeParagraphs of which are
// free, shown through a ring of rows in video memory.
void SimUsePcCanvas(uint32_t freeParagraphs);

// Cells of the canvas, 1-based, as the interpreter wrote them at the canvas's own
// width; 0 outside what it holds. The colours are 0 where none was set.
uint8_t SimCanvasChar(int column, int row);
uint8_t SimCanvasAttr(int column, int row);
uint32_t SimCanvasForeground(int column, int row);
uint32_t SimCanvasBackground(int column, int row);
std::string SimCanvasRowText(int row, int first, int last);

// Runs the whole program from ProgramEntry to its end, as the provider's start-up
// runs it once the globals are zeroed.
SimRun SimRunProgram(uint32_t idleFrames = 5000);

// Canvas cells, 1-based column and row, straight from video memory.
uint8_t SimChar(int column, int row);
uint8_t SimAttr(int column, int row);
// The characters of a canvas row from column first to last, as bytes.
std::string SimRowText(int row, int first = 1, int last = 80);
