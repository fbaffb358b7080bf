/*
 * Seating hosts power the guests in their seats, and three powered types here blow, suck and
 * launch other parts. PowerGuests copies a host's power into each occupied seat's activation. The
 * always-on host gives 1, the lever gives 1 while its frame differs from its start frame, and the
 * watcher gives 1 when, at its last check, a nearby active part passed WatcherSees. Guest ticks
 * then animate by their own activation. Each powered tick, the blower and the suction head search
 * nearby parts and change their speeds or swallow them. The timed launcher, once a mover arms it,
 * counts a delay and then throws parts upwards in three steps.
 */
#include "simulation/parts/HostParts.h"

#include <algorithm>
#include <cstdlib>

#include "simulation/draw/Attachments.h"
#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/Explosives.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundDevice.h"

namespace {

constexpr uint32_t kLeverSound = 3021;
constexpr int32_t kWatchReach = 26;
constexpr int32_t kOneShotSequence = 2;
constexpr int32_t kLauncherRanges[3] = {1, 6, 7};  // the sequences each delay range starts at
constexpr int32_t kBlowReach = 256;
constexpr Fix9 kBlowForce = 0x1000;
constexpr int32_t kMotorReach = 200;
// The blower's draught reaches timed motors (fixed) and flames (either list); the suction head
// draws moving parts: it keeps a bag (4), puts out a flame (45) and tumbles a walking creature.
constexpr TypeSearch kBlowerSearch{.lists = kListFixed | kListMoving, .types = kDraughtTypes};
constexpr int32_t kSucked[] = {kBag, kBurner, kCreature};
constexpr TypeSearch kSuctionSearch{.lists = kListMoving, .types = kSucked};
// The suction never raises a part faster than vy -1024, and never draws it sideways faster than
// 512 either way.
constexpr Fix9 kRiseLimit = -1024, kDrawLimit = 512;
// A sucked creature below this frame is switched to it once it moves vertically.
constexpr int32_t kCreatureSuckedFrame = 6;

// A running guest: with full animations it plays its run, else frames 1 and 2 alternate.
void AlternateOneTwo(Part* p) { p->frame = p->frame == 2 ? 1 : 2; }

// Type 4 is not hidden but gets activation 1; every other swallowed part is hidden.
void Swallow(SimWorld& world, Part* p) {
    if (p->type == 4)
        p->activation = 1;
    else
        HidePart(world, p);
}

// The watcher's run for each seat state: the start frames of sequence-list entries 1-4, and the
// frame count after the last.
int32_t WatcherRun(SimWorld& world, int32_t seats) {
    // Seat state s runs over [WatcherRun(s), WatcherRun(s+1)); e.g. seat state 3 runs from entry 4
    // up to the frame count.
    return seats + 1 < 5 ? KeyEntry(world, kWatcherHost, seats + 1) : KeyFrameCount(world, kWatcherHost);
}

bool AtOrPast(SimWorld& world, const Part* p, int32_t sequence) {
    return p->frame >= KeyFrame(world, p->type, sequence);
}

// The burner 36 burns from sequence 9, 14 or 23 in its orientation d (from its start frame).
bool BurnerLit(SimWorld& world, const Part* p) {
    // d counts how many of the key frames of sequences 12 and 25 the start frame reaches, from 0
    // to 2; e.g. a start frame at or past sequence 12's key but before 25's picks kLit[1], so the
    // burner is lit from sequence 14.
    int32_t d = (p->startFrame >= KeyFrame(world, 36, 12) ? 1 : 0) +
                (p->startFrame >= KeyFrame(world, 36, 25) ? 1 : 0);
    static constexpr int32_t kLit[3] = {9, 14, 23};
    return AtOrPast(world, p, kLit[d]);
}

// The firework 80 in its look k (from its frame) has lit its fuse from sequence 10, 14 or 17.
bool FireworkLit(SimWorld& world, const Part* p) {
    // The look is taken from the current frame, not the start frame, by the key frames of
    // sequences 12 and 16.
    if (p->frame < KeyFrame(world, 80, 12)) return AtOrPast(world, p, 10);
    if (p->frame < KeyFrame(world, 80, 16)) return AtOrPast(world, p, 14);
    return AtOrPast(world, p, 17);
}

// The timed launcher's delay ranges: key frames A0-A2 and the last frame of each range.
struct LauncherFrames {
    int32_t start[3];
    int32_t last[3];
};
LauncherFrames LauncherKeys(SimWorld& world) {
    LauncherFrames k{};
    for (int32_t i = 0; i < 3; ++i) k.start[i] = KeyFrame(world, kTimedLauncher, kLauncherRanges[i]);
    // Each range ends one frame before the next one starts, and the last range ends at the final
    // frame.
    k.last[0] = k.start[1] - 1;
    k.last[1] = k.start[2] - 1;
    k.last[2] = KeyFrameCount(world, kTimedLauncher) - 1;
    return k;
}
// The range a frame belongs to: a range's last frame counts with the next, where it rests.
int32_t LauncherRange(const LauncherFrames& k, int32_t frame) {
    // E.g. with ranges starting at 0, 20 and 40, frame 19 counts as range 1, whose rest is 20;
    // LauncherTick neither steps that frame nor counts its delay, so the launcher stays there.
    return frame < k.last[0] ? 0 : frame < k.last[1] ? 1 : 2;
}

void Launch(SimWorld& world, Part* launcher, int32_t step) {
    static constexpr int32_t kTop[3] = {-32, -50, -74};
    // Finds and pokes parts over x 8 to 38 and y from kTop[step] to 0, a taller band at each of
    // the three steps; each moving part found is given an upward vy by its mass.
    FindPartsInRelRect(world, launcher, kListFixed | kListMoving, 8, 38, kTop[step], 0);
    PokePartsInArea(world, launcher, 0, 8, 38, kTop[step], 0);
    for (Part* q = launcher->chainNext; q; q = q->chainNext) {
        if (!InMovingList(q)) continue;
        q->vy = -SpeedByMass(kLaunchSpeeds, q->mass);
        RaiseToFrameFloor(world, q);
    }
    // value is shared with the delay count in LauncherTick.
    ++launcher->value;
}

// The suction head's pull on one part below it, n the nozzle's x.
void Suck(SimWorld& world, Part* head, Part* p, int32_t n) {
    // c is the part's centre x. A part lying more than 31 below the head's y loses its resting
    // flag, and it is swallowed if it is also centred within 16 of the nozzle and still above head
    // y + 33.
    int32_t c = p->x + (p->boxW >> 1);
    if (p->y > head->y + 31) {
        p->runFlags &= ~kRunResting;
        if (c >= n - 16 && c <= n + 16 && p->y < head->y + 33) Swallow(world, p);
    }
    // The pull scales by mass and by 80 minus the vertical distance, so it weakens lower down: the
    // factor is 80 at distance 0 and 64 at 16.
    Fix9 pull = FixMul(SpeedByMass(kPullFactors, p->mass), 80 - std::abs(p->overlapY)) >> 6;
    // Only a part not already rising at the limit is pulled up; the result is clamped first by
    // ClampVelocity, then to kRiseLimit.
    if (p->vy > kRiseLimit) {
        p->vy -= pull;
        ClampVelocity(world, p);
        p->vy = std::max(p->vy, kRiseLimit);
    }
    // The sideways draw acts only on a part that moved vertically. More than 4 from the nozzle, it
    // adds half the pull towards it, capped at kDrawLimit. Within 4, it damps vx by half the pull
    // towards 0, never crossing 0.
    if (p->y != p->prevY) {
        if (p->type == kCreature && p->frame < kCreatureSuckedFrame) {
            p->frame = kCreatureSuckedFrame;
            UpdateBounds(world, p);
        }
        Fix9 half = pull >> 1;
        if (c < n - 4) {
            if (p->vx < kDrawLimit) p->vx = std::min(p->vx + half, kDrawLimit);
        } else if (c > n + 4) {
            if (p->vx > -kDrawLimit) p->vx = std::max(p->vx - half, -kDrawLimit);
        } else {
            p->vx = p->vx > 0 ? std::max(p->vx - half, 0) : std::min(p->vx + half, 0);
        }
    }
    // Type 45 is put out whether or not it was swallowed.
    if (p->type == 45) PutOut(p);
}

}  // namespace

