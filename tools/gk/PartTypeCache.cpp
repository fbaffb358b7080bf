#include "tools/gk/PartTypeCache.h"

#include <filesystem>
#include <system_error>

#include "core/GKFileSource.h"
#include "core/GKFormat.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypes.h"

gk::PartTypeCache::PartTypeCache() : entries_(kPartTypeCount) {}

gk::PartTypeCache::~PartTypeCache() {
    for (Entry& entry : entries_) Forget(entry);
}

std::optional<gk::PartTypeCache::Place> gk::PartTypeCache::Find(const std::string& name) {
    Place place;
    if (!GKFindFile(name.c_str(), place.path, place.offset, place.size)) {
        if (GKFileExists(name.c_str(), false)) return std::nullopt;
        return Place{};
    }
    std::error_code error;
    const std::filesystem::path path(place.path);
    place.fileSize = static_cast<int64_t>(std::filesystem::file_size(path, error));
    if (error) return std::nullopt;
    place.time = std::filesystem::last_write_time(path, error).time_since_epoch().count();
    if (error) return std::nullopt;
    return place;
}

void gk::PartTypeCache::Forget(Entry& entry) {
    if (entry.held) entry.held->Remove();
    entry = Entry{};
}

void gk::PartTypeCache::Load(SimWorld& world, int32_t type) {
    if (type < 0 || type >= kPartTypeCount) return;
    UnloadPartType(world, type);
    Entry& entry = entries_[type];
    const std::string animName = GKFormat("PART%d.gka", type);
    std::optional<Place> anim = Find(animName);
    std::optional<Place> file = HasOwnPartRecord(type) ? Find(PartFileName(type)) : Place{};
    if (!anim || !file) {
        Forget(entry);
        ++reads_;
        ReloadPartType(world, type);
        return;
    }
    if (entry.read && !(*anim == entry.anim && *file == entry.file)) Forget(entry);
    if (!entry.read) {
        ++reads_;
        entry.read = true;
        entry.anim = *anim;
        entry.file = *file;
        entry.held = LoadKogAnim(animName.c_str());
        entry.hasContent = ReadPartTypeFile(type, entry.content);
    } else {
        ++lends_;
    }
    if (entry.held) entry.held->AddRef(1);
    InstallPartType(world, type, entry.held, entry.hasContent ? &entry.content : nullptr);
}
