#include "simulation/parts/ReactiveParts.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKFont.h"
#include "simulation/draw/Attachments.h"
#include "simulation/draw/LineDraw.h"
#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/DefaultHandlers.h"
#include "simulation/parts/HostParts.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/PartTypeState.h"
#include "simulation/parts/RopePulled.h"
#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundDevice.h"

namespace {

constexpr uint32_t kLetterSound = 3136, kRamCountSound = 3137, kRamStartSound = 3237;
constexpr uint32_t kFallingMark = kShapeMirrorY;  // the hopping creature's: it mirrors only left-right
constexpr int32_t kStrikeSpeed = 7168;
constexpr int32_t kHop = 44;
constexpr int32_t kLitFrames = 20;  // a sensor lit longer than this lights the flame
constexpr int32_t kRamCount = 20;   // frames between two steps of the ram's display
constexpr int32_t kPuffReach = 128;
constexpr Fix9 kPuffForce = 5120;
constexpr TypeSearch kPuffSearch{.lists = kListFixed | kListMoving, .types = kDraughtTypes};

void Play(uint32_t id) { GKSoundPlay(id, 0, 0, 0, -1, 0); }

// The end of every flip: the shape, bounds and redraw marks of the part and what is joined to it.
void Reshape(SimWorld& world, Part* part) {
    PartType(world, part->type).RefreshShape(world, part);
    UpdateBounds(world, part);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}

// Moves the part by dx with its bounds; true when it then overlaps another part.
bool ShiftOverlaps(SimWorld& world, Part* part, int32_t dx) {
    part->x += dx;
    UpdateBounds(world, part);
    return PartsOverlap(world, part);
}

struct Offset {
    int32_t x, y;
};
struct StrikeRay {
    Offset muzzle, far;
    Angle16 angle;
};
// clang-format off
constexpr StrikeRay kStrikeRays[8] = {
    {{69, 38}, {97, 38}, 0xC000}, {{60, 58}, {81, 79}, 0xE000}, {{39, 60}, {39, 96}, 0x0000},
    {{19, 58}, {-2, 79}, 0x2000}, {{10, 38}, {-20, 38}, 0x4000}, {{19, 18}, {-2, -3}, 0x6000},
    {{39, 10}, {39, -20}, 0x8000}, {{60, 18}, {81, -3}, 0xA000},
};
// clang-format on
constexpr int32_t kPusherFrames = 7;  // per orientation: rest, then the stroke

// The ray from `muzzle` to `far`, cut by every edge of the part that faces it. True when it was
// cut; `far` is then the last cut point.
bool CutRay(const Part* part, IntPoint muzzle, IntPoint& far, Angle16 rayAngle) {
    const OutlinePoint* o = part->outline;
    int32_t n = part->pointsPerFrame;
    if (!o || n <= 0) return false;
    bool cut = false;
    for (int32_t i = 0; i < n; ++i) {
        uint16_t facing = u16((o[i].direction & 0xFFFF) + rayAngle + 0x4000);
        if (facing == 0 || facing >= 0x8000) continue;
        const OutlinePoint& next = o[i + 1 < n ? i + 1 : 0];
        int32_t ox = part->x + o[i].x, oy = part->y + o[i].y;
        IntSegment ray{muzzle.x - ox, muzzle.y - oy, far.x - ox, far.y - oy};
        IntSegment edge{0, 0, part->x + next.x - ox, part->y + next.y - oy};
        IntPoint at{};
        if (!SegmentIntersection(ray, edge, at)) continue;
        at = {at.x + ox, at.y + oy};
        if ((at.x == far.x && at.y == far.y) || (at.x == muzzle.x && at.y == muzzle.y)) continue;
        far = at;
        cut = true;
    }
    return cut;
}

// The hopping creature's key frames in the variant its frame lies in: plain below the start of
// its sequence 9, fed from there on.
struct HopperFrames {
    int32_t rest, idle[3], startle, hop, end;
};
HopperFrames HopperKeys(SimWorld& world, int32_t frame) {
    constexpr int32_t t = kHoppingCreature;
    int32_t fedRest = KeyFrame(world, t, 9);
    if (frame < fedRest)
        return {KeyFrame(world, t, 1),
                {KeyFrame(world, t, 8), KeyFrame(world, t, 7), KeyFrame(world, t, 6)},
                KeyFrame(world, t, 4),
                KeyFrame(world, t, 5),
                fedRest};
    return {fedRest,
            {KeyFrame(world, t, 11), KeyFrame(world, t, 12), KeyFrame(world, t, 13)},
            KeyFrame(world, t, 14),
            KeyFrame(world, t, 10),
            KeyFrameCount(world, t)};
}

bool Startled(const Part* p, const HopperFrames& k) { return p->frame >= k.startle && p->frame < k.hop; }

// A hop of 44 pixels ahead. Overlapping a part there, a creature that may turn tries as far the
// other way and turns when free there; otherwise it stays where it stood and shows frame 0.
void Hop(SimWorld& world, Part* c, bool mayTurn) {
    int32_t ahead = IsMirrored(c) ? -kHop : kHop;
    int32_t from = c->x;
    c->value = 0;
    if (!ShiftOverlaps(world, c, ahead)) {
        c->frame = HopperKeys(world, c->frame).hop;
    } else if (mayTurn && !ShiftOverlaps(world, c, -2 * ahead)) {
        c->shapeFlags ^= kShapeMirrorX;
        PartType(world, c->type).RefreshShape(world, c);  // the outline follows the turn
        c->frame = HopperKeys(world, c->frame).hop;
    } else {
        c->x = from;
        UpdateBounds(world, c);
        c->frame = 0;
    }
    c->fixX = c->x << kFix9Shift;
}

// The creature eats the part: it is hidden, and a plain creature becomes fed.
void Eat(SimWorld& world, Part* c, Part* food) {
    HidePart(world, food);
    int32_t fedRest = KeyFrame(world, kHoppingCreature, 9);
    if (c->frame >= fedRest) return;
    c->frame += fedRest - KeyFrame(world, kHoppingCreature, 1);
    if (c->frame >= KeyFrameCount(world, kHoppingCreature)) c->frame = fedRest;
}

// The popper's key frames: S1, the first sequence start from frame 1 on, and S2, the next one.
int32_t PopperS1(const KogAnim* anim) { return SequenceStartFrom(anim, 1); }
int32_t PopperS2(const KogAnim* anim) { return SequenceStartFrom(anim, PopperS1(anim) + 1); }
int32_t PopperSetOffFrame(SimWorld& world) { return KeyValue(world, kPopper, 0, PopperS1); }

// How near a part must come before the creature looking ahead hops away from it; 0: it never
// does. A fleeing creature within reach of its mouth is eaten instead.
int32_t HopReach(SimWorld& world, Part* c, Part* q, bool inHop) {
    switch (q->type) {
        case kPopper:
            return q->frame < PopperSetOffFrame(world) ? 96 : 292;
        case kOneShotGuest:
            return q->frame == KeyFrameCount(world, kOneShotGuest) - 1 ? 224 : 0;
        case kFleeingCreature: {
            bool late = c->frame >= HopperKeys(world, c->frame).end - 1;
            bool m = IsMirrored(c);
            int32_t lo = m ? (late ? -30 : -4) : 34, hi = m ? 54 : (late ? 86 : 54);
            int32_t dx = q->x - c->x + 16, dy = q->y - c->y;
            if (dy <= 10) return 0;
            if (dx > lo && dx < hi && dy < 40) {
                Eat(world, c, q);
                return 0;
            }
            return inHop ? 400 : 340;
        }
        default:
            return 0;
    }
}

// Resting on a surface, the creature looks 400 pixels ahead and hops away from what it fears.
void LookAhead(SimWorld& world, Part* c, bool inHop) {
    QueryLimits ahead{.minRight = 0, .minBottom = 0, .maxLeft = 400, .maxTop = 0};
    if (IsMirrored(c)) ahead = {.minRight = -400, .minBottom = 0, .maxLeft = 0, .maxTop = 0};
    for (Part* q = FindPartsNear(world, c, kListFixed | kListMoving, ahead); q; q = q->chainNext) {
        int32_t reach = HopReach(world, c, q, inHop);
        if (std::abs(q->overlapX) < reach && c->frame < HopperKeys(world, c->frame).startle) {
            Hop(world, c, false);
            return;
        }
    }
}

// The ram's key frames: A, the stroke's start; B, the first strike; C, the end.
struct RamFrames {
    int32_t stroke, strike, end;
};
RamFrames RamKeys(SimWorld& world) {
    return {KeyFrame(world, kCountdownRam, 35), KeyFrame(world, kCountdownRam, 19) + 1,
            KeyFrame(world, kCountdownRam, 20)};
}

void RamStrike(SimWorld& world, Part* ram, int32_t i) {
    static constexpr int32_t kReach[3] = {13, 34, 55};
    bool m = IsMirrored(ram);
    int32_t x1 = m ? -kReach[i] : 48, x2 = m ? 0 : 48 + kReach[i];
    for (Part* q = FindPartsInRelRect(world, ram, kListFixed | kListMoving, x1, x2, 16, 36); q;
         q = q->chainNext) {
        if (InMovingList(q)) {
            int32_t speed = SpeedByMass(kThrowSpeeds, q->mass);
            q->vx = m ? -speed : speed;
            RaiseToFrameFloor(world, q);
        } else if (q->type == kCreatureWheel) {
            CreatureStart(q);
        } else if (q->type == kPopper) {
            PopperSetOff(world, q);
        } else if (q->type == 78) {
            q->activation = 1;
        }
    }
}

}  // namespace

