// Running DOSBox (and Xvfb) from a test: each in its own process group, ended
// with the group on every path, by a time limit, by the test's end, and by the
// test process's own death.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A child process and everything it starts. The destructor ends them all.
class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Stop(); }

    // Starts argv with the environment plus extra ("NAME=value"), its output to
    // logPath. keepFd stays open in the child (-1: none).
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& extra, const std::string& logPath,
               int keepFd = -1);
    // Waits up to seconds for the process to end; false when it is still running.
    bool Wait(double seconds);
    bool Running();
    // Ends the whole process group.
    void Stop();
    int ExitStatus() const { return Status; }

  private:
    pid_t Pid = -1;
    int Status = -1;
};

// A scratch directory, removed with everything in it when the object goes.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    const std::string& Path() const { return Root; }
    std::string operator/(const std::string& name) const { return Root + "/" + name; }

  private:
    std::string Root;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
void MakeDirectories(const std::string& path);
bool CommandExists(const std::string& name);

// DOSBox with the project's test configuration, then the settings file given (its
// settings win; "" for none), and the commands given (each one -c), then "exit".
std::vector<std::string> DosBoxCommandLine(const std::vector<std::string>& commands,
                                           const std::string& settingsPath = "");
// Writes a DOSBox settings file that changes the machine type (hercules, cga, ega,
// vgaonly, svga_s3) and the emulated speed (instructions a millisecond) where they
// are given (empty, 0: as the test configuration has them).
void WriteDosBoxSettings(const std::string& path, const std::string& machine, int cycles = 0);
// display empty: headless, through SDL's dummy video driver.
std::vector<std::string> DosBoxEnvironment(const std::string& display);
