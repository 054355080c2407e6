// The program entry. The provider's start-up has zeroed every global and put the
// Ctrl-C and critical-error handling in place before it gets here.

#include "shell.h"

#include "../ansi/canvas.h"
#include "../platform/console.h"
#include "../platform/program.h"

void ProgramEntry() {
    StartConsole();
    InitInterpreter();
    StartUp();
    RunMainLoop();
    ShutDown();
    EndProgram(NormalExitCode);
}
