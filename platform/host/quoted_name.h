// File names and other words a user typed, made safe for a message on a terminal.
// A name reaches the terminal as it stands when every byte of it is printable:
// valid UTF-8, no control byte (C0, DEL or C1). Otherwise it is given whole in
// the shell's $'...' form, as GNU tools quote such names: control bytes as \a \b
// \t \n \v \f \r \e or \ooo, bytes that are not UTF-8 as \ooo, quote and
// backslash escaped; pasted into a shell, it names the same file.
#pragma once

#include <string>

std::string QuotedName(const std::string& name);
