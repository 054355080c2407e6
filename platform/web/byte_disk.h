// The web page's disk: DOS over one file whose bytes the page hands in. Drive C:
// is current and holds that file alone, in its root directory, under a short
// fixed name with the extension the page's file had (the format may go by it);
// the command line names it, so the system views it as its one file at start.
#pragma once

#include <stdint.h>

// "PICTURE" and the extension, at most 3 characters of letters and digits,
// upper-cased (others are left out); the name the command line gives.
const char* HeldPictureName();

// The file's bytes, which stay owned by the caller and unchanged while held; a
// fresh name for them; every handle closed.
void HoldPictureBytes(const uint8_t* bytes, uint32_t length, const char* extension);
