#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GKVolume.h"

// The file search path: a list of sources, each a directory or an open data volume, searched in
// descending priority (a new source goes before those of equal priority). Every search and every
// change of the list holds one recursive lock. A search walks its own snapshot of the list and
// holds each source by a shared pointer, so the open hook may remove and add sources (the game's
// data-disc check remounts the data folders from inside an open) without pulling a source out
// from under the walk.
struct GKFileSource {
    uint32_t priority = 0;
    std::string path;  // absolute, native
    bool isVolume = false;
    int16_t version = 0;                                // volumes
    GKVolumeKey key;                                    // volumes
    std::vector<GKVolumeEntry> entries;                 // volumes
    std::FILE* stream = nullptr;                        // the volume, open while the source is registered
    std::shared_ptr<const std::vector<uint8_t>> bytes;  // a memory file: its contents

    GKFileSource() = default;
    GKFileSource(const GKFileSource&) = delete;
    GKFileSource& operator=(const GKFileSource&) = delete;
    ~GKFileSource();
};

// Called with (path, mode) before every attempt to open a path through the search path.
using GKFileOpenHook = void (*)(const char* path, const char* mode);

// Registers a directory or a volume (a path that GKPathNamesFile takes for a file). The same path
// again (ignoring case) only changes its priority. False for a null or empty path, or a volume
// that cannot be opened (GKLastError GKErrNotFound) or fails its header checks (GKErrBadFormat);
// a refused volume is reported (GKReportError) and described by GKLastSourceRefusal.
bool GKAddSource(const char* path, uint32_t priority);
// Why the last GKAddSource refused a volume, naming the file and the byte at fault, for a message
// the program can show: "\"/path/System.gkv\": volume refused at byte 9: version above 2000".
// Empty when that call refused nothing.
std::string GKLastSourceRefusal();
// Registers a file held in memory (a copy of the bytes) under `name`: opening that name through
// the search path (ignoring case) reads the copy, as a file of its own. The same name again
// replaces the bytes; files opened before keep what they read. Lets readers be fed without a file
// write (fuzzing, tests). False for a null or empty name.
bool GKAddMemoryFile(const char* name, const void* data, size_t size, uint32_t priority);
// GKLocateFile(name), then GKAddSource. False when the name is not found (nothing reported).
bool GKAddSourceFile(const char* name, uint32_t priority);
// Removes and closes every source of that priority; the number removed.
int GKRemoveSources(uint32_t priority);
// Removes every source, the hook and the watcher (program exit, tests).
void GKResetFileSources();
void GKSetFileOpenHook(GKFileOpenHook hook);
// A second hook that only watches (traces of what a run opens): called before the open hook
// with the same arguments, and left alone by GKSetFileOpenHook.
void GKSetFileOpenWatcher(GKFileOpenHook watcher);
// Runs the hook, when one is set.
void GKCallFileOpenHook(const char* path, const char* mode);

// Resolves a name as GKFile::Open would, without keeping it open: the plain file to read, and the
// offset and size of the data in it (0 and the file length for a whole file).
bool GKFindFile(const char* name, std::string& path, int64_t& offset, int64_t& size);
// Unless directOnly, true when a source holds the name (its member confirmed); otherwise, or
// then, true when the name exists on disk (file or directory; wildcards in the last component
// match).
bool GKFileExists(const char* name, bool directOnly);
// The absolute path of an existing file or folder: the name against the current directory, then
// against every directory source in list order, then against the executable's folder. Volumes play
// no part. Empty when none exists.
std::string GKLocateFile(const char* name);
// True when the file was deleted; false for null.
bool GKDeleteFile(const char* name);

// The hash of a name's lookup form under a volume source's key; `upper` receives the lookup form
// when given.
uint32_t GKVolumeNameHash(const GKFileSource* source, const char* name, char* upper = nullptr);
// The path to open for a source: a volume's own path, or the directory joined with the name's
// file-name part (names without an extension are never found in a directory).
std::string GKSourcePath(const GKFileSource* source, const char* name);

// One source that holds a name: for a volume, the offset of the entry whose hash matched.
struct GKSourceHit {
    std::shared_ptr<GKFileSource> source;
    uint32_t entryOffset = 0;
    char upperName[kVolumeNameBuffer] = {};
};
// Visits every source that holds the name, in search order, under the lock, until `visit` returns
// true. True when a visit did.
bool GKWalkSources(const char* name, const std::function<bool(const GKSourceHit&)>& visit);
// The registered sources in search order (tests, tools).
std::vector<std::shared_ptr<GKFileSource>> GKSourceList();

// An opened source file: a whole file (a directory source) or a confirmed volume member, on its
// own stream, positioned at the data. A member's size is clamped to what the volume file holds.
struct GKMemberWindow {
    std::FILE* stream = nullptr;
    bool member = false;
    int64_t offset = 0;
    int64_t size = 0;
};
// Runs the hook with the source path and opens what `hit` names with `mode`; a volume member must
// confirm its stored name. False, with nothing left open, on a mismatch (a hash collision), a
// record outside the file or an I/O failure.
bool GKOpenSourceFile(const GKSourceHit& hit, const char* name, const char* mode, GKMemberWindow& window);
// The member of one volume ("volume|member" split at the bar); the volume is registered for this
// call only (priority 0xFFFFFFFF) when it is not on the search path.
bool GKOpenVolumeMember(const char* volume, const char* member, const char* mode, GKMemberWindow& window);
