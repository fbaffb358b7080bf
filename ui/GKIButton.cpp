/*
 * Interface buttons: each GKIButton is a hotspot read from an interface record that draws frames
 * of one sequence of its owner's animation into its buffer and reports clicks to a window. The
 * constructor turns the record's sequence into firstFrame, frameCount and currentFrame.
 * HandleMessage steps currentFrame inside that range, and Draw places the frame at Bounds plus the
 * image offset. The free functions find a button by id through the hotspot list. The repaint
 * functions use lastDrawnFrame, set by Draw, to restore what lies under a button by redrawing the
 * hotspots behind it in the same buffer.
 */
#include "ui/GKIButton.h"

#include <algorithm>
#include <vector>

#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKInputState.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBuffer.h"
#include "platform/MessageQueue.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKInterface.h"
#include "ui/GKRecordReader.h"
#include "ui/GKWindow.h"

namespace {

// The left-button bits that count as a click in HandleMessage: a press or a double click this
// frame.
constexpr uint32_t kClicked = GKButtonPressed | GKButtonDoubleClicked;

// Little-endian: 0x1234 goes out as 0x34 then 0x12, and bits above the low sixteen are dropped.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Low half first, so 0x11223344 becomes 44 33 22 11, the whole word least significant byte first.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

}  // namespace

// Fields appear by file version: a 32-bit id from 2004, the tab order from 2002, two skipped bytes
// in 1103 to 1999, image offsets from 1102, startAtLast from 2000 and the four sounds from 2005;
// absent fields keep their defaults.
GKIButton::GKIButton(GKInterface* owner_, uint32_t type_, GKRecordReader* record) {
    owner = owner_;
    type = type_;
    redrawCount = 1;
    if (record) {
        uint32_t v = GKInterfaceFileVersion;
        GKRecordReader& r = *record;
        id = v >= 2004 ? r.U32() : r.U16();
        SetFlags(r.U32());
        cursorId = r.I16();
        GKRect area;
        area.x = r.I16();
        area.y = r.I16();
        area.w = r.U16();
        area.h = r.U16();
        SetRect(area);
        if (v >= 2002) tabOrder = r.U16();
        if (v >= 1103 && v <= 1999) r.Skip(2);
        sequence = r.U16();
        if (v >= 1102) {
            imageOffsetX = r.I16();
            imageOffsetY = r.I16();
        } else {
            // Older records draw the frame where the animation places it.
            imageOffsetX = -Bounds().x;
            imageOffsetY = -Bounds().y;
        }
        if (v >= 2000) startAtLast = r.I16();
        if (v >= 2005)
            for (int32_t& s : sounds) s = r.I16();
        // With no owner or no animation the frame fields stay 0. Example: a sequence starting at
        // 10 with 4 frames and startAtLast set starts on frame 13.
        if (GKAnim* anim = OwnerAnim()) {
            firstFrame = uint32_t(anim->GetSequenceStart(int32_t(sequence)));
            frameCount = uint32_t(anim->GetSequenceLength(int32_t(sequence)));
            // A sequence without frames has no last frame to start on.
            currentFrame = startAtLast && frameCount ? firstFrame + frameCount - 1 : firstFrame;
        }
    }
    // Added after SetFlags replaced the whole word from the record, so every constructed button
    // carries GKHS_INTERFACE, which GKFindButton requires.
    AddFlags(GKHS_INTERFACE);
}

GKAnim* GKIButton::OwnerAnim() const { return owner ? owner->anim : nullptr; }

void GKIButton::Draw() {
    if (Flags() & GKHS_HIDDEN) return;
    GKAnim* anim = OwnerAnim();
    if (Flags() & GKHS_RESTOREBACK) {
        // Repaints under the previous frame before drawing, and must come before lastDrawnFrame is
        // reset because GKRepaintButtonArea reads it; it is skipped only when the button has an
        // animation and no frame has been drawn since the last reset.
        if (!(anim && lastDrawnFrame == -1)) GKRepaintButtonBackground(id);
        lastDrawnFrame = -1;
    }
    if (!buffer || !anim) return;
    // The buffer's own translucency is saved so a disabled button, drawn translucent, leaves the
    // buffer as it found it.
    bool wasTranslucent = buffer->Flags() & GKDrawTranslucent;
    if (Flags() & GKHS_DISABLED)
        buffer->SetFlags(GKDrawTranslucent);
    else
        buffer->ClearFlags(GKDrawTranslucent);
    // Frame 0 of sequence 0 is not drawn at all; any other frame is drawn with the buffer made the
    // current target, then the previous target restored.
    if (currentFrame || sequence) {
        GKBuffer* previous = GKBuffer::SelectBuffer(buffer);
        anim->Draw(int32_t(currentFrame), Bounds().x + imageOffsetX, Bounds().y + imageOffsetY, 0);
        GKBuffer::SelectBuffer(previous);
        lastDrawnFrame = int32_t(currentFrame);
    }
    if (wasTranslucent)
        buffer->SetFlags(GKDrawTranslucent);
    else
        buffer->ClearFlags(GKDrawTranslucent);
}

