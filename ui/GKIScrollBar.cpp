/*
 * Implements a scroll bar made of four parts (decrease, increase, thumb and track), each with its
 * own animation sequence, frames, offset and size, around a float position clamped to [min, max].
 * HandleMessage first syncs with an optional buddy and scrolls by the wheel. ActOnPart then lets
 * the part under the mouse act, through TrackPart's press, repeat and release logic, and
 * HoldOrRelease keeps or drops GKCapturedHotspot. Draw loads each part in turn into the base
 * button's frame fields, shifting the image offset for the thumb, and then restores the track's
 * fields. The bar and its buddy point at each other, and each destructor clears the other's
 * pointer; the repeat timer and the last released part live in GKUi.
 */
#include "ui/GKIScrollBar.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKInputState.h"
#include "graphics/GKAnim.h"
#include "platform/Messages.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKFocus.h"
#include "ui/GKRecordReader.h"

namespace {

// Written first in the tail by Save; the constructor skips it.
constexpr uint32_t kTailVersion = 1000;
constexpr uint32_t kClicked = GKButtonPressed | GKButtonDoubleClicked;

// Half-open box test, widened to 64 bits so that x + w cannot overflow.
bool Inside(const GKRect& r, int32_t px, int32_t py) {
    return r.x <= px && int64_t(px) < int64_t(r.x) + r.w && r.y <= py && int64_t(py) < int64_t(r.y) + r.h;
}

GKIScrollBar* AsBar(GKHotspot* h) { return h ? dynamic_cast<GKIScrollBar*>(h) : nullptr; }

}  // namespace

// Unlinks through the bar, which clears both this buddy's back-pointer and the bar's pointer to
// it.
GKIScrollBarBuddy::~GKIScrollBarBuddy() {
    if (scrollBar) scrollBar->SetBuddy(nullptr);
}

// Reads the tail in the order Save writes it: version (ignored), style, buddy id, then repeat rate
// and line step as 16-bit values, then one sequence per part. Setting each part's sequence also
// derives its extent. The buddy is kept only as an id here, and HandleMessage resolves it later.
GKIScrollBar::GKIScrollBar(GKInterface* owner_, uint32_t type_, GKRecordReader* record)
    : GKIButton(owner_, type_, record) {
    if (record) {
        record->U32();  // the tail's version, not consulted
        style = record->U32();
        buddyId = record->U32();
        repeatRate = record->I16();
        lineStep = record->I16();
        uint32_t sequences[4];
        for (uint32_t& s : sequences) s = record->U32();
        for (int32_t p = 0; p < 4; ++p) SetPartSequence(p, sequences[p]);
    } else {
        ComputeTrack();
    }
    AddFlags(GKHS_TRACK | GKHS_PENDING);
}

GKIScrollBar::~GKIScrollBar() {
    if (buddy) buddy->scrollBar = nullptr;
}

// Returns the old sequence, or -1 for a part outside 0-3. The part is reset, and with a sequence
// and an owning animation it takes its frames from that sequence and its offset and size, through
// Along, from the first frame's rectangle. The track part is also mirrored into the base button's
// own fields, which Draw restores from.
int32_t GKIScrollBar::SetPartSequence(int32_t part, uint32_t newSequence) {
    if (part < 0 || part > 3) return -1;
    GKScrollPart& p = parts[part];
    int32_t old = int32_t(p.sequence);
    p = GKScrollPart{};
    p.sequence = newSequence;
    GKAnim* anim = OwnerAnim();
    if (newSequence && anim) {
        p.firstFrame = uint32_t(anim->GetSequenceStart(int32_t(newSequence)));
        p.frameCount = uint32_t(anim->GetSequenceLength(int32_t(newSequence)));
        p.currentFrame = p.firstFrame;
        GKRect box;
        if (anim->GetFrameRect(int32_t(p.firstFrame), &box)) {
            p.offset = Along(box.x + imageOffsetX, box.y + imageOffsetY);
            p.size = Along(box.w, box.h);
        }
    }
    if (part == GKSP_TRACK) {
        sequence = p.sequence;
        firstFrame = p.firstFrame;
        frameCount = p.frameCount;
        currentFrame = p.currentFrame;
    }
    ComputeTrack();
    redrawCount = 1;
    return old;
}

