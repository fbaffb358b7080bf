#include "simulation/Attachments.h"

#include "simulation/SimWorld.h"

void UpdateAttachments(Part* part, int32_t code) {
    if (Sim().trialFlip) return;
    if (part->type != 49) part->redrawCode = code;
    // Belts and ropes carry their own marks once links exist; no part holds one yet.
}

void MarkPartMoved(Part* part) {
    UpdateAttachments(part, 1);
    InvalidateAttachments(part, 1);
    if (part->type != 49) InvalidatePart(part, 1);
}

// The erase rectangles belong to the playfield drawing, which is not part of the program yet.
void InvalidateAttachments(Part*, int32_t) {}
void InvalidatePart(Part*, int32_t) {}
