/*
 * Implements a push button whose state (0, 1 or 2) and style choose a frame from its animation,
 * and whose HandleMessage turns mouse input into state changes, notifications and capture. Each
 * message is sampled into a Message. TimeRepeat then sets the auto-repeat counter, and a click
 * inside takes GKCapturedHotspot. After that, either Press followed by Release runs (while holding
 * the capture) or Hover does, and KeepHearing decides whether messages keep coming. The repeat
 * counter, its timer and the press state live in GKUi and are shared by every push button, so
 * Hover clears the press state only when no button holds the capture. UpdateFrame maps state and
 * phase to currentFrame, and SetState and SetStyle keep the flags it relies on in step.
 */
#include "ui/GKIPushButton.h"

#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKInputState.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKButtonFactory.h"
#include "ui/GKRecordReader.h"

namespace {

// Written as the first word of the tail Save appends; the constructor reads it and discards it.
constexpr uint32_t kTailVersion = 1000;
// A click is a fresh press or double-click this frame, as opposed to GKButtonHeld, which stays set
// while the button remains down.
constexpr uint32_t kClicked = GKButtonPressed | GKButtonDoubleClicked;

// Styles of the older push-button types, which carry no tail.
struct OldType {
    uint32_t type;
    uint32_t style;
};
// A record type found here takes its style from this table and becomes GKBT_PUSH; any other type
// reads its style from the record's tail.
constexpr OldType kOldTypes[] = {{1, 0}, {2, 24}, {3, 1}, {5, 32}, {6, 8}, {7, 9}};

// Returns null for a null hotspot or one that is not a push button, which is what ends the radio
// walk in SetState.
GKIPushButton* AsPush(GKHotspot* h) { return h ? dynamic_cast<GKIPushButton*>(h) : nullptr; }

// The frame numbers of the layout; signed, so that the steps below never wrap.
struct Layout {
    int64_t f, n, s, m;
};

}  // namespace

// The style comes from kOldTypes for a listed type, from the record's two-word tail (version, then
// style) otherwise, and stays at the default with no record. SetStyle runs last so that GKHS_TRACK
// matches whichever style was chosen.
GKIPushButton::GKIPushButton(GKInterface* owner_, uint32_t type_, GKRecordReader* record)
    : GKIButton(owner_, type_, record) {
    bool old = false;
    for (const OldType& o : kOldTypes)
        if (o.type == type_) {
            style = o.style;
            type = GKBT_PUSH;
            old = true;
        }
    if (!old && record) {
        record->U32();  // the tail's version, not consulted
        style = record->U32();
    }
    SetStyle(style);
}

uint32_t GKIPushButton::SetStyle(uint32_t newStyle) {
    uint32_t old = style;
    style = newStyle;
    // Either a highlight or an animation turns GKHS_TRACK on; with neither bit set, tracking is
    // turned off. The previous style is returned.
    if (style & (GKPS_HIGHLIGHT | GKPS_ANIMATED))
        AddFlags(GKHS_TRACK);
    else
        RemoveFlags(uint32_t(GKHS_TRACK));
    return old;
}

// SetStyle is called only when GKModifyBits returns true, so its flag update is skipped otherwise;
// the style from before the call is returned in both cases.
uint32_t GKIPushButton::ModifyStyle(uint32_t bits, int32_t how) {
    uint32_t old = style, changed = 0;
    if (GKModifyBits(old, bits, how, &changed)) SetStyle(changed);
    return old;
}

