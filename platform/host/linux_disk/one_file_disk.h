// The one-file disk: the DOS of drift-render, holding one file, an open Linux
// file, under the name PictureName. The system opens names of at most 79
// characters, so the picture is known to it by this short fixed name whatever
// its Linux path.
#pragma once

// "PICTURE", and the Linux name's extension where it has one of one to three
// characters ("PICTURE.XB"), by which the system chooses a format the file's
// record and magic leave open.
extern char PictureName[];

// The file that an open of PictureName reads; it stays open and owned by the
// caller. linuxName is its path or name, for the extension.
void HoldPictureFile(int fd, const char* linuxName = "");