int32_t GKIScrollBar::GetPartSequence(int32_t part) const {
    return part < 0 || part > 3 ? -1 : int32_t(parts[part].sequence);
}

// A track with its own sequence keeps its frame's extent. Otherwise it fills the space between the
// decrease and increase parts; for example, a 200-pixel bar with 16-pixel arrows gives offset 16
// and size 168.
void GKIScrollBar::ComputeTrack() {
    GKScrollPart& track = parts[GKSP_TRACK];
    if (track.sequence) return;
    int32_t dec = parts[GKSP_DECREASE].sequence ? parts[GKSP_DECREASE].size : 0;
    int32_t inc = parts[GKSP_INCREASE].sequence ? parts[GKSP_INCREASE].size : 0;
    track.offset = dec;
    track.size = Along(Bounds().w, Bounds().h) - dec - inc;
}

// Maps pos from [min, max] onto the span the thumb can travel (track size minus thumb size).
// Example: min 0, max 100, pos 25 and span 80 give 20. The smooth style keeps the fraction in
// float; otherwise pos is rounded first and the product is formed in 64 bits. An empty range or
// span returns 0.
int32_t GKIScrollBar::ThumbOffset() const {
    int32_t range = max - min;
    int32_t span = parts[GKSP_TRACK].size - parts[GKSP_THUMB].size;
    if (!range || !span) return 0;
    if (style & GKSS_SMOOTH) return int32_t((pos - float(min)) * float(span) / float(range));
    return int32_t(int64_t(pos - float(min) + 0.5f) * span / range);
}

// Keeps pos at the same fraction of the range; for example, 50 in 0-100 becomes 100 in 0-200. A
// zero old range uses pos itself as the fraction. Entering or leaving the end state requests a
// redraw and sets maskChanged to 1 only when the new range is empty.
void GKIScrollBar::SetRange(int32_t newMin, int32_t newMax) {
    bool wasEnd = EndState();
    float f = max != min ? pos / float(max - min) : pos;
    min = newMin;
    max = newMax;
    SetPos(f * float(max - min));
    if (EndState() != wasEnd) {
        redrawCount = 1;
        maskChanged = min == max ? 1 : 0;
    }
}

// Clamps to the range whichever way round min and max lie, and returns the old position. With
// GKSS_ENDSTATE the low two bits of enabledParts are rebuilt: the decrease bit is set only above
// min and the increase bit only below max. A change to the mask sets maskChanged so that Draw
// repaints.
float GKIScrollBar::SetPos(float position) {
    float old = pos;
    pos = std::clamp(position, float(std::min(min, max)), float(std::max(min, max)));
    if (style & GKSS_ENDSTATE) {
        uint32_t mask = enabledParts & ~3u;
        if (pos > float(min)) mask |= 1u << GKSP_DECREASE;
        if (pos < float(max)) mask |= 1u << GKSP_INCREASE;
        if (mask != enabledParts) {
            enabledParts = mask;
            maskChanged = 1;
        }
    }
    if (pos != old) redrawCount = 1;
    return old;
}

// Returns the old position truncated to an integer.
int32_t GKIScrollBar::MoveBy(int32_t delta) { return int32_t(SetPos(pos + float(delta))); }

// Only stores the page; SyncWithBuddy overwrites it with the buddy's page.
int32_t GKIScrollBar::SetPage(int32_t newPage) {
    int32_t old = page;
    page = newPage;
    return old;
}

