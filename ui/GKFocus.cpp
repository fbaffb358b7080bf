/*
 * Keeps the keyboard focus as one hotspot id in GKFocusedHotspotId and routes the latched key
 * press. GKDispatchKeys offers the key to the capture holder, then to the focused hotspot, then to
 * the registered key handlers in ascending priority. GKNavigateKey turns Tab, Return, Escape and
 * the arrows into a target id: GKTabOrderChain orders the tab stops, then GKNextTabStop steps
 * through them, or GKArrowTarget scores them by position. GKActivateKeyTarget moves the focus
 * there and can latch a left press. A notified focus move warps the pointer to the new hotspot's
 * centre and latches the pointer again, so this frame's mouse pass sees it.
 */
#include "ui/GKFocus.h"

#include <algorithm>
#include <vector>

#include "core/GKInputState.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "ui/GKPump.h"

namespace {

constexpr uint32_t kEditFieldType = 11;
constexpr uint32_t kTextBoxType = 13;

// A set keyCallback replaces the virtual HandleKey; a nonzero answer means the code was taken.
uint32_t CallKey(GKHotspot* h, uint32_t code) {
    return h->keyCallback ? h->keyCallback(h, code) : h->HandleKey(code);
}

// The tab stop bit must be set and both the disabled and hidden bits clear; a hidden tab stop
// gives TABSTOP|HIDDEN, which fails the comparison.
bool UsableTabStop(const GKHotspot* h) {
    return (h->Flags() & (GKHS_TABSTOP | GKHS_DISABLED | GKHS_HIDDEN)) == GKHS_TABSTOP;
}

// Walks the list in its stored order, so the match returned sorts first there; a priority of 0
// accepts any priority.
GKHotspot* FirstWithFlag(uint32_t priority, uint32_t flag) {
    for (GKHotspot* h = GKHotspotList.head; h; h = h->next)
        if ((!priority || h->Priority() == priority) && (h->Flags() & flag)) return h;
    return nullptr;
}

// The latch sees the pointer where a warp or a focus move put it, this frame already.
void LatchGatheredMouse() {
    GKInputState.buffer = GKGetPendingMousePos(&GKInputState.mouseX, &GKInputState.mouseY);
}

// A left-button press at the pointer, as the next mouse pass will see it.
void LatchPressAtPointer(uint32_t bits) {
    // The given bits replace the left-button state, and the click point is copied from the latched
    // pointer and its buffer, so the press and its position agree.
    GKInputState.left = bits;
    GKInputState.buttonEvent = true;
    GKLastClick.x = GKInputState.mouseX;
    GKLastClick.y = GKInputState.mouseY;
    GKLastClick.buffer = GKInputState.buffer;
}

// Edit fields keep Enter and Escape for themselves.
bool IsEditField(const GKHotspot* h) {
    // Needs the interface flag as well as one of the two type codes; a null hotspot is not an edit
    // field.
    return h && (h->Flags() & GKHS_INTERFACE) && (h->type == kEditFieldType || h->type == kTextBoxType);
}

platform::WindowId WindowOf(GKBuffer* b) { return b ? b->GetWindow() : 0; }

// The first usable tab stop drawn into a visible window from `window` down its siblings.
GKHotspot* TabStopInWindows(platform::WindowId window) {
    // Tries windows in sibling order and skips hidden ones. In each window it walks the buffer
    // ring from GKCurrentBuffer until the ring ends or comes back round, scanning the list for a
    // tab stop drawn into a buffer of that window. The first hit ends the search, and window 0
    // gives nullptr at once.
    for (platform::WindowId w = window; w; w = platform::NextWindowBelow(w)) {
        if (!platform::IsWindowShown(w)) continue;
        GKBuffer* first = GKCurrentBuffer;
        GKBuffer* b = first;
        do {
            if (b->GetWindow() == w)
                for (GKHotspot* h = GKHotspotList.head; h; h = h->next)
                    if (h->buffer == b && UsableTabStop(h)) return h;
            b = b->Next();
        } while (b && b != first);
    }
    return nullptr;
}

}  // namespace

