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
