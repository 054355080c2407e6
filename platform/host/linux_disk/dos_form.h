// A Linux path argument in DOS's form, and the Linux disk's start with it as the
// DOS command tail (dos_form.cpp). C: is the root of the Linux file system.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

// The system takes at most this much of a name or a pattern,
const size_t LongestDosName = 79;
// and this much of the directory it changes to (SplitPath's directory part).
const size_t LongestDosDirectory = 67;

// A backslash or a drive letter and colon: the user wrote DOS's form already.
bool IsDosStyle(const std::string& argument);

// DOS ends an argument at a space or control character; inside one they become "_".
std::string Unbroken(const std::string& text);

// The argument as DOS names it: the directories that exist by their DOS names, the
// rest as typed; relative when typed relative, unless only the absolute form fits.
std::string DosFormOf(const std::string& argument);

// Takes the one argument (null for none), a Linux path or a DOS-style one, as the
// DOS command tail (a Linux path is put in DOS form, C: being the root of the Linux
// file system).
void StartHostFiles(const char* argument);
// Takes the files of a command line of several (what a shell makes of *.ans), each a
// Linux path or a DOS-style one, as the pictures the system shows in turn.
void StartHostPictures(const std::vector<std::string>& paths);
