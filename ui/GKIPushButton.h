#pragma once
#include <cstdint>

#include "ui/GKIButton.h"

// Push-button style bits.
enum GKPushStyle : uint32_t {
    GKPS_TOGGLE = 0x1,       // a press cycles the state
    GKPS_RADIO = 0x2,        // a press sets state 1 from 0 only; a set state clears radio neighbours
    GKPS_THREESTATE = 0x4,   // the state cycles 0, 1, 2
    GKPS_HIGHLIGHT = 0x8,    // every state has a highlighted frame shown under the mouse
    GKPS_ANIMATED = 0x10,    // the frames between the state frames play as a transition
    GKPS_REPEAT = 0x20,      // auto-repeat while held
    GKPS_EVERYPRESS = 0x40,  // every press acts, even while the previous one is pending
};

inline constexpr uint32_t kPushDefaultStyle = 72;
// A temporary look (pressed, or a transition) is showing; the button keeps hearing the mouse.
inline constexpr uint32_t kPushMarker = 0x80000000u;
// Mouse phases.
inline constexpr uint32_t kPhaseNormal = 0;
inline constexpr uint32_t kPhaseHighlight = 8;
inline constexpr uint32_t kPhasePressed = 16;
// Auto-repeat: the first repeat after this delay, then `rate` a second.
inline constexpr uint32_t kRepeatDelayMs = 500;
inline constexpr uint32_t kRepeatRate = 10;

// The button that is pressed, toggled or selected. Its state (0, 1 or 2) lives in startAtLast,
// so a record that starts at its last frame starts in that state.
class GKIPushButton : public GKIButton {
public:
    GKIPushButton(GKInterface* owner, uint32_t type, GKRecordReader* record);

    uint32_t HandleMessage(uint32_t message) override;
    [[nodiscard]] bool Save(GKFile* file) override;

    virtual int32_t GetState() { return startAtLast; }
    virtual int32_t SetState(int32_t state);
    virtual uint32_t GetStyle() { return style; }
    // Stores the style; GKHS_TRACK follows the highlight and animated bits.
    virtual uint32_t SetStyle(uint32_t newStyle);
    // how 1 sets the bits, 0 clears them, -1 flips them; anything else does nothing.
    virtual uint32_t ModifyStyle(uint32_t bits, int32_t how);
    // Picks the frame for the state and the phase; returns the old frame.
    virtual uint32_t UpdateFrame(bool inside);

    uint32_t style = kPushDefaultStyle;
    uint32_t phase = kPhaseNormal;

private:
    struct Message;

    bool IsPlain() const { return !(style & (GKPS_TOGGLE | GKPS_RADIO | GKPS_THREESTATE)); }
    // The phases of HandleMessage.
    bool MouseInside(uint32_t message) const;    // inside, or a click this frame landed inside
    void TimeRepeat(const Message& m);           // the auto-repeat's delay and rate
    bool Press(Message& m);                      // a press while holding; true for the pressed look
    void Release(Message& m, bool pressedLook);  // the look, a notice and the capture's end
    void Hover(const Message& m, uint32_t oldFrame);
    void KeepHearing(const Message& m, const GKHotspot* oldCapture);
};

// -1 when hotspot id is not a push button.
int32_t GKGetButtonState(uint32_t id);
int32_t GKSetButtonState(uint32_t id, int32_t state);
int32_t GKGetButtonStyle(uint32_t id);
int32_t GKSetButtonStyle(uint32_t id, uint32_t style);
int32_t GKModifyButtonStyle(uint32_t id, uint32_t bits, int32_t how);