// Stores the new state in startAtLast and returns the old one. Setting a radio button to a
// non-zero state clears its neighbours first. A real change then starts the pressed phase, if the
// button was at rest, and marks it pending with kPushMarker so the transition is heard and drawn.
int32_t GKIPushButton::SetState(int32_t state) {
    int32_t old = startAtLast;
    startAtLast = state;
    if (state && (style & GKPS_RADIO)) {
        auto clear = [this](GKHotspot* h, bool forwards) {
            // Walks outward from one neighbour and stops at the first hotspot that is not a radio
            // push button of the same priority; each SetState(0) on a neighbour does not walk
            // again, because its state is zero.
            for (GKIPushButton* p = AsPush(h); p && p->Priority() == Priority() && (p->style & GKPS_RADIO);
                 p = AsPush(forwards ? p->next : p->prev))
                p->SetState(0);
        };
        clear(prev, false);
        clear(next, true);
    }
    if (state != old) {
        // Only a button at rest enters the pressed phase; one already highlighted or pressed keeps
        // its phase, but a redraw is still requested.
        if (phase == kPhaseNormal) {
            phase = kPhasePressed;
            AddFlags(kPushMarker | GKHS_PENDING);
        }
        redrawCount = 1;
    }
    return old;
}

// Returns the frame shown before the call. base is the first frame of the current state, a0 and a1
// bound the transition frames between state 0's block and the later states' blocks, and hl adds 1
// to show a state's highlight frame.
uint32_t GKIPushButton::UpdateFrame(bool inside) {
    uint32_t old = currentFrame;
    // Example: firstFrame 0, frameCount 10, highlight only gives s = 2 and m = 1. State 0 is then
    // frames 0-1, state 1 is frames 8-9 (0 + 10 - 2), and a0 = 2, a1 = 8 bound the in-between
    // frames 2-7.
    Layout L{firstFrame, frameCount, style & GKPS_HIGHLIGHT ? 2 : 1, style & GKPS_THREESTATE ? 2 : 1};
    if (L.n == 0) {
        currentFrame = firstFrame;
        return firstFrame;
    }
    bool highlight = style & GKPS_HIGHLIGHT;
    // hl is 1 while highlighted, and while pressed only when the mouse is inside a highlighting
    // button; otherwise it is 0.
    int64_t hl = phase == kPhaseHighlight ? 1 : phase == kPhasePressed ? (inside && highlight ? 1 : 0) : 0;
    int32_t state = GetState();
    int64_t base = state == 0 ? L.f : state == 1 ? L.f + L.n - L.s : L.f + L.n - 2 * L.s;
    int64_t a0 = L.f + L.s;
    int64_t a1 = L.f + L.n - L.m * L.s;
    bool plain = IsPlain();
    bool plainOrRadio = plain || (style & GKPS_RADIO);
    // For plain and radio highlighting buttons, a1 and base move up by one and state 1 drops its
    // highlight offset; in the example above, state 1 moves from frame 8 to frame 9.
    if (plainOrRadio && highlight) {
        // State 1 has one frame only, the last one.
        a1 += 1;
        if (state == 1) {
            base += 1;
            hl = 0;
        }
    }
    int64_t cur = old;
    int64_t frame;
    // e is the end of the layout, a1 + m*s. A pressed button, a resting button in state 0, or a
    // highlighted button in state 1 shows its state's frame. State 2 steps back one frame per
    // call, and the remaining cases step forward, each wrapping inside [a0, e) so that the
    // transition loops.
    if (style & GKPS_ANIMATED) {
        int64_t e = a1 + L.m * L.s;
        if (plain && highlight) {
            a0 -= 1;
            e -= L.s;
        }
        if (phase == kPhasePressed) {
            if (style & (GKPS_TOGGLE | GKPS_THREESTATE))
                frame = L.f + hl;
            else
                frame = highlight ? base + hl : L.f + hl;
        } else if (phase != kPhaseHighlight && state == 0) {
            frame = base + hl;
        } else if (highlight && state == 1) {
            frame = base + hl;
        } else if (state == 2) {
            // Example: with a0 = 2 and e = 10, state 2 shows 9, 8, and so on down to 2, then wraps
            // back to 9.
            frame = cur - 1;
            if (frame < a0 || frame >= e) frame = e - 1;
        } else {
            frame = cur + 1;
            if (frame < a0 || frame > e - 1) frame = a0;
        }
    } else if (phase == kPhasePressed) {
        // The pressed look walks to the state's frame one frame per call.
        frame = cur;
        bool radioHighlight = highlight && (style & GKPS_RADIO);
        // Walking down from above base passes a0 and then lands on base + hl; walking up stops at
        // a1 and lands the same way. Once no step applies, the frame stays put, and Release and
        // Hover read that unchanged frame as the end of the pressed look.
        if (cur > base && cur >= a0) {
            frame = cur == a0 ? base + hl : cur - 1;
            // A highlighting radio button skips frame f + 1, state 0's highlight frame, on the way
            // down; on the way up it skips that frame only when there are more than two frames.
            if (frame == L.f + 1 && radioHighlight) frame -= 1;
        } else if (cur < base && cur <= a1) {
            frame = cur == a1 ? base + hl : cur + 1;
            if (frame == L.f + 1 && radioHighlight && L.n > 2) frame += 1;
        }
    } else {
        frame = base + hl;
    }
    // A negative result clamps to frame 0, and a redraw is requested only when the frame changes.
    currentFrame = frame < 0 ? 0 : uint32_t(frame);
    if (currentFrame != old) redrawCount = 1;
    return old;
}

