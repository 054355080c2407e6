// The one-file DOS of drift-render: the picture, an open Linux file, is the only
// file there is, under the name PictureName.
#pragma once

extern const char PictureName[];

// The file that an open of PictureName reads; it stays open and owned by the caller.
void HoldPictureFile(int fd);
