/*
 * Keeps the playfield rectangle on its buffer and a stack of clip rectangles for drawing into it.
 * Attach finds the rectangle through the world's hotspot hook and Set records it, emptying the
 * stack. Clip narrows the buffer's clip to the playfield, pushing the old clip when saving, and
 * PopClip restores the last one pushed. Contains, ClipCut and UpdateRefreshButton answer point,
 * clip and refresh-state questions.
 */
#include <algorithm>

#include "core/GKError.h"
#include "graphics/GKBuffer.h"
#include "simulation/draw/Attachments.h"
#include "simulation/world/DrawState.h"
#include "simulation/world/SimWorld.h"

namespace {

void EraseWholeRopePath(SimWorld& world, Part* ropePart) { InvalidateRope(world, ropePart, 3, true); }

}  // namespace

void PlayfieldArea::Attach(SimWorld& world, int32_t hotspotId) {
    GKRect rect;
    GKBuffer* buffer = nullptr;
    auto find = world.hooks.findHotspotArea;
    // The stack is emptied before the lookup, so a failed attach leaves no stale clips but keeps
    // the old rectangle and buffer.
    clips_.Clear();
    if (!find || !find(hotspotId, &rect, &buffer)) {
        GKReportError("Unable to find playfield hotspot #%d", hotspotId);
        return;
    }
    hotspotId_ = hotspotId;
    Set(buffer, rect);
}

void PlayfieldArea::Set(GKBuffer* buffer, const GKRect& rect) {
    buffer_ = buffer;
    eraseRopePath_ = buffer ? EraseWholeRopePath : nullptr;
    rect_ = rect;
    savedW_ = rect.w;
    savedH_ = rect.h;
    clips_.Clear();
}

// Intersection with the playfield, empty as zero size. Rect (0,0,100,100) cut to clip
// (50,80,100,100) gives (50,80,50,20).
GKRect PlayfieldArea::CutTo(const GKRect& clip) const {
    const GKRect& r = rect_;
    int32_t left = std::max(r.x, clip.x), top = std::max(r.y, clip.y);
    int32_t right = std::min(r.x + r.w, clip.x + clip.w);
    int32_t bottom = std::min(r.y + r.h, clip.y + clip.h);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Without save the clip becomes the whole playfield and nothing is pushed. With save the current
// clip is pushed and cut, so each Clip(true) pairs with a PopClip.
void PlayfieldArea::Clip(bool save) {
    if (!buffer_) return;
    GKRect current;
    buffer_->GetClipRect(&current);
    GKRect r = rect_;
    if (save) {
        clips_.Append(current);
        r = CutTo(current);
    }
    // The buffer's clip lies inside it: a clip already the rectangle would be set to itself.
    if (r.x == current.x && r.y == current.y && r.w == current.w && r.h == current.h) return;
    buffer_->SetClipRect(&r);
}

GKRect PlayfieldArea::ClipCut() const {
    GKRect current;
    buffer_->GetClipRect(&current);
    // The buffer's clip lies inside it, so the cut does too unless it starts past its right or
    // bottom edge.
    const GKRect cut = CutTo(current);
    if (cut.x > buffer_->Width() || cut.y > buffer_->Height()) return current;
    return cut;
}

void PlayfieldArea::PopClip() {
    // With nothing pushed the clip is left as it is.
    if (!buffer_ || clips_.count == 0) return;
    GKRect r = clips_.data[clips_.count - 1];
    clips_.Decrement();
    buffer_->SetClipRect(&r);
}

bool PlayfieldArea::Contains(const GKBuffer* buffer, int32_t x, int32_t y) const {
    return buffer_ && buffer == buffer_ && x >= rect_.x && x < rect_.x + rect_.w && y >= rect_.y &&
           y < rect_.y + rect_.h;
}

void PlayfieldArea::UpdateRefreshButton(SimWorld& world, int32_t state) {
    // Passing -1 shows the stored state again without changing it.
    if (state != -1) refresh_ = state;
    if (auto show = world.hooks.showRefreshState) show(refresh_);
}
