#pragma once
// The shared playfield, stopped, with its last ball in the hand and moved 3 pixels a frame: what
// the puzzle loop draws for a carried part (the erase pass, the parts under the restored
// rectangles, the carried part's decorations and the dirty-list flush).
#include "bench/BallsPlayfield.h"
#include "simulation/draw/Attachments.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/edit/EditorDraw.h"
#include "simulation/edit/Hosts.h"
#include "simulation/parts/Walls.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/PartLists.h"

namespace bench {

class CarriedBall : public BallsPlayfield {
public:
    static constexpr int32_t kStep = 3;

    bool Load() override {
        if (!BallsPlayfield::Load()) return false;
        JoinWalls(Sim(), nullptr);
        // The last ball goes into the hand, as a part taken up from the playfield does.
        for (Part* p : Parts(Sim(), kListMoving)) held = p;
        if (!held) return false;
        ReturnPartToBin(Sim(), held);
        Sim().context.SelectPart(held);
        Sim().editAction = kEditActionCarry;
        ClearEraseList(Sim());
        DrawPlayfieldWhole(Sim());
        GKBuffer::PresentWhole(&screen);
        screen.ClearDirty();
        return true;
    }
    int64_t Count() const {
        int64_t n = 0;
        for (Part* p : Parts(Sim(), kListFixed | kListMoving | kListBin)) n += p != nullptr;
        return n;
    }
    // Frame f of the carry: the ball moves, the loop marks it, the playfield redraws what changed.
    void Frame(int32_t f) {
        Part* p = held;
        InvalidatePart(Sim(), p, 0);
        p->x = 40 + (f * kStep) % 480;
        p->y = 120 + (f * kStep / 480) % 8 * 24;
        UpdateBounds(Sim(), p);
        MarkPartMoved(Sim(), p);
        Sim().context.SetHeldPartPlacement(1);
        RedrawPlayfield(Sim());
        screen.FlushDirty(true);
    }

    Part* held = nullptr;
};

}  // namespace bench
