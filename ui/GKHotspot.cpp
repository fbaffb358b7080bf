/*
 * Keeps every hotspot in one doubly linked list, ordered by descending priority and, within a
 * priority, by descending id, and delivers mouse, draw and capture messages to them. SetRect,
 * SetFlags, SetPriority, adding and unlinking set GKHotspotList.changed. GKHotspotProcessMouse
 * then rebuilds a flat scan copy before walking it. Handlers may add or remove hotspots in the
 * middle of a walk. Each walk records the hotspot being served in GKCurrentHotspot,
 * GKHotspotRemove moves that to the removed hotspot's predecessor and sets
 * GKCurrentHotspotRemoved, and the walk resumes from there. For draw, message and notify, a set
 * function pointer replaces the virtual method.
 */
#include "ui/GKHotspot.h"

#include <vector>

#include "core/GKCursor.h"
#include "core/GKInputState.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "ui/GKWindow.h"

uint32_t GKHotspot::HandleMessage(uint32_t message) {
    // The default reply echoes the message and adds the notify bit while the left button is
    // pressed, so a click is reported through Notify.
    return GKInputState.left & GKButtonPressed ? message | GKHR_NOTIFY : message;
}

void GKHotspot::SetRect(const GKRect& rect) {
    rect_ = rect;
    GKHotspotList.changed = true;
}

void GKHotspot::SetFlags(uint32_t flags) {
    // Only a real change marks the scan copy stale.
    if (flags == flags_) return;
    flags_ = flags;
    GKHotspotList.changed = true;
}

// This does not move the hotspot in the list; GKHotspotSetPriority removes and re-adds it to keep
// the list order.
void GKHotspot::SetPriority(uint32_t priority) {
    priority_ = priority;
    GKHotspotList.changed = true;
}

// Reports to the window of the hotspot's buffer as a GKWM_HOTSPOT message carrying the id and
// result, and returns the window's reply. Without a buffer or a live window the result comes back
// unchanged.
uint32_t GKHotspot::Notify(uint32_t result) {
    if (!buffer) return result;
    platform::WindowId window = buffer->GetWindow();
    if (!platform::IsWindowAlive(window)) return result;
    return uint32_t(platform::SendWindowMessage(window, GKWM_HOTSPOT, id, intptr_t(result)));
}

