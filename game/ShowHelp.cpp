#include "game/ShowHelp.h"

#include <string>

#include "core/GKFileSource.h"
#include "core/GKFormat.h"
#include "platform/Files.h"
#include "platform/Launch.h"

bool ShowHelp(int32_t contextId) {
    std::string marker = GKLocateFile("Fanglerators.hlp");
    if (marker.empty()) return false;
    size_t separator = marker.find_last_of('/');
    std::string folder = separator == std::string::npos ? std::string(".") : marker.substr(0, separator);
    std::string page = folder + GKFormat("/help/%d.html", static_cast<int>(contextId));
    if (!platform::FileExists(page)) page = folder + "/help/index.html";
    if (!platform::FileExists(page)) return false;
    // The page is opened by its full path, so the current directory plays no part.
    return platform::OpenDocument(page) != 0;
}
