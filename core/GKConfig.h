#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

// The program's configuration: string and integer keys in the program INI file. Every read
// returns the caller's default for a missing file, section or key, so callers never test for
// presence. A null section means the default section (the program name), a null file the
// program INI; either locates the INI first when needed. Results are in one static buffer that
// the next read overwrites.

// Full path of the program INI file; empty until GKLocateProfile.
extern std::string GKProfilePath;

// The name the INI file, its default section and the registry base are named after.
inline constexpr const char* kProgramName = "Fanglerators";
// The publisher's shared INI in the settings folder.
inline constexpr const char* kSharedIniName = "Fennic.ini";

// Finds the program INI once: "Fanglerators.INI" beside the executable, or in the current directory
// or along the search path; otherwise the "InstallPath" that the shared "Fennic.ini" gives for the
// program; otherwise the settings folder.
void GKLocateProfile();

// The value (at most 4095 characters) in a static buffer; a value equal to the missing-key
// sentinel "tirsnf" (in any case) reads as missing. With a null key: a new GKAlloc block the
// caller releases with GKFree, holding the section's key names each followed by a NUL, the list
// ended by one more NUL.
const char* GKGetProfileString(const char* section, const char* key, const char* defaultValue,
                               const char* file);
// The value read as a number (GKStringToInt: "12abc" gives 12, text gives 0); the default when
// missing.
int32_t GKGetProfileInt(const char* section, const char* key, int32_t defaultValue, const char* file);
// Writes the key (atomically: a crash leaves the old file or the new one). A null value deletes the
// key, a null key the section. 1 written, 0 failed (nothing changed).
int GKSetProfileString(const char* section, const char* key, const char* value, const char* file);
int GKSetProfileInt(const char* section, const char* key, int32_t value, const char* file);
// Writes several numbers of one section in one read and one write of the file (a window's
// placement at exit): the same file as the writes one by one. 1 written, 0 failed (nothing changed).
struct GKProfileInt {
    const char* key;
    int32_t value;
};
int GKSetProfileInts(const char* section, std::initializer_list<GKProfileInt> values, const char* file);

// Forgets the located INI, so that the next call locates it again. For tests.
void GKResetProfile();