uint32_t GKIButton::HandleMessage(uint32_t message) {
    uint32_t result = message;
    // Any message with the inside bit counts, so a click on GKHM_INSIDE|GKHM_GAINED also consumes
    // and notifies.
    if ((message & GKHM_INSIDE) && (GKInputState.left & kClicked)) result |= GKHR_CONSUMED | GKHR_NOTIFY;
    // Steps on every message, inside or not, wrapping: with firstFrame 10 and frameCount 3 the
    // frames go 10, 11, 12, 10. Single-frame sequences stay still and raise no redraw count.
    if (frameCount >= 2) {
        if (++currentFrame >= firstFrame + frameCount) currentFrame = firstFrame;
        ++redrawCount;
    }
    return result;
}

uint32_t GKIButton::Notify(uint32_t result) {
    // A missing or dead buffer window falls back to GKMainWindow, and the window's reply replaces
    // the result.
    platform::WindowId window = buffer ? buffer->GetWindow() : 0;
    if (!platform::IsWindowAlive(window)) window = GKMainWindow;
    if (!window) return result;
    return uint32_t(platform::SendWindowMessage(window, GKWM_HOTSPOT, id, intptr_t(result)));
}

void GKIButton::Move(int32_t dx, int32_t dy, bool imageToo) {
    SetRect({Bounds().x + dx, Bounds().y + dy, Bounds().w, Bounds().h});
    // Without imageToo the offsets move the other way, so the frame stays where it was on screen:
    // x plus dx plus an offset less dx is unchanged.
    if (!imageToo) {
        imageOffsetX -= dx;
        imageOffsetY -= dy;
    }
}

// Only the size changes; the flags argument is ignored.
void GKIButton::Resize(int32_t dw, int32_t dh, uint32_t) {
    SetRect({Bounds().x, Bounds().y, Bounds().w + dw, Bounds().h + dh});
}

bool GKIButton::GetFrameRect(uint32_t frame, GKRect* rect) {
    // A null rect means the button's own rectangle, through TakeFrameRect, which calls back here
    // with a real one. Without an animation the result is true and the rectangle is left
    // unchanged.
    if (!rect) return TakeFrameRect(frame);
    if (!frame) frame = firstFrame;
    GKAnim* anim = OwnerAnim();
    return anim ? anim->GetFrameRect(int32_t(frame), rect) : true;
}

bool GKIButton::TakeFrameRect(uint32_t frame) {
    // Starts from the current bounds, which therefore stay when there is no animation; SetRect
    // runs either way.
    GKRect own = Bounds();
    bool got = GetFrameRect(frame, &own);
    SetRect(own);
    return got;
}

// Always the newest layout (32-bit id, no skipped pair, offsets, startAtLast, four sounds), each
// 16-bit field cut to its low bytes; success is read from GKLastError after the write.
bool GKIButton::Save(GKFile* file) {
    std::vector<uint8_t> out;
    PutU32(out, id);
    PutU32(out, Flags());
    PutU16(out, uint16_t(cursorId));
    PutU16(out, uint16_t(Bounds().x));
    PutU16(out, uint16_t(Bounds().y));
    PutU16(out, uint16_t(Bounds().w));
    PutU16(out, uint16_t(Bounds().h));
    PutU16(out, uint16_t(tabOrder));
    PutU16(out, uint16_t(sequence));
    PutU16(out, uint16_t(imageOffsetX));
    PutU16(out, uint16_t(imageOffsetY));
    PutU16(out, uint16_t(startAtLast));
    for (int32_t s : sounds) PutU16(out, uint16_t(s));
    file->Write(out.data(), out.size());
    return GKLastError != GKErrWrite;
}

