/*
 * Handles parts that react to a touch: the trigger plate, the popper, the catcher, the letter
 * block and the turnable spike. Collide handlers read the mover's contact part, contact edge and
 * contact angle, then change the touched part's activation or frame, or hide or set off a part.
 * Tick handlers then step the frame from that state and refresh bounds when it changes. Outline
 * frames are picked from the current frame. The popper's key frames come from its animation's
 * sequence starts, and the spike's orientation from where its kSpikeRuns sequences begin.
 */
#include "simulation/parts/Triggers.h"

#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKFont.h"
#include "simulation/draw/Attachments.h"
#include "simulation/draw/LineDraw.h"
#include "simulation/parts/DefaultHandlers.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

// The angle each orientation's point faces.
constexpr uint16_t kSpikePointAngles[4] = {0x4000, 0xC000, 0x0000, 0x8000};

// The touched part's edge as its unmirrored outline numbers it.
int32_t TouchedEdge(SimWorld& world, const Part* mover, const Part* touched) {
    int32_t edge = mover->contactEdge;
    // The contact edge is numbered on the outline as drawn. For a mirrored part it is mapped back
    // with the type's points per frame, so edge 0 means the same side either way round.
    if (IsMirrored(touched)) edge = MirrorMappedEdge(edge, PartType(world, touched->type).pointsPerFrame);
    return edge;
}

// The popper's key frames: S1, the first sequence start from frame 1 on, and S2, the next one.
int32_t PopperS1(const KogAnim* anim) { return SequenceStartFrom(anim, 1); }
// S2 is searched from one past S1, so it is the first sequence start after S1.
int32_t PopperS2(const KogAnim* anim) { return SequenceStartFrom(anim, PopperS1(anim) + 1); }

}  // namespace

int32_t PopperSetOffFrame(SimWorld& world) { return KeyValue(world, kPopper, 0, PopperS1); }

void TriggerPlateShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0, IsMirrored(part)); }

int32_t TriggerPlateCollide(SimWorld& world, Part* mover) {
    Part* plate = mover->contact;
    // Only a touch on edge 0 arms the plate; the mover is never stopped.
    if (TouchedEdge(world, mover, plate) == 0) plate->activation = 1;
    return 1;
}

void TriggerPlateTick(SimWorld& world, Part* part) {
    // Once armed, the plate steps one frame per tick from 0 and stays at frame 2.
    if (part->activation == 0 || part->frame == 2) return;
    ++part->frame;
    UpdateBounds(world, part);
}

void PopperShape(SimWorld& world, Part* part) {
    PopperSetOffFrame(world);
    UseOutlineFrame(world, part, 0);
}

void PopperSetOff(SimWorld& world, Part* part) {
    int32_t s1 = PopperSetOffFrame(world);
    // A popper already at or past S1 has been set off, and is left alone. Otherwise it jumps to S1
    // and loses its outline, so nothing collides with it after that.
    if (part->frame >= s1) return;
    part->frame = s1;
    part->outline = nullptr;
    UpdateBounds(world, part);
}

void PokeType15(SimWorld& world, Part* part, int32_t) { PopperSetOff(world, part); }

int32_t PopperCollide(SimWorld& world, Part* mover) {
    Part* popper = mover->contact;
    // Returns 0 only on the touch that sets the popper off, and 1 once it is already set off.
    if (popper->frame >= PopperSetOffFrame(world)) return 1;
    PopperSetOff(world, popper);
    return 0;
}

void PopperTick(SimWorld& world, Part* part) {
    int32_t s1 = PopperSetOffFrame(world), s2 = KeyValue(world, kPopper, 1, PopperS2);
    if (part->frame < s1) {
        // Before set-off, frames below S1 are an idle loop that wraps to 0. It plays only with
        // full part animations.
        if (FullPartAnimations(world) && ++part->frame >= s1) part->frame = 0;
    } else if (part->frame != s2) {
        // The first step after the set-off waits.
        if (part->value2 != 0) ++part->frame;
        part->value2 = 1;
    }
    if (part->frame != part->prevFrame) UpdateBounds(world, part);
}

