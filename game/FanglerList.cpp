#include "game/FanglerList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/GKDirectory.h"
#include "core/GKFile.h"
#include "game/GameText.h"
#include "game/LevelFile.h"
#include "game/PlayerRecord.h"
#include "platform/FolderListingScope.h"

namespace {

constexpr uint16_t kOldestVersion = 0x100;
constexpr uint16_t kHeaderFlagsVersion = 0x113, kWideBackgroundVersion = 0x115;
constexpr int32_t kSkippedStatus = 32;

FanglerListState state;

bool ReadU16(GKFile& f, uint16_t& v) {
    uint8_t b[2];
    if (f.Read(b, 2) != 2) return false;
    v = uint16_t(b[0] | b[1] << 8);
    return true;
}

// Past the flag byte and the background colour the versions from 0x113 store; false when the
// file ends inside them.
bool SkipHeaderFlags(GKFile& f, uint16_t version) {
    if (version < kHeaderFlagsVersion) return true;
    uint8_t skipped[5];
    const size_t n = version >= kWideBackgroundVersion ? 5 : 2;
    return f.Read(skipped, n) == n;
}

// A name of at most `max` bytes up to its NUL into `out`, cut to the title's 35 characters and
// ended; false when the file ends inside it (the header is cut short).
bool ReadName(GKFile& f, int32_t max, char (&out)[36]) {
    std::string name(size_t(max) + 1, '\0');
    const int32_t n = f.ReadString(name.data(), max);
    const size_t length = std::strlen(name.c_str());
    if (n <= 0 || (int32_t(length) >= n && n < max)) return false;
    name.resize(length);
    std::snprintf(out, sizeof out, "%.35s", name.c_str());
    return true;
}

void Copy(char (&out)[36], const std::string& text) { std::snprintf(out, sizeof out, "%.35s", text.c_str()); }

void ListHomemade() {
    const std::string folder = HomemadeFolder;
    const char* const* names =
        GKBuildDirectoryList(folder.c_str(), LevelFileName(kHomemadeCategory, 0), GKDirListSort);
    if (!names) return;
    for (const char* const* n = names; *n; ++n) {
        const std::string name = *n;
        GKFile f;
        if (!f.Open((folder + "/" + name).c_str(), "rb")) continue;
        uint16_t magic = 0, version = 0;
        char title[36] = {};
        if (!ReadU16(f, magic) || !ReadU16(f, version) || !SkipHeaderFlags(f, version) ||
            !ReadName(f, kHomemadeNameBytes, title))
            continue;
        FanglerListEntry e;
        e.mark = 1;
        e.number = name.size() > 4 ? int32_t(std::strtol(name.c_str() + 4, nullptr, 10)) : 0;
        const size_t dot = name.rfind('.');
        Copy(e.title, (dot == std::string::npos ? name : name.substr(0, dot)) + ": " + title);
        e.fileName = name;
        state.entries.push_back(std::move(e));
    }
    GKFreeDirectoryList();
}

void ListBuiltIn(int32_t category) {
    int32_t misses = 0;
    for (int32_t n = 0; misses < kFanglerListMisses; ++n) {
        if (Player.GetStatus(int32_t(CategoryStart[category]) + n) == kSkippedStatus) continue;
        // The level files' own spelling: an exact name is found without a folder scan.
        const std::string name = LevelFileName(category, n + 1);
        GKFile f;
        uint16_t magic = 0, version = 0;
        if (!f.Open(name.c_str(), "rb") || !ReadU16(f, magic) || !ReadU16(f, version) ||
            magic != kLevelFileMagic || version < kOldestVersion || version > kLevelFileVersion) {
            ++misses;
            continue;
        }
        FanglerListEntry e;
        if (!SkipHeaderFlags(f, version) || !ReadName(f, kBuiltInNameBytes, e.title)) {
            ++misses;
            continue;
        }
        e.mark = Player.GetStatus(LevelIndex(category, n)) == 1 ? 1 : 0;
        e.number = n;
        state.entries.push_back(std::move(e));
    }
}

}  // namespace

FanglerListState& FanglerLists() { return state; }
void ResetFanglerLists() { state = FanglerListState{}; }
void FreeFanglerList() { state.entries.clear(); }

int32_t BuildFanglerList(int32_t category) {
    FreeFanglerList();
    state.listedCategory = category;
    // Each level file is looked for in the same folders (the current one, the data folders):
    // each folder is read once for the whole walk.
    platform::FolderListingScope listings;
    if (category == kHomemadeCategory)
        ListHomemade();
    else if (category >= 0 && category < kHomemadeCategory)
        ListBuiltIn(category);
    return int32_t(state.entries.size());
}