// Marks the host ticked and sets each occupied seat's activation, so a host with power 0 also
// switches its guests off.
void PowerGuests(Part* host, int32_t power) {
    host->shapeFlags |= kShapeTicked;
    for (Part* guest : host->seat)
        if (guest) guest->activation = power;
}

// The frame's 4 bit keeps the look, and the low bits come from SeatBits.
void AlwaysOnShape(SimWorld&, Part* part) { part->frame = (part->frame & 4) | SeatBits(part); }

void AlwaysOnTick(SimWorld&, Part* part) { PowerGuests(part, 1); }

void LeverShape(SimWorld& world, Part* part) {
    // The lever collides as a single point: its outline's directions come from four points.
    part->pointsPerFrame = 4;
    // Outline 0 serves frames 0 to 3 and outline 1 frames 4 to 7; pointsPerFrame goes back to 1
    // once the outline is built.
    UseOutlineFrame(world, part, part->frame < 4 ? 0 : 1);
    part->pointsPerFrame = 1;
    part->frame = (part->frame & 4) | SeatBits(part);
}

void LeverTick(SimWorld&, Part* part) { PowerGuests(part, part->activation); }

void LeverFlip(SimWorld& world, Part* part, int32_t) {
    part->frame = part->frame < 4 ? 4 : 0;
    LeverShape(world, part);
    part->startFrame = part->frame;  // the new position is the start: the guests stay unpowered
    InvalidateAttachments(world, part, 3);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}

