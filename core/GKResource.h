#pragma once
#include <cstdint>

// The base of every loaded, named, shared resource (bitmap tables, fonts, animations, text
// tables). Named resources sit in one global list, newest first; a name is kept as two atoms,
// its directory in string list 24515 and its file name in 24516, so equal names compare by
// number. A resource lives while references or locks remain: slot 0, `Remove`, drops one
// reference, and a derived class frees and deletes itself when it returns true.
class GKResource {
public:
    GKResource() = default;
    // A resource destroyed while listed leaves the list (and its atoms) first: the list never
    // holds a dead resource.
    virtual ~GKResource();
    GKResource(const GKResource&) = delete;
    GKResource& operator=(const GKResource&) = delete;

    // Slot 0. Drops one reference; when none and no locks remain, unlinks the resource and releases
    // atoms no other listed resource holds. True when the resource left the list. Removing a
    // resource that is not listed is reported and changes nothing else.
    virtual bool Remove();

    // Adds a reference and names the resource (made absolute); links it into the list when it is
    // not there yet. False for a null name.
    bool SetName(const char* name);
    // Changes the reference count (never below 0); the new count.
    int32_t AddRef(int32_t delta);
    // Changes the lock count (never below 0); when both counts are then 0, calls `Remove`. The new
    // lock count.
    int32_t Lock(int32_t delta);
    // The absolute name in a static buffer, or null when unnamed.
    const char* GetName() const;
    // Itself when in the list, else null.
    GKResource* IsListed();

    // The listed resource with that name, or null.
    static GKResource* Find(const char* name);
    // The listed resource of that name when it is a T, with one more reference; else null. The
    // first step of every loader: a second load shares the first one's object.
    template <class T>
    static T* Share(const char* name) {
        auto* listed = dynamic_cast<T*>(Find(name));
        if (listed) listed->AddRef(1);
        return listed;
    }
    // Empties the list without touching the resources. For tests.
    static void ResetList();

    int32_t References() const { return references_; }
    int32_t Locks() const { return locks_; }

private:
    static bool AtomInUse(uint32_t list, uint32_t atom, const GKResource* except);
    // Takes the resource out of the list and releases the atoms no other listed resource holds.
    // False when it was not listed.
    bool Unlink();

    GKResource* next_ = nullptr;
    int32_t references_ = 0;
    int32_t locks_ = 0;
    uint32_t fileAtom_ = 0;
    uint32_t directoryAtom_ = 0;
};