namespace {

bool InsideRect(const GKRect& r, int64_t mx, int64_t my) {
    // The test is half-open at the right and bottom, so x 10 with w 5 covers 10..14. Widening to
    // int64 keeps x+w from overflowing.
    return r.x <= mx && mx < int64_t(r.x) + r.w && r.y <= my && my < int64_t(r.y) + r.h;
}

// The mouse at (mx, my) of `mouseBuffer` lies inside the hotspot.
bool Inside(const GKHotspot* h, const GKBuffer* mouseBuffer, int64_t mx, int64_t my) {
    return h->buffer == mouseBuffer && InsideRect(h->Bounds(), mx, my);
}

bool Listed(const GKHotspot* hotspot) {
    for (GKHotspot* h = GKHotspotList.head; h; h = h->next)
        if (h == hotspot) return true;
    return false;
}

GKHotspot* FindId(uint32_t id) {
    for (GKHotspot* h = GKHotspotList.head; h; h = h->next)
        if (h->id == id) return h;
    return nullptr;
}

GKHotspot* FirstOfPriority(uint32_t priority) {
    for (GKHotspot* h = GKHotspotList.head; h; h = h->next)
        if (h->Priority() == priority) return h;
    return nullptr;
}

// Whether `h` is selected by (id, priority).
bool Selected(const GKHotspot* h, uint32_t id, uint32_t priority) {
    // A nonzero id selects that id alone; otherwise a nonzero priority selects its whole group. An
    // id of 0 with a priority of 0 selects nothing.
    return id ? h->id == id : priority && h->Priority() == priority;
}

// Calls fn on every selected hotspot (only the first with an id); returns the first.
template <typename Fn>
GKHotspot* ForEachSelected(uint32_t id, uint32_t priority, Fn fn) {
    GKHotspot* first = nullptr;
    for (GKHotspot* h = GKHotspotList.head; h;) {
        // The next link is saved before fn runs, so fn may unlink or relink h.
        GKHotspot* following = h->next;
        if (Selected(h, id, priority)) {
            if (!first) first = h;
            fn(h);
            if (id) break;
        }
        h = following;
    }
    return first;
}

// This defines the list order: higher priority first, then higher id.
bool Precedes(const GKHotspot* a, const GKHotspot* b) {
    return a->Priority() > b->Priority() || (a->Priority() == b->Priority() && a->id > b->id);
}

uint32_t AddOne(GKHotspot* hotspot) {
    // A hotspot already listed, or one whose id is taken, adds nothing. An id of 0 takes one past
    // the largest, so ids 3 and 9 give 10.
    if (Listed(hotspot)) return 0;
    if (hotspot->id) {
        if (FindId(hotspot->id)) return 0;
    } else {
        uint32_t largest = 0;
        for (GKHotspot* h = GKHotspotList.head; h; h = h->next)
            if (h->id > largest) largest = h->id;
        hotspot->id = largest + 1;
    }
    // A hotspot added during a mouse pass ends that walk when the walk reaches it; the flag is
    // cleared at the start of the next pass.
    hotspot->AddFlags(GKHS_NEW);
    GKHotspotAddedFlag = true;
    GKHotspotList.changed = true;
    // A hotspot without a buffer is bound to the current buffer.
    if (!hotspot->buffer) hotspot->buffer = GKCurrentBuffer;

    // Inserts before the first listed hotspot that sorts after it. With (priority,id) entries
    // (5,2),(3,8),(3,4), a new (3,6) goes before (3,4).
    GKHotspot* before = GKHotspotList.head;
    while (before && !Precedes(hotspot, before)) before = before->next;
    hotspot->next = before;
    hotspot->prev = before ? before->prev : GKHotspotList.tail;
    if (hotspot->prev)
        hotspot->prev->next = hotspot;
    else
        GKHotspotList.head = hotspot;
    if (before)
        before->prev = hotspot;
    else
        GKHotspotList.tail = hotspot;
    return 1;
}

// h's own prev and next are left as they were, and callers reset them.
void Unlink(GKHotspot* h) {
    GKHotspotList.changed = true;
    if (h->prev)
        h->prev->next = h->next;
    else
        GKHotspotList.head = h->next;
    if (h->next)
        h->next->prev = h->prev;
    else
        GKHotspotList.tail = h->prev;
}

// Steps 2 to 5 of a delivery, for a hotspot already found.
uint32_t Deliver(GKHotspot* h, uint32_t message) {
    // Clears pending first, so a pending send no longer counts the hotspot. The no-message flag
    // skips the handler, and the message itself becomes the result. A notify bit leads to the
    // notify call unless the current hotspot was removed during the handler.
    h->RemoveFlags(GKHS_PENDING);
    uint32_t result = h->Flags() & GKHS_NOMESSAGE ? message : GKHotspotCallMessage(h, message);
    if ((result & GKHR_NOTIFY) && !GKCurrentHotspotRemoved) result = GKHotspotCallNotify(h, result);
    return result;
}

// Message 0 to every hotspot with `flag` from `start` on while its priority is at least
// minPriority. A handler may remove hotspots: the walk goes on after GKCurrentHotspot.
void SendFlagged(GKHotspot* start, uint32_t flag, uint32_t minPriority) {
    // The list runs by descending priority, so the first hotspot under minPriority ends the walk.
    // If a handler removed h, GKCurrentHotspot now names its predecessor, or null at the head, so
    // its next or the head is where the walk goes on.
    for (GKHotspot* h = start; h && h->Priority() >= minPriority;) {
        GKCurrentHotspot = h;
        GKCurrentHotspotRemoved = false;
        if (h->Flags() & flag) Deliver(h, GKHM_OUTSIDE);
        h = GKCurrentHotspot ? GKCurrentHotspot->next : GKHotspotList.head;
    }
}

// Puts the pass globals back on every way out of a pass.
struct SavedCurrent {
    GKHotspot* hotspot = GKCurrentHotspot;
    bool removed = GKCurrentHotspotRemoved;
    ~SavedCurrent() {
        GKCurrentHotspot = hotspot;
        GKCurrentHotspotRemoved = removed;
    }
};

constexpr uint32_t kClicked = GKButtonPressed | GKButtonDoubleClicked;

}  // namespace

