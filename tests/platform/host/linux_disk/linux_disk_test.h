// The fixture of the Linux program's file services: every test runs in a fresh
// directory of its own under the system's temporary directory, which is removed
// afterwards, and reaches the services through the platform seam as the system does.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/dos_files.h"

class LinuxDiskTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The test's directory as a Linux path, and as DOS names it ("C:\TMP\DR0012AB").
    // Its own name is an upper-case 8.3 name, so that no other directory beside it
    // can change how DOS names it.
    std::string Root;
    std::string RootDos;

    // Paths relative to Root; parent directories are made.
    void MakeFile(const std::string& path, const std::string& bytes = "", mode_t mode = 0644);
    void MakeDirectory(const std::string& path, mode_t mode = 0755);
    void MakeFifo(const std::string& path);
    void MakeSocket(const std::string& path);
    void MakeLink(const std::string& path, const std::string& target);
    // From now on the directory cannot be listed: opendir fails on it with EACCES,
    // as on a directory of mode 311 for anyone but root, root included.
    void MakeUnlistable(const std::string& path);
    // chdir to a path relative to Root.
    void Enter(const std::string& path);

  private:
    std::string Started;
    std::vector<int> Sockets;
};

struct Match {
    std::string Name;
    uint8_t Attribute;
};

// Every match of a search, in the order it gives them.
std::vector<Match> Search(const std::string& pattern, uint8_t mask);
std::vector<std::string> Names(const std::vector<Match>& matches);

// The whole content of the file DOS names so, through OpenFile and ReadBytes; the
// code PendingIoError gives afterwards goes to code.
std::string ReadDosFile(const std::string& name, FileAccess access, uint8_t& code);

// GetCurrentDirectory of the current drive.
std::string CurrentDos();
// The process's directory as Linux has it.
std::string CurrentLinux();

std::string Text(TextRef text);
