/*
 * Keeps the buffer's dirty list of changed areas. The public Add slots create the list on first
 * use and pass the clip rectangle only when asked to cut. RecordDirty, used after draws, adds only
 * while tracking is on. FlushDirty hands the list this buffer and can empty it afterwards.
 */
#include "graphics/GKBuffer.h"
#include "graphics/GKDirty.h"

void GKBuffer::EnsureDirtyList() {
    if (!dirty_) dirty_ = new GKDirty();
}

void GKBuffer::DestroyDirtyList() {
    delete dirty_;
    dirty_ = nullptr;
}

void GKBuffer::RecordDirty(int x, int y, int w, int h) {
    if (TracksDirty()) dirty_->Add(x, y, w, h, &clip_);
}

void GKBuffer::AddDirtyLine(const int line[4], bool clipToBuffer) {
    if (IsNull()) return;
    EnsureDirtyList();
    dirty_->AddLine(line, clipToBuffer ? &clip_ : nullptr);
}

void GKBuffer::AddDirtyRect(const GKRect* r, bool clipToBuffer) {
    // r is read without a null check; the null-buffer test happens in AddDirty.
    AddDirty(r->x, r->y, r->w, r->h, clipToBuffer);
}

void GKBuffer::AddDirty(int x, int y, int w, int h, bool clipToBuffer) {
    if (IsNull()) return;
    EnsureDirtyList();
    dirty_->Add(x, y, w, h, clipToBuffer ? &clip_ : nullptr);
}

void GKBuffer::FlushDirty(bool clearAfter) {
    if (!dirty_) return;
    dirty_->Flush(this);
    if (clearAfter) dirty_->Clear();
}

void GKBuffer::ClearDirty() {
    if (dirty_) dirty_->Clear();
}
