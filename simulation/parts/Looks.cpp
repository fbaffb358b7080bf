/*
 * Parts whose touches or turns change only the frame they show. Collide handlers pick or start
 * frames, and tick handlers advance or reset them. After a frame change the part's box is
 * refreshed through UpdateBounds, and the turnable block also redraws itself and its attachments.
 */
#include "simulation/parts/Looks.h"

#include "simulation/draw/Attachments.h"
#include "simulation/parts/DefaultHandlers.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

// The number of full passes through the animation that one touch starts; FourTimesTick counts them
// down in value2.
constexpr int32_t kFourTimesCycles = 4;

}  // namespace

void SquashShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0); }

int32_t SquashCollide(SimWorld& world, Part* mover) {
    // For the ball itself, opposite angles 0 and 0x8000 give frame 2, and 0x4000 and 0xC000 give
    // frame 1. Any other angle leaves the frame as it is.
    if (mover->type != kSquashBall) return 1;  // another part touching the ball
    switch (mover->contactAngle) {
        case 0x0000:
        case 0x8000:
            mover->frame = 2;
            UpdateBounds(world, mover);
            break;
        case 0x4000:
        case 0xC000:
            mover->frame = 1;
            UpdateBounds(world, mover);
            break;
        default:
            break;
    }
    return 1;
}

void SquashTick(SimWorld& world, Part* part) { SetFrame(world, part, 0); }

int32_t FourTimesCollide(SimWorld&, Part* mover) {
    // The touched part is the animator. A touch during a run resets the pass count to 4 but not
    // the frame.
    if (Part* animator = mover->contact) {
        animator->activation = 1;
        animator->value2 = kFourTimesCycles;
    }
    return 1;
}

void FourTimesTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    if (++part->frame >= KeyFrameCount(world, kFourTimes)) {
        part->frame = 0;
        // The post-decrement compares the old count: with 4 passes, the fourth wrap sees 1, stops
        // the animator and leaves value2 at 0.
        if (part->value2-- == 1) part->activation = 0;
    }
    UpdateBounds(world, part);
}

void TwoLayerShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, part->frame); }

void TwoLayerDraw(SimWorld& world, Part* part, int32_t layer) {
    if (layer != PartType(world, part->type).layer[0]) {
        DefaultDraw(world, part, layer);
        return;
    }
    // Only the draw sees the shifted frame: frame 2 draws as frame 7 on the first layer. The frame
    // is restored so that ticks and shape keep the unshifted value.
    int32_t kept = part->frame;
    part->frame += kBackLayerFrames;
    DefaultDraw(world, part, layer);
    part->frame = kept;
}

void TurnableBlockShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, part->frame); }

void TurnableBlockFlip(SimWorld& world, Part* part, int32_t code) {
    static constexpr int32_t kTurned[4] = {2, 0, 3, 1};  // 0 -> 2 -> 3 -> 1 -> 0
    if (code == kFlipTurn && part->frame >= 0 && part->frame < 4) part->frame = kTurned[part->frame];
    // Another code, or a frame outside 0-3, keeps the frame, but the start frame and shape are
    // still reset.
    part->startFrame = part->frame;
    TurnableBlockShape(world, part);
    // A turned block is another frame of another shape: its box follows.
    UpdateBounds(world, part);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}
