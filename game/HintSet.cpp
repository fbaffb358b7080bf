/*
 * Keeps a level's eight hint markers: their data read from and written to the level file, and on
 * screen one tracked playfield hotspot per slot whose rectangle is the marker's world position
 * minus the scroll. Read fills the slots; PlaceRead or Add registers hotspots through Place;
 * Reposition refits them after scrolling or a removal. The hotspot callbacks DrawMarker and
 * ClickMarker reach the set through Level().hints. ClickMarker uses HitTest on the current marker
 * to choose open, turn or remove, and current names the hovered or edited marker by its hotspot
 * id. PlaceInteractively runs its own loop until a click puts the current marker down.
 */
#include "game/HintSet.h"

#include <algorithm>
#include <cstring>

#include "core/GKByteSource.h"
#include "core/GKCursor.h"
#include "core/GKInputState.h"
#include "game/EditActions.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/LevelState.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/VoiceQueue.h"
#include "game/screens/HintDialogs.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKDrawFlags.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/edit/EditHandles.h"
#include "simulation/edit/EditorDraw.h"
#include "simulation/edit/InputRelease.h"
#include "simulation/edit/Picking.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKFocus.h"

namespace {

constexpr uint32_t kMarkerPriority = 4000;
// Set on a marker's hotspot while the set is hidden; DrawMarker skips such hotspots.
constexpr uint32_t kHiddenFlag = GKHS_DISABLED;  // 0x8
constexpr int32_t kMargin = kEditHandleSize;     // the handles round the marker
// 255, leaving room for the NUL in the 256-byte text.
constexpr int32_t kTextLimit = kHintTextSize - 1;
constexpr int32_t kCursorPlacing = 5, kPlacingRate = 20;
constexpr uint32_t kSoundOpen = 3611, kSoundTurn = 3608, kSoundRemove = 3610;
// Player progress bit, set once the professor has spoken the placing line, so that line plays only
// on a player's first placement.
constexpr uint32_t kFirstPlacingBit = 0x4;
constexpr int32_t kHandleRemove = 7, kHandleTurn = 4, kHandleOpen = 9;
// The builder's handles round a marker: remove top-left, turn bottom-left, open bottom-right.
constexpr uint32_t kMarkerHandles = kControlToBin | kControlMirrorX | kControlInfo;
// The point of the marker that the mouse carries.
constexpr int32_t kCentreX = 22, kCentreY = 21;
// Or'd into the flags ClickMarker returns when it took the message; otherwise the flags come back
// unchanged.
constexpr uint32_t kHandled = 0x100;
constexpr uint32_t kHoverFlag = 0x1, kIgnoredFlag = 0x2;
// The line the professor speaks for a marker text in the builder modes.
constexpr int32_t kProfessorCategory = 12, kProfessorHintLine = 4, kProfessorPlacingLine = 1;
// Voice category of slot 0's line; slot n speaks in category 2 + n.
constexpr int32_t kFirstHintCategory = 2;

bool Building() { return Sim().context.InBuilderMode(); }
bool BuildingOrHowTo() { return Building(); }

// Copies at most 255 characters and always ends the text at its last byte, so a longer source is
// cut, not left unterminated.
void SetText(char* to, const char* from) {
    std::strncpy(to, from, size_t(kTextLimit));
    to[kTextLimit] = 0;
}

// The marker's area on the playfield's buffer.
GKRect Area(const GKHotspot& h) { return h.Bounds(); }

bool LeftOrRightPressed() {
    const uint32_t pressed = GKButtonPressed | GKButtonDoubleClicked;
    return (GKInputState.left & pressed) || (GKInputState.right & pressed);
}

// The marker position follows the mouse within the buffer.
void FollowMouse(HintSet& set, HintMarker& m) {
    GKBuffer* buffer = Sim().draw.playfield.Buffer();
    const int32_t maxX = buffer ? buffer->Width() - kHintMarkerW : 0;
    const int32_t maxY = buffer ? buffer->Height() - kHintMarkerH : 0;
    // Clamped so the whole marker stays in the buffer: with a 640-wide buffer maxX is 596, and a
    // mouse at x 10 gives 10 - 22 = -12, clamped to 0. Without a buffer both limits are 0.
    set.placeX = std::clamp(GKInputState.mouseX - kCentreX, 0, std::max(0, maxX));
    set.placeY = std::clamp(GKInputState.mouseY - kCentreY, 0, std::max(0, maxY));
    // placeX/placeY are view coordinates; the marker stores world ones, with the scroll added.
    m.x = set.placeX + Sim().context.scrollX;
    m.y = set.placeY + Sim().context.scrollY;
    m.hotspot.SetRect({set.placeX, set.placeY, kHintMarkerW, kHintMarkerH});
}

}  // namespace

