// The simulated disk: a virtual DOS file system with drives, directories, files,
// attributes and injected failures, served through the int 21h calls of machine.h
// with DOS's results and error codes, and the command tail DOS keeps for the
// program.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

// Drive C: present, empty and current, A: and B: absent, no files open, no opens
// recorded, no command line.
void ResetSimDisks();

// All the disk holds between runs, as text: for a check that a reset puts it back.
std::string SimDiskState();

// The disk as it stands, marked: SimRewindDisks puts back its drives, their
// current directories and the current drive, closes every file, forgets the
// opens and the command line, and drops the files and directories added since;
// those made before stay as they are. For runs that all start from the same disk
// and only read it, so that each need not make it again. ResetSimDisks drops the
// mark; without one, SimRewindDisks is ResetSimDisks and gives false.
void SimMarkDisks();
bool SimRewindDisks();

// ---- drives and files ----

enum SimDriveState { SimDriveAbsent, SimDriveNotReady, SimDrivePresent };

void SimSetDrive(char letter, SimDriveState state, int32_t capacity = 100 * 1024 * 1024);
// A medium that refuses every open for writing with code 5, as a CD does.
void SimSetReadOnlyMedium(char letter, bool readOnly);

// Paths are DOS paths with a drive: "C:\ART\PIC.ANS". Missing parent directories
// are made. Names are kept as given, so tests can also hold names DOS would cut.
void SimAddDirectory(const std::string& path, uint8_t attributes = 0x10);
void SimAddFile(const std::string& path, const std::string& bytes, uint8_t attributes = 0);
// The same without a copy: the disk reads the bytes where they lie, for as long as
// it holds the file (until ResetSimDisks). Runs that all start from the same
// files, or that each make one large file, share its bytes this way.
void SimAddFile(const std::string& path, std::shared_ptr<const std::string> bytes, uint8_t attributes = 0);
// Selects the drive of path and makes path its current directory.
void SimSetCurrentDirectory(const std::string& path);
// "C:\ART": the current drive and its current directory.
std::string SimCurrentDirectory();
// The current directory of one drive, "D:\GAMES".
std::string SimDriveDirectory(char letter);

// Every open of the file fails with code.
void SimFailOpen(const std::string& path, uint8_t code);
// Reads of the file fail with code once the position has reached afterBytes.
void SimFailRead(const std::string& path, uint8_t code, uint32_t afterBytes = 0);

struct SimOpen {
    std::string Path;  // as resolved: "C:\ART\PIC.ANS"
    uint8_t Access;
    uint8_t Result;  // 0 or the DOS error code
};
const std::vector<SimOpen>& SimOpens();
int SimOpenHandles();  // files open right now

// Copies a Linux folder, its sub-folders included, onto the simulated disk as the
// DOS folder dosFolder ("C:\ART"), each name as DOS keeps it (cut to 8.3, upper
// case). False when the folder cannot be listed.
bool SimMirrorFolder(const std::string& linuxFolder, const std::string& dosFolder);

// The long path DOS's current directory is shown by from now on (until
// ResetSimDisks), where it lies in dosFolder: linuxFolder and the rest of the path,
// "/" for "\\". As the Linux program names a folder the disk mirrors.
void SimNameLongFolder(const std::string& dosFolder, const std::string& linuxFolder);

// ---- the command line ----

// The command tail as DOS keeps it in the PSP, for example " ART\PIC.ANS".
void SimSetCommandLine(const std::string& tail);
// The pictures a command line of several files names (ListedPictureCount): each a
// path in DOS's form and the name shown of it.
void SimSetPictureList(const std::vector<std::pair<std::string, std::string>>& pictures);