// Builds the list's scan copy again when something it holds changed.
struct GKHotspotScan {
    // Each entry copies the rect, flags and priority, while the buffer is read live through the
    // hotspot pointer. scanIndex_ lets a walk find a hotspot's entry again after a rebuild.
    static void Refresh() {
        if (!GKHotspotList.changed) return;
        std::vector<GKHotspotScanEntry>& scan = GKHotspotList.scan;
        scan.clear();
        for (GKHotspot* h = GKHotspotList.head; h; h = h->next) {
            h->scanIndex_ = uint32_t(scan.size());
            scan.push_back({h->rect_.x, h->rect_.y, h->rect_.w, h->rect_.h, h->flags_, h->priority_, h});
        }
        GKHotspotList.changed = false;
    }
    // The entry of `h`, or the end for none; valid while the copy is current.
    static size_t IndexOf(const GKHotspot* h) { return h ? h->scanIndex_ : GKHotspotList.scan.size(); }
};

namespace {

// The first entry from i on where the mouse pass has something to do: one that ends the walk
// (below minPriority, or new) or one not disabled that tracks or lies under the mouse.
size_t NextToVisit(const GKHotspotScanEntry* scan, size_t i, size_t n, uint32_t minPriority, int64_t mx,
                   int64_t my) {
    // Disabled entries are passed over. The rectangle test here ignores the buffer, which the
    // caller checks.
    for (; i < n; ++i) {
        const GKHotspotScanEntry& e = scan[i];
        if (e.priority < minPriority || (e.flags & GKHS_NEW)) return i;
        if (e.flags & GKHS_DISABLED) continue;
        if ((e.flags & GKHS_TRACK) || InsideRect({e.x, e.y, e.w, e.h}, mx, my)) return i;
    }
    return n;
}

}  // namespace

uint32_t GKHotspotCallMessage(GKHotspot* hotspot, uint32_t message) {
    return hotspot->messageCallback ? hotspot->messageCallback(hotspot, message)
                                    : hotspot->HandleMessage(message);
}

uint32_t GKHotspotCallNotify(GKHotspot* hotspot, uint32_t result) {
    return hotspot->notifyCallback ? hotspot->notifyCallback(hotspot->id, result) : hotspot->Notify(result);
}

void GKHotspotCallDraw(GKHotspot* hotspot) {
    if (hotspot->drawCallback)
        hotspot->drawCallback(hotspot);
    else
        hotspot->Draw();
}

uint32_t GKHotspotAdd(GKHotspot* hotspot) {
    if (!hotspot) return 0;
    // A hotspot with no next is added alone.
    if (!hotspot->next) return AddOne(hotspot);
    // A chain linked through next. A listed hotspot's next points into the list: such an add
    // would unlink the hotspots after it, so it changes nothing.
    if (Listed(hotspot)) return 0;
    uint32_t added = 0;
    // Each next is saved and cleared before AddOne, so the chain's hotspots go in one by one. The
    // walk stops at the first one already listed, and the count excludes any rejected for a taken
    // id.
    for (GKHotspot* h = hotspot; h && !Listed(h);) {
        GKHotspot* following = h->next;
        h->next = nullptr;
        added += AddOne(h);
        h = following;
    }
    return added;
}