int32_t LeverCollide(SimWorld& world, Part* mover) {
    Part* lever = mover->contact;
    // The 16-bit sum has its top bit set for contact angles 0x4000 through 0xBFFF; e.g. 0x8000
    // becomes 0xC000 and counts as from below, while 0 becomes 0x4000 and does not.
    bool fromBelow = static_cast<uint16_t>(mover->contactAngle + 0x4000) & 0x8000;
    // A lever in frames 0 to 3 moves to 4 to 7 when hit from above, and one in 4 to 7 moves back
    // when hit from below; any other hit leaves it.
    int32_t move = lever->frame < 4 && !fromBelow ? 4 : lever->frame >= 4 && fromBelow ? -4 : 0;
    if (move != 0) {
        lever->frame += move;
        LeverShape(world, lever);
        GKSoundPlay(kLeverSound, 0, 0, 0, -1, 0);
    }
    // Power follows the position: it is on whenever the frame differs from the start frame, which
    // LeverFlip resets.
    lever->activation = lever->frame != lever->startFrame ? 1 : 0;
    if (mover->type == kShot) mover->vx -= 1;
    return 0;
}

bool WatcherSees(SimWorld& world, const Part* p) {
    switch (p->type) {
        case 25:
            // Type 25 counts only when the sign of its overlapX matches its mirroring.
            return (p->overlapX >= 0) == IsMirrored(p);
        case 29:
        case 34:
        case 41:
        case 45:
        case 138:
            return true;
        case 36:
            return BurnerLit(world, p);
        case kRocket:
            return p->frame >= RocketIgnitionFrame(world, RocketDirection(world, p));
        case 75:
            return AtOrPast(world, p, 2);
        case 78:
            return AtOrPast(world, p, 7);
        case 79:
            return p->activation == 1;
        case 80:
            return FireworkLit(world, p);
        case kWalker:
            return p->frame > KeyFrame(world, kWalker, 5);
        default:
            return false;
    }
}

void WatcherShape(SimWorld&, Part* part) { part->frame = SeatBits(part); }

void WatcherTick(SimWorld& world, Part* part) {
    // The search runs once every 8 run frames, when the count & 7 is 4; between checks the last
    // result holds.
    if ((world.context.runFrameCount & 7) == 4) {
        part->activation = 0;
        for (Part* q = FindPartsNear(world, part, kListFixed | kListMoving, Within(kWatchReach)); q;
             q = q->chainNext)
            if (q->activation != 0 && WatcherSees(world, q)) part->activation = 1;
    }
    if (part->activation != 0) {
        int32_t s = SeatBits(part);
        // Any frame outside the current seat state's run restarts at the run's first frame,
        // including a still frame below the run and a negative frame, which the unsigned cast
        // makes huge.
        uint32_t f = static_cast<uint32_t>(++part->frame);
        if (f < static_cast<uint32_t>(WatcherRun(world, s)) ||
            f >= static_cast<uint32_t>(WatcherRun(world, s + 1)))
            part->frame = WatcherRun(world, s);
    } else {
        // When unpowered, the watcher shows the still frame for its seats.
        WatcherShape(world, part);
    }
    PowerGuests(part, part->activation);
}

void LoopGuestTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    // Past the last frame the run loops to 0 with full animations, and otherwise steps back two;
    // e.g. with two frames, 2 becomes 0.
    if (++part->frame >= KeyFrameCount(world, kLoopGuest))
        part->frame = FullPartAnimations(world) ? 0 : std::max(part->frame - 2, 0);
    UpdateBounds(world, part);
}

void LoopFromOneTick(SimWorld& world, Part* part) {
    // When unpowered it rests on frame 0; when powered it loops from frame 1 to the last, never
    // returning to 0.
    if (part->activation == 0) {
        part->frame = 0;
        return;
    }
    if (++part->frame >= KeyFrameCount(world, kLoopFromOneGuest)) part->frame = 1;
}