void GKKeyHandlerAdd(GKKeyHandler::Function handler, uint32_t word, uint32_t group, uint32_t idLow,
                     uint32_t idHigh, uint32_t priority) {
    GKKeyHandler record{handler, word, group, idLow, idHigh, priority};
    // Exact duplicates, as GKKeyHandler's equality compares them, are dropped.
    if (std::find(GKKeyHandlers.begin(), GKKeyHandlers.end(), record) != GKKeyHandlers.end()) return;
    GKKeyHandlers.push_back(record);
    // The stable sort keeps handlers of equal priority in the order they were added, so dispatch
    // tries lower priority numbers first and, among equals, the earliest one.
    std::stable_sort(GKKeyHandlers.begin(), GKKeyHandlers.end(),
                     [](const GKKeyHandler& a, const GKKeyHandler& b) { return a.priority < b.priority; });
}

void GKKeyHandlerRemove(GKKeyHandler::Function handler, uint32_t word, uint32_t group, uint32_t idLow,
                        uint32_t idHigh, uint32_t priority) {
    // The handler must match exactly; every other argument is a filter where 0 is a wildcard. For
    // example, (fn, 0, 0, 0, 0, 0) removes every record of fn.
    auto matches = [&](const GKKeyHandler& r) {
        auto same = [](uint32_t given, uint32_t value) { return !given || given == value; };
        return r.handler == handler && same(word, r.word) && same(group, r.group) && same(idLow, r.idLow) &&
               same(idHigh, r.idHigh) && same(priority, r.priority);
    };
    std::erase_if(GKKeyHandlers, matches);
}

int32_t GKDispatchKeys() {
    // A nonzero answer from the capture holder or the focused hotspot ends dispatch before any
    // registered handler runs.
    if (GKCapturedHotspot)
        if (uint32_t r = CallKey(GKCapturedHotspot, GKKEY_PRESSED)) return int32_t(r);
    uint32_t f = GKFocusedHotspotId;
    GKHotspot* h = f ? GKHotspotFind(f, 0) : nullptr;
    if (h)
        if (uint32_t r = CallKey(h, GKKEY_PRESSED)) return int32_t(r);
    uint32_t focusGroup = h ? h->Priority() : 0;
    // A handler may register or remove handlers: walk a copy.
    std::vector<GKKeyHandler> records = GKKeyHandlers;
    for (const GKKeyHandler& r : records) {
        bool match;
        // A record with no idLow applies to a group: group 0 means any group, otherwise it must
        // equal the focused hotspot's priority. A record with idLow and idHigh covers an inclusive
        // id range, so 5..9 matches focus 7. A record with idLow alone needs that exact id. With
        // no focus only group records with group 0 match.
        if (!r.idLow)
            match = !r.group || focusGroup == r.group;
        else if (r.idHigh)
            match = r.idLow <= f && f <= r.idHigh;
        else
            match = f == r.idLow;
        if (!match || !r.handler) continue;
        // The focused hotspot is looked up again for each call because an earlier handler may have
        // removed it.
        int32_t result = r.handler(f ? GKHotspotFind(f, 0) : nullptr, GKKEY_PRESSED);
        if (result == -1) return -1;
        // An answer of 0, or one equal to the focused id, lets the next handler run. -1 stops
        // dispatch as consumed, and any other id is returned to be activated.
        if (result == 0 || uint32_t(result) == f) continue;
        return result;
    }
    return 0;
}

uint32_t GKGetFocus() { return GKFocusedHotspotId; }

