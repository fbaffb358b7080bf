#include "ui/GKHotspot.h"

#include "core/GKCursor.h"
#include "core/GKInputState.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "ui/GKWindow.h"

uint32_t GKHotspot::HandleMessage(uint32_t message) {
    return GKInputState.left & GKButtonPressed ? message | GKHR_NOTIFY : message;
}

uint32_t GKHotspot::Notify(uint32_t result) {
    if (!buffer) return result;
    platform::WindowId window = buffer->GetWindow();
    if (!platform::IsWindowAlive(window)) return result;
    return uint32_t(platform::SendWindowMessage(window, GKWM_HOTSPOT, id, intptr_t(result)));
}

namespace {

// The mouse at (mx, my) of `mouseBuffer` lies inside the hotspot.
bool Inside(const GKHotspot* h, const GKBuffer* mouseBuffer, int64_t mx, int64_t my) {
    return h->buffer == mouseBuffer && h->x <= mx && mx < int64_t(h->x) + h->w && h->y <= my &&
           my < int64_t(h->y) + h->h;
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
        if (h->priority == priority) return h;
    return nullptr;
}

// Whether `h` is selected by (id, priority).
bool Selected(const GKHotspot* h, uint32_t id, uint32_t priority) {
    return id ? h->id == id : priority && h->priority == priority;
}

// Calls fn on every selected hotspot (only the first with an id); returns the first.
template <typename Fn>
GKHotspot* ForEachSelected(uint32_t id, uint32_t priority, Fn fn) {
    GKHotspot* first = nullptr;
    for (GKHotspot* h = GKHotspotList.head; h;) {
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

bool Precedes(const GKHotspot* a, const GKHotspot* b) {
    return a->priority > b->priority || (a->priority == b->priority && a->id > b->id);
}

uint32_t AddOne(GKHotspot* hotspot) {
    if (Listed(hotspot)) return 0;
    if (hotspot->id) {
        if (FindId(hotspot->id)) return 0;
    } else {
        uint32_t largest = 0;
        for (GKHotspot* h = GKHotspotList.head; h; h = h->next)
            if (h->id > largest) largest = h->id;
        hotspot->id = largest + 1;
    }
    hotspot->flags |= GKHS_NEW;
    GKHotspotAddedFlag = true;
    if (!hotspot->buffer) hotspot->buffer = GKCurrentBuffer;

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

void Unlink(GKHotspot* h) {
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
    h->flags &= ~GKHS_PENDING;
    uint32_t result = h->flags & GKHS_NOMESSAGE ? message : GKHotspotCallMessage(h, message);
    if ((result & GKHR_NOTIFY) && !GKCurrentHotspotRemoved) result = GKHotspotCallNotify(h, result);
    return result;
}

// Message 0 to every hotspot with `flag` from `start` on while its priority is at least
// minPriority. A handler may remove hotspots: the walk goes on after GKCurrentHotspot.
void SendFlagged(GKHotspot* start, uint32_t flag, uint32_t minPriority) {
    for (GKHotspot* h = start; h && h->priority >= minPriority;) {
        GKCurrentHotspot = h;
        GKCurrentHotspotRemoved = false;
        if (h->flags & flag) Deliver(h, GKHM_OUTSIDE);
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
    if (!hotspot->next) return AddOne(hotspot);
    // A chain linked through next. A listed hotspot's next points into the list: such an add
    // would unlink the hotspots after it, so it changes nothing.
    if (Listed(hotspot)) return 0;
    uint32_t added = 0;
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
    return id ? FindId(id) : FirstOfPriority(priority);
}

GKHotspot* GKHotspotAfter(uint32_t id, uint32_t priority) {
    GKHotspot* start = id ? FindId(id) : nullptr;
    if (id && !start) return nullptr;
    if (!priority) return id ? start->next : GKHotspotList.head;
    GKHotspot* h = id ? start->next : GKHotspotList.head;
    while (h && h->priority > priority) h = h->next;
    return h && h->priority == priority ? h : nullptr;
}

GKHotspot* GKHotspotBefore(uint32_t id, uint32_t priority) {
    GKHotspot* start = id ? FindId(id) : nullptr;
    if (id && !start) return nullptr;
    if (!priority) return id ? start->prev : GKHotspotList.tail;
    GKHotspot* h = id ? start->prev : GKHotspotList.tail;
    while (h && h->priority < priority) h = h->prev;
    return h && h->priority == priority ? h : nullptr;
}

uint32_t GKHotspotGetFlags(uint32_t id, uint32_t priority) {
    GKHotspot* h = GKHotspotFind(id, priority);
    return h ? h->flags : 0;
}

namespace {

// Applies fn to every selected hotspot and returns the first one's old value of `field`.
template <typename Fn>
uint32_t ChangeSelected(uint32_t id, uint32_t priority, uint32_t GKHotspot::*field, Fn fn) {
    bool seen = false;
    uint32_t old = 0;
    ForEachSelected(id, priority, [&](GKHotspot* h) {
        if (!seen) old = h->*field;
        seen = true;
        fn(h);
    });
    return old;
}

}  // namespace

uint32_t GKHotspotSetFlags(uint32_t bits, uint32_t id, uint32_t priority) {
    bits &= ~GKHS_NEW;
    return ChangeSelected(id, priority, &GKHotspot::flags, [bits](GKHotspot* h) { h->flags |= bits; });
}

uint32_t GKHotspotClearFlags(uint32_t bits, uint32_t id, uint32_t priority) {
    bits &= ~GKHS_NEW;
    return ChangeSelected(id, priority, &GKHotspot::flags, [bits](GKHotspot* h) { h->flags &= ~bits; });
}

uint32_t GKHotspotSetRedraw(uint32_t count, uint32_t id, uint32_t priority) {
    return ChangeSelected(id, priority, &GKHotspot::redrawCount,
                          [count](GKHotspot* h) { h->redrawCount = count; });
}

GKHotspot* GKHotspotSetCallbacks(uint32_t id, GKHotspot::DrawFunction draw,
                                 GKHotspot::MessageFunction message, GKHotspot::NotifyFunction notify) {
    GKHotspot* h = id ? FindId(id) : nullptr;
    if (!h) return nullptr;
    h->drawCallback = draw;
    h->messageCallback = message;
    h->notifyCallback = notify;
    return h;
}

uint32_t GKHotspotSetPriority(uint32_t id, uint32_t priority, uint32_t newPriority) {
    if ((!id && !priority) || !newPriority) return 0;
    GKHotspot* chain = GKHotspotRemove(id, priority);
    if (!chain) return 0;
    for (GKHotspot* h = chain; h; h = h->next) h->priority = newPriority;
    GKHotspotAdd(chain);
    return 1;
}

uint32_t GKHotspotReplaceBuffer(GKBuffer* oldBuffer, GKBuffer* newBuffer) {
    uint32_t changed = 0;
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
    for (GKHotspot* h = first; h; h = h->next) {
        if (priority && h->priority != priority) continue;
        if (mask && !(h->flags & mask)) continue;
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
    return Inside(h, GKInputState.buffer, GKInputState.mouseX, GKInputState.mouseY);
}

GKHotspot* GKHotspotHitTest(GKHotspot* first) {
    for (GKHotspot* h = first; h; h = h->next)
        if (GKHotspotMouseInside(h)) return h;
    return nullptr;
}

uint32_t GKHotspotSendMessage(uint32_t id, uint32_t message) {
    GKHotspot* h = id ? FindId(id) : nullptr;
    return h ? Deliver(h, message) : 0;
}

void GKHotspotSendWatchers(uint32_t afterId, uint32_t priority, uint32_t minPriority) {
    SendFlagged(GKHotspotAfter(afterId, priority), GKHS_GROUPWATCH, minPriority);
}

void GKHotspotSendPending(uint32_t afterId, uint32_t priority, uint32_t minPriority) {
    SendFlagged(GKHotspotAfter(afterId, priority), GKHS_PENDING, minPriority);
}

void GKHotspotProcessMouse(uint32_t minPriority) {
    if (GKHotspotAddedFlag) {
        for (GKHotspot* h = GKHotspotList.head; h; h = h->next) h->flags &= ~GKHS_NEW;
        GKHotspotAddedFlag = false;
    }
    SavedCurrent saved;

    if (GKHotspot* holder = GKCapturedHotspot) {
        bool inside = GKHotspotMouseInside(holder);
        int32_t shape =
            holder->cursorId == 0 || holder->cursorId == GKCursorQuery ? GKCursorArrow : holder->cursorId;
        GKSetCursorShape(shape, int32_t(holder->priority));
        GKCurrentHotspot = holder;
        GKCurrentHotspotRemoved = false;
        if (GKHotspotSendMessage(holder->id, inside ? GKHM_INSIDE : GKHM_OUTSIDE) & GKHR_CONSUMED) {
            if (GKCurrentHotspot) {
                uint32_t p = GKCurrentHotspot->priority;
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
    for (GKHotspot* h = GKHotspotList.head; h;) {
        if (h->priority < minPriority || (h->flags & GKHS_NEW)) break;
        bool inside = Inside(h, mouseBuffer, mx, my);
        if (!(h->flags & GKHS_DISABLED)) {
            if (h->cursorId && inside && (h->priority != cursorPriority || h->id > cursorId)) {
                GKSetCursorShape(h->cursorId, int32_t(h->priority));
                cursorPriority = h->priority;
                cursorId = h->id;
            }
            if (h != captured && ((inside && clicked) || (h->flags & GKHS_TRACK))) {
                GKCurrentHotspot = h;
                GKCurrentHotspotRemoved = false;
                if (Deliver(h, inside ? GKHM_INSIDE : GKHM_OUTSIDE) & GKHR_CONSUMED) {
                    consumed = true;
                    break;
                }
                mouseBuffer = GKInputState.buffer;
                mx = GKInputState.mouseX;
                my = GKInputState.mouseY;
                clicked = GKInputState.left & kClicked;
                captured = GKCapturedHotspot;
                h = GKCurrentHotspot ? GKCurrentHotspot->next : GKHotspotList.head;
                continue;
            }
        }
        h = h->next;
    }
    if (consumed && GKCurrentHotspot) {
        uint32_t c = GKCurrentHotspot->id, p = GKCurrentHotspot->priority;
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
        for (GKHotspot* h = GKHotspotList.tail; h;) {
            GKCurrentHotspot = h;
            GKCurrentHotspotRemoved = false;
            bool draw = all ? h->redrawCount ||
                                  ((h->flags & GKHS_ALWAYSDRAW) && h->priority >= GKHotspotDrawThreshold)
                            : h->id == id || h->priority == priority;
            if (draw) {
                if (h->redrawCount) --h->redrawCount;
                if (h->buffer) GKBuffer::SelectBuffer(h->buffer);
                GKHotspotCallDraw(h);
                ++drawn;
            }
            GKHotspot* following = GKCurrentHotspotRemoved ? GKCurrentHotspot : h->prev;
            if (draw && id) break;
            h = following;
        }
    }
    GKBuffer::SelectBuffer(savedBuffer);
    return drawn;
}

bool GKHotspotGrabCapture(uint32_t id) {
    auto offer = [](GKHotspot* h, uint32_t message) {
        if (h->flags & GKHS_NOMESSAGE) return;
        uint32_t result = GKHotspotCallMessage(h, message);
        if (result & GKHR_NOTIFY) GKHotspotCallNotify(h, result);
    };
    if (GKCapturedHotspot) offer(GKCapturedHotspot, GKHM_LOST);
    if (GKCapturedHotspot) return false;
    if (GKHotspot* h = id ? FindId(id) : nullptr) offer(h, GKHM_GAINED);
    return GKCapturedHotspot != nullptr;
}