void MirrorFlipAndBounds(SimWorld& world, Part* part, int32_t code) {
    if (code != 0) part->shapeFlags ^= kShapeMirrorX;
    Reshape(world, part);
}

void SpringboardShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0, IsMirrored(part)); }

void SpringboardThrow(SimWorld& world, const Part* board, Part* part) {
    int32_t cb = board->x + (board->boxW >> 1);
    int32_t cp = part->x + (part->boxW >> 1);
    int32_t d = IsMirrored(board) ? (cp - cb) >> 1 : (cb - cp) >> 1;
    int32_t v = (std::clamp(d - 3, -7, 8) + 8) * 512;
    part->vy = std::abs(v - 4096) - 10240;
    part->vx = IsMirrored(board) ? v : -v;
    // The steepest throws pass the terminal speed; no moving part may move faster.
    ClampVelocity(world, part);
    if (RaiseToFrameFloor(world, part)) UpdateBounds(world, part);
}

int32_t SpringboardCollide(SimWorld& world, Part* mover) {
    Part* board = mover->contact;
    if (ContactEdgeOn(world, board, mover) != 0) return 1;
    board->activation = 1;
    SpringboardThrow(world, board, mover);
    // What lies on the board above its diagonal is thrown too; the rest there is poked.
    bool m = IsMirrored(board);
    int32_t x1 = m ? 11 : 0, x2 = m ? 44 : 33;
    FindPartsInRelRect(world, board, kListFixed | kListMoving, x1, x2, 0, 33);
    SetPokeArea(world, board, x1, x2, 0, 33);
    for (Part* q = board->chainNext; q; q = q->chainNext) {
        if (q == mover) continue;
        int32_t dy = q->y - board->y;
        int32_t dx = m ? q->x - board->x - 11 : board->x - q->x + 33;
        if (InMovingList(q) && (dy <= 0 || (dx >= 0 && dx > dy)))
            SpringboardThrow(world, board, q);
        else
            PokePart(world, q, 0);
    }
    return 0;
}

