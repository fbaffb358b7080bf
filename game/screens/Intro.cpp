/*
 * IntroShow switches to the intro interface with bitmap tables loaded under the intro's flags,
 * then starts the looping music. IntroInit stops messages to every hotspot of that interface
 * except the stage, which tracks input and runs IntroAnimate as its message callback. Each
 * IntroAnimate call steps every part whose bit is set in the machine's state word, and a part
 * whose sequence ends flips a group of bits to hand over to the next parts. IntroProcessLogic
 * reacts only to the stage's id, stopping sounds and moving to the replay screen or the main menu.
 * The state word, its two counters and the title timer live in one file-level record that
 * ResetIntro rebuilds.
 */
#include "game/screens/Intro.h"
#include "game/screens/ShownButtons.h"

#include <memory>

#include "core/GKConfig.h"
#include "core/GKInputState.h"
#include "core/GKTimer.h"
#include "game/PlayerRecord.h"
#include "game/Screens.h"
#include "game/screens/Amuzoria.h"
#include "game/screens/MainMenu.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBitmapTable.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKIButton.h"
#include "ui/GKInterface.h"

namespace {

// Bit changes are XORs of a set whose bits are in a known state, so one mask turns some parts off
// and others on at once; ball drops then bounces, for example, is one flip.
enum IntroBit : uint32_t {
    kBallDrops = 0x1,     // 35003's first sequence
    kBallBounces = 0x2,   // 35003 loops its second
    kPistonRises = 0x4,   // 35004's first sequence
    kPistonPumps = 0x8,   // 35004 loops its second
    kPistonRests = 0x10,  // 35004's last sequence, held
    kTitleRises = 0x20,   // 35002, held at its end
    kLampThree = 0x40,    // the lamps' turn: 35008, 35006, 35007
    kGearTurns = 0x80,    // 35001 loops
    kBallRolls = 0x100,   // 35003's last sequence
    kLampOne = 0x200,     // 35006
    kLampTwo = 0x400,     // 35007
    kGreatGear = 0x800,   // 35005 loops until the intro ends
};

constexpr uint32_t kStage = 35000;
constexpr uint32_t kIntroMusic = 1000;
constexpr uint32_t kTitleStepMs = 200;
constexpr int32_t kPumps = 4;         // counter A: the piston's pumps after its first
constexpr int32_t kGearTurns31 = 30;  // counter B: the great gear's loop ends before the last
constexpr uint32_t kIntroLoadFlags = 0x181;

struct IntroStatics {
    IntroStateRecord machine;
    std::unique_ptr<GKCountDownTimer> titleTimer;  // built on first use, kept for the run
};
IntroStatics statics;

GKIButton* Button(uint32_t id) { return GKFindButton(id); }

// Advances a button one frame and asks for its redraw; true when its sequence has ended (the
// new frame starts another sequence or lies past the last).
bool Step(GKIButton* b) {
    GKAnim* anim = b->OwnerAnim();
    ++b->currentFrame;
    b->redrawCount = 1;
    // A button with no animation reports an ended sequence on every step.
    return !anim || anim->GetSequenceAtFrame(int32_t(b->currentFrame)) != 0;
}
// Back to the sequence's first frame, so the sequence repeats.
void Loop(GKIButton* b) { b->currentFrame = b->firstFrame; }
// The new frame, which begins the next sequence, becomes the sequence's first.
void MoveOn(GKIButton* b) { GKSetButtonFirstFrame(b->id, b->currentFrame); }
// Back to the sequence's last frame, which becomes its first, so that it stays.
void Hold(GKIButton* b) { GKSetButtonFirstFrame(b->id, b->currentFrame - 1); }
// Undoes the step so the button stays on its sequence's last frame without moving its first frame.
void StepBack(GKIButton* b) { --b->currentFrame; }

// The frame after the next sequence start at or after the button's frame.
void JumpIntoNextSequence(GKIButton* b) {
    GKAnim* anim = b->OwnerAnim();
    if (!anim) return;
    int32_t next = -1;
    // Example: sequence starts 0, 12 and 20 with the button at frame 14 give 20, so the frame
    // becomes 21; with no later start the frame is left alone.
    for (int32_t i = 0, start = 0; anim->GetSequence(i, nullptr, &start); ++i)
        if (start >= int32_t(b->currentFrame) && (next < 0 || start < next)) next = start;
    if (next >= 0) b->currentFrame = uint32_t(next) + 1;
}

void Show(uint32_t id) { ShowScreenButton(id); }
void RepaintAndHide(uint32_t id) {
    // The background is repainted before hiding, so the button's last picture does not stay on
    // screen.
    GKRepaintButtonBackground(id);
    GKHotspotSetFlags(GKHS_HIDDEN | GKHS_DISABLED, id, 0);
}

void EndIntro(IntroStateRecord& m, uint32_t& result) {
    // Only the result and the counters change here; the rest of the call still runs.
    result |= GKHR_NOTIFY;
    m.jump = false;
    m.counterA = m.counterB = 0;
}

// The lamps blink in turn, one a call: 35007, 35008, 35006, 35007, ...
void TurnLamps(IntroStateRecord& m) {
    struct Turn {
        uint32_t bit, id, flip;
    };
    for (Turn t : {Turn{kLampTwo, 35007, kLampTwo | kLampThree}, Turn{kLampOne, 35006, kLampOne | kLampTwo},
                   Turn{kLampThree, 35008, kLampOne | kLampThree}}) {
        // Only one lamp bit is set at a time, so one lamp steps per call; from kLampThree the
        // flips give 35008, then kLampOne 35006, then kLampTwo 35007, then kLampThree again.
        if (!(m.bits & t.bit)) continue;
        if (GKIButton* b = Button(t.id))
            if (Step(b)) Loop(b);
        m.bits ^= t.flip;
        return;
    }
}

}  // namespace

