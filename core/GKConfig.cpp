/*
 * Reads and writes configuration keys by loading the whole INI document on each call and, for
 * writes, saving it back. Resolve picks the section and file, locating the profile lazily when
 * either is left null. String reads copy into one static buffer, so a returned pointer stays valid
 * only until the next string read. GKProfilePath and the default section are process-wide state:
 * GKLocateProfile sets them once and GKResetProfile clears them.
 */
#include "core/GKConfig.h"

#include <cstdio>
#include <string>

#include "core/GKFileSource.h"
#include "core/GKIni.h"
#include "core/GKPath.h"
#include "core/GKString.h"
#include "platform/Files.h"

std::string GKProfilePath;

namespace {

// This sentinel stands in for a missing key, so missing and absent values need no separate test.
constexpr const char* kMissingKey = "tirsnf";
constexpr size_t kResultBytes = 4096;

// The default section, set with GKProfilePath.
std::string& DefaultSection() {
    static std::string section;
    return section;
}

char* ResultBuffer() {
    static char buffer[kResultBytes];
    return buffer;
}

const char* StoreResult(const std::string& value) {
    char* buffer = ResultBuffer();
    // Values longer than 4095 characters are truncated to fit the buffer with its NUL.
    size_t length = std::min(value.size(), kResultBytes - 1);
    value.copy(buffer, length);
    buffer[length] = '\0';
    return buffer;
}

std::string IniName() {
    std::string name = kProgramName;
    name += ".INI";
    return name;
}

// The section and file a call works on, locating the INI when either is left to the default.
struct Target {
    std::string section;
    std::string file;
};

Target Resolve(const char* section, const char* file) {
    // The profile is located only when a default is actually needed; explicit section and file
    // skip the search.
    if (!section || !file) GKLocateProfile();
    return {section ? section : DefaultSection(), file ? file : GKProfilePath};
}

}  // namespace

void GKLocateProfile() {
    // Once set, the path is kept even if the file later disappears.
    if (!GKProfilePath.empty()) return;
    const std::string name = IniName();
    std::string candidate = platform::ExecutableDirectory() + "/" + name;
    // A match in the current directory or along the search path replaces the executable-directory
    // candidate.
    if (GKFileExists(name.c_str(), false)) candidate = GKMakeFullPath(nullptr, name.c_str());
    // The default section is set on every path past the early return, including the fallbacks
    // below.
    DefaultSection() = kProgramName;
    if (platform::FileExists(candidate)) {
        GKProfilePath = candidate;
        return;
    }
    GKIniDocument shared;
    std::string installPath;
    // A missing shared INI or key leaves installPath empty, which falls through to the settings
    // folder.
    if (GKIniLoad(kSharedIniName, shared)) installPath = shared.Get(kProgramName, "InstallPath").value_or("");
    if (!installPath.empty()) {
        GKProfilePath = platform::NativePath(installPath + "/" + name);
        return;
    }
    // Not beside the executable: the program folder is the installed data, not a place to write.
    GKProfilePath = platform::ConfigDirectory() + "/" + name;
}

const char* GKGetProfileString(const char* section, const char* key, const char* defaultValue,
                               const char* file) {
    Target target = Resolve(section, file);
    GKIniDocument document;
    bool loaded = GKIniLoad(target.file, document);
    if (!key) {
        // With no key, the key names are listed. A failed load or a missing section gives an empty
        // list.
        auto keys = loaded ? document.Keys(target.section) : std::nullopt;
        return GKIniNameList(keys.value_or(std::vector<std::string>()));
    }
    std::string value = loaded ? document.Get(target.section, key).value_or(kMissingKey) : kMissingKey;
    const char* result = StoreResult(value);
    // The check runs after truncation and ignores case, so a stored value equal to the sentinel
    // reads as missing.
    if (GKStringCompareNoCase(result, kMissingKey) == 0)
        result = StoreResult(defaultValue ? defaultValue : "");
    return result;
}

int32_t GKGetProfileInt(const char* section, const char* key, int32_t defaultValue, const char* file) {
    char text[16];
    // The default travels as text so the integer read reuses the string read's missing-key logic.
    // 16 bytes hold any int32, such as "-2147483648" with its NUL.
    std::snprintf(text, sizeof text, "%d", defaultValue);
    return GKStringToInt(GKGetProfileString(section, key, text, file));
}

int GKSetProfileString(const char* section, const char* key, const char* value, const char* file) {
    Target target = Resolve(section, file);
    GKIniDocument document;
    // A failed load returns 0 without writing anything.
    if (!GKIniLoad(target.file, document) || !document.Set(target.section, key, value)) return 0;
    return GKIniSave(target.file, document) ? 1 : 0;
}

int GKSetProfileInt(const char* section, const char* key, int32_t value, const char* file) {
    // A single integer goes through the batch path, so both share one load and one save.
    return GKSetProfileInts(section, {{key, value}}, file);
}

int GKSetProfileInts(const char* section, std::initializer_list<GKProfileInt> values, const char* file) {
    Target target = Resolve(section, file);
    GKIniDocument document;
    if (!GKIniLoad(target.file, document)) return 0;
    for (const GKProfileInt& v : values) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", v.value);
        // A failed Set returns before saving, so the file on disk stays as it was.
        if (!document.Set(target.section, v.key, text)) return 0;
    }
    return GKIniSave(target.file, document) ? 1 : 0;
}

void GKResetProfile() {
    GKProfilePath.clear();
    DefaultSection().clear();
}