HintMarker::HintMarker(int32_t x, int32_t y, int32_t orientation, const char* text)
    : x(x), y(y), orientation(orientation) {
    // A null text gives an empty, unused slot.
    SetText(this->text, text ? text : "");
}

void HintMarker::CopyData(const HintMarker& other) {
    x = other.x;
    y = other.y;
    orientation = other.orientation;
    // The hotspot is not copied, so a marker moved to another slot takes that slot's hotspot id.
    std::memcpy(text, other.text, sizeof text);
}

int32_t HintSlotOf(uint32_t hotspotId) {
    // 19503 gives slot 3; 19508 and any id below 19500 give -1.
    return hotspotId >= kHintHotspotBase && hotspotId < kHintHotspotBase + kHintMarkers
               ? int32_t(hotspotId - kHintHotspotBase)
               : -1;
}

void HintSet::Clear() {
    for (int32_t slot = 0; slot < kHintMarkers; ++slot) {
        // Removes every slot's id, whether or not it was registered.
        GKHotspotRemove(kHintHotspotBase + uint32_t(slot), 0);
        markers[slot] = HintMarker{};
    }
    count = 0;
    shown = false;
    current = 0;
    placing = 0;
    redrawCount = 0;
}

bool HintSet::Read(GKByteSource& in, int32_t version) {
    Clear();
    // The stored count is read and dropped; count is rebuilt from the slots that have text.
    uint16_t ignored = 0;
    if (!in.U16(ignored)) return false;
    for (HintMarker& m : markers) {
        int16_t x = 0, y = 0, orientation = 0;
        // Files before version 0x112 have no orientation, so it stays 0. On a short read, the
        // slots read so far keep their data.
        if (!in.S16(x) || !in.S16(y) || (version >= 0x112 && !in.S16(orientation))) return false;
        if (!in.String(m.text, sizeof m.text, kHintTextSize)) return false;
        m.x = x;
        m.y = y;
        // Only the low two bits are kept, so orientation is always 0-3.
        m.orientation = orientation & 3;
        if (m.Used()) ++count;
    }
    return true;
}

void HintSet::Write(GKByteSink& out) const {
    // Every slot is written, empty ones included, so Read always finds 8.
    out.U16(static_cast<uint16_t>(count));
    for (const HintMarker& m : markers) {
        out.S16(m.x);
        out.S16(m.y);
        out.S16(m.orientation);
        out.String(m.text);
    }
}

void HintSet::PlaceRead() {
    // Reset because Place adds one per slot, and Read has already counted them.
    count = 0;
    for (int32_t slot = 0; slot < kHintMarkers; ++slot)
        if (markers[slot].Used()) Place(slot);
    const int32_t category = Player.GetCategory();
    if (category == 0 || category == 1)
        Show(0);
    else
        Hide();
}

void HintSet::Place(int32_t slot) {
    if (slot < 0 || slot >= kHintMarkers) return;
    HintMarker& m = markers[slot];
    GKHotspot& h = m.hotspot;
    // Dropped first so that placing a slot again does not register its id twice.
    GKHotspotRemove(kHintHotspotBase + uint32_t(slot), 0);
    h.id = kHintHotspotBase + uint32_t(slot);
    // View coordinates: world position minus the scroll.
    h.SetRect({m.x - Sim().context.scrollX, m.y - Sim().context.scrollY, kHintMarkerW, kHintMarkerH});
    h.SetPriority(kMarkerPriority);
    // Tracked: the marker hears the mouse on every pass, to become current when hovered and to
    // take presses on its handles, which lie outside it.
    h.SetFlags(GKHS_TRACK | (shown ? 0 : kHiddenFlag));
    h.buffer = Sim().draw.playfield.Buffer();
    h.drawCallback = DrawMarker;
    h.messageCallback = ClickMarker;
    GKHotspotAdd(&h);
    ++count;
    if (Building()) PuzzleModified = true;
}