IntroStateRecord& IntroState() { return statics.machine; }
void ResetIntro() { statics = IntroStatics{}; }

void IntroShow() {
    MountScreenVolume("Intro.gkv");
    const uint32_t flags = GKBitmapTable::GetDefaultFlags();
    GKBitmapTable::SetDefaultFlags(kIntroLoadFlags);
    SwitchInterface("Intro.gki", IntroProcessLogic, IntroInit, nullptr);
    // The previous default flags come back after the switch, so only tables loaded during the
    // switch take the intro's flags.
    GKBitmapTable::SetDefaultFlags(flags);
    const int32_t music = Player.GetMusicVolume();
    // Example: music volume 100 gives 65 and 50 gives 130; a zero volume takes 65 instead of
    // dividing by zero.
    GKSoundPlay(kIntroMusic, 0, GKSoundLoop, 0, music ? 6500 / music : 65, 0);
}

void IntroInit(ProgInterface* interface, const char*) {
    // The interface's id is the filter that picks out its hotspots.
    const uint32_t priority = static_cast<GKInterface*>(interface)->id;
    for (GKHotspot* h = GKHotspotFilter(GKHotspotList.head, priority, 0); h; h = h->filterNext)
        h->AddFlags(GKHS_NOMESSAGE);
    if (GKHotspot* stage = GKHotspotFind(kStage, 0)) {
        stage->RemoveFlags(GKHS_NOMESSAGE);
        stage->AddFlags(GKHS_TRACK | GKHS_GROUPWATCH);
        stage->messageCallback = IntroAnimate;
    }
    if (GKHotspot* lamp = GKHotspotFind(35008, 0)) lamp->redrawCount = 0;
    // The machine starts with the ball dropping and the piston rising.
    statics.machine.bits = kBallDrops | kPistonRises;
}

uint32_t IntroProcessLogic(uint32_t id, uint32_t flags) {
    if (id != kStage) return flags;
    GKSoundStop(999);
    GKSoundStop(3000);
    if (GKGetProfileInt(nullptr, "ReplayIntro", 0, nullptr))
        AmuzoriaRun();
    else
        MainMenuRun();
    return flags;
}

