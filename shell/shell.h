// The application shell: program entry, start-up, the loop between browser and
// viewer, and shutdown. Its globals are written by StartUp (SelectedName by the
// browser) and read by the browser and the viewer.
#pragma once

#include <stdint.h>

#include "../platform/bounded_text.h"

extern BoundedText<14> FileMask;        // "*.*", or name and extension of the argument
extern BoundedText<79> StartDirectory;  // "C:\PATH" at start-up; where failures go back to
extern BoundedText<14> SelectedName;    // the file chosen in the browser, or "*" to leave
extern uint8_t LastDrive;               // 'B'..'Z': drives A: to LastDrive are listed
extern uint8_t SavedVideoMode;          // set again by ShutDown

void StartUp();
void ShutDown();
void ClearVideoMemory();
bool DriveExists(uint8_t letter);
void RunMainLoop();
