/*
 * Names and saves home-made puzzle files in HomemadeFolder. A free numbered name comes from one
 * directory listing parsed by HomeNumberOf. SaveFanglerWriteFile writes the level, reloads it with
 * OpenLevel and clears PuzzleModified, restoring the level header when the write fails.
 * HomemadeSaveState is one shared instance reached through HomemadeSave.
 */
#include "game/HomemadePuzzles.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/LevelFile.h"
#include "game/OpenLevel.h"
#include "game/ProgramLoop.h"
#include "platform/Files.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKIButton.h"
#include "ui/GKIEditButton.h"

namespace {

HomemadeSaveState state;

constexpr uint32_t kNameField = 23012;
// The name field's text is cut to 39 characters plus its NUL.
constexpr size_t kNameLimit = 39;

bool EqualsIgnoringCase(const std::string& a, size_t at, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() < at + n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[at + i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The number of a name "Home%04d.kog" in any case, else 0.
int32_t HomeNumberOf(const std::string& name) {
    // Exactly 12 characters: "HOME0042.KOG" gives 42. A non-digit in the middle gives 0, and so
    // does "Home0000.kog", so number 0 never counts as taken.
    if (name.size() != 12 || !EqualsIgnoringCase(name, 0, "home") || !EqualsIgnoringCase(name, 8, ".kog"))
        return 0;
    int32_t n = 0;
    for (size_t i = 4; i < 8; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

}  // namespace

HomemadeSaveState& HomemadeSave() { return state; }
void ResetHomemadeSave() { state = HomemadeSaveState{}; }

std::string HomeFileName(int32_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "Home%04d.kog", n);
    return name;
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // A separator is added only when the folder lacks one: "a" with "x.kog" gives "a/x.kog", and
    // "a/" gives the same.
    return platform::IsPathSeparator(folder.back()) ? folder + name : folder + "/" + name;
}

std::string HomemadePath(const std::string& name) { return JoinFolder(HomemadeFolder, name); }

int32_t FindFreeHomeNumber() {
    // Entry n marks Home n as present; 10000 entries cover 0-9999.
    std::vector<bool> taken(kLastHomeNumber + 1, false);
    for (const platform::DirectoryEntry& e : platform::ListDirectory(JoinFolder(HomemadeFolder, "*.kog")))
        if (int32_t n = HomeNumberOf(e.name)) taken[size_t(n)] = true;
    for (int32_t n = 1; n <= kLastHomeNumber; ++n)
        if (!taken[size_t(n)]) return n;
    return kLastHomeNumber + 1;
}

std::string WithKogExtension(const std::string& name) {
    if (name.size() >= 4 && EqualsIgnoringCase(name, name.size() - 4, ".kog")) return name;
    return name + ".kog";
}

bool IsPlainFileName(const std::string& name) {
    // A leading '.' also rules out "." and "..".
    if (name.empty() || name[0] == '.') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || platform::IsPathSeparator(char(c))) return false;
    return true;
}

int32_t SaveFanglerWriteFile(const char* name) {
    const std::string path = HomemadePath(name ? std::string(name) : state.defaultName);
    // Kept so that a failed write can restore the header, and the name it had.
    const LevelHeader kept = Sim().context.levelHeader;
    if (auto* field = dynamic_cast<GKIEditButton*>(GKFindButton(kNameField))) {
        LevelHeader named = kept;
        // The snprintf bound keeps the name to 39 characters; a missing text gives an empty name.
        std::snprintf(named.name, kNameLimit + 1, "%s", field->GetText() ? field->GetText() : "");
        Sim().context.SetLevelHeader(named);
    }
    if (SaveLevel(path.c_str()) != 1) {
        Sim().context.SetLevelHeader(kept);
        SaveErrorMessage(2);
        return 0;
    }
    // Loading the written file back makes the playfield show what was saved.
    OpenLevel(path.c_str(), GameMode());
    PuzzleModified = false;
    return 1;
}

void SaveErrorMessage(int32_t kind) {
    // Other kinds show nothing.
    if (kind == 2) ShowMessage(GameText::Get(2, 5), GameText::GetCommon(0), nullptr);
}

// The free number is looked up again on each call.
bool SaveTutorialFangler() { return SaveFanglerWriteFile(HomeFileName(FindFreeHomeNumber()).c_str()) == 1; }
