#pragma once

class GKBuffer;

// Draws the closed outline of the polygon points[0..count] (count + 1 points) in the buffer's
// colour: from point count to point 0, then from each point to the next. Filled polygons are not
// supported: with the fill flag set it reports and draws nothing.
void GKDrawPolygon(GKBuffer* buffer, const int (*points)[2], int count);
