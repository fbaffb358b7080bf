/*
 * Checks each part type's loaded data against the contract its family row declares in
 * PartTypeNeeds. The contract covers animation sequences, frame counts and strides, tile runs,
 * outline tables and sounds. Every check appends a message prefixed "type N: " to a list instead
 * of stopping, so one call reports all faults. CheckPartTypeTable checks the handler record of
 * every id and then runs CheckShippedPartTypes. CheckShippedPartTypes runs CheckPartTypeNeeds for
 * each id that has an animation loaded or a property file present.
 */
#include "simulation/parts/PartTypeNeeds.h"

#include <algorithm>

#include "core/GKFileSource.h"
#include "core/GKFormat.h"
#include "simulation/draw/TiledDraw.h"
#include "simulation/parts/PartFamilies.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundDevice.h"

namespace {

// True when any field about the animation is set; a type with such a need and no animation gets
// the "no animation" fault.
bool AsksOfAnimation(const PartTypeNeeds& n) {
    return !n.sequences.empty() || !n.order.empty() || n.entries > 0 || n.frames > 0 ||
           !n.sequenceStarts.empty() || n.laterStarts > 0 || !n.strides.empty();
}

void CheckAnimation(const PartTypeNeeds& n, const KogAnim& anim, std::vector<std::string>& out,
                    const std::string& at) {
    for (int32_t id : n.sequences)
        if (!AnimationListsSequence(anim, id))
            out.push_back(at + GKFormat("the animation lists no sequence %d", id));
    int32_t previous = -1, previousId = 0;
    // Ids in `order` must start at strictly rising frames, and a 0 begins a new group. With order
    // {3, 5, 0, 2}, 5 must start after 3, but 2 is not compared with 5.
    for (int32_t id : n.order) {
        if (id == 0) {
            previous = -1;
            continue;
        }
        int32_t start = anim.GetSequenceStart(id);
        if (previous >= 0 && start <= previous)
            out.push_back(at + GKFormat("sequence %d starts at frame %d, not after sequence %d at %d", id,
                                        start, previousId, previous));
        previous = start;
        previousId = id;
    }
    if (anim.SequenceCount() < n.entries)
        out.push_back(at + GKFormat("%d sequence entries, %d wanted", anim.SequenceCount(), n.entries));
    if (anim.FrameCount() < n.frames)
        out.push_back(at + GKFormat("%d frames, %d wanted", anim.FrameCount(), n.frames));
    for (int32_t f : n.sequenceStarts)
        if (anim.GetSequenceAtFrame(f) <= 0)
            out.push_back(at + GKFormat("no sequence starts at frame %d", f));
    int32_t later = 0;
    // Counts the frames after frame 0 at which a sequence begins.
    for (int32_t f = 1; f < anim.FrameCount(); ++f)
        if (anim.GetSequenceAtFrame(f) > 0) ++later;
    if (later < n.laterStarts)
        out.push_back(at + GKFormat("%d sequence starts after frame 0, %d wanted", later, n.laterStarts));
    for (const SequenceStride& s : n.strides) {
        int32_t start = anim.GetSequenceStart(s.id);
        // The start must be first + k × step for some k ≥ 0, and a step of zero or less is itself
        // a fault. With first 4 and step 6, a start of 16 passes and a start of 13 fails.
        if (start < s.first || s.step <= 0 || (start - s.first) % s.step != 0)
            out.push_back(at + GKFormat("sequence %d starts at frame %d, not at %d + %d k", s.id, start,
                                        s.first, s.step));
    }
}

void CheckOutlines(SimWorld& world, int32_t type, const PartTypeNeeds& n, const PartTypeRecord& r,
                   std::vector<std::string>& out, const std::string& at) {
    // outlineFrames 0 means the type must keep no table of its own. The check reads
    // world.outlineTables through recordOf rather than r.outlines, because a borrower's record
    // points at another type's table.
    if (n.outlineFrames == 0) {
        // The type's own table (a borrower points at another's once set up).
        if (world.outlineTables[world.recordOf[type]].FrameCount() > 0)
            out.push_back(at +
                          "the property file has points, but the type keeps no outline table of its own");
        return;
    }
    // A negative frame count with no edges asks nothing. With edges, it asks for a table but not
    // for a particular frame count.
    if (n.outlineFrames < 0 && n.edges == 0) return;
    const OutlineTable* t = r.outlines;
    if (!t || t->FrameCount() == 0) {
        out.push_back(at + "no outline table");
        return;
    }
    if (n.outlineFrames > 0 && t->frames != n.outlineFrames)
        out.push_back(at + GKFormat("%d outline frames, %d wanted", t->frames, n.outlineFrames));
    // Bits 0x8 and 0x10 each add one variant, and both together give 4 rather than 3. For example,
    // 0x18 wants 4 variants and 0x8 wants 2.
    int32_t variants = 1 + ((n.variants & 0x8) ? 1 : 0) + ((n.variants & 0x10) ? 1 : 0);
    if (variants == 3) variants = 4;
    if (t->variants != variants)
        out.push_back(at + GKFormat("%d outline variants, %d wanted", t->variants, variants));
    // With edgesExact the points per frame must match exactly; otherwise they must reach at least
    // the count.
    if (n.edgesExact ? t->pointsPerFrame != n.edges : t->pointsPerFrame < n.edges)
        out.push_back(at + GKFormat("%d edges per outline, %s%d wanted", t->pointsPerFrame,
                                    n.edgesExact ? "" : "at least ", n.edges));
}

}  // namespace

