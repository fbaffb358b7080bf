#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/GKArray.h"
#include "core/GKPackedBoxes.h"
#include "graphics/GKRect.h"

struct SimWorld;

class GKAnim;
class GKBitmapTable;
class GKBuffer;
struct Part;

// One rectangle of the erase or the screen-copy list: inclusive corners in buffer pixels, the
// cost of restoring it and the frames left until it falls due (64 and up: an unfilled twin). The
// fields after `count` are the erase list's own (simulation/draw/EraseRects.cpp): the list
// backwards, the node's place in its chain and when it was added (later: nearer the head), and the
// node of the other count that holds the same rectangle (a rectangle and its twin).
struct EraseRect {
    EraseRect* next = nullptr;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint32_t cost = 0;
    int32_t count = 0;
    EraseRect* prev = nullptr;
    int32_t slot = 0;
    uint64_t order = 0;
    EraseRect* twin = nullptr;
};

// The erase list's nodes of one count, keyed by the pass in which they fall due (the count plus
// the passes made so far, which change together), so that a merge looks only at the nodes it can
// join: their corners and costs packed in no order (a node's slot says where), four tested at once.
struct EraseChain {
    int64_t due = 0;
    int32_t unpaired = 0;  // nodes without a twin of the same rectangle
    std::vector<int32_t> x1, y1, x2, y2, cost;
    std::vector<EraseRect*> nodes;
};

// The playfield's rectangle on its drawing buffer and a stack of saved clip rectangles.
class PlayfieldArea {
public:
    PlayfieldArea() : clips_(5, GKArrayZeroSlots) {}

    // Takes the rectangle and buffer of the interface hotspot (through the game's hook); reports
    // "Unable to find playfield hotspot #id" when there is none. The clip stack is emptied.
    void Attach(SimWorld& world, int32_t hotspotId);
    // Sets both directly; what Attach does once it found the hotspot. With a buffer the drawing
    // also hands over its rope-path erase (EraseRopePath); without one there is nothing to erase.
    void Set(GKBuffer* buffer, const GKRect& rect);
    // The clip rectangle becomes the playfield; with save the current clip is pushed first and
    // the playfield is cut to it.
    void Clip(bool save);
    // The last saved clip rectangle comes back, when there is one.
    void PopClip();
    // The clip rectangle Clip(true) sets, without setting it: the playfield cut to the buffer's
    // clip (the clip itself when the cut starts beyond the buffer, which the buffer refuses).
    GKRect ClipCut() const;
    // The mouse is over the area's buffer and inside its rectangle.
    bool Contains(const GKBuffer* buffer, int32_t x, int32_t y) const;
    // Puts a rope's whole previous path on the erase list, when a buffer is drawn: a rope slipping
    // off its pulley asks it there and then, since once its links change that path is gone.
    void EraseRopePath(SimWorld& world, Part* ropePart) const {
        if (eraseRopePath_) eraseRopePath_(world, ropePart);
    }
    // -1 keeps the stored state; the game's refresh button shows it.
    void UpdateRefreshButton(SimWorld& world, int32_t state);

    GKBuffer* Buffer() const { return buffer_; }
    const GKRect& Rect() const { return rect_; }
    int32_t HotspotId() const { return hotspotId_; }
    int32_t RefreshState() const { return refresh_; }
    int32_t SavedClips() const { return clips_.count; }

private:
    // The playfield cut to the clip rectangle.
    GKRect CutTo(const GKRect& clip) const;

    GKRect rect_;
    GKArray<GKRect> clips_;
    GKBuffer* buffer_ = nullptr;
    void (*eraseRopePath_)(SimWorld& world, Part* ropePart) = nullptr;
    int32_t savedW_ = 0, savedH_ = 0;
    int32_t hotspotId_ = 0;
    int32_t refresh_ = 0;
};

constexpr int32_t kLayerCount = 9;

// The drawing's state: the erase-rectangle pool and lists, the playfield area, the layer lists,
// the current colour and the editor's animated marks.
struct DrawState {
    std::vector<std::unique_ptr<EraseRect[]>> poolBlocks;
    EraseRect* pool = nullptr;
    EraseRect* eraseList = nullptr;
    EraseRect* screenCopyList = nullptr;
    std::vector<EraseChain> eraseChains;  // empty ones are reused
    int64_t erasePasses = 0;              // EraseBackground passes made
    uint64_t eraseAdded = 0;              // nodes ever added to the erase list
    std::vector<EraseRect*> twinMerges;   // the rectangles a twin's merges took, for its pair to take
    bool redrawFlag = false;
    int64_t merges = 0;  // erase rectangles merged, for the benchmarks
    PlayfieldArea playfield;
    Part* layers[kLayerCount] = {};
    int32_t colour = 0;  // the current colour number of SelectColour
    int32_t selectionPhase = 0;
    int32_t hoveredHandle = 14;  // the icon under the mouse, 14 none (the editor sets it)
    int32_t shownHover = 14;     // the hovered icon the last DrawEditHandles animated
    int32_t handleFrames[13] = {};
    bool handlesLoaded = false;
    int32_t lastIconX = 0, lastIconY = 0;   // where the 0x10 / 0x400 icon was last drawn
    GKBitmapTable* handleDashes = nullptr;  // "handles.gkb": the selection frame's dashes
    GKAnim* handleIcons = nullptr;          // "handles.gka": the edit-handle icons
    // The parts drawn this frame: a set open-addressed by the part's address, at most half full
    // (null: a free slot).
    std::vector<const Part*> drawnThisFrame;
    int32_t drawnCount = 0;
    bool muteFrameSounds = false;  // frame sound commands are skipped while drawing
    // The rectangles restored in a frame drawn whole, kept for their storage.
    GKPackedBoxes restoredBoxes;
};
