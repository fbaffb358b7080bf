#include "ui/GKIPushButton.h"

#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKInputState.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKButtonFactory.h"
#include "ui/GKRecordReader.h"

namespace {

constexpr uint32_t kTailVersion = 1000;
constexpr uint32_t kClicked = GKButtonPressed | GKButtonDoubleClicked;

// Styles of the older push-button types, which carry no tail.
struct OldType {
    uint32_t type;
    uint32_t style;
};
constexpr OldType kOldTypes[] = {{1, 0}, {2, 24}, {3, 1}, {5, 32}, {6, 8}, {7, 9}};

GKIPushButton* AsPush(GKHotspot* h) { return h ? dynamic_cast<GKIPushButton*>(h) : nullptr; }

// The frame numbers of the layout; signed, so that the steps below never wrap.
struct Layout {
    int64_t f, n, s, m;
};

}  // namespace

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
    if (style & (GKPS_HIGHLIGHT | GKPS_ANIMATED))
        AddFlags(GKHS_TRACK);
    else
        RemoveFlags(uint32_t(GKHS_TRACK));
    return old;
}

uint32_t GKIPushButton::ModifyStyle(uint32_t bits, int32_t how) {
    uint32_t old = style, changed = 0;
    if (GKModifyBits(old, bits, how, &changed)) SetStyle(changed);
    return old;
}

int32_t GKIPushButton::SetState(int32_t state) {
    int32_t old = startAtLast;
    startAtLast = state;
    if (state && (style & GKPS_RADIO)) {
        auto clear = [this](GKHotspot* h, bool forwards) {
            for (GKIPushButton* p = AsPush(h); p && p->Priority() == Priority() && (p->style & GKPS_RADIO);
                 p = AsPush(forwards ? p->next : p->prev))
                p->SetState(0);
        };
        clear(prev, false);
        clear(next, true);
    }
    if (state != old) {
        if (phase == kPhaseNormal) {
            phase = kPhasePressed;
            AddFlags(kPushMarker | GKHS_PENDING);
        }
        redrawCount = 1;
    }
    return old;
}

uint32_t GKIPushButton::UpdateFrame(bool inside) {
    uint32_t old = currentFrame;
    Layout L{firstFrame, frameCount, style & GKPS_HIGHLIGHT ? 2 : 1, style & GKPS_THREESTATE ? 2 : 1};
    if (L.n == 0) {
        currentFrame = firstFrame;
        return firstFrame;
    }
    bool highlight = style & GKPS_HIGHLIGHT;
    int64_t hl = phase == kPhaseHighlight ? 1 : phase == kPhasePressed ? (inside && highlight ? 1 : 0) : 0;
    int32_t state = GetState();
    int64_t base = state == 0 ? L.f : state == 1 ? L.f + L.n - L.s : L.f + L.n - 2 * L.s;
    int64_t a0 = L.f + L.s;
    int64_t a1 = L.f + L.n - L.m * L.s;
    bool plain = IsPlain();
    bool plainOrRadio = plain || (style & GKPS_RADIO);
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
        if (cur > base && cur >= a0) {
            frame = cur == a0 ? base + hl : cur - 1;
            if (frame == L.f + 1 && radioHighlight) frame -= 1;
        } else if (cur < base && cur <= a1) {
            frame = cur == a1 ? base + hl : cur + 1;
            if (frame == L.f + 1 && radioHighlight && L.n > 2) frame += 1;
        }
    } else {
        frame = base + hl;
    }
    currentFrame = frame < 0 ? 0 : uint32_t(frame);
    if (currentFrame != old) redrawCount = 1;
    return old;
}