// Bits 0-2 of the frame are the orientation and bit 3 (8) marks a full catcher, so frame % 8
// selects the outline.
void CatcherShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, part->frame % 8); }

void CatcherFlip(SimWorld& world, Part* part, int32_t code) {
    // A turn steps the orientation; a full catcher stays full.
    if (code == kFlipTurn) part->frame = (part->frame & 8) | ((part->frame + 1) & 7);
    RefreshTurnedPart(world, part);
}

int32_t CatcherCollide(SimWorld& world, Part* mover) {
    Part* catcher = mover->contact;
    // A mover touching edge 0 is hidden, and the catcher gains its full bit only once.
    if (mover->contactEdge == 0) {
        HidePart(world, mover);
        if (catcher->frame < 8) catcher->frame += 8;
    }
    return 1;
}

int32_t LetterSetUp(SimWorld& world, Part* part) {
    // Called with a part, it gives the block the letter 'A'. Called with none, it loads the shared
    // letter font into the world the first time only.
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
    // Only the first edge-0 touch counts: activation stays 1 after it, so the sound plays and the
    // frame moves to 1 just once.
    if (mover->contactEdge == 0 && block->activation == 0) {
        PlayPartSound(kLetterSound);
        block->redrawCode = 2;
        block->activation = 1;
        block->frame = 1;
    }
    return 1;
}

void LetterDraw(SimWorld& world, Part* part, int32_t layer) {
    DefaultDraw(world, part, layer);
    GKFont* font = world.letterFont;
    // The letter is drawn only on an activated block once the font has loaded. It is the low byte
    // of value, as a one-character string.
    if (part->activation == 0 || !font) return;
    const char text[2] = {static_cast<char>(part->value & 0xFF), 0};
    SelectColour(world, 0x01FFFFFF);
    int32_t w = font->GetTextWidth(text, -1, true), h = font->GetTextHeight(text, -1);
    const SimContext& view = world.context;
    // The letter is centred on the part's position offset by 24 and 14, less the view scroll.
    font->DrawText(GKCurrentBuffer, text, part->x - w / 2 - view.scrollX + 24,
                   part->y - h / 2 - view.scrollY + 14, -1);
}

int32_t SpikeOrientation(SimWorld& world, int32_t frame) {
    int32_t o = 0;
    while (o < 3 && frame >= KeyFrame(world, kSpike, kSpikeRuns[o + 1])) ++o;
    return o;
}

void SpikeShape(SimWorld& world, Part* part) {
    UseOutlineFrame(world, part, SpikeOrientation(world, part->frame));
}

void SpikeFlip(SimWorld& world, Part* part, int32_t code) {
    // A turn goes round the orientations 0 -> 3 -> 1 -> 2 -> 0.
    static constexpr int32_t kTurnTo[4] = {3, 2, 0, 1};
    // Other codes keep the frame but still reset the start frame, outline and attachments.
    if (code == kFlipTurn)
        part->frame = KeyFrame(world, kSpike, kSpikeRuns[kTurnTo[SpikeOrientation(world, part->frame)]]);
    part->startFrame = part->frame;
    SpikeShape(world, part);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}

int32_t SpikeCollide(SimWorld& world, Part* mover) {
    const Part* spike = mover->contact;
    // Only bags, balloons and walkers react to a spike.
    if (!spike || !IsTypeOneOf(mover->type, {kBag, kBalloon, kWalker})) return 1;
    uint16_t facing = kSpikePointAngles[SpikeOrientation(world, spike->frame)];
    // The sign bit of the point's angle plus the contact angle tells whether the mover met it
    // head-on. Setting it off also needs the point edge and a corner contact.
    bool intoPoint = !(static_cast<uint16_t>(facing + mover->contactAngle) & 0x8000);
    if (intoPoint && mover->contactEdge == kSpikePointEdge && (mover->shapeFlags & kShapeCornerContact))
        SetOff(mover);
    return 1;
}