uint32_t IntroAnimate(GKHotspot*, uint32_t message) {
    IntroStateRecord& m = statics.machine;
    uint32_t result = message;
    // Any mouse button or key ends the intro after this call.
    if (GKInputState.left || GKInputState.right || GKInputState.virtualKey) EndIntro(m, result);

    TurnLamps(m);
    if (m.bits & kGreatGear)
        if (GKIButton* b = Button(35005))
            if (Step(b)) {
                Loop(b);
                // counterB is 30 when the gear starts, so the intro ends at the 31st end of its
                // loop, when the count read is 0.
                if (m.counterB-- == 0) EndIntro(m, result);
            }
    if (m.bits & kTitleRises)
        if (GKIButton* b = Button(35002)) {
            if (!statics.titleTimer) statics.titleTimer = std::make_unique<GKCountDownTimer>(kTitleStepMs);
            // The first step comes at once; later steps wait until the timer reports no time left.
            const bool due = b->currentFrame <= b->firstFrame || statics.titleTimer->Remaining(-1) == 0;
            if (due && Step(b)) {
                Hold(b);
                // At the title's end the ball rolls, while the small gear, the title's rising and
                // the bouncing stop.
                m.bits ^= kBallRolls | kGearTurns | kTitleRises | kBallBounces;
                m.jump = true;
                // A nonzero counterB also sends the pumping piston to rest when its current pump
                // ends.
                m.counterB = kGearTurns31;
            }
        }
    if (m.bits & kBallBounces)
        if (GKIButton* b = Button(35003))
            if (Step(b)) Loop(b);
    if (m.bits & kGearTurns)
        if (GKIButton* b = Button(35001)) {
            const bool ended = Step(b);
            GKHotspotSetRedraw(1, 35002, 0);
            if (ended) Loop(b);
        }
    if (m.bits & kBallRolls)
        if (GKIButton* b = Button(35003)) {
            bool ended = Step(b);
            // The jump happens once; the end test is made again for the frame the jump landed on.
            if (m.jump) {
                m.jump = false;
                JumpIntoNextSequence(b);
                ended = !b->OwnerAnim() || b->OwnerAnim()->GetSequenceAtFrame(int32_t(b->currentFrame)) != 0;
            }
            if (ended) {
                // The ball stays on its last frame, the piston and ball are hidden, the lamps and
                // great gear appear, and the stage switches to frame 1.
                StepBack(b);
                RepaintAndHide(35004);
                RepaintAndHide(35003);
                for (uint32_t id : {35008u, 35006u, 35005u, 35007u}) Show(id);
                m.bits ^= kGreatGear | kBallRolls | kLampThree | kPistonRests;
                GKSetButtonFrameIndex(kStage, 1);
                GKHotspotSetRedraw(1, kStage, 0);
            }
        }
    if (m.bits & kPistonPumps)
        if (GKIButton* b = Button(35004))
            if (Step(b)) {
                // counterA starts at 4 and counts down at each pump's end, so the title starts
                // rising at the fifth pump end, when it reads 0.
                if (m.counterB != 0) {
                    m.bits ^= kPistonPumps | kPistonRests;
                } else {
                    Loop(b);
                    if (m.counterA-- == 0) m.bits |= kTitleRises;
                }
            }
    if (m.bits & kPistonRests)
        if (GKIButton* b = Button(35004))
            if (Step(b)) StepBack(b);
    if (m.bits & kPistonRises)
        if (GKIButton* b = Button(35004))
            if (Step(b)) {
                // The rise's end becomes the first frame of the pump loop that follows.
                MoveOn(b);
                m.bits ^= kPistonRises | kPistonPumps | kGearTurns;
                m.counterA = kPumps;
            }
    if (m.bits & kBallDrops)
        if (GKIButton* b = Button(35003)) {
            const bool ended = Step(b);
            // The piston is redrawn on each step of the ball's drop.
            GKHotspotSetRedraw(1, 35004, 0);
            if (ended) {
                MoveOn(b);
                m.bits ^= kBallDrops | kBallBounces;
            }
        }
    return result;
}
