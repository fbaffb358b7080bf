#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "simulation/world/PartFile.h"

class KogAnim;
struct SimWorld;

namespace gk {

// The part types the tool's machines load, each type's animation and property file read once and
// lent to every world opened after: a run over many small machines spent most of its time loading
// every type again for each. A type is lent again only while the search path finds its two files
// at the same place in the same file, with that file's size and time unchanged (or still finds no
// such file); else it is read anew. While the search path is the same volumes, unchanged, in an
// unchanged current folder, the files are not looked up again. Its animation's pictures are taken
// to change with the animation.
class PartTypeCache {
public:
    PartTypeCache();
    ~PartTypeCache();
    PartTypeCache(const PartTypeCache&) = delete;
    PartTypeCache& operator=(const PartTypeCache&) = delete;

    // Loads the type into the world as ReloadPartType does.
    void Load(SimWorld& world, int32_t type);
    // The loads that were read from the files, and those lent from what was read before.
    int64_t Reads() const { return reads_; }
    int64_t Lends() const { return lends_; }

private:
    // Where the search path finds a file: the plain file, the place and size of the data in it,
    // and the file's size and time; an empty path when no source holds the name.
    struct Place {
        std::string path;
        int64_t offset = 0, size = 0, fileSize = 0, time = 0;
        bool operator==(const Place&) const = default;
    };
    // Null when the file is held where it cannot be placed (bytes in memory): such a type is read
    // every time.
    static std::optional<Place> Find(const std::string& name);
    // The search path as where a name is found depends on it: the current folder with its time
    // (which changes as files come and go in it), and each source, a volume with its file's size
    // and time. Empty when a source is a folder or bytes in memory, whose files can change while
    // the source stays the same.
    static std::string SearchPathStamp();
    struct Entry {
        bool read = false;
        std::string stamp;  // the search path's when the type's files were last found
        Place anim, file;
        KogAnim* held = nullptr;  // one reference, the cache's own
        bool hasContent = false;
        PartFileContent content;
    };
    void Forget(Entry& entry);
    // Gives the world the entry's type, a reference of its animation added for the world.
    static void Lend(SimWorld& world, int32_t type, Entry& entry);
    std::vector<Entry> entries_;
    int64_t reads_ = 0, lends_ = 0;
};

}  // namespace gk
