#include "graphics/GKPolygon.h"

#include "core/GKError.h"
#include "graphics/GKBuffer.h"

void GKDrawPolygon(GKBuffer* buffer, const int (*points)[2], int count) {
    if (!buffer || !points || count < 1) return;
    if (buffer->Flags() & GKDrawFill) {
        GKReportError("The Gearkit does not currently support polygon drawing.");
        return;
    }
    const int closing[4] = {points[count][0], points[count][1], points[0][0], points[0][1]};
    buffer->DrawLine(closing);
    // Every side up to the last point, so that no side of the outline is left out.
    for (int i = 0; i < count; ++i) {
        const int side[4] = {points[i][0], points[i][1], points[i + 1][0], points[i + 1][1]};
        buffer->DrawLine(side);
    }
}