void HintSet::Reposition() {
    for (int32_t slot = 0; slot < kHintMarkers; ++slot) {
        HintMarker& m = markers[slot];
        if (!m.Used()) continue;
        m.hotspot.SetRect(
            {m.x - Sim().context.scrollX, m.y - Sim().context.scrollY, kHintMarkerW, kHintMarkerH});
        m.hotspot.buffer = Sim().draw.playfield.Buffer();
    }
}

// x and y are in view coordinates and are stored as world ones; the orientation starts at 0 (up).
int32_t HintSet::Add(int32_t x, int32_t y, const char* text) {
    if (!text || !*text) return -1;
    for (int32_t slot = 0; slot < kHintMarkers; ++slot) {
        HintMarker& m = markers[slot];
        if (m.Used()) continue;
        m.x = x + Sim().context.scrollX;
        m.y = y + Sim().context.scrollY;
        m.orientation = 0;
        SetText(m.text, text);
        Place(slot);
        return slot;
    }
    return -1;
}

int32_t HintSet::RemoveAt(uint32_t hotspotId) {
    const int32_t slot = HintSlotOf(hotspotId);
    if (slot < 0 || !markers[slot].Used()) return 0;
    // Erased while the hotspot still holds the leaving marker's rectangle.
    AddEraseRect(Sim(), Area(markers[slot].hotspot), 1);
    int32_t last = slot;
    // Shifts the run of used slots after it down by one, stopping at the first empty slot. With
    // slots 0-3 used, removing 19501 copies 2 to 1 and 3 to 2, then empties slot 3 and drops
    // hotspot 19503.
    for (int32_t s = slot; s + 1 < kHintMarkers && markers[s + 1].Used(); ++s) {
        markers[s] = markers[s + 1];
        last = s + 1;
    }
    markers[last] = HintMarker{};
    GKHotspotRemove(kHintHotspotBase + uint32_t(last), 0);
    --count;
    // The copies kept their slots' hotspots, so those hotspots are moved onto the new data.
    Reposition();
    if (count == 0) shown = false;
    return 1;
}

int32_t HintSet::Remove() {
    // Only the first button's answer (1) goes on; every other answer keeps the marker.
    if (ShowMessage(GameText::Get(4, 0), GameText::GetCommon(10), GameText::GetCommon(1)) != 1) return 0;
    RemoveAt(current);
    PuzzleModified = true;
    // Cleared because the id may now belong to the marker that moved into the slot.
    current = 0;
    return 1;
}

void HintSet::Highlight(int32_t mode) {
    HintMarker* m = Current();
    if (!m) return;
    const GKRect a = Area(m->hotspot);
    // Grown by kMargin on each side to cover the handles: an area (100, 50, 44, 43) becomes (100 -
    // kMargin, 50 - kMargin, 44 + 2*kMargin, 43 + 2*kMargin).
    const GKRect r{a.x - kMargin, a.y - kMargin, a.w + 2 * kMargin, a.h + 2 * kMargin};
    if (mode & 0x1) AddEraseRect(Sim(), r, 1);
    if (mode & 0x2) AddEraseRect(Sim(), r, 2);
}

void HintSet::DrawCurrentMarker() {
    HintMarker* m = Current();
    // Nothing is drawn while a dialog is open.
    if (!m || DialogDepth > 0) return;
    SimWorld& w = Sim();
    GKRect a = Area(m->hotspot);
    DrawSelectionRect(w, a, 0);
    // While the marker is being placed, only its frame shows, with no handles.
    if (!placing) {
        ClipToPlayfield(w);
        if (Building()) DrawEditHandles(w, kMarkerHandles, &a);
        Highlight(2);
    }
}

