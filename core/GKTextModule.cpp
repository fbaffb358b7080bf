/*
 * Maps a module name to the string table compiled into the program. The name's file part is
 * compared, ignoring case, against each module's name, after a check on the running executable's
 * own path.
 */
#include "core/GKTextModule.h"

#include <iterator>
#include <string>

#include "core/GKString.h"
#include "platform/Files.h"

namespace {

// The program's own string table, loaded at 60000.
constexpr const char* kProgramStrings[] = {
    "Color Depth Not Supported",
    "The color mode your display is set to is not supported by Fanglerators.\\nPlease change your "
    "display color depth settings to 16 Bit color or higher using the control panel.",
    "Fanglerators requires 16 Bit color or higher.\\nWe were unable to switch your display "
    "settings.\\nIn order to run this program, you will have to manually\\nchange your color depth "
    "settings from the control panel.",
    "Waiting for CD",
    "Please insert the Fanglerators CDROM",
    "Ok",
    "Quit",
    "You need at least %dM of installed memory to run Fanglerators.",
    "You need at least %dM of free disk space to run Fanglerators.",
    "Resource Error",
};

// Each entry's count comes from its array's size, so it always matches the strings listed.
constexpr GKTextModule kModules[] = {
    {"Fanglerators.exe", kProgramStrings, static_cast<uint32_t>(std::size(kProgramStrings))},
};

std::string FileNamePart(const std::string& path) {
    // Both kinds of separator count, so either path style gives the bare file name; a name with no
    // separator is kept whole.
    size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

const GKTextModule* GKFindTextModule(const char* name) {
    if (!name || !*name) return nullptr;
    std::string file = FileNamePart(name);
    // The executable has no ".exe" here: its own path names the program module.
    if (platform::AbsolutePath(name) == platform::ExecutablePath()) return &kModules[0];
    for (const GKTextModule& module : kModules)
        if (GKStringCompareNoCase(file.c_str(), module.name) == 0) return &module;
    return nullptr;
}
