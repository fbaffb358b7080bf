/*
 * Loads, installs and unloads what a world keeps per type: its animation, the physical numbers
 * from the property file, and an outline table with mirrored variants. LoadPartType drops the old
 * animation, loads a fresh one and reads the property file when the id owns a record. It hands
 * both to InstallPartType, which swaps in the animation, forgets cached key frames and calls
 * ApplyPartFile. ApplyPartFile fills the record, sizes the record slot's point store, copies the
 * base frames, then writes each mirrored variant after them. Every apply and unload increments
 * world.outlineLoads.
 */
#include "simulation/world/PartTypeLoad.h"

#include <cstdlib>
#include <new>
#include <string>

#include "core/GKError.h"
#include "core/GKFormat.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/OutlineEdges.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartTraits.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {}  // namespace

// Only stretchable types mirror left-right inside each frame's own animation box instead of the
// file's image size.
bool MirrorsInFrameBox(int32_t type) { return HasTrait(type, kTraitStretches); }

void MirrorShape(SimWorld& world, int32_t type, const OutlinePoint* source, OutlinePoint* destination,
                 int32_t mode) {
    const PartTypeRecord& r = PartType(world, type);
    int32_t n = r.pointsPerFrame;
    // This returns without writing for null buffers, mode 0, or a record with no points per frame.
    // The mirror reads the record's imageW and imageH at call time.
    if (!source || !destination || mode == 0 || n == 0) return;
    // Flipping one axis reverses winding, so the order is reversed; flipping both keeps it. For
    // example, with n = 4 in mode 2, source[0] lands in destination[3].
    bool reverse = mode == 1 || mode == 2;
    for (int32_t i = 0; i < n; ++i) {
        OutlinePoint p = source[i];
        // For example, with imageW 40, x 0 becomes 39 and x 39 becomes 0.
        if (mode & 2) p.x = r.imageW - 1 - p.x;
        if (mode & 1) p.y = r.imageH - 1 - p.y;
        destination[reverse ? n - 1 - i : i] = p;
    }
}

void ApplyPartFile(SimWorld& world, int32_t type, const PartFileContent& c) {
    ++world.outlineLoads;
    PartTypeRecord& r = PartType(world, type);
    r.density = c.density;
    // A mass of 0 in the file is stored as 1000.
    r.mass = c.mass == 0 ? 1000 : c.mass;
    r.elasticity = c.elasticity;
    r.friction = c.friction;
    r.terminalSpeed = c.terminalSpeed;
    r.minW = c.minW;
    r.minH = c.minH;
    r.maxW = c.maxW;
    r.maxH = c.maxH;
    r.imageW = c.imageW;
    r.imageH = c.imageH;
    // Variant bits without points have nothing to mirror: the type simply has no table.
    if (c.pointCount == 0) return;
    bool vx = c.variantFlags & kPartVariantX, vy = c.variantFlags & kPartVariantY;
    // There is one plain variant, plus one per flip flag, plus one for both: both flags give 4, a
    // single flag gives 2.
    int32_t variants = 1 + vx + vy + (vx && vy);
    // Points are split evenly over frames. For example, 60 points in 3 frames gives 20 per frame;
    // integer division drops any remainder.
    int32_t frames = c.frameCount, perFrame = c.pointCount / c.frameCount;
    // Storage is indexed by record slot, not type id, so the table lives with the record.
    size_t index = world.recordOf[type];
    std::vector<OutlinePoint>& store = world.outlineStore[index];
    try {
        // assign replaces earlier points on a reload. The table set up below points into this
        // buffer, which stays valid until the store is next resized or cleared.
        store.assign(static_cast<size_t>(variants) * frames * perFrame, OutlinePoint{});
    } catch (const std::bad_alloc&) {
        // Without memory for a type's outlines the program cannot go on.
        if (world.hooks.gameExit) world.hooks.gameExit(1);
        std::abort();
    }
    OutlineTable& table = world.outlineTables[index];
    table = {frames, variants, perFrame, store.data()};
    for (int32_t k = 0; k < frames; ++k)
        for (int32_t i = 0; i < perFrame; ++i)
            table.Frame(k)[i] = {c.frames[k].points[i].x, c.frames[k].points[i].y, 0};
    r.outlines = &table;
    r.pointsPerFrame = perFrame;
    // next is the variant block written next. The plain points fill block 0; the x mirror takes
    // block 1, the y mirror the following block, and the two-axis mirror the one after.
    int32_t next = 1;
    if (vx) {
        KogAnim* anim = PartAnim(world, type);
        for (int32_t k = 0; k < frames; ++k) {
            GKRect box;
            // For a stretchable type, frame k's box replaces the image size before it is mirrored,
            // and the record keeps the last frame's box afterwards.
            if (MirrorsInFrameBox(type) && anim && anim->GetFrameRect(k, &box)) {
                r.imageW = box.w;
                r.imageH = box.h;
            }
            MirrorShape(world, type, table.Frame(k), table.Frame(next * frames + k), 2);
        }
        ++next;
    }
    if (vy) {
        for (int32_t k = 0; k < frames; ++k)
            MirrorShape(world, type, table.Frame(k), table.Frame(next * frames + k), 1);
        ++next;
    }
    // The two-axis variant is built from the plain frames, not from either mirrored block.
    if (vx && vy)
        for (int32_t k = 0; k < frames; ++k)
            MirrorShape(world, type, table.Frame(k), table.Frame(next * frames + k), 3);
    // The directions depend only on the points: computed once here for every frame.
    for (int32_t k = 0; k < table.FrameCount(); ++k) RefreshOutlinePoints(table.Frame(k), perFrame);
}