uint32_t GKSetFocus(uint32_t id, bool notify) {
    uint32_t old = GKFocusedHotspotId;
    // An id of 0 leaves the focus untouched and only reports it.
    if (!id) return old;
    GKHotspot* target;
    // The default and cancel ids search the focused hotspot's priority group, or every group when
    // nothing has focus; if no such button exists the focus stays as it was.
    if (id == kFocusDefault || id == kFocusCancel) {
        GKHotspot* focused = old ? GKHotspotFind(old, 0) : nullptr;
        target = FirstWithFlag(focused ? focused->Priority() : 0,
                               id == kFocusDefault ? GKHS_DEFAULT : GKHS_CANCEL);
    } else {
        target = GKHotspotFind(id, 0);
    }
    if (!target) return old;
    uint32_t targetId = target->id;
    // Without notify the id is simply stored, with no lost, focus or gained messages and no
    // pointer warp.
    if (notify) {
        if (GKCapturedHotspot && GKCapturedHotspot->id != targetId)
            GKHotspotSendMessage(GKCapturedHotspot->id, GKHM_LOST);
        // The holder's handler may have removed the target.
        target = GKHotspotFind(targetId, 0);
        // A nonzero answer to GKKEY_FOCUS skips the warp to the centre and the gained message; the
        // focus id is stored either way.
        if (target && !CallKey(target, GKKEY_FOCUS)) {
            GKWarpPointer(targetId, kWarpCentre, kWarpCentre);
            GKHotspotSendMessage(targetId, GKHM_GAINED);
        }
    }
    GKFocusedHotspotId = targetId;
    return old;
}

void GKWarpPointer(uint32_t id, int32_t dx, int32_t dy) {
    GKHotspot* h = GKHotspotFind(id, 0);
    if (!h) return;
    // Offsets count from the hotspot's top-left, and kWarpCentre picks the middle: x 100 with
    // width 50 gives 125.
    int32_t x = dx == kWarpCentre ? h->Bounds().x + h->Bounds().w / 2 : h->Bounds().x + dx;
    int32_t y = dy == kWarpCentre ? h->Bounds().y + h->Bounds().h / 2 : h->Bounds().y + dy;
    // Bounds are in buffer space. Subtracting the buffer origin gives client coordinates, which
    // become screen coordinates only while the window is alive. A hotspot without a buffer uses
    // its bounds as they are.
    if (h->buffer) {
        int ox = 0, oy = 0;
        h->buffer->GetOrigin(&ox, &oy);
        x -= ox;
        y -= oy;
        platform::WindowId window = h->buffer->GetWindow();
        if (platform::IsWindowAlive(window)) {
            platform::Point p = platform::ClientToScreen(window, {x, y});
            x = p.x;
            y = p.y;
        }
    }
    GKSetMousePos(x, y);
    // Latching at once makes the rest of this frame read the new position.
    LatchGatheredMouse();
}

// Only the tab stop flag is checked, so disabled and hidden stops are chained too. The links live
// in filterNext, which GKHotspotFilter also rewrites, so a later filter call breaks this chain.
// Within one priority, tabOrder 1 comes before tabOrder 2, and equal tabOrders put the lower id
// first.
GKHotspot* GKTabOrderChain(uint32_t priority) {
    std::vector<GKHotspot*> stops;
    for (GKHotspot* h = GKHotspotList.head; h; h = h->next)
        if ((h->Flags() & GKHS_TABSTOP) && (!priority || h->Priority() == priority)) stops.push_back(h);
    std::stable_sort(stops.begin(), stops.end(), [](const GKHotspot* a, const GKHotspot* b) {
        if (a->Priority() != b->Priority()) return a->Priority() < b->Priority();
        if (a->tabOrder != b->tabOrder) return a->tabOrder < b->tabOrder;
        return a->id < b->id;
    });
    for (size_t i = 0; i < stops.size(); ++i)
        stops[i]->filterNext = i + 1 < stops.size() ? stops[i + 1] : nullptr;
    return stops.empty() ? nullptr : stops[0];
}