int32_t GKIButton::GetSoundId(int32_t event) {
    // Each level uses 0 for unset and -1 for silent, so -1 stops the fallback: own 0 and interface
    // -1 give 0, with no library default.
    if (event < 0 || event > 3) return 0;
    int32_t s = sounds[event];
    if (!s && owner) s = owner->sounds[event];
    if (!s) s = GKDefaultButtonSounds[event];
    return s == -1 ? 0 : s;
}

void GKIButton::PlayEvent(int32_t event) {
    if (int32_t s = GetSoundId(event)) GKSoundPlay(uint32_t(s), 0, 0, 0, -1, 0);
}

GKIButton* GKFindButton(uint32_t id) {
    // Id 0 would select every hotspot of a priority, so it is refused before the search; the flag
    // check comes before the cast.
    GKHotspot* h = id ? GKHotspotFind(id, 0) : nullptr;
    return h && (h->Flags() & GKHS_INTERFACE) ? dynamic_cast<GKIButton*>(h) : nullptr;
}

GKAnim* GKGetButtonAnim(uint32_t id) {
    GKIButton* b = GKFindButton(id);
    return b ? b->OwnerAnim() : nullptr;
}

uint32_t GKGetButtonSequence(uint32_t id) {
    GKIButton* b = GKFindButton(id);
    return b ? b->sequence : 0;
}

// Returns the old sequence, or 0 when there is no button or animation, which looks the same as an
// old sequence 0. A change restarts at the new sequence's first frame.
uint32_t GKSetButtonSequence(uint32_t id, uint32_t sequence) {
    GKIButton* b = GKFindButton(id);
    GKAnim* anim = b ? b->OwnerAnim() : nullptr;
    if (!anim) return 0;
    uint32_t old = b->sequence;
    if (sequence != old) {
        b->sequence = sequence;
        b->firstFrame = uint32_t(anim->GetSequenceStart(int32_t(sequence)));
        b->frameCount = uint32_t(anim->GetSequenceLength(int32_t(sequence)));
        b->currentFrame = b->firstFrame;
        b->redrawCount = 1;
    }
    return old;
}

// Makes frame the start of a run that ends at the next sequence start after it, or at the
// animation's end. Example: 20 frames with sequences starting at 0, 8 and 15, frame 10 gives
// frameCount 5; a frame at or past the end gives 0.
uint32_t GKSetButtonFirstFrame(uint32_t id, uint32_t frame) {
    GKIButton* b = GKFindButton(id);
    GKAnim* anim = b ? b->OwnerAnim() : nullptr;
    if (!anim) return 0;
    uint32_t old = b->firstFrame;
    if (frame != old) {
        int32_t at = anim->GetSequenceAtFrame(int32_t(frame));
        b->firstFrame = frame;
        // A lookup result of 0 or below becomes sequence 0.
        b->sequence = at > 0 ? uint32_t(at) : 0;
        // Up to the next sequence start, or the end of the animation.
        int32_t end = anim->FrameCount();
        for (int32_t i = 0, start = 0; anim->GetSequence(i, nullptr, &start); ++i)
            if (start > int32_t(frame) && start < end) end = start;
        b->frameCount = end > int32_t(frame) ? uint32_t(end) - frame : 0;
        b->currentFrame = frame;
        b->redrawCount = 1;
    }
    return old;
}

namespace {

// Shows `frame` next, asking for a redraw only when it is another frame.
void ShowFrame(GKIButton* b, uint32_t frame) {
    if (frame == b->currentFrame) return;
    b->currentFrame = frame;
    b->redrawCount = 1;
}

}  // namespace

uint32_t GKSetButtonFrame(uint32_t id, uint32_t frame) {
    GKIButton* b = GKFindButton(id);
    if (!b || !b->OwnerAnim()) return 0;
    uint32_t old = b->currentFrame;
    ShowFrame(b, frame);
    return old;
}

// The index counts from firstFrame and the old index is returned the same way: firstFrame 10 with
// currentFrame 12 returns 2.
uint32_t GKSetButtonFrameIndex(uint32_t id, uint32_t index) {
    GKIButton* b = GKFindButton(id);
    if (!b || !b->OwnerAnim()) return 0;
    uint32_t old = b->currentFrame - b->firstFrame;
    ShowFrame(b, b->firstFrame + index);
    return old;
}