void SpringboardTick(SimWorld& world, Part* part) {
    if (part->activation == 0) {
        if (part->frame != 0) {
            part->frame = 0;
            UpdateBounds(world, part);
        }
        return;
    }
    if (part->frame < 2 && ++part->frame == 1) UpdateBounds(world, part);
    if (part->activation++ > 2) part->activation = 0;
}

void PusherShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, part->frame / kPusherFrames); }

void PusherFlip(SimWorld& world, Part* part, int32_t code) {
    constexpr int32_t kAll = 8 * kPusherFrames;
    if (code == kFlipTurn) part->frame = (part->frame + kPusherFrames) % kAll;
    part->startFrame = part->frame;
    Reshape(world, part);
}

int32_t PusherCollide(SimWorld&, Part* mover) {
    Part* pusher = mover->contact;
    int32_t step = pusher->frame % kPusherFrames;
    if (step != 0 && step != kPusherFrames - 1) return 1;
    // Only a touch from in front starts the stroke.
    int32_t o = pusher->frame / kPusherFrames;
    if (!(u16(o * 0x2000 + mover->contactAngle) & 0x8000)) {
        pusher->activation = 1;
        pusher->frame = pusher->startFrame + 1;
    }
    return 1;
}

void PusherTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    if (part->frame % kPusherFrames == kPusherFrames - 1) {
        part->activation = 0;
        return;
    }
    if (++part->frame % kPusherFrames == 3) PusherStrike(world, part);
    UpdateBounds(world, part);
}