// Flipping GKSS_HORIZONTAL reloads every part's sequence so that offsets and sizes are taken along
// the new axis; other bits are only stored.
uint32_t GKIScrollBar::SetStyle(uint32_t newStyle) {
    uint32_t old = style;
    style = newStyle;
    if ((old ^ newStyle) & GKSS_HORIZONTAL)
        for (int32_t p = 0; p < 4; ++p) SetPartSequence(p, parts[p].sequence);
    return old;
}

uint32_t GKIScrollBar::ModifyStyle(uint32_t bits, int32_t how) {
    uint32_t old = style, changed = 0;
    if (GKModifyBits(old, bits, how, &changed)) SetStyle(changed);
    return old;
}

// Both this setter and SetLineStep return the previous value.
int32_t GKIScrollBar::SetRepeatRate(int32_t rate) { return std::exchange(repeatRate, rate); }

int32_t GKIScrollBar::SetLineStep(int32_t step) { return std::exchange(lineStep, step); }

// An id of 0 unlinks and returns the old id. An id that names no buddy returns -1 and leaves
// buddyId set, so HandleMessage retries the lookup on every message. Once a buddy is found,
// SetBuddy clears buddyId, which ends the lookups.
int32_t GKIScrollBar::SetBuddyId(uint32_t newId) {
    int32_t old = int32_t(buddyId);
    if (!newId) {
        SetBuddy(nullptr);
        return old;
    }
    GKHotspot* h = GKHotspotFind(newId, 0);
    auto* b = h ? dynamic_cast<GKIScrollBarBuddy*>(h) : nullptr;
    if (!b) return -1;
    SetBuddy(b);
    return old;
}

void GKIScrollBar::SetBuddy(GKIScrollBarBuddy* newBuddy) {
    if (buddy) buddy->scrollBar = nullptr;
    // The link is now held by pointer, and Save writes the linked buddy's own id in its place.
    buddyId = 0;
    buddy = newBuddy;
    if (!buddy) return;
    // A buddy has one bar: the one it had lets it go.
    if (buddy->scrollBar && buddy->scrollBar != this) buddy->scrollBar->buddy = nullptr;
    buddy->scrollBar = this;
    buddy->hidden = EndState();
    SyncWithBuddy();
}

// When the buddy's position, range or page has changed since the last sync, the bar takes the
// range 0..r and the buddy's position. Otherwise a position changed on the bar is pushed to the
// buddy. The page and cached position are updated either way, so the next call sees no change.
void GKIScrollBar::SyncWithBuddy() {
    if (!buddy) return;
    int32_t p = buddy->GetPos();
    // A negative range (more room than items) is an empty one.
    int32_t r = std::max(0, buddy->GetRange());
    int32_t g = buddy->GetPage();
    if (p != buddy->cachedPos || r != buddy->cachedRange || g != page) {
        SetRange(0, r);
        SetPos(float(p));
        buddy->cachedRange = r;
    } else if (int32_t(pos) != buddy->cachedPos) {
        buddy->SetPos(int32_t(pos));
    }
    page = g;
    buddy->cachedPos = int32_t(pos);
    // With GKSS_AUTOHIDE, a change of EndState asks the buddy to resize by plus the bar's height
    // (horizontal) or width when the bar becomes useless, and by minus that amount when it is
    // needed again.
    if (style & GKSS_AUTOHIDE) {
        bool useless = EndState();
        if (useless != buddy->hidden) {
            buddy->hidden = useless;
            int32_t room = useless ? 1 : -1;
            if (Horizontal())
                buddy->ResizeForScrollBar(0, room * Bounds().h);
            else
                buddy->ResizeForScrollBar(room * Bounds().w, 0);
        }
    }
}