bool AnimationListsSequence(const KogAnim& anim, int32_t sequenceId) {
    int32_t id = 0;
    for (int32_t i = 0; anim.GetSequence(i, &id, nullptr); ++i)
        if (id == sequenceId) return true;
    return false;
}

const PartTypeNeeds* PartTypeNeedsOf(int32_t type) {
    if (type < 0 || type >= kPartTypeCount) return nullptr;
    // Ids sharing a record are looked up through the record's owner, so they take the owner's
    // contract.
    const PartTypeHandlers* row = PartTypeHandlersOf(PartRecordOwner(type));
    return row ? row->needs : nullptr;
}

int32_t StandInAnimationFrames(int32_t type, int32_t outlineFrames) {
    const PartTypeNeeds* n = PartTypeNeedsOf(type);
    // Never less than 1. For example, an outline of 4 frames with a contract asking 1 gives 4, and
    // no contract and no outlines gives 1.
    return std::max({outlineFrames, n ? n->frames : 0, 1});
}

std::vector<std::string> CheckPartTypeNeeds(SimWorld& world, int32_t type, bool (*soundExists)(int32_t id)) {
    std::vector<std::string> out;
    const PartTypeNeeds* n = PartTypeNeedsOf(type);
    // A type with no contract yields an empty list.
    if (!n) return out;
    std::string at = GKFormat("type %d: ", type);
    const KogAnim* anim = PartAnim(world, type);
    if (anim)
        CheckAnimation(*n, *anim, out, at);
    else if (AsksOfAnimation(*n))
        out.push_back(at + "no animation");
    // A tiled part repeats the middle frames of its runs: each run needs one.
    if (anim && PartType(world, type).Draw == DrawTiledPart)
        for (bool across : {true, false}) {
            int32_t length = TileRunOf(*anim, across).length;
            // Both the across run and the down run must each have at least kMinTileRun frames.
            if (length < kMinTileRun)
                out.push_back(at + GKFormat("the tile run %s has %d frames, at least %d wanted",
                                            across ? "across" : "down", length, kMinTileRun));
        }
    // Ids sharing a record take the owner's outlines: only the owner's file is checked.
    if (HasOwnPartRecord(type)) CheckOutlines(world, type, *n, PartType(world, type), out, at);
    // A null soundExists skips the sound checks.
    if (soundExists)
        for (int32_t id : n->sounds)
            if (!soundExists(id)) out.push_back(at + GKFormat("no sound %d", id));
    return out;
}

std::vector<std::string> CheckShippedPartTypes(SimWorld& world, bool (*soundExists)(int32_t id)) {
    std::vector<std::string> out;
    for (int32_t id = 0; id < kPartTypeCount; ++id) {
        // Types with neither a loaded animation nor a property file on disk are skipped.
        if (!PartAnim(world, id) && !GKFileExists(PartFileName(id).c_str(), false)) continue;
        for (std::string& fault : CheckPartTypeNeeds(world, id, soundExists)) out.push_back(std::move(fault));
    }
    return out;
}

std::vector<std::string> CheckPartTypeTable(SimWorld& world, bool (*soundExists)(int32_t id)) {
    std::vector<std::string> out;
    for (int32_t id = 0; id < kPartTypeCount; ++id) {
        const PartTypeRecord& r = PartType(world, id);
        std::string at = GKFormat("type %d: ", id);
        // All six of these slots must be filled; Draw and SetUp may stay null.
        if (!(r.Collide && r.Tick && r.RefreshShape && r.Flip && r.Resized && r.Pulled))
            out.push_back(at + "a handler is missing");
        if (r.Draw && !PartAnim(world, id)) out.push_back(at + "drawn, but no animation");
        if (!PartTypeNeedsOf(id)) out.push_back(at + "no data contract");
        if (!HasOwnPartRecord(id) && GKFileExists(PartFileName(id).c_str(), false))
            out.push_back(at + "shares another type's record, but ships a property file");
    }
    // The faults of the shipped types follow the table faults in the same list.
    for (std::string& fault : CheckShippedPartTypes(world, soundExists)) out.push_back(std::move(fault));
    return out;
}

bool SoundFileOnPath(int32_t id) {
    // Matches the soundExists parameter of the checks: an id counts as existing when its .wav file
    // is found.
    return GKFileExists(GKSoundFileName(uint32_t(id), ".wav").c_str(), false);
}
