// The CommandTable, from final byte to command.

#include "ansi/commands.h"

// clang-format off
const Command CommandTable[LastFinalByte - FirstFinalByte + 1] = {
    /* A */ CursorUp,       /* B */ CursorDown, /* C */ CursorForward, /* D */ CursorBack,
    /* E */ 0,              /* F */ 0,          /* G */ 0,             /* H */ CursorPosition,
    /* I */ 0,              /* J */ EraseScreen, /* K */ EraseToLineEnd, /* L */ 0,
    /* M */ 0, /* N */ 0, /* O */ 0, /* P */ 0, /* Q */ 0, /* R */ 0, /* S */ 0, /* T */ 0,
    /* U */ 0, /* V */ 0, /* W */ 0, /* X */ 0, /* Y */ 0, /* Z */ 0,
    /* [ */ 0, /* \ */ 0, /* ] */ 0, /* ^ */ 0, /* _ */ 0, /* ` */ 0,
    /* a */ 0, /* b */ 0, /* c */ 0, /* d */ 0, /* e */ 0, /* f */ CursorPosition,
    /* g */ 0, /* h */ 0, /* i */ 0, /* j */ 0, /* k */ 0, /* l */ 0,
    /* m */ SelectRendition, /* n */ 0, /* o */ 0, /* p */ 0, /* q */ 0, /* r */ 0,
    /* s */ SaveCursor, /* t */ SelectTrueColour, /* u */ RestoreCursor,
};
// clang-format on
