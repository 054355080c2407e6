// The Linux program's command line (command_line.cpp): the options and the one
// path, checked before the screen is touched.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

enum HostRequest {
    HostRun,          // run drift, with Argument or without one
    HostShowHelp,     // --help, -h
    HostShowVersion,  // --version
    HostRefuse,       // a bad command line: Error says why
};

struct HostCommandLine {
    HostRequest Request;
    const char* Argument;  // the one file, pattern or directory; null for none
    std::string Error;     // the whole line for standard error, "drift: PATH: reason"
    bool Vga;              // --vga: the picture exactly as DRIFT.EXE shows it on a VGA
    uint32_t Speed;        // --speed BPS: pictures play at BPS bits a second; 0 as fast as loading goes
    // Several files (what a shell makes of *.ans): shown in turn, Argument null.
    std::vector<std::string> Pictures;
};

// Reads argv as a Linux program does: the options, "--" before a path that begins
// with "-", and one path, which must name a readable directory, a readable regular
// file, or a pattern in a readable directory (a pattern may match nothing); or
// several paths, each a readable regular file.
HostCommandLine ReadHostCommandLine(int argc, char** argv);
