/*
 * Keeps one process-wide list of file sources (directories, volumes whose header is read when they
 * are registered, and in-memory byte copies), ordered by priority and guarded by one recursive
 * mutex, and resolves names against it. The add functions place sources with Insert. GKWalkSources
 * copies the list and asks SourceHolds of each source in turn, passing each hit to a visitor.
 * GKOpenSourceFile then opens a fresh stream for the hit, and for a volume member it re-reads the
 * entry record to confirm the stored name. GKFindFile and GKFileExists are built on walk plus
 * open, while GKLocateFile only tries plain paths.
 */
#include "core/GKFileSource.h"

#include <algorithm>
#include <mutex>

#include "core/GKError.h"
#include "core/GKFileBytes.h"
#include "core/GKFormat.h"
#include "core/GKPath.h"
#include "core/GKString.h"
#include "platform/Files.h"

namespace {

// The shared state behind every function here; `refusal` is cleared at the start of each
// GKAddSource call, so it only describes the latest one.
struct SourceList {
    std::recursive_mutex lock;
    std::vector<std::shared_ptr<GKFileSource>> sources;  // in search order
    GKFileOpenHook hook = nullptr;
    GKFileOpenHook watcher = nullptr;
    std::string refusal;  // why the last GKAddSource refused its volume
};

// A function-local static, built on first use, so registration can happen before or after other
// static objects are set up.
SourceList& List() {
    static SourceList list;
    return list;
}

// Every path and name comparison against the list goes through here, so matching always ignores
// case.
bool SamePath(const std::string& a, const std::string& b) {
    return GKStringCompareNoCase(a.c_str(), b.c_str()) == 0;
}

std::shared_ptr<GKFileSource> FindByPath(SourceList& list, const std::string& path) {
    for (const auto& source : list.sources)
        if (SamePath(source->path, path)) return source;
    return nullptr;
}

// Inserts before the first source of equal or lower priority, which keeps the list descending and
// puts a newcomer ahead of its equals: priorities [5,3,1] plus a new 3 gives [5,3new,3,1].
void Insert(SourceList& list, std::shared_ptr<GKFileSource> source) {
    auto at = std::find_if(list.sources.begin(), list.sources.end(),
                           [&](const auto& s) { return s->priority <= source->priority; });
    list.sources.insert(at, std::move(source));
}

void Unlink(SourceList& list, const GKFileSource* source) {
    std::erase_if(list.sources, [&](const auto& s) { return s.get() == source; });
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool ExistsOnDisk(const char* name) {
    std::string_view text = name;
    if (text.empty() || platform::IsPathSeparator(text.back())) return false;
    size_t cut = text.find_last_of("/\\");
    if (HasWildcard(cut == std::string_view::npos ? text : text.substr(cut + 1)))
        return !platform::ListDirectory(text).empty();
    return platform::FileExists(text) || platform::DirectoryExists(text);
}

// Fills `hit` when `source` holds the name.
bool SourceHolds(const std::shared_ptr<GKFileSource>& source, const char* name, GKSourceHit& hit) {
    // The walk reuses one hit, so it is reset here to keep an earlier source's entryOffset from
    // leaking into this one.
    hit = GKSourceHit();
    hit.source = source;
    // A memory source holds exactly one name: its own registered name, compared ignoring case.
    if (source->bytes) return SamePath(source->path, name);
    // directOnly keeps this check on disk, so testing a directory source never starts another
    // walk.
    if (!source->isVolume) return GKFileExists(GKSourcePath(source.get(), name).c_str(), true);
    // The first entry with an equal hash wins; a hash match alone is not proof, and ConfirmMember
    // later compares the stored name.
    uint32_t hash = GKVolumeNameHash(source.get(), name, hit.upperName);
    if (!hit.upperName[0]) return false;
    for (const GKVolumeEntry& entry : source->entries) {
        if (entry.hash == hash) {
            hit.entryOffset = entry.offset;
            return true;
        }
    }
    return false;
}

// Leaves the stream at its end, so every caller seeks again before reading; -1 when the seek
// fails.
int64_t StreamLength(std::FILE* stream) {
    if (std::fseek(stream, 0, SEEK_END) != 0) return -1;
    return std::ftell(stream);
}

// The entry record is `width` name bytes followed by a 4-byte size, and the data follows the
// record. Example: entryOffset 100 and width 12 read 16 bytes at 100, and the data starts at 116;
// a stored size of 500 in a 400-byte file becomes 284.
bool ConfirmMember(std::FILE* stream, const GKSourceHit& hit, GKMemberWindow& window) {
    const GKFileSource& source = *hit.source;
    int width = GKVolumeNameField(source.version);
    int64_t length = StreamLength(stream);
    int64_t dataOffset = static_cast<int64_t>(hit.entryOffset) + width + 4;
    // Refuses a record that would run past the file before anything is read.
    if (length < 0 || dataOffset > length) return false;
    uint8_t record[kVolumeNameBuffer + 4];
    if (std::fseek(stream, static_cast<long>(hit.entryOffset), SEEK_SET) != 0 ||
        std::fread(record, 1, static_cast<size_t>(width) + 4, stream) != static_cast<size_t>(width) + 4)
        return false;
    if (!GKVolumeNameMatches(record, width, hit.upperName)) return false;
    window.member = true;
    window.offset = dataOffset;
    window.size = std::min<int64_t>(GKGetU32(record + width), length - dataOffset);
    // Leaves the stream at the member's first data byte, as GKMemberWindow promises.
    return std::fseek(stream, static_cast<long>(dataOffset), SEEK_SET) == 0;
}

}  // namespace

// The source owns its volume stream; it closes only when the last shared pointer goes, so a walk's
// snapshot keeps the stream open even after the source is removed.
GKFileSource::~GKFileSource() {
    if (stream) std::fclose(stream);
}

void GKSetFileOpenHook(GKFileOpenHook hook) {
    std::lock_guard guard(List().lock);
    List().hook = hook;
}

void GKSetFileOpenWatcher(GKFileOpenHook watcher) {
    std::lock_guard guard(List().lock);
    List().watcher = watcher;
}

// Copies both pointers under the lock and calls them after this lock is released; the watcher runs
// before the hook.
void GKCallFileOpenHook(const char* path, const char* mode) {
    GKFileOpenHook hook, watcher;
    {
        std::lock_guard guard(List().lock);
        hook = List().hook;
        watcher = List().watcher;
    }
    if (watcher) watcher(path, mode);
    if (hook) hook(path, mode);
}

// The path is made absolute and resolved first, so different spellings of one place compare as the
// same source.
bool GKAddSource(const char* path, uint32_t priority) {
    if (!path || !*path) return false;
    SourceList& list = List();
    std::string full = platform::ResolvePath(platform::AbsolutePath(path));
    std::lock_guard guard(list.lock);
    list.refusal.clear();
    // Re-registering at the same priority changes nothing; otherwise the source is unlinked and
    // reinserted, which also moves it ahead of its new equals.
    auto reprioritise = [&](std::shared_ptr<GKFileSource> source) {
        if (source->priority == priority) return true;
        Unlink(list, source.get());
        source->priority = priority;
        Insert(list, std::move(source));
        return true;
    };
    if (auto existing = FindByPath(list, full)) return reprioritise(existing);

    auto source = std::make_shared<GKFileSource>();
    source->priority = priority;
    source->path = full;
    // Only a path taken for a file is opened and checked; a directory is registered without
    // checking that it exists.
    if (GKPathNamesFile(full)) {
        // The hook runs with the list lock held; the recursive mutex lets it add or remove sources
        // on this thread.
        GKCallFileOpenHook(full.c_str(), "rb");
        source->stream = platform::OpenFile(full, "rb");
        GKVolumeHeader header;
        // The fallback when the open itself fails, since then no header reader fills `why`.
        GKVolumeRefusal why{0, "cannot be opened"};
        if (!source->stream || !GKReadVolumeHeader(source->stream, header, &why)) {
            list.refusal = GKFormat("\"%s\": volume refused at byte %lld: %s", full.c_str(),
                                    static_cast<long long>(why.offset), why.reason);
            GKReportError("%s", list.refusal.c_str());
            GKLastError = source->stream ? GKErrBadFormat : GKErrNotFound;
            return false;
        }
        source->isVolume = true;
        source->version = header.version;
        source->key = header.key;
        source->entries = std::move(header.entries);
    }
    // The hook may have registered the same path meanwhile.
    if (auto existing = FindByPath(list, full)) return reprioritise(existing);
    Insert(list, std::move(source));
    return true;
}

// A size of 0 with null data is allowed and registers an empty file. The copy is made before the
// lock is taken.
bool GKAddMemoryFile(const char* name, const void* data, size_t size, uint32_t priority) {
    if (!name || !*name || (size && !data)) return false;
    auto bytes = std::make_shared<const std::vector<uint8_t>>(static_cast<const uint8_t*>(data),
                                                              static_cast<const uint8_t*>(data) + size);
    SourceList& list = List();
    std::lock_guard guard(list.lock);
    auto source = FindByPath(list, name);
    if (source && !source->bytes) source = nullptr;  // a folder or volume of that path stays
    if (source) {
        // Re-registering a name takes the old entry out and reinserts it, so the new priority
        // places it as a newcomer.
        Unlink(list, source.get());
    } else {
        source = std::make_shared<GKFileSource>();
        source->path = name;
    }
    source->priority = priority;
    source->bytes = std::move(bytes);
    Insert(list, std::move(source));
    return true;
}

// GKLocateFile searches plain paths only, so a name that exists only inside a volume is not found
// here.
bool GKAddSourceFile(const char* name, uint32_t priority) {
    std::string located = GKLocateFile(name);
    if (located.empty()) {
        std::lock_guard guard(List().lock);
        List().refusal.clear();  // a missing file is not a refused one
        return false;
    }
    return GKAddSource(located.c_str(), priority);
}

// Removed sources close their volume streams when the last reference drops, which may be later for
// a walk in progress.
int GKRemoveSources(uint32_t priority) {
    SourceList& list = List();
    std::lock_guard guard(list.lock);
    return static_cast<int>(
        std::erase_if(list.sources, [&](const auto& s) { return s->priority == priority; }));
}

void GKResetFileSources() {
    SourceList& list = List();
    std::lock_guard guard(list.lock);
    list.sources.clear();
    list.hook = nullptr;
    list.watcher = nullptr;
    list.refusal.clear();
}

std::string GKLastSourceRefusal() {
    std::lock_guard guard(List().lock);
    return List().refusal;
}

std::vector<std::shared_ptr<GKFileSource>> GKSourceList() {
    std::lock_guard guard(List().lock);
    return List().sources;
}

// `upper` receives the whole kVolumeNameBuffer lookup form even for a null source, whose hash is
// then 0.
uint32_t GKVolumeNameHash(const GKFileSource* source, const char* name, char* upper) {
    char buffer[kVolumeNameBuffer];
    GKVolumeLookupName(name, buffer);
    if (upper) std::copy(buffer, buffer + kVolumeNameBuffer, upper);
    return source ? GKVolumeHash(source->key, buffer) : 0;
}

// For a directory, folders in the name are dropped: source "/game/data" with "maps/a.map" opens
// "/game/data/a.map".
std::string GKSourcePath(const GKFileSource* source, const char* name) {
    if (!source) return {};
    if (source->isVolume || source->bytes) return source->path;
    const char* part = GKPathFileName(name);
    return source->path + "/" + (part ? part : "");
}

// The lock stays held through every visit, so visitors run while other threads wait; SourceHolds
// refills `hit` for each source.
bool GKWalkSources(const char* name, const std::function<bool(const GKSourceHit&)>& visit) {
    if (!name || !*name) return false;
    SourceList& list = List();
    std::lock_guard guard(list.lock);
    auto snapshot = list.sources;  // the hook may change the list while we walk
    GKSourceHit hit;
    for (const auto& source : snapshot)
        if (SourceHolds(source, name, hit) && visit(hit)) return true;
    return false;
}

// A memory source is opened over its shared bytes whatever the mode; a directory file yields
// member false, offset 0 and its full length.
bool GKOpenSourceFile(const GKSourceHit& hit, const char* name, const char* mode, GKMemberWindow& window) {
    window = GKMemberWindow();
    if (!hit.source || !mode) return false;
    std::string path = GKSourcePath(hit.source.get(), name);
    GKCallFileOpenHook(path.c_str(), mode);
    const auto& bytes = hit.source->bytes;
    std::FILE* stream =
        bytes ? platform::OpenMemoryFile(bytes->data(), bytes->size()) : platform::OpenFile(path, mode);
    if (!stream) return false;
    bool ok = true;
    if (hit.source->isVolume) {
        ok = ConfirmMember(stream, hit, window);
    } else {
        window.size = StreamLength(stream);
        ok = window.size >= 0 && std::fseek(stream, 0, SEEK_SET) == 0;
    }
    if (!ok) {
        std::fclose(stream);
        window = GKMemberWindow();
        return false;
    }
    window.stream = stream;
    return true;
}

// An unregistered volume is added at the top priority and unlinked before returning; the lock is
// held throughout, so other threads never see it, although the hook on this thread can. A refused
// volume is reported by GKAddSource.
bool GKOpenVolumeMember(const char* volume, const char* member, const char* mode, GKMemberWindow& window) {
    window = GKMemberWindow();
    if (!volume || !*volume || !member || !mode) return false;
    SourceList& list = List();
    std::string full = platform::ResolvePath(platform::AbsolutePath(volume));
    std::lock_guard guard(list.lock);
    auto source = FindByPath(list, full);
    bool temporary = false;
    if (!source) {
        if (!GKAddSource(full.c_str(), 0xFFFFFFFFu)) return false;
        source = FindByPath(list, full);
        temporary = true;
    }
    GKSourceHit hit;
    bool ok = source && SourceHolds(source, member, hit) && GKOpenSourceFile(hit, member, mode, window);
    // Unlinking drops only the list's reference; `source` holds the volume stream until the
    // function returns.
    if (temporary && source) Unlink(list, source.get());
    return ok;
}

// A name that opens directly wins over every source, with offset 0 and the whole file length.
bool GKFindFile(const char* name, std::string& path, int64_t& offset, int64_t& size) {
    if (!name || !*name) return false;
    GKCallFileOpenHook(name, "rb");
    if (std::FILE* direct = platform::OpenFile(name, "rb")) {
        path = platform::ResolvePath(name);
        offset = 0;
        size = StreamLength(direct);
        std::fclose(direct);
        return size >= 0;
    }
    GKMemberWindow window;
    std::string found;
    bool ok = GKWalkSources(name, [&](const GKSourceHit& hit) {
        // Returning false moves on to the next source, so a hash collision falls through to
        // lower-priority sources.
        if (!GKOpenSourceFile(hit, name, "rb", window)) return false;
        found = platform::ResolvePath(GKSourcePath(hit.source.get(), name));
        return true;
    });
    if (!ok) return false;
    // Only the location is kept; the stream the walk opened is closed here.
    std::fclose(window.stream);
    path = found;
    offset = window.offset;
    size = window.size;
    return true;
}

// Each holding source is actually opened, which confirms the member and runs the open hook, and is
// then closed again.
bool GKFileExists(const char* name, bool directOnly) {
    if (!name || !*name) return false;
    if (!directOnly) {
        bool held = GKWalkSources(name, [&](const GKSourceHit& hit) {
            GKMemberWindow window;
            if (!GKOpenSourceFile(hit, name, "rb", window)) return false;
            std::fclose(window.stream);
            return true;
        });
        if (held) return true;
    }
    return ExistsOnDisk(name);
}

// Candidates in order: the current directory, then directory sources in search order, then the
// executable's folder; the first that exists on disk wins.
std::string GKLocateFile(const char* name) {
    if (!name || !*name) return {};
    std::vector<std::string> candidates{GKMakeFullPath(".", name)};
    for (const auto& source : GKSourceList())
        if (!source->isVolume && !source->bytes)
            candidates.push_back(GKMakeFullPath(source->path.c_str(), name));
    candidates.push_back(GKMakeFullPath(platform::ExecutableDirectory().c_str(), name));
    for (const std::string& candidate : candidates)
        if (GKFileExists(candidate.c_str(), true)) return platform::ResolvePath(candidate);
    return {};
}

bool GKDeleteFile(const char* name) { return name && platform::DeleteFile(name); }