// What one message works with: the mouse, and the button's look and capture before it.
struct GKIPushButton::Message {
    uint32_t left = 0;  // the left button's bits this frame
    bool inside = false;
    bool plain = false;
    // The phase was pressed when the message arrived.
    bool wasPressedLook = false;
    bool marker = false;  // a temporary look was showing
    bool highlight = false;
    // Starts as the incoming message and gathers GKHR_ bits as the phases run.
    uint32_t result = 0;
    // The look a button settles into after a press or a transition: highlighted when the mouse is
    // over a highlighting button, otherwise normal.
    uint32_t RestPhase() const { return inside && highlight ? kPhaseHighlight : kPhaseNormal; }
};

bool GKIPushButton::MouseInside(uint32_t message) const {
    // A press and release inside one frame still counts as a press on the button.
    const GKRect& b = Bounds();
    // The click test uses a half-open box against Bounds, widened to 64 bits so that x + w cannot
    // overflow, and only counts clicks in this button's buffer.
    return (message & GKHM_INSIDE) || ((GKInputState.left & kClicked) && GKLastClick.buffer == buffer &&
                                       b.x <= GKLastClick.x && int64_t(GKLastClick.x) < int64_t(b.x) + b.w &&
                                       b.y <= GKLastClick.y && int64_t(GKLastClick.y) < int64_t(b.y) + b.h);
}

// Only a repeating button takes part, and only while it holds the capture or no hotspot does.
// While the left button is held inside, the counter is zeroed each frame and set to 3 once the
// capturing button's timer runs out. The period then drops to 1000 / kRepeatRate ms, which is 100
// ms at 10 per second. At any other time the timer rewinds to kRepeatDelayMs, so the next hold
// waits for the first delay again.
void GKIPushButton::TimeRepeat(const Message& m) {
    if (!(style & GKPS_REPEAT) || (GKCapturedHotspot && GKCapturedHotspot != this)) return;
    uint32_t& repeat = GKUi.pushRepeat;
    GKCountDownTimer& timer = GKUi.pushRepeatTimer;
    if (m.inside && kRepeatRate && (m.left & GKButtonHeld)) {
        repeat = 0;
        if (GKCapturedHotspot == this && timer.Remaining(-1) == 0) {
            repeat = 3;
            timer.period = 1000 / kRepeatRate;
        }
    } else {
        timer.period = kRepeatDelayMs;
        timer.SetElapsed(0);
        repeat = 0;
    }
}

