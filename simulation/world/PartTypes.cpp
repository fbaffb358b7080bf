#include "simulation/world/PartTypes.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include "simulation/parts/DefaultHandlers.h"
#include "simulation/parts/PartFamilies.h"
#include "simulation/parts/PartTypeTable.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"

namespace {

PartTypeRecord DefaultRecord() {
    PartTypeRecord r;
    r.Collide = DefaultCollide;
    r.Tick = DefaultTick;
    r.RefreshShape = DefaultRefreshShape;
    r.Flip = DefaultFlip;
    r.Resized = DefaultResized;
    r.Pulled = DefaultPulled;
    r.Draw = DefaultDraw;
    r.layer[0] = 7;
    r.layer[1] = kNoLayer;
    return r;
}

}  // namespace

bool IsTypeOneOf(int32_t type, std::initializer_list<int32_t> types) {
    for (int32_t t : types)
        if (t == type) return true;
    return false;
}

bool HasOwnPartRecord(int32_t type) {
    return (type >= 0 && type <= 110) || (type >= 116 && type <= 127) || (type >= 136 && type <= 139) ||
           type == kGlowPart;
}

int32_t PartRecordOwner(int32_t type) {
    if (HasOwnPartRecord(type)) return type;
    if (std::ranges::find(kSharedTiledSceneryIds, type) != std::end(kSharedTiledSceneryIds))
        return kTiledScenery;
    return kPlainScenery;
}

PartTypeRecord& PartType(SimWorld& world, int32_t type) {
    int32_t owner = type >= 0 && type < kPartTypeCount ? type : kPlainScenery;
    return world.records[world.recordOf[owner]];
}

PartTypeRecord StaticPartType(int32_t type) {
    PartTypeRecord r = DefaultRecord();
    if (const PartTypeStatic* row = StaticPartTypeRow(type)) {
        r.initRunFlags = row->run;
        r.initShapeFlags = row->shape;
        r.initPlayFlags = row->play;
        r.layer[0] = row->layer0;
        r.layer[1] = row->layer1;
        r.defaultW = row->defaultW;
        r.defaultH = row->defaultH;
    }
    if (const PartTypeHandlers* handlers = PartTypeHandlersOf(type)) ApplyPartTypeHandlers(*handlers, r);
    return r;
}

void ResizedAsLoaded(SimWorld& world, Part* part) {
    int32_t action = std::exchange(world.editAction, 0);
    PartType(world, part->type).Resized(world, part);
    world.editAction = action;
}
