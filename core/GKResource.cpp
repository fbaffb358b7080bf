/*
 * Keeps every named resource on one singly linked list, newest first. Each name is stored as a
 * pair of atoms from two string lists, one for the directory and one for the file, so lookups
 * compare numbers. SetName adds the atoms and links the resource; Find turns a name back into
 * atoms and walks the list. Remove and Lock drop the counts, and when both reach zero Unlink takes
 * the resource off the list and releases atoms that no other listed resource holds. GetName
 * rebuilds the absolute path from the atoms.
 */
#include "core/GKResource.h"

#include <algorithm>
#include <string>

#include "core/GKError.h"
#include "core/GKPath.h"
#include "core/GKStringList.h"

namespace {

// Returned by reference so that callers can relink the head in place.
GKResource*& ListHead() {
    static GKResource* head = nullptr;
    return head;
}

struct NameParts {
    std::string directory;
    std::string file;
};

NameParts SplitName(const char* name) {
    // Names are made absolute first, so two spellings of one file get the same atoms: "/d/a.png"
    // splits into "/d/" and "a.png".
    std::string path = GKMakeFullPath(nullptr, name);
    std::string file = GKPathFileName(path.c_str());
    return {GKPathDirectory(path.c_str()), file};
}

}  // namespace

bool GKResource::SetName(const char* name) {
    if (!name) return false;
    // The reference is added even when the name already belongs to this resource, so each SetName
    // needs a matching Remove.
    AddRef(1);
    // Naming a resource with the name it already has changes no atoms.
    if (Find(name) == this) return true;
    NameParts parts = SplitName(name);
    directoryAtom_ = GKStringListAdd(GKStringListResourceDirs, 0, parts.directory.c_str());
    fileAtom_ = GKStringListAdd(GKStringListResourceFiles, 0, parts.file.c_str());
    if (!IsListed()) {
        next_ = ListHead();
        ListHead() = this;
    }
    return true;
}

int32_t GKResource::AddRef(int32_t delta) {
    // Clamped at zero: AddRef(-5) on a count of 2 gives 0.
    references_ = std::max(0, references_ + delta);
    return references_;
}

int32_t GKResource::Lock(int32_t delta) {
    locks_ = std::max(0, locks_ + delta);
    const int32_t locks = locks_;
    // Remove may delete this resource: nothing of it is touched afterwards.
    if (locks == 0 && references_ == 0) Remove();
    return locks;
}

const char* GKResource::GetName() const {
    static std::string name;
    const char* directory = GKStringListGetText(GKStringListResourceDirs, directoryAtom_);
    const char* file = GKStringListGetText(GKStringListResourceFiles, fileAtom_);
    // Either atom being 0, or either text missing, means the resource is unnamed.
    if (directoryAtom_ == 0 || fileAtom_ == 0 || !directory || !file) return nullptr;
    name = GKMakeFullPath(directory, file);
    return name.c_str();
}

GKResource* GKResource::IsListed() {
    for (GKResource* resource = ListHead(); resource; resource = resource->next_)
        if (resource == this) return this;
    return nullptr;
}

GKResource* GKResource::Find(const char* name) {
    if (!name) return nullptr;
    NameParts parts = SplitName(name);
    uint32_t directory = GKStringListGetId(GKStringListResourceDirs, parts.directory.c_str());
    uint32_t file = GKStringListGetId(GKStringListResourceFiles, parts.file.c_str());
    // An id of 0 for either part ends the search without walking the list.
    if (directory == 0 || file == 0) return nullptr;
    for (GKResource* resource = ListHead(); resource; resource = resource->next_)
        if (resource->directoryAtom_ == directory && resource->fileAtom_ == file) return resource;
    return nullptr;
}

bool GKResource::AtomInUse(uint32_t list, uint32_t atom, const GKResource* except) {
    for (const GKResource* resource = ListHead(); resource; resource = resource->next_) {
        if (resource == except) continue;
        // The list number picks which of each resource's two atoms is compared.
        uint32_t held = list == GKStringListResourceDirs ? resource->directoryAtom_ : resource->fileAtom_;
        if (held == atom) return true;
    }
    return false;
}

GKResource::~GKResource() {
    // Unlink also releases the atoms.
    if (IsListed()) Unlink();
}

bool GKResource::Unlink() {
    // Walks a pointer to each link, so the head and inner nodes unlink the same way.
    GKResource** link = &ListHead();
    while (*link && *link != this) link = &(*link)->next_;
    if (!*link) return false;
    *link = next_;
    next_ = nullptr;
    // Atoms are released only when no other listed resource shares them; two files in one
    // directory keep the directory atom until the last one leaves.
    if (directoryAtom_ && !AtomInUse(GKStringListResourceDirs, directoryAtom_, this))
        GKStringListRemove(GKStringListResourceDirs, directoryAtom_, nullptr);
    if (fileAtom_ && !AtomInUse(GKStringListResourceFiles, fileAtom_, this))
        GKStringListRemove(GKStringListResourceFiles, fileAtom_, nullptr);
    directoryAtom_ = 0;
    fileAtom_ = 0;
    return true;
}

bool GKResource::Remove() {
    // The reference is dropped first in every case; any remaining reference or lock keeps the
    // resource listed.
    if (AddRef(-1) > 0 || locks_ > 0) return false;
    if (!Unlink()) {
        GKReportError("GKResource::Remove()\nA invalid resource pointer is being used!");
        return false;
    }
    return true;
}

void GKResource::ResetList() {
    // Only the links are cleared; atoms and counts stay as they are.
    while (GKResource* resource = ListHead()) {
        ListHead() = resource->next_;
        resource->next_ = nullptr;
    }
}