// pushPressState is 0 with no press pending, 1 when a notice is waiting for release, and -1 while
// a plain button is held. A click or repeat acts when it is a repeat, when nothing is pending, or
// when GKPS_EVERYPRESS is set. Returns whether the pressed look should show.
bool GKIPushButton::Press(Message& m) {
    int32_t& pressState = GKUi.pushPressState;
    uint32_t repeat = GKUi.pushRepeat;
    bool pressedLook = m.wasPressedLook;
    if (((repeat | m.left) & kClicked) && (repeat || pressState == 0 || (style & GKPS_EVERYPRESS))) {
        if (m.plain && m.inside && (repeat || pressState > 0)) {
            m.result |= GKHR_NOTIFY;
            PlayEvent(2);
        } else if (!((style & GKPS_RADIO) && GetState())) {
            // Example: a three-state button in state 2 goes to (2 + 1) % 3 = 0. A radio button
            // that is already set is left as it is.
            SetState((GetState() + 1) % (style & GKPS_THREESTATE ? 3 : 2));
        }
        // Three-state buttons skip the pressed look.
        pressedLook = !(style & GKPS_THREESTATE);
        pressState = m.plain ? -1 : 1;
    }
    // A held plain button follows the mouse: state 1 inside and state 0 when dragged out, with the
    // pressed look shown on each change.
    if (m.plain && m.left && m.inside != (GetState() == 1)) {
        SetState(m.inside ? 1 : 0);
        pressedLook = true;
    }
    // On release, a plain press becomes pending (1) only if the mouse is still inside, so letting
    // go outside cancels it.
    if (!m.left && pressState == -1) pressState = m.inside ? 1 : 0;
    return pressedLook;
}

// Always marks the message consumed. While the pressed walk is still moving frames it returns
// early, so the notice waits until the walk has ended. A pending press then notifies, unless a
// plain button is still in state 1, and the button settles into its resting look.
void GKIPushButton::Release(Message& m, bool pressedLook) {
    int32_t& pressState = GKUi.pushPressState;
    phase = pressedLook ? kPhasePressed : m.RestPhase();
    uint32_t before = UpdateFrame(m.inside);
    m.result |= GKHR_CONSUMED;
    if (pressedLook && currentFrame != before) return;
    if (pressedLook && pressState > 0 && (!m.plain || GetState() == 0)) {
        pressState = 0;
        m.result |= GKHR_NOTIFY;
        phase = m.RestPhase();
        UpdateFrame(m.inside);
    }
    if (!m.left) {
        if (m.plain && GetState()) {
            // The up frame shows one more frame before the capture ends.
            SetState(0);
            phase = kPhasePressed;
            if (frameCount > 1 && currentFrame == firstFrame + frameCount - 1) --currentFrame;
        } else {
            GKCapturedHotspot = nullptr;
        }
    }
}

// Runs when the button does not hold the capture, or has just lost it. A pressed look keeps
// walking until its frame stops changing and then settles. Moving into the highlight with a frame
// change plays event 1; for animated buttons this happens only if the frame started at firstFrame.
void GKIPushButton::Hover(const Message& m, uint32_t oldFrame) {
    if (m.plain) SetState(0);
    phase = m.wasPressedLook ? kPhasePressed : m.RestPhase();
    uint32_t before = UpdateFrame(m.inside);
    if (m.wasPressedLook && currentFrame == before) {
        phase = m.RestPhase();
        UpdateFrame(m.inside);
    } else if (phase == kPhaseHighlight && currentFrame != before &&
               (!(style & GKPS_ANIMATED) || oldFrame == firstFrame)) {
        PlayEvent(1);
    }
    // The press state belongs to the button holding the capture: a highlighted neighbour
    // hearing its pending message must not drop that button's click.
    if (!m.marker && !GKCapturedHotspot) GKUi.pushPressState = 0;
}

void GKIPushButton::KeepHearing(const Message& m, const GKHotspot* oldCapture) {
    bool nowHolding = GKCapturedHotspot == this;
    // A highlighted button hears message 0 once the mouse moves onto something else.
    if (oldCapture != this && !nowHolding && m.highlight && m.inside) AddFlags(GKHS_PENDING);
    if (!nowHolding && (phase == kPhasePressed || (phase == kPhaseNormal && (style & GKPS_ANIMATED)))) {
        // A temporary look keeps the button hearing the mouse until it ends.
        AddFlags(kPushMarker | GKHS_PENDING | GKHS_TRACK);
    } else if (Flags() & kPushMarker) {
        RemoveFlags(kPushMarker | GKHS_PENDING);
        SetStyle(style);
    }
}

