// The terminal display. (Not written yet: never available.)
#include <stdio.h>

#include "host.h"

const HostDisplay TerminalDisplay = {"terminal",
                                     [] {
                                         fprintf(stderr, "drift: no display is available\n");
                                         return false;
                                     },
                                     [] {}, [] {}};