uint32_t GKNextTabStop(uint32_t priority, uint32_t flags) {
    // ALLGROUPS searches every priority; otherwise a priority of 0 finds nothing.
    if (flags & GKNAV_ALLGROUPS)
        priority = 0;
    else if (!priority)
        return 0;
    std::vector<GKHotspot*> members;
    for (GKHotspot* h = GKTabOrderChain(priority); h; h = h->filterNext) members.push_back(h);
    if (members.empty()) return 0;
    // A lone member is returned even if it is disabled or already has the focus.
    if (members.size() == 1) return members[0]->id;

    // The position is found by walking from the focused hotspot forward in list order, inside its
    // priority unless ALLGROUPS is set. A focused hotspot that is not a member takes the place of
    // the next member after it; with no focus the position stays -1.
    int position = -1;
    GKHotspot* focused = GKFocusedHotspotId ? GKHotspotFind(GKFocusedHotspotId, 0) : nullptr;
    for (GKHotspot* h = focused; h && position < 0; h = h->next) {
        if (!(flags & GKNAV_ALLGROUPS) && h->Priority() != focused->Priority()) break;
        auto at = std::find(members.begin(), members.end(), h);
        if (at != members.end()) position = int(at - members.begin());
    }
    bool wrap = flags & GKNAV_WRAP;
    // With no position and no wrap the result is 0; with wrap the search starts at one end.
    if (position < 0 && !wrap) return 0;

    GKBuffer* mouseBuffer = GKInputState.buffer;
    // A candidate is skipped if it is disabled. With SAMETABGROUP it is skipped if its tabOrder
    // differs from the current member's, and every candidate is skipped when there is no current
    // member. With MOUSEWINDOW it is skipped if it or the pointer has no buffer, or if their
    // windows differ.
    auto skipped = [&](const GKHotspot* c) {
        if (c->Flags() & GKHS_DISABLED) return true;
        if ((flags & GKNAV_SAMETABGROUP) && (position < 0 || c->tabOrder != members[position]->tabOrder))
            return true;
        if ((flags & GKNAV_MOUSEWINDOW) &&
            (!c->buffer || !mouseBuffer || WindowOf(c->buffer) != WindowOf(mouseBuffer)))
            return true;
        return false;
    };
    int n = int(members.size());
    bool back = flags & GKNAV_BACKWARDS;
    bool wrapped = false;
    // Steps one member at a time, wraps at most once, and gives up on coming back to the start.
    // With three members, position 2, forward and wrap: i goes to 3, wraps to 0, then 1, then
    // reaches 2, and 0 is returned if both were skipped. Going backwards with no position, i
    // becomes -2 and wraps to the last member.
    for (int i = position, step = 0; step <= n; ++step) {
        i += back ? -1 : 1;
        if (i < 0 || i >= n) {
            if (!wrap || wrapped) return 0;
            wrapped = true;
            i = back ? n - 1 : 0;
        }
        if (i == position) return 0;
        if (!skipped(members[i])) return members[i]->id;
    }
    return 0;
}

uint32_t GKArrowTarget(uint32_t priority, int32_t dx, int32_t dy, uint32_t flags) {
    // Needs a focused hotspot, and without ALLGROUPS a nonzero priority. Candidates are compared
    // against the focused hotspot's own priority, not this argument.
    bool groupOnly = !(flags & GKNAV_ALLGROUPS);
    if (groupOnly && !priority) return 0;
    GKHotspot* f = GKFocusedHotspotId ? GKHotspotFind(GKFocusedHotspotId, 0) : nullptr;
    if (!f) return 0;
    int64_t cx = f->Bounds().x + f->Bounds().w / 2, cy = f->Bounds().y + f->Bounds().h / 2;
    GKHotspot* best = nullptr;
    uint64_t bestScore = 0;
    for (GKHotspot* h = GKHotspotList.head; h; h = h->next) {
        // Candidates are enabled tab stops other than the focus, hidden ones included, in the
        // focused priority. With ALLGROUPS, stops in other priorities count too, but only if drawn
        // into the same buffer.
        if (h == f || (h->Flags() & (GKHS_TABSTOP | GKHS_DISABLED)) != GKHS_TABSTOP) continue;
        if (h->Priority() != f->Priority() && (groupOnly || h->buffer != f->buffer)) continue;
        if ((flags & GKNAV_SAMETABGROUP) && h->tabOrder != f->tabOrder) continue;
        int64_t hx = h->Bounds().x + h->Bounds().w / 2, hy = h->Bounds().y + h->Bounds().h / 2;
        // The score starts as the centre distance along the pressed direction, signed so that
        // anything behind the focus comes out negative and is dropped. A candidate level with the
        // focus on that axis is scored by its sideways offset times the direction instead, so
        // pressing right from a column accepts the one below and drops the one above.
        int64_t s = dx ? (hx - cx) * dx : (hy - cy) * dy;
        if (s == 0) s = dx ? (hy - cy) * dx : (hx - cx) * dy;
        if (s < 0) continue;
        // If the focus centre lies outside the candidate's span across the direction, the squared
        // sideways offset is added. Pressing right from centre (100,100): a candidate centred at
        // (160,130) spanning y 120..140 scores 60+900=960, while one centred at (300,100) spanning
        // 90..110 scores 200 and wins.
        if (dy) {
            if (!(h->Bounds().x <= cx && cx < int64_t(h->Bounds().x) + h->Bounds().w))
                s += (hx - cx) * (hx - cx);
        } else if (!(h->Bounds().y <= cy && cy < int64_t(h->Bounds().y) + h->Bounds().h)) {
            s += (hy - cy) * (hy - cy);
        }
        // The lowest score wins, and ties keep the earlier hotspot in list order.
        if (!best || uint64_t(s) < bestScore) {
            best = h;
            bestScore = uint64_t(s);
        }
    }
    return best ? best->id : 0;
}