int32_t GKGetButtonSoundId(uint32_t id, int32_t event) {
    GKIButton* b = GKFindButton(id);
    return b ? b->GetSoundId(event) : 0;
}

namespace {

// The button's rectangle, or the box of `frame` where the button draws it.
bool ButtonRectAt(GKIButton* b, uint32_t frame, GKRect* rect) {
    // Without an owner there is no rectangle. With a sequence and a frame box, the box is placed
    // where Draw puts the frame, at the bounds plus the image offset; otherwise the bounds are
    // used.
    if (!b->owner) return false;
    *rect = b->Bounds();
    GKAnim* anim = b->OwnerAnim();
    GKRect box;
    if (b->sequence && anim && anim->GetFrameRect(int32_t(frame), &box)) {
        *rect = box;
        rect->x += b->Bounds().x + b->imageOffsetX;
        rect->y += b->Bounds().y + b->imageOffsetY;
    }
    return true;
}

}  // namespace

bool GKGetButtonRect(uint32_t id, GKRect* rect) {
    GKIButton* b = GKFindButton(id);
    return b && rect && ButtonRectAt(b, b->currentFrame, rect);
}

void GKRepaintButtonBackground(uint32_t id) {
    GKIButton* b = GKFindButton(id);
    if (b && b->buffer) GKRepaintButtonArea(id, b->Priority());
}

void GKRepaintButtonArea(uint32_t id, uint32_t priority) {
    GKIButton* b = GKFindButton(id);
    if (!b || !b->buffer) return;
    // Uses the frame last drawn, so the area repainted is what is on screen; before any draw, the
    // current frame.
    uint32_t frame = b->lastDrawnFrame == -1 ? b->currentFrame : uint32_t(b->lastDrawnFrame);
    GKRect box;
    if (ButtonRectAt(b, frame, &box)) GKRepaintUnder(id, box, priority);
}

void GKRepaintUnder(uint32_t id, const GKRect& rect, uint32_t priority) {
    GKIButton* b = GKFindButton(id);
    if (!b || !b->buffer) return;
    GKBuffer* buffer = b->buffer;
    GKRect clip;
    buffer->GetClipRect(&clip);
    // The rectangle is cut to the clip in 64-bit arithmetic so edges near the int32 limits cannot
    // overflow; an empty cut draws nothing.
    int64_t left = std::max<int64_t>(rect.x, clip.x), top = std::max<int64_t>(rect.y, clip.y);
    int64_t right = std::min<int64_t>(int64_t(rect.x) + rect.w, int64_t(clip.x) + clip.w);
    int64_t bottom = std::min<int64_t>(int64_t(rect.y) + rect.h, int64_t(clip.y) + clip.h);
    if (right - left < 1 || bottom - top < 1) return;
    GKRect r{int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top)};
    // The clip is narrowed to the cut so the redrawn hotspots touch nothing else, and it is
    // restored with the target afterwards.
    buffer->SetClipRectXYWH(r.x, r.y, r.w, r.h);
    GKBuffer* previous = GKBuffer::SelectBuffer(buffer);
    // Walks from the tail back to the button itself, drawing only hotspots that come after it in
    // the list, in that order.
    for (GKHotspot* h = GKHotspotList.tail; h && h != b; h = h->prev) {
        // Priority 0 takes every priority; otherwise only the button's own priority and the given
        // one.
        if (priority && h->Priority() != b->Priority() && h->Priority() != priority) continue;
        if (h->buffer != buffer) continue;
        // The left and top tests are strict but the right and bottom ones use >=, so a hotspot
        // ending exactly at the cut's left or top edge still counts.
        bool meets =
            int64_t(h->Bounds().x) < int64_t(r.x) + r.w && int64_t(h->Bounds().x) + h->Bounds().w >= r.x &&
            int64_t(h->Bounds().y) < int64_t(r.y) + r.h && int64_t(h->Bounds().y) + h->Bounds().h >= r.y;
        if (meets) GKHotspotCallDraw(h);
    }
    buffer->SetClipRectXYWH(clip.x, clip.y, clip.w, clip.h);
    GKBuffer::SelectBuffer(previous);
}
