/*
 * Holds the process-wide state the entry records and runs the game's hooks in order. GKAppMain
 * stores the program name and both folders, tries to make the program folder current and hands the
 * remaining arguments to GKSetArgv. It then calls gameMain, deletes any main window still open and
 * calls gameExit. GKResetAppForTest puts the globals back to their starting values.
 */
#include "ui/GKApp.h"

#include "core/GKCommandLine.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "ui/GKWindow.h"

uintptr_t GKInstance = 0;
int GKShowCommand = platform::SW_SHOWNORMAL;
std::string GKProgramDir;
std::string GKStartDir;
int GKExitCode = 0;

bool GKSetWorkingDirectory(const char* path) {
    if (!path) return false;
    if (platform::SetCurrentDirectory(path)) return true;
    std::string text = path;
    size_t dot = text.find_last_of('.');
    size_t separator = text.find_last_of("\\/");
    // No dot, or a dot before the last separator, means the last component is no file name, so no
    // fallback is tried. For example "dir/sub" fails here, while "dir/a.exe" falls back to "dir/".
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return false;
    // The folder of what looks like a file.
    return separator != std::string::npos && platform::SetCurrentDirectory(text.substr(0, separator + 1));
}

int GKAppMain(int argc, char** argv, const GKGameHooks& hooks) {
    if (argc < 1 || !argv || !argv[0]) {
        if (hooks.fatalError) hooks.fatalError();
        return 3;
    }
    GKInstance = reinterpret_cast<uintptr_t>(argv[0]);
    GKShowCommand = platform::SW_SHOWNORMAL;
    GKProgramDir = platform::ProgramDirectory();
    GKStartDir = platform::CurrentDirectory();
    // When the program folder cannot be made current the run goes on where it started.
    GKSetWorkingDirectory(GKProgramDir.c_str());
    GKSetArgv(argc - 1, argv + 1);
    if (hooks.gameMain) hooks.gameMain();
    if (GKMainWindow) platform::DeleteWindow(GKMainWindow);
    if (hooks.gameExit) hooks.gameExit();
    return GKExitCode;
}

void GKResetAppForTest() {
    GKInstance = 0;
    GKShowCommand = platform::SW_SHOWNORMAL;
    GKProgramDir.clear();
    GKStartDir.clear();
    GKExitCode = 0;
}
