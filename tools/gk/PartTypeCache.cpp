/*
 * Keeps one entry per part type id and, on each load, either reads the type's animation and
 * property file from the search path or lends what an earlier load read. Load first unloads the
 * world's copy of the type, then compares a stamp of the whole search path with the one the entry
 * holds. Only on a mismatch or an empty stamp does it look both files up again with Find and
 * compare their places. A kept entry holds one reference to its animation, and Lend adds one for
 * each world given the type. Forget drops the cache's reference, and the destructor forgets every
 * entry.
 */
#include "tools/gk/PartTypeCache.h"

#include <filesystem>
#include <system_error>

#include "core/GKFileSource.h"
#include "core/GKFormat.h"
#include "platform/Files.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypes.h"

// One entry per type id, so Load can index entries_ directly once its range check passes.
gk::PartTypeCache::PartTypeCache() : entries_(kPartTypeCount) {}

gk::PartTypeCache::~PartTypeCache() {
    for (Entry& entry : entries_) Forget(entry);
}

namespace {

// The size and time of a file; false when it cannot be asked.
bool FileStamp(const std::string& path, int64_t& size, int64_t& time) {
    // The error_code overloads report a missing or unreadable file through `error` instead of
    // throwing.
    std::error_code error;
    const std::filesystem::path file(path);
    size = static_cast<int64_t>(std::filesystem::file_size(file, error));
    if (error) return false;
    // The time is a count of the file clock's ticks; it is only ever compared for equality with a
    // later stamp.
    time = std::filesystem::last_write_time(file, error).time_since_epoch().count();
    return !error;
}

}  // namespace

std::optional<gk::PartTypeCache::Place> gk::PartTypeCache::Find(const std::string& name) {
    Place place;
    if (!GKFindFile(name.c_str(), place.path, place.offset, place.size)) {
        // A name the search path cannot place but still reports as existing gives null, so its
        // type is read on every load. A name found nowhere gives an empty Place, which equals any
        // earlier empty one.
        if (GKFileExists(name.c_str(), false)) return std::nullopt;
        return Place{};
    }
    // A file whose size or time cannot be asked is treated like one that cannot be placed.
    if (!FileStamp(place.path, place.fileSize, place.time)) return std::nullopt;
    return place;
}

std::string gk::PartTypeCache::SearchPathStamp() {
    const std::string here = platform::CurrentDirectory();
    std::error_code error;
    const auto hereTime = std::filesystem::last_write_time(here, error).time_since_epoch().count();
    if (error) return {};
    std::string stamp = here + "|" + std::to_string(hereTime);
    for (const auto& source : GKSourceList()) {
        int64_t size = 0, time = 0;
        // Any source that is not a volume, or is bytes in memory, empties the stamp, and Load then
        // looks the files up on every call.
        if (!source->isVolume || source->bytes || !FileStamp(source->path, size, time)) return {};
        stamp += "|" + std::to_string(source->priority) + " " + source->path + " " + std::to_string(size) +
                 " " + std::to_string(time);
    }
    return stamp;
}

void gk::PartTypeCache::Forget(Entry& entry) {
    // Releases only the cache's own reference; worlds that were lent the animation keep theirs.
    if (entry.held) entry.held->Remove();
    entry = Entry{};
}

void gk::PartTypeCache::Load(SimWorld& world, int32_t type) {
    if (type < 0 || type >= kPartTypeCount) return;
    // The world's current copy is dropped before either path installs the type again.
    UnloadPartType(world, type);
    Entry& entry = entries_[type];
    const std::string stamp = SearchPathStamp();
    if (!entry.read || stamp.empty() || stamp != entry.stamp) {
        const std::string animName = GKFormat("PART%d.gka", type);
        std::optional<Place> anim = Find(animName);
        // Types without their own part record need only the animation; an empty Place always
        // equals an earlier empty one, so the check below still holds.
        std::optional<Place> file = HasOwnPartRecord(type) ? Find(PartFileName(type)) : Place{};
        if (!anim || !file) {
            // Either file unplaceable: the entry is dropped and the world loads the type the
            // uncached way, counted as a read.
            Forget(entry);
            ++reads_;
            ReloadPartType(world, type);
            return;
        }
        // Files at another place, size or time drop the old entry so the block below reads them
        // anew; unchanged files keep it and fall through to the lend.
        if (entry.read && !(*anim == entry.anim && *file == entry.file)) Forget(entry);
        // Saved even when the entry is kept, so the next call under the same search path skips
        // Find.
        entry.stamp = stamp;
        if (!entry.read) {
            ++reads_;
            entry.read = true;
            entry.anim = *anim;
            entry.file = *file;
            entry.held = LoadKogAnim(animName.c_str());
            entry.hasContent = ReadPartTypeFile(type, entry.content);
            // The first world is lent its own reference too, so the cache's reference outlives
            // that world's unload.
            Lend(world, type, entry);
            return;
        }
    }
    ++lends_;
    Lend(world, type, entry);
}

void gk::PartTypeCache::Lend(SimWorld& world, int32_t type, Entry& entry) {
    if (entry.held) entry.held->AddRef(1);
    InstallPartType(world, type, entry.held, entry.hasContent ? &entry.content : nullptr);
}
