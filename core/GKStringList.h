#pragma once
#include <cstdint>
#include <vector>

// One program-wide store of numbered string lists. Each list is named by a 32-bit list number and
// holds (id, text) entries in ascending id order; ids are at least 1 and texts compare ignoring
// case. At most 16 lists exist at once. A text pointer handed out stays valid until its entry is
// removed or its list cleared.

// List numbers in use.
enum : uint32_t {
    GKStringListTooltips = 9000,
    GKStringListProfessor = 22200,
    GKStringListAnimationTags = 24513,
    GKStringListDirectory = 24514,
    GKStringListResourceDirs = 24515,
    GKStringListResourceFiles = 24516,
};

class GKFile;

// Adds `text` under `id` (0: the smallest id not yet used). Returns the entry's id; an entry that is
// already there (same text for id 0, same id and text otherwise) returns its id unchanged. 0 for
// list 0 or a null text, and with GKLastError 5 when no list header is free, 6 when `id` is held
// by another text.
uint32_t GKStringListAdd(uint32_t list, uint32_t id, const char* text);
// Removes the first entry matching id (when not 0) and text (when not null). 1 removed, 0 not found.
int GKStringListRemove(uint32_t list, uint32_t id, const char* text);
// The text of `id`, or null.
const char* GKStringListGetText(uint32_t list, uint32_t id);
// The id of the first entry whose text equals `text` ignoring case, or 0.
uint32_t GKStringListGetId(uint32_t list, const char* text);
// Removes every entry and frees the list's header. Returns the number of entries removed.
int GKStringListClear(uint32_t list);
// Number of entries in the list (0 when it does not exist).
int GKStringListCount(uint32_t list);
// The texts in id order; empty for a missing or empty list.
std::vector<const char*> GKStringListGetAll(uint32_t list);
// The ids in order, matching GKStringListGetAll entry for entry.
std::vector<uint32_t> GKStringListGetIds(uint32_t list);

// Reads a string-list layout (u16 count, then u16 id and NUL-terminated text per entry) from the
// file's position, inside the next chunk tagged `tag` when one is given. Returns the entries added;
// loading stops quietly at a malformed entry and keeps what it added.
int GKStringListLoad(uint32_t list, GKFile* file, const char* tag);
// Writes the list in that layout (in a chunk tagged `tag` when given). Texts of 512 characters or
// more and ids above 65535 are left out. Returns the entries written; 0 when none or on failure.
int GKStringListSave(uint32_t list, GKFile* file, const char* tag);

// Frees every list; the store is as at program start. For tests.
void GKStringListReset();
