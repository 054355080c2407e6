// The application shell: program entry, start-up, the loop between browser and
// viewer, and shutdown. It hands the browser its inputs (Browser.FileMask,
// Browser.LastDrive, the indices) at start-up and takes its result (RunBrowser's,
// and Browser.SelectedName) in the main loop; what the end puts back is recorded
// through the platform (StartState in program.h).
#pragma once

#include <stdint.h>

#include "browser/browser.h"
#include "platform/program.h"

void StartUp();
void ShutDown();
void ClearVideoMemory();
bool DriveExists(uint8_t letter);
void RunMainLoop();
// The record screen (F2) of the picture the viewer showed last: path is its file,
// shown the name the screen calls it. The screen ends on a key.
void ShowViewedRecord(TextRef path, TextRef shown);