void PusherStrike(SimWorld& world, Part* pusher) {
    const StrikeRay& r = kStrikeRays[std::clamp(pusher->frame / kPusherFrames, 0, 7)];
    IntPoint muzzle{pusher->x + r.muzzle.x, pusher->y + r.muzzle.y};
    for (Part* p : Parts(world, kListMoving)) {
        if (p->shapeFlags & kShapeHidden) continue;
        IntPoint hit{pusher->x + r.far.x, pusher->y + r.far.y};
        if (!CutRay(p, muzzle, hit, r.angle)) continue;
        int32_t cx = p->x + (p->boxW >> 1), cy = p->y + (p->boxH >> 1);
        if (p->type == kDriftingBall) ++cx, --cy;  // struck from one pixel right of and above its centre
        SetVelocityPolar(p, VectorAngle(hit.x - cx, cy - hit.y), kStrikeSpeed);
        RaiseToFrameFloor(world, p);
    }
}

void CatcherShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, part->frame % 8); }

void CatcherFlip(SimWorld& world, Part* part, int32_t code) {
    // A turn steps the orientation; a full catcher stays full.
    if (code == kFlipTurn) part->frame = (part->frame & 8) | ((part->frame + 1) & 7);
    part->startFrame = part->frame;
    Reshape(world, part);
}

int32_t CatcherCollide(SimWorld& world, Part* mover) {
    Part* catcher = mover->contact;
    if (mover->contactEdge == 0) {
        HidePart(world, mover);
        if (catcher->frame < 8) catcher->frame += 8;
    }
    return 1;
}

void HopperShape(SimWorld& world, Part* part) {
    HopperKeys(world, part->frame);
    UseOutlineFrame(world, part, 0, IsMirrored(part));
}

bool SizeBoxType12(SimWorld& world, const Part* part) {
    HopperFrames k = HopperKeys(world, part->frame);
    return part->frame == k.rest || (part->frame >= k.idle[0] && part->frame < k.hop);
}

void StartleHopper(SimWorld& world, Part* part) {
    int32_t startle = HopperKeys(world, part->frame).startle;
    if (part->frame >= startle) return;
    part->frame = startle;
    part->value = 0;
    UpdateBounds(world, part);
}

void TriggerType12(SimWorld& world, Part* part) { StartleHopper(world, part); }

int32_t HopperCollide(SimWorld& world, Part* mover) {
    if (mover->type != kLiftCarrier) StartleHopper(world, mover->contact);
    return 1;
}