GKHotspot* GKHotspotRemove(uint32_t id, uint32_t priority) {
    GKHotspot* first = nullptr;
    GKHotspot* last = nullptr;
    // Removed hotspots are relinked through prev and next into a detached chain in list order,
    // which GKHotspotAdd accepts back. A removed capture holder loses the capture. A removed
    // current hotspot hands its place to its predecessor, so a running walk resumes correctly.
    ForEachSelected(id, priority, [&](GKHotspot* h) {
        GKHotspot* predecessor = h->prev;
        Unlink(h);
        if (GKCapturedHotspot == h) GKCapturedHotspot = nullptr;
        if (GKCurrentHotspot == h) {
            GKCurrentHotspot = predecessor;
            GKCurrentHotspotRemoved = true;
        }
        h->prev = last;
        h->next = nullptr;
        if (last)
            last->next = h;
        else
            first = h;
        last = h;
    });
    return first;
}

GKHotspot* GKHotspotFind(uint32_t id, uint32_t priority) {
    // An id of 0 looks up by priority and returns the first hotspot of that priority in list
    // order.
    return id ? FindId(id) : FirstOfPriority(priority);
}

GKHotspot* GKHotspotAfter(uint32_t id, uint32_t priority) {
    GKHotspot* start = id ? FindId(id) : nullptr;
    if (id && !start) return nullptr;
    // With priority 0 this is the plain next neighbour. Otherwise higher priorities are skipped
    // and the result must have exactly that priority. With priorities 5,3,3,1: (0,3) gives the
    // first 3, and from the second 3 the result is nullptr.
    if (!priority) return id ? start->next : GKHotspotList.head;
    GKHotspot* h = id ? start->next : GKHotspotList.head;
    while (h && h->Priority() > priority) h = h->next;
    return h && h->Priority() == priority ? h : nullptr;
}

GKHotspot* GKHotspotBefore(uint32_t id, uint32_t priority) {
    GKHotspot* start = id ? FindId(id) : nullptr;
    if (id && !start) return nullptr;
    // Mirrors GKHotspotAfter, walking back from the tail or the start and skipping lower
    // priorities.
    if (!priority) return id ? start->prev : GKHotspotList.tail;
    GKHotspot* h = id ? start->prev : GKHotspotList.tail;
    while (h && h->Priority() < priority) h = h->prev;
    return h && h->Priority() == priority ? h : nullptr;
}

uint32_t GKHotspotGetFlags(uint32_t id, uint32_t priority) {
    GKHotspot* h = GKHotspotFind(id, priority);
    return h ? h->Flags() : 0;
}

namespace {

// Applies fn to every selected hotspot and returns the first one's old value, as `get` reads it.
template <typename Get, typename Fn>
uint32_t ChangeSelected(uint32_t id, uint32_t priority, Get get, Fn fn) {
    // The old value comes from the first selected hotspot; with nothing selected it is 0.
    bool seen = false;
    uint32_t old = 0;
    ForEachSelected(id, priority, [&](GKHotspot* h) {
        if (!seen) old = get(h);
        seen = true;
        fn(h);
    });
    return old;
}

uint32_t FlagsOf(const GKHotspot* h) { return h->Flags(); }

}  // namespace

uint32_t GKHotspotSetFlags(uint32_t bits, uint32_t id, uint32_t priority) {
    // The new bit stays internal: callers can neither set nor clear it.
    bits &= ~GKHS_NEW;
    return ChangeSelected(id, priority, FlagsOf, [bits](GKHotspot* h) { h->AddFlags(bits); });
}

uint32_t GKHotspotClearFlags(uint32_t bits, uint32_t id, uint32_t priority) {
    bits &= ~GKHS_NEW;
    return ChangeSelected(id, priority, FlagsOf, [bits](GKHotspot* h) { h->RemoveFlags(bits); });
}

