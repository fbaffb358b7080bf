#include <string>

#include "game/GameText.h"
#include "game/MainWindow.h"
#include "platform/FileChooser.h"

namespace {

// The file name last chosen, offered the next time.
std::string& LastFileName() {
    static std::string name;
    return name;
}

}  // namespace

std::optional<std::string> ChooseFanglerFile(const char* title, const char* initialFolder, uint32_t flags) {
    platform::FileChoice request;
    request.title = title ? title : "";
    request.folder = initialFolder ? initialFolder : "";
    request.fileName = LastFileName();
    request.filterName = "Fanglerators";
    request.pattern = "*.kog";
    request.save = (flags & 4) == 0;
    std::optional<std::string> path = platform::ChooseFile(request);
    if (!path) return std::nullopt;
    size_t cut = path->find_last_of("/\\");
    std::string folder = cut == std::string::npos ? std::string() : path->substr(0, cut + 1);
    LastFileName() = cut == std::string::npos ? *path : path->substr(cut + 1);
    HomemadeFolder = folder;
    return path;
}
