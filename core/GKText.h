#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/GKResource.h"

struct GKTextModule;

// Numbered string tables. A file table is a text file of 8-bit lines loaded at a first id: each
// line ended by a CR is one string (LF bytes are ignored, so a file with LF endings only holds no
// strings), with escapes unless flag 0x1 keeps backslashes as they are. A module table serves a
// program module's compiled-in string resources and owns 10000 ids from its first. Tables sit in
// one list, newest first; an id belongs to the newest table that owns it.
class GKText : public GKResource {
public:
    static constexpr uint32_t kKeepBackslashes = 0x1;
    static constexpr int32_t kModuleIds = 10000;

    GKText();
    ~GKText() override;

    // Slot 0: when GKResource::Remove lets it go, frees the table and deletes it.
    bool Remove() override;

    // The loaded table of that name (one more reference, its own first id kept), else a new
    // table: a module table for a program module's name, otherwise the file found along the
    // search path. Null when it cannot be found or read.
    static GKText* Load(uint32_t first, const char* name, uint32_t flags);
    // Removes (slot 0) the newest table that owns the id, or that holds no strings and was loaded
    // at that first id: 1 when it was removed.
    static int Unload(uint32_t id);
    static GKText* Find(uint32_t id);
    // Strings in the table that owns the id: 10000 for a module table, 0 when none owns it.
    static int32_t Count(uint32_t id);
    // The string, or null. A module table's string is in a static buffer of 1024 bytes.
    static const char* GetString(uint32_t id);
    // From `start` (from the string before it, unless it is the table's first id), the id that
    // follows the n-th string beginning with `marker`; 0 when there is none. File tables only.
    static uint32_t FindSection(uint32_t start, char marker, int32_t n);
    // The strings of the section beginning at `first`, up to the next string that begins with the
    // marker of its header line (the string before it). The last section of a table counts the end
    // of the table as one more string: readers take the result minus one. File tables only.
    static int32_t SectionLength(uint32_t first);

    uint32_t FirstId() const { return first_; }
    int32_t StringCount() const { return count_; }

private:
    bool Owns(uint32_t id) const;
    const char* String(uint32_t id) const;
    [[nodiscard]] bool ReadTable(class GKFile& file);

    GKText* nextText_ = nullptr;
    std::vector<char> block_;      // the converted bytes, one NUL-terminated string per line
    std::vector<uint32_t> index_;  // count + 1 offsets into block_
    uint32_t first_ = 0;
    int32_t count_ = 0;
    uint32_t flags_ = 0;
    const GKTextModule* module_ = nullptr;
};

// Converts a text table's bytes in place: CR ends a string (becomes NUL), LF is dropped, and
// unless `flags` has kKeepBackslashes, "\r" and "\n" become LF, a backslash before a CR joins the
// next line, and a backslash before any other byte stands for that byte. The bytes freed at the
// end are zeroed; returns the converted length. The strings are the NUL-ended runs in it.
size_t GKTextConvert(char* data, size_t size, uint32_t flags);

// The writer's side: appends `text` as one table line ended by CR LF, escaped so that
// GKTextConvert with the same flags gives it back. False, appending nothing, for a text no line
// can hold: a CR or NUL byte, or with kKeepBackslashes a line break.
bool GKTextEncodeString(std::string_view text, uint32_t flags, std::string& out);

// Deletes every text table, whatever its counts. For tests.
void GKTextResetList();