uint32_t GKNavigateKey(int32_t key, uint32_t flags) {
    // Hit tests from the head. mouseTab is the first usable tab stop under the pointer in the
    // first hit's priority, found hit by hit.
    GKHotspot* first = GKHotspotHitTest(GKHotspotList.head);
    uint32_t mousePriority = first ? first->Priority() : 0;
    GKHotspot* mouseTab = nullptr;
    for (GKHotspot* h = first; h && h->Priority() == mousePriority; h = GKHotspotHitTest(h->next))
        if (UsableTabStop(h)) {
            mouseTab = h;
            break;
        }
    // These direct assignments move the focus without lost or gained messages.
    if ((flags & GKNAV_MOUSEFOCUS) && mouseTab) GKFocusedHotspotId = mouseTab->id;
    if ((flags & GKNAV_CAPTUREFOCUS) && GKCapturedHotspot && (GKCapturedHotspot->Flags() & GKHS_TABSTOP))
        GKFocusedHotspotId = GKCapturedHotspot->id;

    if (flags & (GKNAV_ACTIVEWINDOW | GKNAV_MOUSEWINDOW)) {
        platform::WindowId window = platform::ActiveWindow();
        if ((flags & GKNAV_MOUSEWINDOW) && GKInputState.buffer) window = GKInputState.buffer->GetWindow();
        // A top-level window stands for its first child; with no child the window is 0 and nothing
        // is found.
        if (window && window == platform::TopLevelWindow()) {
            std::vector<platform::WindowId> children = platform::ChildrenOf(window);
            window = children.empty() ? 0 : children[0];
        }
        if (GKHotspot* found = TabStopInWindows(window)) {
            GKHotspot* focused = GKFocusedHotspotId ? GKHotspotFind(GKFocusedHotspotId, 0) : nullptr;
            // Runs only when the focus is missing or in another buffer. It prefers the found
            // stop's default button, then the head of its tab chain, then the stop itself. Setting
            // mouseTab makes Return press that choice.
            if (!focused || focused->buffer != found->buffer) {
                GKHotspot* chosen = FirstWithFlag(found->Priority(), GKHS_DEFAULT);
                if (!chosen) chosen = GKTabOrderChain(found->Priority());
                if (!chosen) chosen = found;
                GKFocusedHotspotId = chosen->id;
                mouseTab = chosen;
            }
        }
    }

    GKHotspot* focused = GKFocusedHotspotId ? GKHotspotFind(GKFocusedHotspotId, 0) : nullptr;
    // The group to navigate in is the focused hotspot's, else the one under the pointer, else the
    // list head's, else 0.
    uint32_t p = focused              ? focused->Priority()
                 : mousePriority      ? mousePriority
                 : GKHotspotList.head ? GKHotspotList.head->Priority()
                                      : 0;
    uint32_t result = 0;
    switch (key) {
        case 1:
            result = GKFocusedHotspotId;
            break;
        case platform::VK_TAB:
            result = GKNextTabStop(p, flags);
            break;
        case platform::VK_RETURN:
            // Return prefers the tab stop under the pointer, or the stop chosen above, over the
            // group's default button.
            if (mouseTab)
                result = mouseTab->id;
            else if (GKHotspot* d = p ? FirstWithFlag(p, GKHS_DEFAULT) : nullptr)
                result = d->id;
            break;
        case platform::VK_ESCAPE:
            if (GKHotspot* c = p ? FirstWithFlag(p, GKHS_CANCEL) : nullptr) result = c->id;
            break;
        case platform::VK_LEFT:
            result = GKArrowTarget(p, -1, 0, flags);
            break;
        case platform::VK_UP:
            result = GKArrowTarget(p, 0, -1, flags);
            break;
        case platform::VK_RIGHT:
            result = GKArrowTarget(p, 1, 0, flags);
            break;
        case platform::VK_DOWN:
            result = GKArrowTarget(p, 0, 1, flags);
            break;
        default:
            break;
    }
    if (result && (flags & GKNAV_FOCUSRESULT)) {
        // A notified focus move may warp the pointer, so the pointer is latched again before any
        // press is placed there.
        GKSetFocus(result, true);
        LatchGatheredMouse();
    }
    // The press lands at the latched pointer, which after a warp is the target's centre. Existing
    // left-button bits are kept, and the double-click bit joins only with DOUBLECLICK.
    if (flags & (GKNAV_PRESS | GKNAV_DOUBLECLICK))
        LatchPressAtPointer(GKInputState.left | GKButtonPressed |
                            (flags & GKNAV_DOUBLECLICK ? uint32_t(GKButtonDoubleClicked) : 0u));
    // Without FOCUSRESULT this makes the result the focus silently.
    if (result) GKFocusedHotspotId = result;
    return result;
}

