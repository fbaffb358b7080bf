#pragma once
#include <cstdint>
#include <string>

// The program's entry: what the library keeps about the process, and the hand-over to the game.

// Stands for the running process (there are no instance handles): non-zero once the entry has
// run with a program name; the entry treats a missing program name as a missing instance.
extern uintptr_t GKInstance;
// How the parent window is first shown (an SW_ value). No start-up information exists, so it
// starts as SW_SHOWNORMAL; CreateParent changes it for a maximised or minimised style.
extern int GKShowCommand;
// The program folder (data set and help), without a trailing separator.
extern std::string GKProgramDir;
// The current directory at start-up, before the program folder was made current.
extern std::string GKStartDir;
// The exit code carried by the WM_QUIT that ended a pump.
extern int GKExitCode;

// The game's side of the run: GameMain returns when the main loop ends; GameExit and
// FatalError end the process.
struct GKGameHooks {
    void (*gameMain)() = nullptr;
    void (*gameExit)() = nullptr;
    void (*fatalError)() = nullptr;
};

// The entry called by main(): records the process, makes the program folder current, splits the
// arguments into GKArgv and runs the game. Returns GKExitCode only if GameExit returned.
int GKAppMain(int argc, char** argv, const GKGameHooks& hooks);

// Makes `path` the current directory; when that fails and its last component looks like a file
// name (a '.' after the last separator), its folder instead. True when a change succeeded.
bool GKSetWorkingDirectory(const char* path);

// Back to the state before the entry ran (tests).
void GKResetAppForTest();