void OneShotTick(SimWorld& world, Part* part) {
    int32_t start = KeyFrame(world, kOneShotGuest, kOneShotSequence);
    // It starts only when powered, but once at or past sequence 2's key frame it runs on without
    // power and stays on the last frame.
    if (part->activation == 0 && part->frame < start) return;
    if (part->frame == KeyFrameCount(world, kOneShotGuest) - 1) return;
    ++part->frame;
    UpdateBounds(world, part);
}

void BlowerShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0, IsMirrored(part)); }

void BlowerTick(SimWorld& world, Part* part) {
    if (part->activation == 0) {
        part->frame = 0;
        UpdateBounds(world, part);
        return;
    }
    if (!FullPartAnimations(world)) {
        AlternateOneTwo(part);
    } else {
        // With full animations, frame 0 steps straight to 2, and a frame where a new sequence
        // begins wraps to 1.
        part->frame = part->frame == 0 ? 2 : part->frame + 1;
        if (SequenceBeginsAt(world, kBlower, part->frame)) part->frame = 1;
    }
    bool m = IsMirrored(part);
    Fix9 force = m ? kBlowForce : -kBlowForce;
    // Mirrored, it pushes with positive force over boxW to boxW + 256; otherwise it pushes with
    // negative force over -256 to 0. Both cases cover the blower's full height.
    int32_t x1 = m ? part->boxW : -kBlowReach, x2 = m ? part->boxW + kBlowReach : 0;
    for (Part* q = FindPartsInRelRect(world, part, kBlowerSearch.lists, x1, x2, 0, part->boxH); q;
         q = q->chainNext) {
        // Each part found, fixed or moving, learns whether the draught reaches it, true within 200
        // of the blower.
        DraughtReaches(q, std::abs(q->overlapX) < kMotorReach);
        if (InFixedList(q)) continue;
        // A part of mass 0 (a hostile level file) is pushed as one of mass 1.
        q->vx += (FixMul(force, kBlowReach - std::abs(q->overlapX)) >> 8) / DivisorMass(q->mass);
        ClampVelocity(world, q);
    }
    UpdateBounds(world, part);
}

void SuctionShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0, IsMirrored(part)); }

void SuctionTick(SimWorld& world, Part* part) {
    if (part->activation == 0) {
        part->frame = 0;
    } else if (!FullPartAnimations(world)) {
        AlternateOneTwo(part);
    } else if (++part->frame >= KeyFrameCount(world, kSuctionHead)) {
        part->frame = 1;
    }
    // Only a powered head draws parts in.
    if (part->activation != 0) {
        constexpr QueryLimits kBelow{.minRight = 0, .minBottom = 0, .maxLeft = 0, .maxTop = 64};
        // The nozzle sits 44 in from x when mirrored and 16 in otherwise.
        int32_t nozzle = part->x + (IsMirrored(part) ? 44 : 16);
        for (Part* q = FindPartsNear(world, part, kSuctionSearch.lists, kBelow); q; q = q->chainNext)
            Suck(world, part, q, nozzle);
    }
    if (part->frame != part->prevFrame) UpdateBounds(world, part);
}

int32_t SuctionCollide(SimWorld& world, Part* mover) {
    Part* head = mover->contact;
    // A powered head swallows a mover that touches edge 5, its mouth, or meets it at contact angle
    // exactly 0x8000.
    if (head->activation != 0 && (ContactEdgeOn(world, head, mover) == 5 || mover->contactAngle == 0x8000)) {
        Swallow(world, mover);
        return 0;
    }
    return 1;
}

void LauncherShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0, IsMirrored(part)); }

void LauncherFlip(SimWorld& world, Part* part, int32_t code) {
    MirrorFlip(world, part, code);
    UpdateBounds(world, part);
}

int32_t LauncherCollide(SimWorld& world, Part* mover) {
    Part* launcher = mover->contact;
    LauncherFrames k = LauncherKeys(world);
    int32_t rest = k.start[LauncherRange(k, launcher->frame)];
    // A mover on edge 2, the loading face, arms a resting launcher by moving it one frame past
    // rest.
    if (launcher->frame == rest && ContactEdgeOn(world, launcher, mover) == 2) ++launcher->frame;
    return 1;
}