namespace {

// The creature's tick but for its bounds; each branch that returns ends the tick's work.
void HopperStep(SimWorld& world, Part* c) {
    HopperFrames k = HopperKeys(world, c->frame);
    if (c->shapeFlags & kFallingMark) {
        if (c->runFlags & kRunTouchingFixed) {
            c->frame = 0;
            c->shapeFlags &= ~kFallingMark;
        } else if (c->frame == k.startle) {
            c->frame = k.startle + 1;
        }
        return;
    }
    if (c->frame == k.rest) {
        if (FullPartAnimations(world)) {
            int32_t& countdown = IdleCountdown(world, kHoppingCreature, 120);
            if (--countdown <= 0) {
                countdown = static_cast<int32_t>(world.random->Raw() % 140) + 80;
                c->frame = k.idle[world.random->Raw() % 3];
            }
        }
    } else if (c->frame != 0 && c->frame < k.startle) {
        if (SequenceBeginsAt(world, kHoppingCreature, ++c->frame)) c->frame = k.rest;
    }
    bool still = std::abs(c->y - c->prevY) <= 1;
    if (!still && c->frame < k.hop) {
        // Falling for more than five frames, it shows its startle frames until it lands.
        if (c->value > 4) {
            c->shapeFlags |= kFallingMark;
            c->frame = k.startle;
            c->value = 0;
        } else {
            ++c->value;
        }
        return;
    }
    if (Startled(c, k)) {
        if (++c->frame == k.hop) c->frame = k.startle + 1;
        if (++c->value > 12) Hop(world, c, true);
        return;
    }
    bool inHop = c->frame >= k.hop;
    if (inHop && ++c->frame >= k.end) c->frame = k.rest;
    if ((c->runFlags & kRunResting) && !Startled(c, HopperKeys(world, c->frame))) LookAhead(world, c, inHop);
}

}  // namespace

void HopperTick(SimWorld& world, Part* c) {
    HopperStep(world, c);
    if (c->frame != c->prevFrame) UpdateBounds(world, c);
}

int32_t LetterSetUp(SimWorld& world, Part* part) {
    if (part) {
        part->value = 'A';
        return 1;
    }
    if (!world.letterFont) world.letterFont = GKFont::Load(kLetterFontName);
    return 1;
}

void LetterShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0); }

int32_t LetterCollide(SimWorld&, Part* mover) {
    Part* block = mover->contact;
    if (mover->contactEdge == 0 && block->activation == 0) {
        Play(kLetterSound);
        block->redrawCode = 2;
        block->activation = 1;
        block->frame = 1;
    }
    return 1;
}

void LetterDraw(SimWorld& world, Part* part, int32_t layer) {
    DefaultDraw(world, part, layer);
    GKFont* font = world.letterFont;
    if (part->activation == 0 || !font) return;
    const char text[2] = {static_cast<char>(part->value & 0xFF), 0};
    SelectColour(world, 0x01FFFFFF);
    int32_t w = font->GetTextWidth(text, -1, true), h = font->GetTextHeight(text, -1);
    const SimContext& view = world.context;
    font->DrawText(GKCurrentBuffer, text, part->x - w / 2 - view.scrollX + 24,
                   part->y - h / 2 - view.scrollY + 14, -1);
}

void RamShape(SimWorld& world, Part* part) {
    RamKeys(world);
    UseOutlineFrame(world, part, part->activation != 0 ? 1 : 0, IsMirrored(part));
}

int32_t RamCollide(SimWorld& world, Part* mover) {
    Part* ram = mover->contact;
    if (ram->activation != 0) return 1;
    int32_t e = ContactEdgeOn(world, ram, mover);
    if (e == 0 || (e == 8 && mover->contactAngle == 0)) {
        ram->activation = 1;
        PartType(world, ram->type).RefreshShape(world, ram);
        Play(kRamStartSound);
    }
    return 1;
}

void RamTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    RamFrames k = RamKeys(world);
    if (part->activation <= 2) {
        part->value = kRamCount;
        ++part->frame;
        ++part->activation;
    } else if (part->frame < k.stroke) {
        if (--part->value == 0) {
            part->value = kRamCount;
            part->frame += 3;
            Play(kRamCountSound);
        }
    } else if (part->frame != k.end) {
        int32_t i = ++part->frame - k.strike;
        if (i >= 0 && i < 3) RamStrike(world, part, i);
    }
    if (part->frame != part->prevFrame) UpdateBounds(world, part);
}