int32_t HintSet::HitTest() {
    HintMarker* m = Current();
    if (!m || !CursorOverPlayfield(Sim())) return 0;
    const GKRect a = Area(m->hotspot);
    const int32_t hx = a.x, hy = a.y, w = a.w, h = a.h;
    const int32_t mx = GKInputState.mouseX, my = GKInputState.mouseY;
    // Each strip is kMargin wide outside the marker's edges, with the bounds excluded.
    const bool left = hx - kMargin < mx && mx < hx;
    const bool above = hy - kMargin < my && my < hy;
    const bool below = hy + h < my && my < hy + h + kMargin;
    const bool right = hx + w < mx && mx < hx + w + kMargin;
    int32_t& handle = Sim().draw.hoveredHandle;
    int32_t code = 0;
    // Remove and turn exist only in the builder; open answers in every mode. Outside the builder,
    // the hovered handle is left as it was unless open or the body is hit.
    if (Building()) {
        handle = kNoHoveredHandle;
        if (left && above) {
            handle = kHandleRemove;
            code = 64;
        } else if (left && below) {
            handle = kHandleTurn;
            // The puzzle is marked modified as soon as the turn handle is under the mouse, before
            // any press.
            PuzzleModified = true;
            code = 4;
        }
    }
    if (!code && right && below) {
        handle = kHandleOpen;
        code = 32;
    }
    if (code) return code;
    // A box reaching from kMargin left of and above the marker to 80 right of and 79 below its
    // corner counts as the marker itself.
    if (hx - kMargin < mx && mx < hx + 80 && hy - kMargin < my && my < hy + 79) {
        handle = kNoHoveredHandle;
        return 1;
    }
    // Outside that box the marker stops being current, which is what lets ClickMarker make another
    // hovered marker current.
    current = 0;
    return 0;
}

HintMarker* HintSet::Current() {
    const int32_t slot = HintSlotOf(current);
    // Null when current is 0, is not a marker id, or names an empty slot.
    return slot >= 0 && markers[slot].Used() ? &markers[slot] : nullptr;
}

void HintSet::Speak(int32_t delayMs) {
    HintMarker* m = Current();
    const int32_t mode = GameMode();
    // In these modes only a call without delay speaks, and only for an existing marker.
    if (mode == kModeBuilder || mode == kModeHowTo || mode == kModeTrialRun) {
        if (delayMs == 0 && m && m->Used()) SayVoiceLine(kProfessorCategory, kProfessorHintLine, 0);
        return;
    }
    const int32_t slot = HintSlotOf(current);
    // Categories 2-8 hold the eight markers' lines; the eighth would reach 9, the how-to lesson's:
    // slot 7 stays silent.
    if (slot < 0 || slot + kFirstHintCategory > 8) return;
    // Without delay, the queue is cleared so the line starts at once.
    if (delayMs == 0) ClearVoiceQueue();
    const int32_t category = Player.GetCategory();
    const int32_t index =
        category >= 0 && category < 7 ? CurrentLevelIndex - int32_t(CategoryStart[category]) : 0;
    SayVoiceLine(kFirstHintCategory + slot, index + 100 * category, delayMs);
}

void HintSet::Show(int32_t redraw) {
    redrawCount = redraw;
    for (HintMarker& m : markers) {
        if (!m.Used()) continue;
        m.hotspot.RemoveFlags(kHiddenFlag);
        // Each marker's hotspot gets the same redraw count as the set.
        m.hotspot.redrawCount = uint32_t(redraw);
    }
    shown = count > 0;
}

void HintSet::Hide() {
    for (HintMarker& m : markers) {
        if (!m.Used()) continue;
        m.hotspot.AddFlags(kHiddenFlag);
        // The area is queued for erasing so the hidden marker's picture is drawn over.
        AddEraseRect(Sim(), Area(m.hotspot), 1);
    }
    shown = false;
}

void HintSet::PlaceInteractively(bool warpMouse) {
    HintMarker* m = Current();
    if (!m) return;
    // Shown with a redraw count of 1 so the marker appears while it is carried.
    if (!shown) Show(1);
    // The progress bit stops the professor's placing line after its first play for this player.
    if (!(Player.GetProgressBits() & kFirstPlacingBit)) {
        SayVoiceLine(kProfessorCategory, kProfessorPlacingLine, 1000);
        Player.SetProgressBits(Player.GetProgressBits() | kFirstPlacingBit);
    }
    placing = 1;
    PuzzleModified = true;
    // Waits out the press that started placement, so that press does not end the loop at once.
    WaitForInputRelease(Sim());
    // A marker still at (0, 0) is not warped to; otherwise the pointer jumps to the marker's carry
    // point.
    if (warpMouse && (m->x || m->y)) GKWarpPointer(m->hotspot.id, kCentreX, kCentreY);
    // Pumps the program loop at rate 20 and plays queued voice. It follows the mouse only while
    // the mouse is over the playfield, and ends on any left or right press.
    for (;;) {
        Sim().draw.playfield.Clip(false);
        if (CurrentLoop) CurrentLoop->Pump(kPlacingRate);
        UpdateVoiceQueue();
        if (CursorOverPlayfield(Sim())) FollowMouse(*this, *m);
        if ((GKInputState.left & (GKButtonPressed | GKButtonDoubleClicked)) ||
            (GKInputState.right & (GKButtonPressed | GKButtonDoubleClicked)))
            break;
        // Both erase counts are queued each pass so the moving marker and its surroundings are
        // redrawn.
        Highlight(3);
        GKSetCursorShape(kCursorPlacing, 1);
        if (CurrentLoop) {
            CurrentLoop->Draw();
            CurrentLoop->Present();
        }
    }
    // The last followed position is committed; if the mouse never reached the playfield,
    // placeX/placeY keep their earlier values.
    m->x = placeX + Sim().context.scrollX;
    m->y = placeY + Sim().context.scrollY;
    m->hotspot.SetRect({placeX, placeY, kHintMarkerW, kHintMarkerH});
    PuzzleModified = true;
    placing = 0;
}

