// The program entry. The provider's start-up has zeroed every global and put the
// Ctrl-C and critical-error handling in place before it gets here. What the end
// puts back is recorded first, as the user had it.

#include "shell/shell.h"

#include "ansi/interpreter.h"
#include "platform/console.h"
#include "platform/program.h"

void ProgramEntry() {
    RecordStartState();  // what the end puts back, before the console changes the screen
    StartConsole();
    InitInterpreter();
    StartUp();
    RunMainLoop();
    ShutDown();
    EndProgram(NormalExitCode);
}