void LauncherTick(SimWorld& world, Part* part) {
    part->shapeFlags |= kShapeTicked;
    LauncherFrames k = LauncherKeys(world);
    int32_t range = LauncherRange(k, part->frame);
    int32_t rest = k.start[range];
    // Frames beyond rest+1 play on until the final frame of the last range, where they stop. At
    // rest+1, a powered launcher counts value up to (5*range+5)*4, that is 20, 40 or 60, before it
    // moves on.
    if (part->frame > rest + 1 && part->frame != k.last[2]) {
        ++part->frame;
    } else if (part->activation != 0 && part->frame == rest + 1) {
        if (++part->value >= (5 * range + 5) * 4) ++part->frame;
    }
    // Frames rest+4 to rest+6 each launch once, with steps 0, 1 and 2 reaching higher bands.
    int32_t step = part->frame - rest - 4;
    if (step >= 0 && step < 3) Launch(world, part, step);
    if (part->frame != part->prevFrame) UpdateBounds(world, part);
}

namespace {

// clang-format off
constexpr int32_t kOneShotSequences[] = {kOneShotSequence};
constexpr int32_t kLauncherSequences[] = {1, 6, 7};
constexpr int32_t kLauncherOrder[] = {1, 6, 7, 0};
constexpr int32_t kLeverSounds[] = {kLeverSound};
// Per-type data contracts: frame and outline counts, sounds, sequences and their order, and the
// edges the code reads, whose roles edgeRoles records.
constexpr PartTypeNeeds kSeatFramesNeeds{.frames = 8, .outlineFrames = 0,
                                         .edgeRoles = "frames 0-7: look (bit 4) and the seat bits"};
constexpr PartTypeNeeds kLeverNeeds{.frames = 8, .outlineFrames = 2, .edges = 4, .sounds = kLeverSounds,
                                    .edgeRoles = "outline 0 for frames 0-3, 1 for 4-7"};
constexpr PartTypeNeeds kWatcherNeeds{.entries = 5, .outlineFrames = 0,
                                      .edgeRoles = "still frames 0-3 by seats; entries 1-4 start the runs"};
constexpr PartTypeNeeds kLoopNeeds{.frames = 2};
constexpr PartTypeNeeds kLoopFromOneNeeds{.frames = 2, .outlineFrames = 1, .edgeRoles = "every frame box the same"};
constexpr PartTypeNeeds kOneShotNeeds{.sequences = kOneShotSequences, .outlineFrames = 1};
constexpr PartTypeNeeds kBlowerNeeds{.frames = 3, .outlineFrames = 1, .variants = 0x8};
constexpr PartTypeNeeds kSuctionNeeds{.frames = 3, .outlineFrames = 1, .variants = 0x8, .edges = 6,
                                      .edgeRoles = "edge 5 the mouth"};
constexpr PartTypeNeeds kLauncherNeeds{.sequences = kLauncherSequences, .order = kLauncherOrder, .outlineFrames = 1,
                                       .variants = 0x8, .edges = 3, .edgeRoles = "edge 2 the loading face"};
constexpr TypeSearch kBlowerSearches[] = {kBlowerSearch};
constexpr TypeSearch kSuctionSearches[] = {kSuctionSearch};
// One handler row per host, guest and pushing type; only the three seating hosts carry
// kTraitSeatingHost.
constexpr PartTypeHandlers kHosts[] = {
    {.type = kAlwaysOnHost, .Tick = AlwaysOnTick, .RefreshShape = AlwaysOnShape, .needs = &kSeatFramesNeeds, .traits = kTraitSeatingHost},
    {.type = kLeverHost, .Collide = LeverCollide, .Tick = LeverTick, .RefreshShape = LeverShape, .Flip = LeverFlip,
     .needs = &kLeverNeeds, .traits = kTraitSeatingHost},
    {.type = kWatcherHost, .Tick = WatcherTick, .RefreshShape = WatcherShape, .needs = &kWatcherNeeds, .traits = kTraitSeatingHost},
    {.type = kLoopGuest, .Tick = LoopGuestTick, .needs = &kLoopNeeds},
    {.type = kLoopFromOneGuest, .Tick = LoopFromOneTick, .needs = &kLoopFromOneNeeds},
    {.type = kOneShotGuest, .Tick = OneShotTick, .needs = &kOneShotNeeds},
    {.type = kBlower, .Tick = BlowerTick, .RefreshShape = BlowerShape, .Flip = MirrorFlip, .needs = &kBlowerNeeds,
     .searches = kBlowerSearches},
    {.type = kSuctionHead, .Collide = SuctionCollide, .Tick = SuctionTick, .RefreshShape = SuctionShape,
     .Flip = MirrorFlip, .needs = &kSuctionNeeds, .searches = kSuctionSearches},
    {.type = kTimedLauncher, .Collide = LauncherCollide, .Tick = LauncherTick, .RefreshShape = LauncherShape,
     .Flip = LauncherFlip, .needs = &kLauncherNeeds},
};
// clang-format on

}  // namespace

PartFamily HostFamily() { return kHosts; }