// A part's box is its first frame's rectangle moved by the bar's bounds and image offset; the
// thumb is also moved along the axis by ThumbOffset plus the track offset minus its own offset.
// Returns false when the part has no sequence, the bar has no animation, or the rectangle is
// unavailable.
bool GKIScrollBar::PartBox(int32_t part, GKRect* box) const {
    const GKScrollPart& p = parts[part];
    GKAnim* anim = OwnerAnim();
    if (!p.sequence || !anim || !anim->GetFrameRect(int32_t(p.firstFrame), box)) return false;
    box->x += Bounds().x + imageOffsetX;
    box->y += Bounds().y + imageOffsetY;
    if (part == GKSP_THUMB) {
        int32_t shift = ThumbOffset() + parts[GKSP_TRACK].offset - p.offset;
        (Horizontal() ? box->x : box->y) += shift;
    }
    return true;
}

// Updates one part's frame from the mouse and returns whether that part acts this message. While
// another part is active this part is ignored. Hovering an idle part shows its second frame. An
// active part animates forward one frame per call; at its last frame a release resets it and ends
// the activity, while holding repeats the part at repeatRate per second each time the timer
// expires. A click inside always activates the part with a 500 ms first delay.
bool GKIScrollBar::TrackPart(int32_t part) {
    if (part < 0 || part > 3) return false;
    // An empty bar has nothing to press, so any active part is dropped.
    if (EndState()) {
        activePart = -1;
        return false;
    }
    if (!(enabledParts & (1u << part))) {
        if (activePart == part) activePart = -1;
        return false;
    }
    if (activePart != -1 && activePart != part) return false;
    GKScrollPart& p = parts[part];
    GKRect box;
    // Only mouse input in this bar's buffer counts.
    if (GKInputState.buffer != buffer || !PartBox(part, &box)) return false;

    GKCountDownTimer& timer = GKUi.scrollRepeatTimer;
    uint32_t left = GKInputState.left;
    bool down = left & GKButtonDown;
    bool inside = Inside(box, GKInputState.mouseX, GKInputState.mouseY);
    bool active = activePart == part;
    uint32_t oldFrame = p.currentFrame;
    bool acts = part == GKSP_THUMB && down && (inside || active);
    uint32_t lastFrame = p.frameCount ? p.firstFrame + p.frameCount - 1 : p.firstFrame;
    if (!inside) {
        p.currentFrame = p.firstFrame;
        if (active && !down) activePart = -1;
    } else if (!active && !down) {
        if (p.frameCount > 1) p.currentFrame = p.firstFrame + 1;
        // Hovering the part just released shows the frame without sound; any hover clears that
        // record.
        if (p.currentFrame != oldFrame && GKUi.scrollReleasedPart != &p) PlayEvent(1);
        GKUi.scrollReleasedPart = nullptr;
    } else if (active) {
        if (p.currentFrame < lastFrame) {
            ++p.currentFrame;
            timer.SetElapsed(0);
        } else if (!down) {
            p.currentFrame = p.firstFrame;
            GKUi.scrollReleasedPart = &p;
            activePart = -1;
            PlayEvent(3);
        } else if (repeatRate && part <= GKSP_INCREASE && timer.Remaining(-1) == 0) {
            timer.period = uint32_t(1000 / repeatRate);
            PlayEvent(2);
            acts = true;
        }
    }
    if (inside && (left & kClicked)) {
        activePart = part;
        timer.period = 500;
        timer.SetElapsed(0);
        PlayEvent(2);
        acts = true;
    }
    if (p.currentFrame != oldFrame) redrawCount = 1;
    return acts;
}

// On focus, moves the pointer, in coordinates relative to the bar, to the centre of the first
// enabled part with a box, tried in the order increase, decrease, thumb, track.
void GKIScrollBar::WarpToFirstPart() {
    for (int32_t part : {GKSP_INCREASE, GKSP_DECREASE, GKSP_THUMB, GKSP_TRACK}) {
        GKRect box;
        if (!(enabledParts & (1u << part)) || !PartBox(part, &box)) continue;
        GKWarpPointer(id, box.x - Bounds().x + box.w / 2, box.y - Bounds().y + box.h / 2);
        break;
    }
}

