// The popup placement stream: any bytes load without a read past the end or an unterminated
// text reaching the settings, nothing longer than 255 characters is stored, and what was stored
// saves as a stream that loads back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/GKConfig.h"
#include "core/GKFile.h"
#include "core/GKMemory.h"
#include "fuzz/FuzzFile.h"
#include "game/PopupWindows.h"

namespace {

// The settings go to a folder of this process's own, never to the user's: in memory where the
// system has such a folder, since every entry stored is written through to the disk.
struct SettingsFolder {
    std::string path;
    bool own = false;
    SettingsFolder() {
        std::error_code error;
        const std::string name = "/dev/shm/fanglerators-fuzz-" + std::to_string(std::random_device{}());
        own = std::filesystem::is_directory("/dev/shm", error) &&
              std::filesystem::create_directory(name, error);
        path = own ? name : FuzzDirectory();
        setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    }
    ~SettingsFolder() {
        std::error_code ignored;
        if (own) std::filesystem::remove_all(path, ignored);
    }
};

// Whether every stored name and value is at most 255 characters long.
bool StoredTextsFit() {
    bool fit = true;
    char* keys = const_cast<char*>(GKGetProfileString("PopupInfo", nullptr, "", nullptr));
    for (const char* key = keys; key && *key; key += std::char_traits<char>::length(key) + 1)
        fit = fit && std::char_traits<char>::length(key) <= 255 &&
              std::char_traits<char>::length(GKGetProfileString("PopupInfo", key, "", nullptr)) <= 255;
    GKFree(keys);
    return fit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const SettingsFolder settings;
    GKSetProfileString("PopupInfo", nullptr, nullptr, nullptr);
    {
        GKFile in;
        if (!in.Open(FuzzMemoryFile(data, size, "popups.bin").c_str(), "rb")) return 0;
        // Taken or refused, the stored texts must fit: the check below decides, not the answer.
        static_cast<void>(LoadPopupInfo(&in));
    }
    if (!StoredTextsFit()) __builtin_trap();
    const std::string saved = FuzzDirectory() + "/saved.bin";
    {
        GKFile out;
        if (!out.Open(saved.c_str(), "wb") || !SavePopupInfo(&out)) __builtin_trap();
    }
    GKSetProfileString("PopupInfo", nullptr, nullptr, nullptr);
    GKFile again;
    if (!again.Open(saved.c_str(), "rb") || !LoadPopupInfo(&again)) __builtin_trap();
    return 0;
}