uint32_t GKHotspotSetRedraw(uint32_t count, uint32_t id, uint32_t priority) {
    return ChangeSelected(
        id, priority, [](const GKHotspot* h) { return h->redrawCount; },
        [count](GKHotspot* h) { h->redrawCount = count; });
}

GKHotspot* GKHotspotSetCallbacks(uint32_t id, GKHotspot::DrawFunction draw,
                                 GKHotspot::MessageFunction message, GKHotspot::NotifyFunction notify) {
    // Looks up by id only, so an id of 0 or an unknown id returns nullptr and changes nothing. All
    // three callbacks are replaced, so passing nullptr for one brings back its virtual method.
    GKHotspot* h = id ? FindId(id) : nullptr;
    if (!h) return nullptr;
    h->drawCallback = draw;
    h->messageCallback = message;
    h->notifyCallback = notify;
    return h;
}

uint32_t GKHotspotSetPriority(uint32_t id, uint32_t priority, uint32_t newPriority) {
    // Needs a selector and a nonzero new priority. Removing and re-adding keeps the ids and puts
    // each hotspot in its place for the new priority, but the re-added hotspots get the new flag
    // again.
    if ((!id && !priority) || !newPriority) return 0;
    GKHotspot* chain = GKHotspotRemove(id, priority);
    if (!chain) return 0;
    for (GKHotspot* h = chain; h; h = h->next) h->SetPriority(newPriority);
    GKHotspotAdd(chain);
    return 1;
}

uint32_t GKHotspotReplaceBuffer(GKBuffer* oldBuffer, GKBuffer* newBuffer) {
    uint32_t changed = 0;
    // Returns how many hotspots moved. The scan copy holds no buffers, so no change mark is
    // needed.
    for (GKHotspot* h = GKHotspotList.head; h; h = h->next)
        if (h->buffer == oldBuffer) {
            h->buffer = newBuffer;
            ++changed;
        }
    return changed;
}

GKBuffer* GKHotspotGetBuffer(uint32_t id, uint32_t priority) {
    GKHotspot* h = GKHotspotFind(id, priority);
    return h ? h->buffer : nullptr;
}

GKHotspot* GKHotspotFilter(GKHotspot* first, uint32_t priority, uint32_t mask) {
    GKHotspot* head = nullptr;
    GKHotspot* last = nullptr;
    // Priority 0 and mask 0 are wildcards, and a mask matches on any shared bit. Each kept
    // hotspot's filterNext, shared with GKTabOrderChain, is reset so the chain ends at the last
    // match.
    for (GKHotspot* h = first; h; h = h->next) {
        if (priority && h->Priority() != priority) continue;
        if (mask && !(h->Flags() & mask)) continue;
        h->filterNext = nullptr;
        if (last)
            last->filterNext = h;
        else
            head = h;
        last = h;
    }
    return head;
}

bool GKHotspotMouseInside(const GKHotspot* h) {
    // Uses the latched pointer and its buffer, so a hotspot drawn into another buffer is not
    // inside.
    return Inside(h, GKInputState.buffer, GKInputState.mouseX, GKInputState.mouseY);
}

GKHotspot* GKHotspotHitTest(GKHotspot* first) {
    for (GKHotspot* h = first; h; h = h->next)
        if (GKHotspotMouseInside(h)) return h;
    return nullptr;
}

uint32_t GKHotspotSendMessage(uint32_t id, uint32_t message) {
    GKHotspot* h = id ? FindId(id) : nullptr;
    // An id of 0 or an unknown id gives 0 without calling anything.
    return h ? Deliver(h, message) : 0;
}