// Moves by the wheel value times the step, negated. When the high 16 bits of wheelStep equal
// kWheelPercentTag, the low 16 bits hold a signed percentage of the page instead: 25 with a page
// of 40 gives 10. With no wheel, a zero step or the mouse outside, nothing happens.
bool GKIScrollBar::ScrollByWheel(bool inside) {
    if (!GKInputState.wheel || !wheelStep || !inside) return false;
    int32_t step = int32_t(wheelStep);
    if ((wheelStep >> 16) == kWheelPercentTag) step = int32_t(int16_t(wheelStep & 0xFFFF)) * page / 100;
    if (!step) return false;
    MoveBy(-(GKInputState.wheel * step));
    return true;
}

// On the press it records where the mouse grabbed the thumb relative to ThumbOffset, and each call
// then maps the mouse back through the same scale. Example: range 100, span 80, grab offset 5 and
// coord 45 give pos (45 - 5) * 100 / 80 = 50. With GKSS_SNAPBACK, a mouse outside returns the
// thumb to where the drag began. While dragged, the thumb shows its last frame.
void GKIScrollBar::DragThumb(int32_t coord, bool press, bool inside) {
    int32_t range = max - min;
    int32_t span = parts[GKSP_TRACK].size - parts[GKSP_THUMB].size;
    if (press) {
        dragStart_ = coord;
        grabOffset_ = dragStart_ - ThumbOffset();
    }
    if (range && span) {
        int32_t c = (style & GKSS_SNAPBACK) && !inside ? dragStart_ : coord;
        SetPos(float(c - grabOffset_) * float(range) / float(span) + float(min));
    }
    GKScrollPart& thumb = parts[GKSP_THUMB];
    uint32_t last = thumb.frameCount ? thumb.firstFrame + thumb.frameCount - 1 : thumb.firstFrame;
    if (thumb.currentFrame != last) {
        thumb.currentFrame = last;
        redrawCount = 1;
    }
}

// With a page size, each acting call moves one page, forward when the mouse is at or past the
// thumb's start along the track and backward otherwise. Without a page size, only the press jumps
// the thumb's centre to the mouse.
void GKIScrollBar::PressTrack(int32_t coord, bool press) {
    int32_t range = max - min;
    int32_t span = parts[GKSP_TRACK].size - parts[GKSP_THUMB].size;
    int32_t trackStart = parts[GKSP_TRACK].offset;
    if (page) {
        int32_t rel = coord - Along(Bounds().x, Bounds().y);
        MoveBy(rel >= ThumbOffset() + trackStart ? page : -page);
    } else if (press && range && span) {
        // A thumb as long as the track leaves nowhere to jump to.
        int32_t at = coord - Along(Bounds().x, Bounds().y) - parts[GKSP_THUMB].size / 2 - trackStart;
        SetPos(float(at) * float(range) / float(span) + float(min));
    }
}

// Tries the active part first and then each part in a fixed order; the first one TrackPart reports
// as acting gets its action, and the search stops there. Parts tried before it still have their
// hover frames updated by TrackPart.
bool GKIScrollBar::ActOnPart(bool inside) {
    int32_t order[5] = {activePart, GKSP_DECREASE, GKSP_INCREASE, GKSP_THUMB, GKSP_TRACK};
    for (int32_t part : order) {
        if (part < 0 || !TrackPart(part)) continue;
        int32_t coord = Along(GKInputState.mouseX, GKInputState.mouseY);
        bool press = GKInputState.left & kClicked;
        if (part == GKSP_DECREASE)
            MoveBy(-lineStep);
        else if (part == GKSP_INCREASE)
            MoveBy(lineStep);
        else if (part == GKSP_THUMB)
            DragThumb(coord, press, inside);
        else
            PressTrack(coord, press);
        return true;
    }
    return false;
}