uint32_t GKActivateKeyTarget(uint32_t id) {
    int32_t key = GKInputState.virtualKey;
    uint32_t modifiers = GKInputState.modifiers;
    // The flags carry the modifier bits in their low byte, plus a fixed set chosen by whether a
    // key is latched.
    uint32_t flags = modifiers | (key ? 0x21D00u : 0xC00u);
    uint32_t old = GKFocusedHotspotId;
    if (!id) id = GKNavigateKey(key, flags);
    GKHotspot* hit = GKHotspotHitTest(GKHotspotList.head);
    // Return over a tab stop leaves the focus alone, because the press latched below clicks
    // whatever lies under the pointer. An id of 0 makes GKSetFocus do nothing.
    if (!(key == platform::VK_RETURN && hit && (hit->Flags() & GKHS_TABSTOP))) GKSetFocus(id, true);
    // Return and Escape turn into a press, unless an edit field holds the capture or Alt or the
    // repeat modifier is held.
    if (id && !IsEditField(GKCapturedHotspot) && (key == platform::VK_RETURN || key == platform::VK_ESCAPE) &&
        !(modifiers & (GKModAlt | GKModRepeat))) {
        // The next mouse pass clicks what lies under the pointer, which the focus moved onto
        // the button.
        GKPumpMessages(0, false);
        // Pumping and latching first take in the warped pointer, so the press below is placed
        // where the pointer now is.
        GKLatchInput();
        LatchPressAtPointer(GKButtonPressed);
    }
    // The old focus hears that it lost focus only when the id really changed and no capture is
    // held.
    if (old && !GKCapturedHotspot && GKFocusedHotspotId != old) GKHotspotSendMessage(old, GKHM_LOST);
    return id;
}

uint32_t GKGetDefaultButton(uint32_t priority) {
    // Unlike FirstWithFlag, a priority of 0 finds nothing here.
    GKHotspot* h = priority ? FirstWithFlag(priority, GKHS_DEFAULT) : nullptr;
    return h ? h->id : 0;
}

uint32_t GKGetCancelButton(uint32_t priority) {
    // A priority of 0 gives 0, not a cancel button from any group.
    GKHotspot* h = priority ? FirstWithFlag(priority, GKHS_CANCEL) : nullptr;
    return h ? h->id : 0;
}