void GKHotspotSendWatchers(uint32_t afterId, uint32_t priority, uint32_t minPriority) {
    // Starts after afterId within that priority, or at the head of that priority when afterId is
    // 0, as GKHotspotAfter finds it.
    SendFlagged(GKHotspotAfter(afterId, priority), GKHS_GROUPWATCH, minPriority);
}

void GKHotspotSendPending(uint32_t afterId, uint32_t priority, uint32_t minPriority) {
    SendFlagged(GKHotspotAfter(afterId, priority), GKHS_PENDING, minPriority);
}

void GKHotspotProcessMouse(uint32_t minPriority) {
    // Hotspots added before this pass lose the new flag here, so only ones added during this pass
    // stop the walk.
    if (GKHotspotAddedFlag) {
        for (GKHotspot* h = GKHotspotList.head; h; h = h->next) h->RemoveFlags(GKHS_NEW);
        GKHotspotAddedFlag = false;
    }
    SavedCurrent saved;

    if (GKHotspot* holder = GKCapturedHotspot) {
        bool inside = GKHotspotMouseInside(holder);
        // A cursor id of 0, or the query cursor, shows the arrow.
        int32_t shape =
            holder->cursorId == 0 || holder->cursorId == GKCursorQuery ? GKCursorArrow : holder->cursorId;
        GKSetCursorShape(shape, int32_t(holder->Priority()));
        GKCurrentHotspot = holder;
        GKCurrentHotspotRemoved = false;
        // The holder is served first, whether the pointer is inside or not. If it consumes, group
        // watchers of its priority and pending hotspots everywhere get the outside message, and
        // the walk is skipped. Otherwise the walk passes the holder over.
        if (GKHotspotSendMessage(holder->id, inside ? GKHM_INSIDE : GKHM_OUTSIDE) & GKHR_CONSUMED) {
            if (GKCurrentHotspot) {
                uint32_t p = GKCurrentHotspot->Priority();
                GKHotspotSendWatchers(0, p, p);
                GKHotspotSendPending(0, 0, 0);
            }
            return;
        }
    }

    uint32_t cursorPriority = 0, cursorId = 0;
    bool consumed = false;
    // Only a delivery runs code that reads GKCurrentHotspot or changes the input, the pointer or
    // the capture, so the walk sets the one and reads the others again only around deliveries.
    GKBuffer* mouseBuffer = GKInputState.buffer;
    int64_t mx = GKInputState.mouseX, my = GKInputState.mouseY;
    bool clicked = GKInputState.left & kClicked;
    GKHotspot* captured = GKCapturedHotspot;
    // The walk reads the scan copy, which holds what the list holds until a delivery changes
    // something; after one, the copy is refreshed and the walk goes on after GKCurrentHotspot.
    GKHotspotScan::Refresh();
    for (size_t i = 0;;) {
        const std::vector<GKHotspotScanEntry>& scan = GKHotspotList.scan;
        i = NextToVisit(scan.data(), i, scan.size(), minPriority, mx, my);
        if (i == scan.size()) break;
        const GKHotspotScanEntry& e = scan[i];
        // Repeats NextToVisit's stop test for the entry it returned.
        if (e.priority < minPriority || (e.flags & GKHS_NEW)) break;
        bool inside = InsideRect({e.x, e.y, e.w, e.h}, mx, my) && e.hotspot->buffer == mouseBuffer;
        GKHotspot* h = e.hotspot;
        // The first hotspot in a priority group with a cursor under the pointer sets the shape.
        // Ids descend within a group, so later ones in that group never override it, but each
        // lower group with such a hotspot calls GKSetCursorShape again with its own priority.
        if (h->cursorId && inside && (e.priority != cursorPriority || h->id > cursorId)) {
            GKSetCursorShape(h->cursorId, int32_t(e.priority));
            cursorPriority = e.priority;
            cursorId = h->id;
        }
        // Tracking hotspots are always served; others are served only when clicked inside.
        if (h != captured && ((inside && clicked) || (e.flags & GKHS_TRACK))) {
            GKCurrentHotspot = h;
            GKCurrentHotspotRemoved = false;
            if (Deliver(h, inside ? GKHM_INSIDE : GKHM_OUTSIDE) & GKHR_CONSUMED) {
                consumed = true;
                break;
            }
            // A handler may have moved the pointer or changed the buttons, the capture or the
            // list. Everything is read again, and the walk resumes after GKCurrentHotspot, which
            // names the predecessor if the served hotspot was removed.
            mouseBuffer = GKInputState.buffer;
            mx = GKInputState.mouseX;
            my = GKInputState.mouseY;
            clicked = GKInputState.left & kClicked;
            captured = GKCapturedHotspot;
            GKHotspotScan::Refresh();
            i = GKHotspotScan::IndexOf(GKCurrentHotspot ? GKCurrentHotspot->next : GKHotspotList.head);
            continue;
        }
        ++i;
    }
    // After a consuming hotspot, watchers after it in its group and every pending hotspot after it
    // get the outside message.
    if (consumed && GKCurrentHotspot) {
        uint32_t c = GKCurrentHotspot->id, p = GKCurrentHotspot->Priority();
        GKHotspotSendWatchers(c, p, p);
        GKHotspotSendPending(c, 0, 0);
    }
}