void HintSet::DrawMarker(GKHotspot* hotspot) {
    // Not drawn while hidden, while the simulation runs, or under a dialog.
    if (!hotspot || (hotspot->Flags() & kHiddenFlag) || Sim().runState == kRunStateRunning || DialogDepth > 0)
        return;
    const int32_t slot = HintSlotOf(hotspot->id);
    GKBitmapTable* table = Sim().draw.handleDashes;
    if (slot < 0 || !table) return;
    const int32_t orientation = Level().hints.markers[slot].orientation;
    // Orientations 2 and 3 use the down bitmap; odd ones are drawn mirrored.
    GKBitmap* bitmap = table->GetBitmap(orientation > 1 ? kHintMarkerDownBitmap : kHintMarkerUpBitmap);
    if (!bitmap || !hotspot->buffer) return;
    // The hotspot's buffer is selected for the draw, and the previous one is restored after it.
    GKBuffer* previous = GKBuffer::SelectBuffer(hotspot->buffer);
    ClipToPlayfield(Sim());
    hotspot->buffer->Draw(bitmap, hotspot->Bounds().x, hotspot->Bounds().y,
                          (orientation & 1) ? uint32_t(GKOrientMirrorX) : 0u);
    GKBuffer::SelectBuffer(previous);
}

uint32_t HintSet::ClickMarker(GKHotspot* hotspot, uint32_t flags) {
    HintSet& set = Level().hints;
    // Ignored when a dialog is open, outside loop mode 1, or for a message that is exactly the
    // ignored flag; the flags then come back unhandled.
    if (!hotspot || DialogDepth > 0 || LoopMode != 1 || flags == kIgnoredFlag) return flags;
    const bool isCurrent = set.current == hotspot->id;
    // A press on the current marker is sorted by HitTest into open, turn or remove.
    if (isCurrent && LeftOrRightPressed()) {
        const int32_t slot = HintSlotOf(hotspot->id);
        switch (set.HitTest()) {
            case 1:
            case 32:
                PlayEditSound(kSoundOpen);
                if (BuildingOrHowTo())
                    HintMakeShow();
                else
                    HintsShow();
                break;
            case 4: {
                PlayEditSound(kSoundTurn);
                // Turn cycle 0 → 1 → 3 → 2 → 0: up, up mirrored, down mirrored, down.
                static constexpr int32_t kNextTurn[4] = {1, 3, 0, 2};
                HintMarker& m = set.markers[slot];
                m.orientation = kNextTurn[m.orientation & 3];
                set.Highlight(2);
                break;
            }
            case 64:
                PlayEditSound(kSoundRemove);
                set.Highlight(2);
                set.Remove();
                break;
            default:
                break;
        }
        return flags | kHandled;
    }
    if ((flags & kHoverFlag) && !Sim().context.selectedPart) {
        // A hovered marker becomes current only once the mouse has left the old current marker's
        // box (HitTest 0), so a neighbour cannot take over while the mouse is on the current one's
        // handles. Nothing happens while a part is selected.
        if (!isCurrent && set.HitTest() == 0) set.current = hotspot->id;
        set.Highlight(3);
        return flags | kHandled;
    }
    // Any other message on the current marker refreshes its highlight, and HitTest clears current
    // once the mouse has left.
    if (isCurrent) {
        set.Highlight(3);
        set.HitTest();
    }
    return flags;
}
