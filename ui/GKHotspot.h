#pragma once
#include <cstdint>

#include "graphics/GKRect.h"
#include "ui/GKUiState.h"

class GKBuffer;

// Flags of a hotspot.
enum GKHotspotFlags : uint32_t {
    GKHS_TRACK = 0x1,         // a message on every mouse pass that reaches it
    GKHS_NEW = 0x2,           // added since the current mouse pass began
    GKHS_HIDDEN = 0x4,        // interface buttons do not draw
    GKHS_DISABLED = 0x8,      // no mouse messages, no cursor, no keyboard navigation
    GKHS_DEFAULT = 0x10,      // pressed by Enter
    GKHS_CANCEL = 0x20,       // pressed by Escape
    GKHS_RESTOREBACK = 0x40,  // an interface button repaints what lies under it first
    GKHS_TABSTOP = 0x80,      // takes part in Tab and arrow navigation
    GKHS_INTERFACE = 0x100,   // an interface button owned by a GKInterface
    GKHS_GROUPWATCH = 0x200,  // message 0 after a pass another hotspot of its priority consumed
    GKHS_NOMESSAGE = 0x400,   // no messages, so no notifications
    GKHS_ALWAYSDRAW = 0x800,  // drawn by every full pass at or above GKHotspotDrawThreshold
    GKHS_PENDING = 0x1000,    // one message 0 after the next consumed pass
};

// Messages to HandleMessage, and the bits of its result.
enum GKHotspotMessage : uint32_t {
    GKHM_OUTSIDE = 0,  // the mouse is not over the hotspot
    GKHM_INSIDE = 1,   // the mouse is over it
    GKHM_LOST = 2,     // capture or focus lost
    GKHM_GAINED = 4,   // capture or focus gained
    GKHR_CONSUMED = 0x100,
    GKHR_NOTIFY = 0x200,
};

// A rectangle of a drawing buffer with an id, a priority, flags, a cursor and four behaviours.
// Listed hotspots are linked by the list; removing one never frees it. The rectangle, flags and
// priority change only through their setters, which mark the list changed, so the mouse pass can
// scan a packed copy of them that it rebuilds only after a change.
class GKHotspot {
public:
    using DrawFunction = void (*)(GKHotspot* hotspot);
    using MessageFunction = uint32_t (*)(GKHotspot* hotspot, uint32_t message);
    using NotifyFunction = uint32_t (*)(uint32_t id, uint32_t result);
    using KeyFunction = uint32_t (*)(GKHotspot* hotspot, uint32_t code);

    GKHotspot() = default;
    virtual ~GKHotspot() = default;

    virtual void Draw() {}
    // The message, with GKHR_NOTIFY added when the left button was pressed this frame.
    virtual uint32_t HandleMessage(uint32_t message);
    // GKWM_HOTSPOT (wParam id, lParam result) to the window of its buffer; the result unchanged
    // when there is none.
    virtual uint32_t Notify(uint32_t result);
    virtual uint32_t HandleKey(uint32_t) { return 0; }

    const GKRect& Bounds() const { return rect_; }
    void SetRect(const GKRect& rect);
    uint32_t Flags() const { return flags_; }
    void SetFlags(uint32_t flags);
    void AddFlags(uint32_t bits) { SetFlags(flags_ | bits); }
    void RemoveFlags(uint32_t bits) { SetFlags(flags_ & ~bits); }
    uint32_t Priority() const { return priority_; }
    void SetPriority(uint32_t priority);

    GKHotspot* next = nullptr;
    GKHotspot* prev = nullptr;
    GKHotspot* filterNext = nullptr;
    uint32_t id = 0;
    uint32_t type = 0;
    int32_t cursorId = 0;
    uint32_t redrawCount = 0;
    uint32_t tabOrder = 0;
    GKBuffer* buffer = nullptr;
    DrawFunction drawCallback = nullptr;
    MessageFunction messageCallback = nullptr;
    NotifyFunction notifyCallback = nullptr;
    KeyFunction keyCallback = nullptr;

private:
    friend struct GKHotspotScan;
    GKRect rect_;
    uint32_t priority_ = 0;
    uint32_t flags_ = 0;
    uint32_t scanIndex_ = 0;  // its entry in the list's scan copy while that copy is current
};

// Selection: a nonzero id selects that hotspot; id 0 with a priority every hotspot of it.
uint32_t GKHotspotAdd(GKHotspot* hotspot);
GKHotspot* GKHotspotRemove(uint32_t id, uint32_t priority);
GKHotspot* GKHotspotFind(uint32_t id, uint32_t priority);
GKHotspot* GKHotspotAfter(uint32_t id, uint32_t priority);
GKHotspot* GKHotspotBefore(uint32_t id, uint32_t priority);
uint32_t GKHotspotGetFlags(uint32_t id, uint32_t priority);
uint32_t GKHotspotSetFlags(uint32_t bits, uint32_t id, uint32_t priority);
uint32_t GKHotspotClearFlags(uint32_t bits, uint32_t id, uint32_t priority);
uint32_t GKHotspotSetRedraw(uint32_t count, uint32_t id, uint32_t priority);
GKHotspot* GKHotspotSetCallbacks(uint32_t id, GKHotspot::DrawFunction draw,
                                 GKHotspot::MessageFunction message, GKHotspot::NotifyFunction notify);
uint32_t GKHotspotSetPriority(uint32_t id, uint32_t priority, uint32_t newPriority);
uint32_t GKHotspotReplaceBuffer(GKBuffer* oldBuffer, GKBuffer* newBuffer);
GKBuffer* GKHotspotGetBuffer(uint32_t id, uint32_t priority);
GKHotspot* GKHotspotFilter(GKHotspot* first, uint32_t priority, uint32_t mask);
GKHotspot* GKHotspotHitTest(GKHotspot* first);
bool GKHotspotMouseInside(const GKHotspot* hotspot);

// Delivery through the callbacks or the virtual operations, with the notify rule.
uint32_t GKHotspotSendMessage(uint32_t id, uint32_t message);
void GKHotspotSendWatchers(uint32_t afterId, uint32_t priority, uint32_t minPriority);
void GKHotspotSendPending(uint32_t afterId, uint32_t priority, uint32_t minPriority);

// The passes: the mouse pass from minPriority up, and the draw pass back to front.
void GKHotspotProcessMouse(uint32_t minPriority);
uint32_t GKHotspotDrawAll(uint32_t id, uint32_t priority);
// Hands the capture from its holder to hotspot id; whether a capture is held afterwards.
bool GKHotspotGrabCapture(uint32_t id);

// A hotspot's message through its callback or HandleMessage, and its notify through its
// callback or Notify: the one form every caller uses.
uint32_t GKHotspotCallMessage(GKHotspot* hotspot, uint32_t message);
uint32_t GKHotspotCallNotify(GKHotspot* hotspot, uint32_t result);
void GKHotspotCallDraw(GKHotspot* hotspot);
