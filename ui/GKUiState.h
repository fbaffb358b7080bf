#pragma once
#include <cstdint>
#include <vector>

#include "core/GKTimer.h"

class GKHotspot;

// One registered key handler. All six words are the record's identity.
struct GKKeyHandler {
    using Function = int32_t (*)(GKHotspot* focused, uint32_t code);
    Function handler = nullptr;
    uint32_t word = 0;      // the caller's own; not consulted by the dispatch
    uint32_t group = 0;     // priority the focused hotspot must have; 0 = any
    uint32_t idLow = 0;     // first id of a range; 0 = no range
    uint32_t idHigh = 0;    // last id of the range; 0 with idLow set = idLow alone
    uint32_t priority = 0;  // registry order, ascending
    bool operator==(const GKKeyHandler&) const = default;
};

// What the mouse pass reads of one listed hotspot.
struct GKHotspotScanEntry {
    int32_t x, y, w, h;
    uint32_t flags;
    uint32_t priority;
    GKHotspot* hotspot;
};

// Both ends of the hotspot list; ordered by priority, then id, both descending. `scan` holds the
// listed hotspots in list order as they were when it was built; `changed` says it is stale.
struct GKHotspotListRecord {
    GKHotspot* head = nullptr;
    GKHotspot* tail = nullptr;
    bool changed = true;
    std::vector<GKHotspotScanEntry> scan;
};

// Everything the interface toolkit keeps between calls: the hotspot list and its passes, the
// capture, the keyboard focus and its handlers, the interface id stack and the push buttons'
// shared press. One owner so that one reset clears the whole layer.
struct GKUiState {
    GKHotspotListRecord hotspotList;
    GKHotspot* capturedHotspot = nullptr;
    GKHotspot* currentHotspot = nullptr;
    bool currentHotspotRemoved = false;
    bool hotspotAddedFlag = false;
    uint32_t hotspotDrawThreshold = 0;

    uint32_t focusedHotspotId = 0;
    std::vector<GKKeyHandler> keyHandlers;

    uint32_t nextInterfaceId = 0;
    uint32_t interfaceFileVersion = 0;
    int32_t defaultButtonSounds[4] = {};

    // Only one push button can be pressed at a time, so its press lives here.
    int32_t pushPressState = 0;  // -1 a plain button held, 1 a press to report, 0 none
    uint32_t pushRepeat = 0;     // 3 when an auto-repeat is due this frame
    GKCountDownTimer pushRepeatTimer{500};

    // Only the scroll bar holding the capture uses these: its arrows' repeat, and the part last
    // released under the pointer (compared, never followed), whose hover sound is not replayed.
    GKCountDownTimer scrollRepeatTimer{500};
    const void* scrollReleasedPart = nullptr;

    // Only the edit field holding the capture blinks and drag-scrolls, so they share these.
    GKCountDownTimer editBlinkTimer{500};
    GKTimer editDragTimer{60000};
    uint32_t editIBeamCursor = 0;  // the system I-beam, loaded once
    uint32_t winEditBrush = 0;     // the native edit controls' background brush, 0 for none
};

extern GKUiState GKUi;

// Forgets every listed hotspot (they belong to their creators), the capture, the focus, the
// key handlers and the interface ids.
void GKResetUiState();

// The names the rest of the program uses for the owner's fields.
inline GKHotspotListRecord& GKHotspotList = GKUi.hotspotList;
inline GKHotspot*& GKCapturedHotspot = GKUi.capturedHotspot;
inline GKHotspot*& GKCurrentHotspot = GKUi.currentHotspot;
inline bool& GKCurrentHotspotRemoved = GKUi.currentHotspotRemoved;
inline bool& GKHotspotAddedFlag = GKUi.hotspotAddedFlag;
inline uint32_t& GKHotspotDrawThreshold = GKUi.hotspotDrawThreshold;
inline uint32_t& GKFocusedHotspotId = GKUi.focusedHotspotId;
inline std::vector<GKKeyHandler>& GKKeyHandlers = GKUi.keyHandlers;
inline uint32_t& GKNextInterfaceId = GKUi.nextInterfaceId;
inline uint32_t& GKInterfaceFileVersion = GKUi.interfaceFileVersion;
inline int32_t (&GKDefaultButtonSounds)[4] = GKUi.defaultButtonSounds;