// Keeps the capture while a part is active and drops it otherwise. Any message inside is consumed,
// and a bar without the capture is marked pending.
uint32_t GKIScrollBar::HoldOrRelease(bool inside) {
    uint32_t result = 0;
    if (activePart != -1) {
        result |= GKHR_CONSUMED;
        GKCapturedHotspot = this;
    } else if (GKCapturedHotspot == this) {
        GKCapturedHotspot = nullptr;
    }
    if (inside) {
        result |= GKHR_CONSUMED;
        if (GKCapturedHotspot != this) AddFlags(GKHS_PENDING);
    }
    return result;
}

// In phases: the buddy and the end state, focus gained or capture lost, the wheel, the part the
// mouse works (press, repeat, drag), then holding or releasing the capture and the hover.
uint32_t GKIScrollBar::HandleMessage(uint32_t message) {
    // Resolves a buddy id taken from the record; this stops once SetBuddy clears it.
    if (buddyId) SetBuddyId(buddyId);
    // Draw sets maskChanged to -1 after a repaint, and the next message resets it to 0.
    if (maskChanged == -1) maskChanged = 0;
    // An empty bar still follows its buddy, or it could never show again once its buddy grows.
    if (EndState()) SyncWithBuddy();
    // An empty bar leaves the tab order and ignores the mouse.
    if (EndState()) {
        RemoveFlags(uint32_t(GKHS_TABSTOP));
        return 0;
    }
    AddFlags(GKHS_TABSTOP);
    if (message == GKHM_GAINED) {
        WarpToFirstPart();
        return 0;
    }
    // Losing the capture drops any press in progress.
    if (message == GKHM_LOST) {
        if (GKCapturedHotspot == this) GKCapturedHotspot = nullptr;
        activePart = -1;
        return 0;
    }
    bool inside = message & GKHM_INSIDE;
    uint32_t result = 0;
    if (ScrollByWheel(inside)) result |= GKHR_NOTIFY;
    if (ActOnPart(inside)) result |= GKHR_NOTIFY;
    result |= HoldOrRelease(inside);
    // The sync runs last so that the buddy sees the position this message produced.
    SyncWithBuddy();
    return result;
}

// GKKEY_FOCUS sends the bar a focus message. Otherwise the key is handled only while the bar is
// usable and no other hotspot holds the capture. The key's direction picks the decrease or
// increase part, and unless the pointer is already strictly inside that part's box, the pointer
// warps to its centre and the key counts as handled (-1).
uint32_t GKIScrollBar::HandleKey(uint32_t code) {
    if (code == GKKEY_FOCUS) {
        GKHotspotSendMessage(id, GKHM_GAINED);
        return 1;
    }
    if (EndState() || (GKCapturedHotspot && GKCapturedHotspot != this)) return 0;
    int32_t key = GKInputState.virtualKey;
    bool arrow = key >= platform::VK_LEFT && key <= platform::VK_DOWN;
    uint32_t result = 0;
    // Arrow keys act only through the pointer warp below. On vertical bars, Page Up, Page Down,
    // Home and End both scroll here and warp.
    if (!arrow && GKScrollBarKey(id, key, GKInputState.modifiers) == 1) result = uint32_t(-1);
    int32_t part = -1;
    if (Horizontal()) {
        if (key == platform::VK_LEFT) part = GKSP_DECREASE;
        if (key == platform::VK_RIGHT) part = GKSP_INCREASE;
    } else {
        if (key == platform::VK_PRIOR || key == platform::VK_HOME || key == platform::VK_UP)
            part = GKSP_DECREASE;
        if (key == platform::VK_NEXT || key == platform::VK_END || key == platform::VK_DOWN)
            part = GKSP_INCREASE;
    }
    GKRect box;
    if (part < 0 || !(enabledParts & (1u << part)) || !PartBox(part, &box)) return result;
    int32_t mx = GKInputState.mouseX, my = GKInputState.mouseY;
    if (box.x < mx && mx < box.x + box.w - 1 && box.y < my && my < box.y + box.h - 1) return result;
    GKWarpPointer(id, box.x - Bounds().x + box.w / 2, box.y - Bounds().y + box.h / 2);
    return uint32_t(-1);
}

