#include "graphics/GKBuffer.h"
#include "graphics/GKDirty.h"

void GKBuffer::EnsureDirtyList() {
    if (!dirty) dirty = new GKDirty();
}

void GKBuffer::DestroyDirtyList() {
    delete dirty;
    dirty = nullptr;
}

void GKBuffer::RecordDirty(int x, int y, int w, int h) {
    if (TracksDirty()) dirty->Add(x, y, w, h, &clip);
}

void GKBuffer::AddDirtyLine(const int line[4], bool clipToBuffer) {
    if (IsNull()) return;
    EnsureDirtyList();
    dirty->AddLine(line, clipToBuffer ? &clip : nullptr);
}

void GKBuffer::AddDirtyRect(const GKRect* r, bool clipToBuffer) {
    AddDirty(r->x, r->y, r->w, r->h, clipToBuffer);
}

void GKBuffer::AddDirty(int x, int y, int w, int h, bool clipToBuffer) {
    if (IsNull()) return;
    EnsureDirtyList();
    dirty->Add(x, y, w, h, clipToBuffer ? &clip : nullptr);
}

void GKBuffer::FlushDirty(bool clearAfter) {
    if (!dirty) return;
    dirty->Flush(this);
    if (clearAfter) dirty->Clear();
}

void GKBuffer::ClearDirty() {
    if (dirty) dirty->Clear();
}