bool ReadPartTypeFile(int32_t type, PartFileContent& content) {
    // Ids sharing a record return false before any file access, so nothing is reported for them.
    if (!HasOwnPartRecord(type)) return false;
    std::string name = PartFileName(type);
    if (ReadPartFile(name.c_str(), type, content)) return true;
    GKReportError("LoadPartType: %s", GKLastErrorText().c_str());
    return false;
}

void InstallPartType(SimWorld& world, int32_t type, KogAnim* anim, const PartFileContent* content) {
    if (world.partAnims[type]) world.partAnims[type]->Remove();
    world.partAnims[type] = anim;
    PartTypeState::Invalidate(world, type);
    if (content) ApplyPartFile(world, type, *content);
}

bool LoadPartType(SimWorld& world, int32_t type) {
    if (type < 0 || type >= kPartTypeCount) return false;
    // The old animation goes first, so that a name loaded again is read again.
    if (world.partAnims[type]) world.partAnims[type]->Remove();
    world.partAnims[type] = nullptr;
    // The animation is loaded even for ids that have no property file of their own.
    KogAnim* anim = LoadKogAnim(GKFormat("PART%d.gka", type));
    PartFileContent content;
    bool read = ReadPartTypeFile(type, content);
    // The new animation is installed whether or not the file was read; a failed read leaves the
    // record's fields untouched.
    InstallPartType(world, type, anim, read ? &content : nullptr);
    return read;
}

void ReloadPartType(SimWorld& world, int32_t type) {
    UnloadPartType(world, type);
    static_cast<void>(LoadPartType(world, type));
}

void LoadEveryPartType(SimWorld& world) {
    // Every id is loaded before any set-up runs, so each SetUp can find the other types already
    // loaded. Each SetUp is called with a null part.
    for (int32_t id = 0; id < kPartTypeCount; ++id) ReloadPartType(world, id);
    for (int32_t id = 0; id < kPartTypeCount; ++id)
        if (PartType(world, id).SetUp) PartType(world, id).SetUp(world, nullptr);
}

void UnloadPartType(SimWorld& world, int32_t type) {
    if (type < 0 || type >= kPartTypeCount) return;
    ++world.outlineLoads;
    // A type that borrows outlines does not own its table, so only its animation and key frames
    // are dropped.
    if (HasOwnPartRecord(type) && !HasTrait(type, kTraitBorrowsOutlines)) {
        PartTypeRecord& r = PartType(world, type);
        if (r.outlines) {
            size_t index = world.recordOf[type];
            // clear followed by shrink_to_fit asks for the buffer the table pointed into to be
            // released.
            world.outlineStore[index].clear();
            world.outlineStore[index].shrink_to_fit();
            // The table object stays where borrowers point; it now has no frames.
            world.outlineTables[index] = {};
            r.outlines = nullptr;
            r.pointsPerFrame = 0;
        }
    }
    if (world.partAnims[type]) world.partAnims[type]->Remove();
    world.partAnims[type] = nullptr;
    PartTypeState::Invalidate(world, type);
}
