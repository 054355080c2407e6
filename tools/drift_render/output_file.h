// drift-render's outputs: which paths may take one, and how an output gets there.
// A path that names a regular file, or nothing yet, is written through a temporary
// file in the same folder (unnamed where the file system has O_TMPFILE, so that
// even a killed run leaves nothing; else a hidden named one) which takes the
// path's place only once it is complete: a failed output leaves the path as it
// was. "-", or a path that is the standard output, writes to standard output; a
// character device or a FIFO, named or behind a symbolic link, is written
// through, and never removed.
#pragma once

#include <stdio.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

// What drift-render writes, each with a beginning by which an existing file is
// told to be one it wrote: the PNG signature, or the dump's first line.
enum class OutputKind { Png, Dump };

// How a dump's first line begins; the line goes on with what the dump holds.
const char DumpSignature[] = "drift-render dump: ";

// A file by its device and inode: what makes a hard link or a second name the same
// file.
struct FileIdentity {
    dev_t Device;
    ino_t Inode;
};

// The identity of the file path names (symbolic links followed); false when
// there is none.
bool IdentityOf(const std::string& path, FileIdentity& identity);

// Whether the bytes an existing file begins with are an output of that kind.
bool BeginsAsOutput(const char* bytes, size_t size, OutputKind kind);

class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // An output not committed is abandoned.
    ~OutputFile();

    // Opens path for an output of that kind, after the checks: it is none of the
    // inputs, nor an existing regular file that holds something else than such an
    // output, nor a directory or a block device, nor standard output on a terminal.
    // False and one line saying why in error otherwise.
    bool Open(const std::string& path, OutputKind kind, const std::vector<FileIdentity>& inputs, std::string& error);
    FILE* Stream() const { return File; }
    // The output goes to standard output: what drift-render says goes to standard
    // error then.
    bool ToStandardOutput() const { return Standard; }
    // Writes out what is buffered and puts the output in place. False and why in
    // error when any of it failed; the output is then abandoned.
    bool Commit(std::string& error);
    // Closes the output: a temporary file goes, nothing else is removed.
    void Abandon();

  private:
    enum class Way { None, Unnamed, Named, Through };
    bool OpenTemporary(const std::string& folder, std::string& error);
    bool LinkIn(std::string& error);

    FILE* File = nullptr;
    // The file's buffer while it is a temporary one: as large as most outputs,
    // which then go to the file in one write.
    std::unique_ptr<char[]> Buffer;
    Way How = Way::None;
    bool Standard = false;
    std::string Final;       // the regular file the output becomes
    std::string Temporary;   // the named temporary file, when there is one
    mode_t Mode = 0;         // the permissions of the file replaced; 0 for a new one
    bool Replacing = false;  // a file stood at Final when the output was opened
};
