/*
 * Stores registry-style settings in a single INI file. A GKRegistry either forwards to the profile
 * functions for its own INI file (root_ below 0), or maps a section and key onto an INI section
 * named by root, base and key steps, plus a value name. Every call loads the file afresh, and
 * writes save it straight back, so nothing is cached between calls. Value names and values are
 * escaped on write and unescaped on read so that any text survives the line format. String
 * results, except name lists, share one static buffer.
 */
#include "core/GKRegistry.h"

#include <cstdio>
#include <iterator>
#include <string_view>

#include "core/GKConfig.h"
#include "core/GKIni.h"
#include "core/GKString.h"
#include "platform/Files.h"

GKRegistry GKAppRegistry(nullptr);

namespace {

// Order matters: root_ stores a position in this table, and kCurrentUser names the second entry.
constexpr const char* kRootNames[] = {
    "HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
};
constexpr int kCurrentUser = 1;
constexpr size_t kResultBytes = 4096;

int RootIndex(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kRootNames)); ++i)
        if (GKStringCompareNoCase(std::string(name).c_str(), kRootNames[i]) == 0) return i;
    return -1;
}

bool HasExtension(std::string_view path) {
    size_t separator = path.find_last_of("\\/");
    size_t dot = path.find_last_of('.');
    // A dot counts only after the last separator: "a.d\name" has no extension, "a\b.ini" has one.
    return dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator);
}

// Registry values and value names may hold any text; a settings line holds one line, trims its
// name and value and drops one pair of quotes around the value. So '\\', CR and LF are escaped,
// a value is stored inside one pair of quotes, and a name escapes as "\\xHH" every byte that
// the line would take for its syntax ('=', blanks at its ends, a leading '[' or ';').
std::string Escape(std::string_view text, bool name) {
    std::string escaped;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The first and last positions are where the settings line trims blanks.
        const bool edge = i == 0 || i + 1 == text.size();
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (name &&
                   (c == '=' || (edge && (c == ' ' || c == '\t')) || (i == 0 && (c == '[' || c == ';')))) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            escaped += hex;
        } else {
            escaped += c;
        }
    }
    // Values are wrapped in quotes so their own edge blanks survive trimming; names instead rely
    // on the \x escapes.
    return name ? escaped : "\"" + escaped + "\"";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Unescape(std::string_view value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        char next = value[++i];
        // \x needs two hex digits after it; otherwise the 'x' is kept as a plain character.
        if (next == 'x' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 &&
            HexDigit(value[i + 2]) >= 0) {
            text += static_cast<char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2]));
            i += 2;
            continue;
        }
        // Other escapes drop the backslash and keep the next character, so "\\" gives one
        // backslash.
        text += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
    }
    return text;
}

const char* StoreResult(const std::string& value) {
    static char buffer[kResultBytes];
    // Longer values are cut to 4095 characters; copy writes no NUL, so one is added here.
    size_t length = std::min(value.size(), kResultBytes - 1);
    value.copy(buffer, length);
    buffer[length] = '\0';
    return buffer;
}

}  // namespace

std::string GKRegistryFilePath() { return platform::ConfigDirectory() + "/Registry.ini"; }

GKRegistry::GKRegistry(const char* path) {
    std::string_view rest = path ? path : "";
    if (size_t slash = rest.find('\\'); slash != std::string_view::npos) {
        // A known root name before the first '\' selects that root and is stripped. An unknown
        // first step leaves the path whole.
        root_ = RootIndex(rest.substr(0, slash));
        if (root_ >= 0) rest = rest.substr(slash + 1);
    }
    // No root and no extension means a key below the current user's default base. A path with an
    // extension stays an INI store, with base_ holding the file path.
    if (root_ < 0 && !HasExtension(rest)) {
        root_ = kCurrentUser;
        base_ = "Software\\Brimwick\\";
    }
    if (!path) {
        // A null path ends up with the default base followed by the program's name.
        base_ += kProgramName;
    } else {
        // With a root, one leading '\' is dropped so the base holds no doubled separator.
        if (root_ >= 0 && !rest.empty() && rest.front() == '\\') rest.remove_prefix(1);
        base_ += rest;
    }
}