uint32_t GKIPushButton::HandleMessage(uint32_t message) {
    int32_t& pressState = GKUi.pushPressState;
    uint32_t& repeat = GKUi.pushRepeat;
    GKCountDownTimer& timer = GKUi.pushRepeatTimer;

    if (message == GKHM_GAINED) return 0;
    if (Flags() & GKHS_DISABLED) {
        if (GKCapturedHotspot == this) GKCapturedHotspot = nullptr;
        return 0;
    }
    uint32_t L = GKInputState.left;
    bool inside = message & GKHM_INSIDE;
    // A press and release inside one frame still counts as a press on the button.
    if ((L & kClicked) && GKLastClick.buffer == buffer && Bounds().x <= GKLastClick.x &&
        int64_t(GKLastClick.x) < int64_t(Bounds().x) + Bounds().w && Bounds().y <= GKLastClick.y &&
        int64_t(GKLastClick.y) < int64_t(Bounds().y) + Bounds().h)
        inside = true;

    bool plain = IsPlain();
    bool wasPressedLook = phase == kPhasePressed;
    bool marker = Flags() & kPushMarker;
    uint32_t oldFrame = currentFrame;
    int32_t oldState = GetState();
    GKHotspot* oldCapture = GKCapturedHotspot;
    uint32_t result = message;
    bool highlight = style & GKPS_HIGHLIGHT;
    auto restPhase = [&] { return inside && highlight ? kPhaseHighlight : kPhaseNormal; };

    if ((style & GKPS_REPEAT) && (!GKCapturedHotspot || GKCapturedHotspot == this)) {
        if (inside && kRepeatRate && (L & GKButtonHeld)) {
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
    if (!GKCapturedHotspot && inside && ((repeat | L) & kClicked)) GKCapturedHotspot = this;

    bool holding = GKCapturedHotspot == this;
    bool settled = false;  // steps 8.5 to 8.7 ended the message
    if (message == GKHM_LOST) {
        if (holding) {
            if (pressState > 0) result |= GKHR_NOTIFY;
            pressState = 0;
            GKCapturedHotspot = nullptr;
        }
    } else if (holding) {
        bool pressedLook = wasPressedLook;
        if ((repeat | L) & kClicked) {
            if (repeat || pressState == 0 || (style & GKPS_EVERYPRESS)) {
                if (plain && inside && (repeat || pressState > 0)) {
                    result |= GKHR_NOTIFY;
                    PlayEvent(2);
                } else if (!((style & GKPS_RADIO) && GetState())) {
                    SetState((GetState() + 1) % (style & GKPS_THREESTATE ? 3 : 2));
                }
                pressedLook = !(style & GKPS_THREESTATE);
                pressState = plain ? -1 : 1;
            }
        }
        if (plain && L && inside != (GetState() == 1)) {
            SetState(inside ? 1 : 0);
            pressedLook = true;
        }
        if (!L && pressState == -1) pressState = inside ? 1 : 0;
        phase = pressedLook ? kPhasePressed : restPhase();
        uint32_t before = UpdateFrame(inside);
        if (pressedLook && currentFrame != before) {
            result |= GKHR_CONSUMED;
            settled = true;
        } else {
            if (pressedLook && pressState > 0 && (!plain || GetState() == 0)) {
                pressState = 0;
                result |= GKHR_NOTIFY;
                phase = restPhase();
                UpdateFrame(inside);
            }
            if (!L) {
                if (plain && GetState()) {
                    // The up frame shows one more frame before the capture ends.
                    SetState(0);
                    phase = kPhasePressed;
                    if (frameCount > 1 && currentFrame == firstFrame + frameCount - 1) --currentFrame;
                } else {
                    GKCapturedHotspot = nullptr;
                }
            }
            result |= GKHR_CONSUMED;
            settled = true;
        }
    }
    if (!settled) {
        if (plain) SetState(0);
        phase = wasPressedLook ? kPhasePressed : restPhase();
        uint32_t before = UpdateFrame(inside);
        if (wasPressedLook && currentFrame == before) {
            phase = restPhase();
            UpdateFrame(inside);
        } else if (phase == kPhaseHighlight && currentFrame != before &&
                   (!(style & GKPS_ANIMATED) || oldFrame == firstFrame)) {
            PlayEvent(1);
        }
        // The press state belongs to the button holding the capture: a highlighted neighbour
        // hearing its pending message must not drop that button's click.
        if (!marker && !GKCapturedHotspot) pressState = 0;
    }

    int32_t state = GetState();
    if (state != oldState) PlayEvent(state == 0 ? 3 : state == 1 ? 2 : 0);

    bool nowHolding = GKCapturedHotspot == this;
    // A highlighted button hears message 0 once the mouse moves onto something else.
    if (oldCapture != this && !nowHolding && highlight && inside) AddFlags(GKHS_PENDING);
    if (!nowHolding && (phase == kPhasePressed || (phase == kPhaseNormal && (style & GKPS_ANIMATED)))) {
        // A temporary look keeps the button hearing the mouse until it ends.
        AddFlags(kPushMarker | GKHS_PENDING | GKHS_TRACK);
    } else if (Flags() & kPushMarker) {
        RemoveFlags(kPushMarker | GKHS_PENDING);
        SetStyle(style);
    }
    if (currentFrame != oldFrame) redrawCount = 1;
    return result;
}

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

GKIPushButton* FindPush(uint32_t id) { return id ? AsPush(GKHotspotFind(id, 0)) : nullptr; }

}  // namespace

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