uint32_t GKHotspotDrawAll(uint32_t id, uint32_t priority) {
    GKBuffer* savedBuffer = GKCurrentBuffer;
    uint32_t drawn = 0;
    {
        SavedCurrent saved;
        bool all = !id && !priority;
        // Walks from tail to head, so lower priorities are drawn before higher ones. Drawing all
        // (id and priority both 0) picks hotspots with a pending redraw count, or with the
        // always-draw flag at or above GKHotspotDrawThreshold. Otherwise the id or the priority
        // selects.
        for (GKHotspot* h = GKHotspotList.tail; h;) {
            GKCurrentHotspot = h;
            GKCurrentHotspotRemoved = false;
            bool draw = all ? h->redrawCount ||
                                  ((h->Flags() & GKHS_ALWAYSDRAW) && h->Priority() >= GKHotspotDrawThreshold)
                            : h->id == id || h->Priority() == priority;
            if (draw) {
                // Each draw uses up one pending redraw, whichever way the hotspot was selected.
                if (h->redrawCount) --h->redrawCount;
                if (h->buffer) GKBuffer::SelectBuffer(h->buffer);
                GKHotspotCallDraw(h);
                ++drawn;
            }
            // If drawing removed h, GKCurrentHotspot holds h's former prev, which is the next
            // hotspot this backward walk needs.
            GKHotspot* following = GKCurrentHotspotRemoved ? GKCurrentHotspot : h->prev;
            // Drawing by id stops after its hotspot.
            if (draw && id) break;
            h = following;
        }
    }
    GKBuffer::SelectBuffer(savedBuffer);
    return drawn;
}

bool GKHotspotGrabCapture(uint32_t id) {
    // Calls the handler directly, skipping Deliver's pending clearing and removed check; hotspots
    // with the no-message flag are not offered.
    auto offer = [](GKHotspot* h, uint32_t message) {
        if (h->Flags() & GKHS_NOMESSAGE) return;
        uint32_t result = GKHotspotCallMessage(h, message);
        if (result & GKHR_NOTIFY) GKHotspotCallNotify(h, result);
    };
    if (GKCapturedHotspot) offer(GKCapturedHotspot, GKHM_LOST);
    // Nothing here assigns GKCapturedHotspot. The holder must give up the capture in its lost
    // handler or the grab fails. The grab succeeds only if the gained handler, or its notify,
    // leaves a capture held.
    if (GKCapturedHotspot) return false;
    if (GKHotspot* h = id ? FindId(id) : nullptr) offer(h, GKHM_GAINED);
    return GKCapturedHotspot != nullptr;
}
