#include "game/DataPaths.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/GKConfig.h"
#include "core/GKFileSource.h"
#include "core/GKPath.h"
#include "core/GKRegistry.h"
#include "core/GKString.h"
#include "core/GKText.h"
#include "core/GKTimer.h"
#include "game/GameExit.h"
#include "game/GenericBox.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Mounts.h"
#include "ui/GKApp.h"
#include "ui/GKHotspot.h"
#include "ui/GKMessageBox.h"

namespace {

constexpr const char* kHelpFile = "Fanglerators.hlp";
constexpr uint32_t kDataPriority = 10;
constexpr uint32_t kCheckIntervalMs = 5000;
constexpr uint32_t kPromptTitleId = 60003, kPromptTextId = 60004, kOkId = 60005, kQuitId = 60006;

struct DataPathState {
    std::string candidate;
    std::string root;
    std::string cdPathValue;
    bool promptActive = false;
    bool waveMiss = false;
    bool firstCheck = true;
    GKTimer checkTimer{0xFFFFFFFF, 1};
    int32_t answer = 1;
    std::string promptTitle;
};

DataPathState& State() {
    static DataPathState state;
    return state;
}

// Sets the prompt-active flag for a scope; a quit that unwinds (tests) clears it too.
class PromptActiveScope {
public:
    PromptActiveScope() : old_(State().promptActive) { State().promptActive = true; }
    ~PromptActiveScope() { State().promptActive = old_; }
    PromptActiveScope(const PromptActiveScope&) = delete;
    PromptActiveScope& operator=(const PromptActiveScope&) = delete;

private:
    bool old_;
};

// The three stores that hold InstallPath and CDPath: the program INI, "Fennic.ini" and the
// registry store, each read and written through one pair of functions.
std::string ReadStore(int store, const char* key) {
    const char* value = store == 0   ? GKGetProfileString(nullptr, key, "", nullptr)
                        : store == 1 ? GKGetProfileString(nullptr, key, "", kSharedIniName)
                                     : GKAppRegistry.GetString(nullptr, key, "");
    return value ? value : "";
}

void WriteStore(int store, const char* key, const char* value) {
    if (store == 0) GKSetProfileString(nullptr, key, value, nullptr);
    if (store == 1) GKSetProfileString(nullptr, key, value, kSharedIniName);
    if (store == 2) GKAppRegistry.SetString(nullptr, key, value);
}

// A folder holds the data when its help file is a regular file that opens and is not empty.
bool HoldsHelpFile(const std::string& folder) {
    const std::string path = folder + "/" + kHelpFile;
    if (!platform::FileExists(path) || platform::FileSize(path) <= 0) return false;
    std::FILE* stream = platform::OpenFile(path, "rb");
    if (!stream) return false;
    return std::fclose(stream) == 0;
}

bool IsWaveFile(const char* extension) {
    return GKStringCompareNoCase(extension, ".wav") == 0 || GKStringCompareNoCase(extension, ".gkw") == 0;
}

// A program text, copied before the next lookup reuses its buffer.
std::string ProgramText(uint32_t id) {
    const char* text = GKText::GetString(id);
    return text ? text : "";
}

// The prompt: the game's box once its art is loaded, else the system box. 1 for OK, 0 for Quit.
// A desktop has no disc to put in: the text goes on to say which file is missing and where it was
// looked for, so that the player can put it back.
int32_t AskForTheDisc() {
    DataPathState& s = State();
    s.promptTitle = ProgramText(kPromptTitleId);
    const std::string message = ProgramText(kPromptTextId) + "\n\nThe file \"" + kHelpFile +
                                "\" is missing from the folder \"" + GKProgramDir + "\".";
    std::fprintf(stderr, "%s\n", message.c_str());  // the terminal gets the text too
    if (GenericFrameLoaded()) {
        const std::string ok = ProgramText(kOkId), quit = ProgramText(kQuitId);
        const int32_t result = ShowMessage(message.c_str(), ok.c_str(), quit.c_str());
        // A box that could not be shown asks in the system box, or the loop would never pump.
        if (result != -1) return result;
    }
    return GKMessageBox(platform::MB_OKCANCEL, s.promptTitle.c_str(), "%s", message.c_str()) == platform::IDOK
               ? 1
               : 0;
}

}  // namespace

const char* GetDataPathCandidate(int i) {
    static constexpr const char* kKeys[2] = {"InstallPath", "CDPath"};
    std::string& out = State().candidate;
    out.clear();
    if (i == 1)
        out = ".";
    else if (i >= 2 && i <= 7)
        out = ReadStore((i - 2) / 2, kKeys[(i - 2) % 2]);
    else
        return nullptr;
    return out.c_str();
}

const char* FindCDRoot(int mode) {
    DataPathState& s = State();
    if (mode == 0 || mode == 1) {
        const std::string located = GKLocateFile(kHelpFile);
        if (!located.empty()) {
            s.root = GKPathDirectory(located.c_str());
            while (s.root.size() > 1 && (s.root.back() == '/' || s.root.back() == '\\')) s.root.pop_back();
            if (!s.root.empty() && HoldsHelpFile(s.root)) return s.root.c_str();
        }
        if (mode == 0) return nullptr;
    }
    for (const std::string& mount : platform::DataMountPoints()) {
        if (!HoldsHelpFile(mount)) continue;
        s.cdPathValue = mount;
        for (int store = 0; store < 3; ++store)
            if (!ReadStore(store, "CDPath").empty()) WriteStore(store, "CDPath", s.cdPathValue.c_str());
        s.root = mount;
        return s.root.c_str();
    }
    return nullptr;
}

void MountDataPaths() {
    GKRemoveSources(kDataPriority);
    if (!FindCDRoot(1)) CheckDataCD(nullptr, nullptr);
    for (int i = 1; i <= 7; ++i) {
        const std::string candidate = GetDataPathCandidate(i);
        if (!candidate.empty()) GKAddSource(candidate.c_str(), kDataPriority);
    }
    GKSetFileOpenHook(&CheckDataCD);
}

void CheckDataCD(const char* path, const char* mode) {
    DataPathState& s = State();
    if (s.promptActive) return;
    const char* extension = path ? GKPathExtension(path) : "";
    if (IsWaveFile(extension)) {
        s.waveMiss = true;
        return;
    }
    if (GKStringCompareNoCase(extension, ".gkv") == 0) {
        if (s.waveMiss) return;
    } else {
        s.waveMiss = false;
    }
    if (GKHotspotFind(kGenericBoxId, 0)) return;
    const uint32_t sinceLast = s.checkTimer.Elapsed(-1);
    if (sinceLast < kCheckIntervalMs && !s.firstCheck) return;
    s.firstCheck = false;
    if (mode && (std::strchr(mode, 'w') || std::strchr(mode, 'W'))) return;

    for (int attempt = 0;; ++attempt) {
        const char* root;
        {
            PromptActiveScope searching;
            root = FindCDRoot(attempt);
        }
        if (root && *root) {
            if (attempt != 0) {
                PromptActiveScope remounting;
                MountDataPaths();
            }
            s.answer = 1;
            return;
        }
        // Quit at the prompt: the data is not there, and the exit code says so.
        if (s.answer == 0) GameExit(kDataSetUnreadableExit);
        if (attempt < 2) continue;
        PromptActiveScope asking;
        s.answer = AskForTheDisc();
    }
}

bool DataPromptActive() { return State().promptActive; }

void ResetDataPathsForTest() { State() = DataPathState(); }
