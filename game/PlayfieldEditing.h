#pragma once
#include <cstdint>

// The direct editing of the playfield while the machine is stopped: hover, handles, keys, carrying
// and dropping. All of it acts on SelectedPart and reads the frame's latched input.

// The puzzle loop's editing of a frame: the bin's keys, the editing input while the mouse is over
// the playfield (or a part is carried or resized), wall joins, the turn's end and the cursors.
void UpdatePuzzleEditing();
// The frame's editing input.
void UpdateEditing();
// Every frame while a part is carried (EditAction 9).
void CarryHeldPart();
// The carried part over the playfield, by its type: any part but belts and ropes.
void DropPart();
// '+', '-', 'X' and 'Y' on the carried part.
void ResizeWhileCarrying();
