#pragma once

class GKBuffer;

// A 1 x 1 buffer of 0 bytes per pixel with no pixel store, built before any other buffer.
// Drawing into it and changing it do nothing; it is current whenever no other buffer is.
extern GKBuffer GKNullBuffer;
