#include "simulation/parts/Balls.h"

#include "simulation/Outline.h"
#include "simulation/PartTypes.h"

void BallShape(Part* part) {
    OutlineTable* table = PartType(part->type).outlines;
    part->outline = table ? table->Frame(0) : nullptr;
    RefreshOutline(part);
    part->value = part->value2 = 0;
}

namespace {

constexpr PartTypeHandlers kBalls[] = {
    {.type = 0, .RefreshShape = BallShape},
    {.type = 9, .RefreshShape = BallShape},
    {.type = 68, .RefreshShape = BallShape},
};

}  // namespace

PartFamily BallFamily() { return kBalls; }