// Loads a part's sequence and frames into the base button's fields and draws it with
// GKIButton::Draw. The thumb's shift is added to the axis image offset for that draw only. The
// lastDrawnFrame the base draw leaves is stored back into the part. Disabled parts and parts
// without a sequence are skipped.
void GKIScrollBar::DrawPart(int32_t part, bool repaint) {
    GKScrollPart& p = parts[part];
    if (!p.sequence || !(enabledParts & (1u << part))) return;
    sequence = p.sequence;
    firstFrame = p.firstFrame;
    frameCount = p.frameCount;
    currentFrame = p.currentFrame;
    lastDrawnFrame = p.lastDrawnFrame;
    int32_t shift = part == GKSP_THUMB ? ThumbOffset() + parts[GKSP_TRACK].offset - p.offset : 0;
    int32_t& axisOffset = Horizontal() ? imageOffsetX : imageOffsetY;
    axisOffset += shift;
    if (repaint) GKRepaintButtonBackground(id);
    GKIButton::Draw();
    axisOffset -= shift;
    p.lastDrawnFrame = lastDrawnFrame;
}

// When a repaint is due and there is a thumb, the area covering both the bar and the track's box
// is repainted first. Without a thumb, each part repaints its own background instead, but only
// when the mask changed. Parts draw track first, so the arrows and thumb sit on top; afterwards
// the flags and the track's fields are restored.
void GKIScrollBar::Draw() {
    if (Flags() & GKHS_HIDDEN) return;
    bool repaint = maskChanged != 0 || (Flags() & GKHS_RESTOREBACK);
    GKRect trackBox;
    if (repaint && parts[GKSP_THUMB].sequence) {
        GKRect area = Bounds();
        if (PartBox(GKSP_TRACK, &trackBox)) {
            int32_t l = std::min(area.x, trackBox.x), t = std::min(area.y, trackBox.y);
            int32_t r = std::max(area.x + area.w, trackBox.x + trackBox.w);
            int32_t b = std::max(area.y + area.h, trackBox.y + trackBox.h);
            area = {l, t, r - l, b - t};
        }
        GKRepaintUnder(id, area, 0);
    }
    bool partsRepaint = repaint && maskChanged != 0 && !parts[GKSP_THUMB].sequence;
    if (repaint) maskChanged = -1;
    if (EndState() || !(enabledParts & 0xF)) return;
    const GKScrollPart own = parts[GKSP_TRACK];
    uint32_t ownFlags = Flags();
    // GKHS_RESTOREBACK is off while the parts draw, and the saved flags are put back afterwards.
    RemoveFlags(uint32_t(GKHS_RESTOREBACK));
    for (int32_t part : {GKSP_TRACK, GKSP_DECREASE, GKSP_INCREASE, GKSP_THUMB}) DrawPart(part, partsRepaint);
    SetFlags(ownFlags);
    sequence = own.sequence;
    firstFrame = own.firstFrame;
    frameCount = own.frameCount;
    currentFrame = parts[GKSP_TRACK].currentFrame;
    lastDrawnFrame = parts[GKSP_TRACK].lastDrawnFrame;
}

void GKIScrollBar::Resize(int32_t dw, int32_t dh, uint32_t resizeFlags) {
    GKIButton::Resize(dw, dh, resizeFlags);
    // A track without its own sequence grows with the bar along its axis, so a bar made 20 pixels
    // longer along it gets a track 20 pixels longer.
    if (!parts[GKSP_TRACK].sequence) parts[GKSP_TRACK].size += Along(dw, dh);
}

