#include "tests/dos/dosbox_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
                         const std::string& logPath, int keepFd) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; e++) environment.push_back(*e);
    for (const std::string& e : extra) environment.push_back(e);
    std::vector<char*> args, envs;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment) envs.push_back(const_cast<char*>(e.c_str()));
    envs.push_back(nullptr);
    pid_t parent = getpid();
    Pid = fork();
    if (Pid < 0) return false;
    if (Pid == 0) {
        setpgid(0, 0);
        // Ends with the test process, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(log, 1);
        dup2(log, 2);
        for (int fd = 3; fd < 256; fd++) {
            if (fd != keepFd) close(fd);
        }
        execvpe(args[0], args.data(), envs.data());
        _exit(127);
    }
    setpgid(Pid, Pid);
    return true;
}

bool ChildProcess::Running() {
    if (Pid < 0) return false;
    int status;
    pid_t done = waitpid(Pid, &status, WNOHANG);
    if (done == Pid) {
        Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        kill(-Pid, SIGKILL);  // anything it left in its group
        Pid = -1;
        return false;
    }
    return true;
}

bool ChildProcess::Wait(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (Running()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void ChildProcess::Stop() {
    if (Pid < 0) return;
    kill(-Pid, SIGKILL);
    int status;
    waitpid(Pid, &status, 0);
    Pid = -1;
}

ScratchDirectory::ScratchDirectory() {
    char pattern[] = "/tmp/drift-dos-XXXXXX";
    Root = mkdtemp(pattern);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(Root, ignored);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

void MakeDirectories(const std::string& path) { std::filesystem::create_directories(path); }

bool CommandExists(const std::string& name) {
    return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

std::vector<std::string> DosBoxCommandLine(const std::vector<std::string>& commands, const std::string& settingsPath) {
    std::vector<std::string> argv = {"dosbox", "-conf", DRIFT_DOSBOX_TEST_CONF};
    if (!settingsPath.empty()) {
        argv.push_back("-conf");
        argv.push_back(settingsPath);
    }
    for (const std::string& command : commands) {
        argv.push_back("-c");
        argv.push_back(command);
    }
    argv.push_back("-c");
    argv.push_back("exit");
    return argv;
}

void WriteDosBoxSettings(const std::string& path, const std::string& machine, int cycles) {
    std::string text;
    if (!machine.empty()) text += "[dosbox]\nmachine=" + machine + "\n";
    if (cycles > 0) text += "[cpu]\ncycles=fixed " + std::to_string(cycles) + "\n";
    WriteWholeFile(path, text);
}

std::vector<std::string> DosBoxEnvironment(const std::string& display) {
    std::vector<std::string> environment = {"SDL_AUDIODRIVER=dummy"};
    if (display.empty()) {
        environment.push_back("SDL_VIDEODRIVER=dummy");
    } else {
        environment.push_back("DISPLAY=" + display);
    }
    return environment;
}