void FlameShape(SimWorld& world, Part* part) {
    KeyFrame(world, kFlame, 2);
    part->sensorX = 12;
    part->sensorY = 1;
    UseOutlineFrame(world, part, 0);
}

void FlameTick(SimWorld& world, Part* part) {
    if (part->activation == 0 && part->value2 > kLitFrames) part->activation = 1;
    if (part->activation == 0) return;
    int32_t burning = KeyFrame(world, kFlame, 2);
    if (!FullPartAnimations(world))
        part->frame = part->frame == 3 ? 5 : 3;
    else if (part->frame < burning || ++part->frame >= KeyFrameCount(world, kFlame))
        part->frame = burning;
    UpdateBounds(world, part);
    TriggerPartsInArea(world, part, 6, 17, -16, 4);
}

void PopperShape(SimWorld& world, Part* part) {
    PopperSetOffFrame(world);
    UseOutlineFrame(world, part, 0);
}

void PopperSetOff(SimWorld& world, Part* part) {
    int32_t s1 = PopperSetOffFrame(world);
    if (part->frame >= s1) return;
    part->frame = s1;
    part->outline = nullptr;
    UpdateBounds(world, part);
}

void PokeType15(SimWorld& world, Part* part, int32_t) { PopperSetOff(world, part); }

int32_t PopperCollide(SimWorld& world, Part* mover) {
    Part* popper = mover->contact;
    if (popper->frame >= PopperSetOffFrame(world)) return 1;
    PopperSetOff(world, popper);
    return 0;
}

void PopperTick(SimWorld& world, Part* part) {
    int32_t s1 = PopperSetOffFrame(world), s2 = KeyValue(world, kPopper, 1, PopperS2);
    if (part->frame < s1) {
        if (FullPartAnimations(world) && ++part->frame >= s1) part->frame = 0;
    } else if (part->frame != s2) {
        // The first step after the set-off waits.
        if (part->value2 != 0) ++part->frame;
        part->value2 = 1;
    }
    if (part->frame != part->prevFrame) UpdateBounds(world, part);
}

void PufferShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, part->frame, IsMirrored(part)); }

int32_t PufferCollide(SimWorld& world, Part* mover) {
    Part* puffer = mover->contact;
    int32_t e = ContactEdgeOn(world, puffer, mover);
    if (e == 0 || e == 2) puffer->activation = 1;
    return 1;
}

void PufferTick(SimWorld& world, Part* part) {
    part->shapeFlags |= kShapeTicked;
    if (part->activation == 1 && part->frame != 2) {
        ++part->frame;
        bool m = IsMirrored(part);
        int32_t h = part->boxH >> 1;
        int32_t x1 = m ? -kPuffReach : part->boxW, x2 = m ? 0 : part->boxW + kPuffReach;
        Fix9 force = m ? -kPuffForce : kPuffForce;
        for (Part* q = FindPartsInRelRect(world, part, kPuffSearch.lists, x1, x2, h - 6, h + 10); q;
             q = q->chainNext) {
            DraughtReaches(q, true);
            if (!InMovingList(q)) continue;
            // A part of mass 0 (a hostile level file) is pushed as one of mass 1.
            q->vx += (FixMul(force, 256 - std::abs(q->overlapX)) >> 7) / DivisorMass(q->mass);
            ClampVelocity(world, q);
        }
    }
    if (part->frame != part->prevFrame) {
        PartType(world, part->type).RefreshShape(world, part);
        UpdateBounds(world, part);
    }
}