// Every registry store shares one file; only INI stores have their own.
std::string GKRegistry::StorePath() const { return root_ < 0 ? base_ : GKRegistryFilePath(); }

GKRegistry::Location GKRegistry::Locate(const char* section, const char* key) {
    // Built afresh for each call: no call keeps another's section.
    std::string keyPath = std::string(kRootNames[root_]) + "\\" + base_;
    if (section && *section) {
        // A section that already starts with '\' is joined without adding a second one.
        if (section[0] != '\\') keyPath += '\\';
        keyPath += section;
    }
    Location location{keyPath, ""};
    if (key) {
        std::string_view steps = key;
        if (!steps.empty() && steps.front() == '\\') steps.remove_prefix(1);
        // Everything before the key's last '\' extends the key path, and the rest is the value
        // name. Section "Video" with key "Modes\Width" gives "...\Video\Modes" and value "Width".
        size_t last = steps.find_last_of('\\');
        if (last != std::string_view::npos) {
            location.keyPath += '\\';
            location.keyPath += steps.substr(0, last);
            steps.remove_prefix(last + 1);
        }
        location.value = steps;
    }
    return location;
}

const char* GKRegistry::GetString(const char* section, const char* key, const char* defaultValue) {
    // INI stores hand the call to the profile functions, with base_ as the file.
    if (root_ < 0) return GKGetProfileString(section, key, defaultValue, base_.c_str());
    Location location = Locate(section, key);
    GKIniDocument document;
    bool loaded = GKIniLoad(GKRegistryFilePath(), document);
    if (!key) {
        // A missing file or key path gives null. Names were stored escaped, so each is unescaped
        // before the list is built.
        auto names = loaded ? document.Keys(location.keyPath) : std::nullopt;
        if (!names) return nullptr;
        for (std::string& name : *names) name = Unescape(name);
        return GKIniNameList(*names);
    }
    std::optional<std::string> value =
        loaded ? document.Get(location.keyPath, Escape(location.value, true)) : std::nullopt;
    // Even the default is copied into the static buffer, so the next call overwrites every
    // returned pointer.
    return StoreResult(value ? Unescape(*value) : defaultValue ? defaultValue : "");
}

int32_t GKRegistry::GetInt(const char* section, const char* key, int32_t defaultValue) {
    char text[16];
    // 16 bytes hold any 32-bit value with its sign; the default travels as text so that both paths
    // end in the same parse.
    std::snprintf(text, sizeof text, "%d", defaultValue);
    // Text that is not a number parses as 0.
    return GKStringToInt(GetString(section, key, text));
}

int GKRegistry::SetString(const char* section, const char* key, const char* value) {
    if (root_ < 0) return GKSetProfileString(section, key, value, base_.c_str());
    if (!key) {
        if (!section) return 0;
        // With a null key the section becomes the value name directly below the base key.
        key = section;
        section = nullptr;
    }
    Location location = Locate(section, key);
    GKIniDocument document;
    // A file that cannot be loaded fails the write, and nothing is saved.
    if (!GKIniLoad(GKRegistryFilePath(), document)) return 0;
    if (!document.Set(location.keyPath, Escape(location.value, true).c_str(),
                      Escape(value ? value : "", false).c_str()))
        return 0;
    return GKIniSave(GKRegistryFilePath(), document) ? 1 : 0;
}

int GKRegistry::DeleteValue(const char* section, const char* key) {
    if (!key) return 0;
    // INI stores delete by writing a null value through the profile function.
    if (root_ < 0) return GKSetProfileString(section, key, nullptr, base_.c_str());
    Location location = Locate(section, key);
    GKIniDocument document;
    if (!GKIniLoad(GKRegistryFilePath(), document)) return 0;
    // An absent value counts as deleted, and the file is not rewritten.
    if (!document.Get(location.keyPath, Escape(location.value, true))) return 1;
    if (!document.Set(location.keyPath, Escape(location.value, true).c_str(), nullptr)) return 0;
    return GKIniSave(GKRegistryFilePath(), document) ? 1 : 0;
}

int GKRegistry::SetInt(const char* section, const char* key, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return SetString(section, key, text);
}