// In phases: the repeat timing, the capture a press takes, then while holding the press and the
// release, else the hover; then the state's sound and how long the button keeps hearing the mouse.
uint32_t GKIPushButton::HandleMessage(uint32_t message) {
    // Gaining focus does nothing for a push button.
    if (message == GKHM_GAINED) return 0;
    // A disabled button gives up any capture it holds and reports nothing.
    if (Flags() & GKHS_DISABLED) {
        if (GKCapturedHotspot == this) GKCapturedHotspot = nullptr;
        return 0;
    }
    // Everything is sampled before any phase runs, so later steps compare against the look, state,
    // frame and capture as they were when the message began.
    Message m;
    m.left = GKInputState.left;
    m.inside = MouseInside(message);
    m.plain = IsPlain();
    m.wasPressedLook = phase == kPhasePressed;
    m.marker = Flags() & kPushMarker;
    m.highlight = style & GKPS_HIGHLIGHT;
    m.result = message;
    uint32_t oldFrame = currentFrame;
    int32_t oldState = GetState();
    GKHotspot* oldCapture = GKCapturedHotspot;

    TimeRepeat(m);
    // A click or repeat inside takes a free capture before the branch below, so the same message
    // is then handled as a press.
    if (!GKCapturedHotspot && m.inside && ((GKUi.pushRepeat | m.left) & kClicked)) GKCapturedHotspot = this;

    // Losing the capture in the middle of a press still delivers a pending notice before Hover
    // restores the resting look.
    if (message == GKHM_LOST) {
        if (GKCapturedHotspot == this) {
            if (GKUi.pushPressState > 0) m.result |= GKHR_NOTIFY;
            GKUi.pushPressState = 0;
            GKCapturedHotspot = nullptr;
        }
        Hover(m, oldFrame);
    } else if (GKCapturedHotspot == this) {
        Release(m, Press(m));
    } else {
        Hover(m, oldFrame);
    }

    int32_t state = GetState();
    if (state != oldState) PlayEvent(state == 0 ? 3 : state == 1 ? 2 : 0);
    KeepHearing(m, oldCapture);
    if (currentFrame != oldFrame) redrawCount = 1;
    return m.result;
}

// After the base record, appends an 8-byte tail of kTailVersion then style, each as four
// low-byte-first bytes, in the order the constructor reads them for types not in kOldTypes.
// Success means GKLastError is not GKErrWrite.
bool GKIPushButton::Save(GKFile* file) {
    if (!GKIButton::Save(file)) return false;
    uint8_t tail[8];
    for (int i = 0; i < 4; ++i) {
        tail[i] = uint8_t(kTailVersion >> (8 * i));
        tail[4 + i] = uint8_t(style >> (8 * i));
    }
    file->Write(tail, sizeof tail);
    return GKLastError != GKErrWrite;
}

namespace {

// An id of 0 yields null without a lookup, and so does any hotspot that is not a push button.
GKIPushButton* FindPush(uint32_t id) { return id ? AsPush(GKHotspotFind(id, 0)) : nullptr; }

}  // namespace

// Each function below returns -1 when no push button has this id; the setters otherwise return the
// value from before the call.
int32_t GKGetButtonState(uint32_t id) {
    GKIPushButton* p = FindPush(id);
    return p ? p->GetState() : -1;
}

int32_t GKSetButtonState(uint32_t id, int32_t state) {
    GKIPushButton* p = FindPush(id);
    return p ? p->SetState(state) : -1;
}

int32_t GKGetButtonStyle(uint32_t id) {
    GKIPushButton* p = FindPush(id);
    return p ? int32_t(p->GetStyle()) : -1;
}

int32_t GKSetButtonStyle(uint32_t id, uint32_t style) {
    GKIPushButton* p = FindPush(id);
    return p ? int32_t(p->SetStyle(style)) : -1;
}

int32_t GKModifyButtonStyle(uint32_t id, uint32_t bits, int32_t how) {
    GKIPushButton* p = FindPush(id);
    return p ? int32_t(p->ModifyStyle(bits, how)) : -1;
}
