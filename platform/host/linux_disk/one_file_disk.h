// The one-file disk: the DOS of drift-render, holding one file, an open Linux
// file, under the name PictureName. The system opens names of at most 79
// characters, so the picture is known to it by this short fixed name whatever
// its Linux path.
#pragma once

extern const char PictureName[];

// The file that an open of PictureName reads; it stays open and owned by the caller.
void HoldPictureFile(int fd);
