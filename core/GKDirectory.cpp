/*
 * Builds the file-selection listing in the directory string list. AddEntries adds drive, directory
 * and file texts. GKBuildDirectoryList then takes the list's pointers, sorts them if asked and
 * appends a null terminator. Only one listing exists at a time: `open` blocks new builds until
 * GKFreeDirectoryList clears the list and the pointers. The returned array stays valid until that
 * free.
 */
#include "core/GKDirectory.h"

#include <string>
#include <utility>
#include <vector>

#include "core/GKString.h"
#include "core/GKStringList.h"
#include "platform/Files.h"

namespace {

// The one listing, kept until GKFreeDirectoryList; `open` while it has not been freed.
struct DirectoryListing {
    bool open = false;
    std::vector<const char*> entries;  // null-terminated
};

DirectoryListing& Listing() {
    static DirectoryListing listing;
    return listing;
}

bool IsDriveEntry(const char* name) { return name[0] == '['; }

// A root has no parent to list: "/" (either separator), or a drive letter with ':' alone or
// followed by one separator.
bool IsRoot(const std::string& directory) {
    if (directory.size() == 1 && platform::IsPathSeparator(directory[0])) return true;
    if (directory.size() < 2 || directory[1] != ':') return false;
    // For example, "/", "C:" and "C:/" are roots, while "/x" and "C:/x" are not.
    return directory.size() == 2 || (directory.size() == 3 && platform::IsPathSeparator(directory[2]));
}

const char* Extension(const char* name) {
    const char* dot = GKStringFindLastChar(name, '.');
    // A name without a dot compares by an empty extension.
    return dot ? dot : "";
}

int CompareEntries(const char* a, const char* b, uint32_t flags) {
    // A directory entry, including "<..>", goes after a drive and before any other entry.
    if (a[0] == '<' && b[0] != '<') return IsDriveEntry(b) ? 1 : -1;
    // A drive against any non-drive compares 0, so the exchange sort never moves it back. Drives
    // are added first and keep their lead.
    if (IsDriveEntry(a) && !IsDriveEntry(b)) return 0;
    if (flags & GKDirListSortByExtension) {
        if (int byExtension = GKStringCompareNoCase(Extension(a), Extension(b))) return byExtension;
    }
    return GKStringCompareNoCase(a, b);
}

std::string Joined(const std::string& directory, const char* name) {
    if (directory.empty()) return name;
    // A trailing separator on the directory is not doubled.
    if (platform::IsPathSeparator(directory.back())) return directory + name;
    return directory + "/" + name;
}

void AddEntries(const std::string& directory, uint32_t flags, const char* pattern) {
    if (flags & GKDirListDrives)
        for (int drive = 1; drive <= 26; ++drive)
            if (GKIsDriveReady(drive)) {
                std::string entry = "[?:]";
                // Drive 3 gives the entry "[C:]".
                entry[1] = static_cast<char>('A' + drive - 1);
                GKStringListAdd(GKStringListDirectory, 0, entry.c_str());
            }
    if (flags & GKDirListDirectories) {
        if (!IsRoot(directory)) GKStringListAdd(GKStringListDirectory, 0, "<..>");
        for (const platform::DirectoryEntry& entry : platform::ListDirectory(Joined(directory, "*.*")))
            if (entry.isDirectory && entry.name[0] != '.')
                GKStringListAdd(GKStringListDirectory, 0, ("<" + entry.name + ">").c_str());
    }
    for (const platform::DirectoryEntry& entry :
         platform::ListDirectory(Joined(directory, pattern ? pattern : "*.*")))
        if (!entry.isDirectory) GKStringListAdd(GKStringListDirectory, 0, entry.name.c_str());
}

}  // namespace

const char* const* GKBuildDirectoryList(const char* directory, const char* pattern, uint32_t flags) {
    DirectoryListing& listing = Listing();
    // Null is returned while an earlier listing is still held.
    if (listing.open) return nullptr;
    GKStringListClear(GKStringListDirectory);
    AddEntries(directory ? directory : "", flags, pattern);
    listing.entries = GKStringListGetAll(GKStringListDirectory);
    if (flags & (GKDirListSort | GKDirListSortByExtension))
        GKSortDirectoryList(listing.entries.data(), listing.entries.size(), flags);
    listing.entries.push_back(nullptr);
    listing.open = true;
    return listing.entries.data();
}

void GKFreeDirectoryList() {
    DirectoryListing& listing = Listing();
    GKStringListClear(GKStringListDirectory);
    listing.entries.clear();
    listing.open = false;
}

// The parameter is ignored: every drive number reports not ready.
bool GKIsDriveReady(int) { return false; }

void GKSortDirectoryList(const char** entries, size_t count, uint32_t flags) {
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j)
            if (CompareEntries(entries[i], entries[j], flags) > 0) std::swap(entries[i], entries[j]);
}