namespace {

// clang-format off
constexpr int32_t kHopperSequences[] = {1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
// Rest, the three idles, startle, hop and end, for the plain variant and then the fed one.
constexpr int32_t kHopperOrder[] = {1, 8, 7, 6, 4, 5, 9, 0, 9, 11, 12, 13, 14, 10, 0};
constexpr int32_t kRamSequences[] = {35, 19, 20};
constexpr int32_t kRamOrder[] = {35, 19, 20, 0};
// The display steps +1, +1, then +3 until the stroke begins.
constexpr SequenceStride kRamStrides[] = {{.id = 35, .first = 2, .step = 3}};
constexpr int32_t kRamSounds[] = {kRamCountSound, kRamStartSound};
constexpr int32_t kFlameSequences[] = {2};
constexpr int32_t kLetterSounds[] = {kLetterSound};
constexpr PartTypeNeeds kSpringboardNeeds{.frames = 3, .outlineFrames = 1, .variants = 0x8, .edges = 3,
                                          .edgeRoles = "edge 0 the lip"};
constexpr PartTypeNeeds kPusherNeeds{.frames = 56, .outlineFrames = 8, .edges = 3,
                                     .edgeRoles = "frames 7o to 7o + 6 in orientation o; outline o"};
constexpr PartTypeNeeds kCatcherNeeds{.frames = 16, .outlineFrames = 8, .edges = 3,
                                      .edgeRoles = "outline o for frames o and o + 8; edge 0 the mouth"};
constexpr PartTypeNeeds kHopperNeeds{.sequences = kHopperSequences, .order = kHopperOrder, .outlineFrames = 1,
                                     .variants = 0x8, .edges = 3};
constexpr PartTypeNeeds kLetterNeeds{.frames = 2, .outlineFrames = 1, .edges = 3, .sounds = kLetterSounds,
                                     .edgeRoles = "edge 0 the top"};
constexpr PartTypeNeeds kRamNeeds{.sequences = kRamSequences, .order = kRamOrder, .strides = kRamStrides,
                                  .outlineFrames = 2, .variants = 0x8, .edges = 9, .sounds = kRamSounds,
                                  .edgeRoles = "outline 0 idle, 1 active; edge 0, or edge 8 touched at angle 0"};
constexpr PartTypeNeeds kFlameNeeds{.sequences = kFlameSequences, .frames = 6, .outlineFrames = 1};
constexpr PartTypeNeeds kPopperNeeds{.laterStarts = 2, .outlineFrames = 1};
constexpr PartTypeNeeds kPufferNeeds{.frames = 3, .outlineFrames = 3, .variants = 0x8, .edges = 3,
                                     .edgeRoles = "outline f for frame f; edges 0 and 2 start it"};
constexpr TypeSearch kPufferSearches[] = {kPuffSearch};
constexpr PartTypeHandlers kReactiveParts[] = {
    {.type = kSpringboard, .Collide = SpringboardCollide, .Tick = SpringboardTick, .RefreshShape = SpringboardShape,
     .Flip = MirrorFlipAndBounds, .needs = &kSpringboardNeeds},
    {.type = kEightWayPusher, .Collide = PusherCollide, .Tick = PusherTick, .RefreshShape = PusherShape,
     .Flip = PusherFlip, .needs = &kPusherNeeds},
    {.type = kEightWayCatcher, .Collide = CatcherCollide, .RefreshShape = CatcherShape, .Flip = CatcherFlip,
     .needs = &kCatcherNeeds},
    {.type = kHoppingCreature, .Collide = HopperCollide, .Tick = HopperTick, .RefreshShape = HopperShape,
     .Flip = MirrorFlipAndBounds, .needs = &kHopperNeeds},
    {.type = kLetterBlock, .Collide = LetterCollide, .RefreshShape = LetterShape, .Draw = LetterDraw,
     .SetUp = LetterSetUp, .needs = &kLetterNeeds, .traits = kTraitKeepsValue},
    {.type = kCountdownRam, .Collide = RamCollide, .Tick = RamTick, .RefreshShape = RamShape, .needs = &kRamNeeds},
    {.type = kFlame, .Tick = FlameTick, .RefreshShape = FlameShape, .needs = &kFlameNeeds},
    {.type = kPopper, .Collide = PopperCollide, .Tick = PopperTick, .RefreshShape = PopperShape,
     .needs = &kPopperNeeds},
    {.type = kPuffer, .Collide = PufferCollide, .Tick = PufferTick, .RefreshShape = PufferShape,
     .Flip = MirrorFlipAndBounds, .needs = &kPufferNeeds, .searches = kPufferSearches},
};
// clang-format on

}  // namespace

PartFamily ReactiveFamily() { return kReactiveParts; }
