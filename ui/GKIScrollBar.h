#pragma once
#include <cstdint>

#include "ui/GKIButton.h"
#include "ui/GKIScrollBarBuddy.h"

// Scroll-bar style bits.
enum GKScrollStyle : uint32_t {
    GKSS_SMOOTH = 0x2,      // the thumb follows the exact position, not the rounded one
    GKSS_HORIZONTAL = 0x4,  // x and w instead of y and h
    GKSS_SNAPBACK = 0x8,    // a dragged thumb returns to its start while the pointer is off the bar
    GKSS_ENDSTATE = 0x10,   // arrows disable at the ends; an empty range hides the bar
    GKSS_AUTOHIDE = 0x20,   // the buddy takes the bar's room while the range is empty
};

inline constexpr uint32_t kScrollDefaultStyle = GKSS_SMOOTH | GKSS_SNAPBACK;
// A wheel step whose high half is this is a percentage of the page (its low half, signed).
inline constexpr uint32_t kWheelPercentTag = 0x1234;
inline constexpr uint32_t kScrollDefaultWheelStep = 0x12340019;  // 25 % of a page

enum GKScrollPartIndex : int32_t {
    GKSP_DECREASE = 0,
    GKSP_INCREASE = 1,
    GKSP_THUMB = 2,
    GKSP_TRACK = 3,
};

// One part of a bar: a sequence (0 = absent) and its frames, and where it lies along the axis
// relative to the bar (the first frame's box with the image offset). For the track the offset
// and size are the track start and length.
struct GKScrollPart {
    uint32_t sequence = 0;
    uint32_t firstFrame = 0;
    uint32_t currentFrame = 0;
    uint32_t frameCount = 0;
    int32_t lastDrawnFrame = -1;
    int32_t offset = 0;
    int32_t size = 0;
};

// A bar of two arrows, a thumb and a track that keeps a position between min and max and moves
// its buddy; vertical unless GKSS_HORIZONTAL.
class GKIScrollBar : public GKIButton {
public:
    GKIScrollBar(GKInterface* owner, uint32_t type, GKRecordReader* record);
    ~GKIScrollBar() override;

    void Draw() override;
    uint32_t HandleMessage(uint32_t message) override;
    uint32_t HandleKey(uint32_t code) override;
    void Resize(int32_t dw, int32_t dh, uint32_t flags) override;
    bool GetFrameRect(uint32_t frame, GKRect* rect) override;
    [[nodiscard]] bool Save(GKFile* file) override;

    // The old sequence, -1 for a part outside 0..3.
    int32_t SetPartSequence(int32_t part, uint32_t sequence);
    int32_t GetPartSequence(int32_t part) const;
    void SetRange(int32_t newMin, int32_t newMax);
    // Clamped to the range; returns the old position.
    float SetPos(float position);
    int32_t MoveBy(int32_t delta);
    int32_t SetPage(int32_t newPage);
    uint32_t SetStyle(uint32_t newStyle);
    // how 1 sets the bits, 0 clears them, -1 flips them.
    uint32_t ModifyStyle(uint32_t bits, int32_t how);
    int32_t SetRepeatRate(int32_t rate);
    int32_t SetLineStep(int32_t step);
    // The old buddyId, -1 when hotspot id is no buddy; 0 unlinks.
    int32_t SetBuddyId(uint32_t id);
    void SetBuddy(GKIScrollBarBuddy* newBuddy);
    // Follows the buddy when it changed, else moves it to the bar; then shows or hides the bar.
    void SyncWithBuddy();
    // Whether the part acts this frame (a press, a repeat, a held thumb).
    bool TrackPart(int32_t part);
    int32_t ThumbOffset() const;

    uint32_t buddyId = 0;  // still to be resolved
    GKIScrollBarBuddy* buddy = nullptr;
    float pos = 0;
    int32_t min = 0;
    int32_t max = 0;
    int32_t page = 0;
    uint32_t style = kScrollDefaultStyle;
    int32_t repeatRate = 4;
    int32_t lineStep = 1;
    int32_t activePart = -1;
    uint32_t enabledParts = ~0u;
    int32_t maskChanged = -1;  // 1 after the mask or the end state changed, -1 after a draw
    GKScrollPart parts[4];
    uint32_t wheelStep = kScrollDefaultWheelStep;

private:
    bool Horizontal() const { return style & GKSS_HORIZONTAL; }
    bool EndState() const { return min == max && (style & GKSS_ENDSTATE); }
    int32_t Along(int32_t px, int32_t py) const { return Horizontal() ? px : py; }
    void ComputeTrack();
    // The part's box where it is drawn now (the thumb at its offset); false when absent.
    bool PartBox(int32_t part, GKRect* box) const;
    void DrawPart(int32_t part, bool repaint);
    // The phases of HandleMessage.
    void WarpToFirstPart();           // focus gained: the pointer to the first enabled part
    bool ScrollByWheel(bool inside);  // true when the wheel moved the bar
    bool ActOnPart(bool inside);      // the first part acting this frame; true when one did
    void DragThumb(int32_t coord, bool press, bool inside);
    void PressTrack(int32_t coord, bool press);  // a page, or a jump where there are no pages
    uint32_t HoldOrRelease(bool inside);         // the capture while a part acts, and the hover

    int32_t dragStart_ = 0;
    int32_t grabOffset_ = 0;
};

// 1 acted, 0 not, -1 when hotspot id is not a scroll bar.
int32_t GKScrollBarKey(uint32_t id, int32_t key, uint32_t modifiers);
