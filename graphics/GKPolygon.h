#pragma once

class GKBuffer;

// Draws the outline of a polygon in the buffer's colour: the list holds count + 1 points; lines
// go from point count to point 0, then from each point to the next up to point count - 1.
// Filled polygons are not supported: with the fill flag set it reports and draws nothing.
void GKDrawPolygon(GKBuffer* buffer, const int (*points)[2], int count);
