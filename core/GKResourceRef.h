#pragma once
#include "core/GKResource.h"

// Holds one reference on a shared resource: setting another takes a reference on the new one and
// drops the old one, so the resource cannot go away while it is held. Not copyable.
template <class T>
class GKResourceRef {
public:
    GKResourceRef() = default;
    ~GKResourceRef() { Set(nullptr); }
    GKResourceRef(const GKResourceRef&) = delete;
    GKResourceRef& operator=(const GKResourceRef&) = delete;

    void Set(T* resource) {
        if (resource == held_) return;
        if (resource) resource->AddRef(1);
        if (held_) held_->Remove();
        held_ = resource;
    }
    T* Get() const { return held_; }

private:
    T* held_ = nullptr;
};
