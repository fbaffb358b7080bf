#pragma once
#include <cstdint>
#include <string>

// A configuration store addressed like a registry key: a root name ("HKEY_LOCAL_MACHINE\...")
// or, by default, the current user's "Software\Brimwick\" key; or, for a path with an extension
// and no root name, an INI file (calls forward to the profile functions with it as the file).
// Registry keys live in one INI-style file in the settings folder, "Registry.ini": one section
// per key path, named with its root ("[HKEY_CURRENT_USER\Software\Brimwick\Fanglerators]"), one
// line per value. Key paths and value names compare ignoring case.
class GKRegistry {
public:
    // Null: the program's own key, "Software\Brimwick\Fanglerators" below the current user.
    explicit GKRegistry(const char* path);

    // The value of key (which may hold further "\" steps: the last step names the value) in the
    // section's key, in a static buffer (at most 4095 characters); the default when missing. With a
    // null key: a new GKAlloc block of the section key's value names (each followed by a NUL, then
    // one more NUL) that the caller releases with GKFree, or null when that key does not exist.
    const char* GetString(const char* section, const char* key, const char* defaultValue);
    int32_t GetInt(const char* section, const char* key, int32_t defaultValue);
    // Writes a string value (a null value writes an empty string); with a null key the section is
    // the value's name, directly below the base key. 1 written, 0 failed.
    int SetString(const char* section, const char* key, const char* value);
    int SetInt(const char* section, const char* key, int32_t value);
    // Removes the value of key in the section's key. 1 when it is gone (or was never there), 0
    // when the store cannot be written.
    int DeleteValue(const char* section, const char* key);

    // The store's file: the INI file of an INI store, else the registry file.
    std::string StorePath() const;

private:
    // The section of the registry file and the value name for (section, key).
    struct Location {
        std::string keyPath;
        std::string value;
    };
    Location Locate(const char* section, const char* key);

    int root_ = -1;     // index of the root name; -1 for an INI store
    std::string base_;  // key path below the root, or the INI file's path
};

// The program's own store.
extern GKRegistry GKAppRegistry;

// The file that holds every registry key: "Registry.ini" in the settings folder.
std::string GKRegistryFilePath();
