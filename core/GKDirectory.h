#pragma once
#include <cstddef>
#include <cstdint>

// The directory listing that feeds file-selection list boxes. Its texts live in string list
// 24514: drives as "[C:]", sub-directories as "<name>", the parent as "<..>", files by name.

enum : uint32_t {
    GKDirListDirectories = 0x1,       // "<..>" (below a root) and the sub-directories
    GKDirListSort = 0x10,             // sort: directories first, then by name ignoring case
    GKDirListSortByExtension = 0x20,  // sort as 0x10, but by extension before name
    GKDirListDrives = 0x80,           // the ready drives (none here)
};

// Lists `directory`: entries as the flags ask, then the files matching `pattern` (Windows
// wildcards, ignoring case; null for "*.*"). Returns a null-terminated array kept until
// GKFreeDirectoryList, or null while an earlier listing has not been freed.
const char* const* GKBuildDirectoryList(const char* directory, const char* pattern, uint32_t flags);
// Frees the listing and clears its string list.
void GKFreeDirectoryList();
// No drive letters exist here: false for every drive (1 = A .. 26 = Z).
bool GKIsDriveReady(int drive);

// The listing's sort, in place: for each position, every later entry that compares lower is
// swapped into it. The comparison puts drives before directories before files; it is not a strict
// order, and this exchange sort gives the listing's order for it.
void GKSortDirectoryList(const char** entries, size_t count, uint32_t flags);