// With an animation, the rectangle is the union of the first frames of whichever of the decrease,
// increase and track parts have sequences; for example, (0,0,16,16) and (0,100,16,16) give
// (0,0,16,116). A null rect is passed to TakeFrameRect.
bool GKIScrollBar::GetFrameRect(uint32_t frame, GKRect* rect) {
    GKAnim* anim = OwnerAnim();
    if (!anim) return GKIButton::GetFrameRect(frame, rect);
    if (!rect) return TakeFrameRect(frame);
    bool any = false;
    int32_t l = 0, t = 0, r = 0, b = 0;
    for (int32_t part : {GKSP_DECREASE, GKSP_INCREASE, GKSP_TRACK}) {
        GKRect box;
        if (!parts[part].sequence || !anim->GetFrameRect(int32_t(parts[part].firstFrame), &box)) continue;
        if (!any) {
            l = box.x, t = box.y, r = box.x + box.w, b = box.y + box.h;
            any = true;
        }
        l = std::min(l, box.x), t = std::min(t, box.y);
        r = std::max(r, box.x + box.w), b = std::max(b, box.y + box.h);
    }
    if (any && r > l && b > t) {
        *rect = {l, t, r - l, b - t};
        return true;
    }
    // With no usable union, a thumb-only bar uses the thumb's frame stretched to the bar's length
    // and sets the image offset so that this frame starts at the origin.
    GKRect box;
    if (parts[GKSP_THUMB].sequence && anim->GetFrameRect(int32_t(parts[GKSP_THUMB].firstFrame), &box)) {
        (Horizontal() ? box.w : box.h) = Along(Bounds().w, Bounds().h);
        imageOffsetX = -box.x;
        imageOffsetY = -box.y;
        *rect = box;
        return true;
    }
    return GKIButton::GetFrameRect(frame, rect);
}

// After the base record, appends a 32-byte, low-byte-first tail in the order the constructor reads
// it: version, style and buddy id, then repeat rate and line step as two bytes each, then the four
// part sequences.
bool GKIScrollBar::Save(GKFile* file) {
    if (!GKIButton::Save(file)) return false;
    // A linked buddy is saved by its id, as the file named it.
    auto* linked = dynamic_cast<GKHotspot*>(buddy);
    uint32_t savedBuddy = linked ? linked->id : buddyId;
    std::vector<uint8_t> out;
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    put(kTailVersion, 4);
    put(style, 4);
    put(savedBuddy, 4);
    put(uint32_t(repeatRate), 2);
    put(uint32_t(lineStep), 2);
    for (const GKScrollPart& p : parts) put(p.sequence, 4);
    file->Write(out.data(), out.size());
    return GKLastError != GKErrWrite;
}

// Page Up and Page Down move a vertical bar by a page, and the arrow keys move it by a line in the
// bar's orientation; Home and End jump to min and max. Returns 1 when the key acts, 0 when it does
// not apply to this bar, and -1 when no bar has the id.
int32_t GKScrollBarKey(uint32_t id, int32_t key, uint32_t) {
    GKIScrollBar* bar = id ? AsBar(GKHotspotFind(id, 0)) : nullptr;
    if (!bar) return -1;
    bool horizontal = bar->style & GKSS_HORIZONTAL;
    switch (key) {
        case platform::VK_PRIOR:
        case platform::VK_NEXT:
            if (horizontal) return 0;
            bar->MoveBy(key == platform::VK_PRIOR ? -bar->page : bar->page);
            return 1;
        case platform::VK_END:
            bar->SetPos(float(bar->max));
            return 1;
        case platform::VK_HOME:
            bar->SetPos(float(bar->min));
            return 1;
        case platform::VK_LEFT:
        case platform::VK_RIGHT:
            if (!horizontal) return 0;
            bar->MoveBy(key == platform::VK_LEFT ? -bar->lineStep : bar->lineStep);
            return 1;
        case platform::VK_UP:
        case platform::VK_DOWN:
            if (horizontal) return 0;
            bar->MoveBy(key == platform::VK_UP ? -bar->lineStep : bar->lineStep);
            return 1;
        default:
            return 0;
    }
}
