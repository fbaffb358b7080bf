// The picture's place in the real window, and the pointer carried through it both ways.
#include "platform/Letterbox.h"

#include <vector>

#include "platform/Cursor.h"
#include "platform/Screen.h"
#include "tests/platform/PlatformTestFixture.h"

using namespace platform;

namespace {

// One window size fitted to an 800 x 600 picture, with the offset and scale expected.
struct FitCase {
    const char* name;
    Size window;
    bool wholeSteps;
    Point at;
    double scale;
};

// The scale is the smaller of the width and height ratios, rounded down to an integer for whole
// steps, and the picture is centred. At 1920 x 1080, 1080 / 600 = 1.8 gives 1440 wide and an
// offset of 240. By whole steps, 3840 x 2160 gets 3 and (3840 - 2400) / 2 = 720. A window smaller
// than the picture keeps scale 1 with a negative offset, cropping both sides evenly.
const FitCase kFits[] = {
    {"the picture's own size", {800, 600}, true, {0, 0}, 1},
    {"1024 x 768 scaled", {1024, 768}, false, {0, 0}, 1.28},
    {"1024 x 768 by whole steps", {1024, 768}, true, {112, 84}, 1},
    {"1920 x 1080 scaled", {1920, 1080}, false, {240, 0}, 1.8},
    {"1920 x 1080 by whole steps", {1920, 1080}, true, {560, 240}, 1},
    {"3840 x 2160 by whole steps", {3840, 2160}, true, {720, 180}, 3},
    {"3840 x 2160 scaled", {3840, 2160}, false, {480, 0}, 3.6},
    {"smaller than the picture", {640, 480}, true, {-80, -60}, 1},
};

}  // namespace

TEST(Letterbox, FitsThePictureCentredWithItsScale) {
    for (const FitCase& c : kFits) {
        const Letterbox box = FitPicture(c.window, {800, 600}, c.wholeSteps);
        EXPECT_EQ(box.at, c.at) << c.name;
        EXPECT_DOUBLE_EQ(box.scale, c.scale) << c.name;
        // The whole picture covers its scaled area, bars even on both sides.
        const Rect all = box.ToWindow(Rect{0, 0, 800, 600});
        EXPECT_EQ(all.x, c.at.x) << c.name;
        EXPECT_EQ(c.window.w - (all.x + all.w), all.x) << c.name;
        EXPECT_EQ(c.window.h - (all.y + all.h), all.y) << c.name;
    }
    // A zero window gives a box that maps points unchanged.
    EXPECT_EQ(FitPicture({0, 0}, {800, 600}, true).ToWindow(Point{5, 6}), (Point{5, 6})) << "nothing shown";
}

TEST(Letterbox, PointsGoThereAndBackAndTheBarsLieOutside) {
    const std::vector<Point> points = {{0, 0}, {799, 599}, {320, 344}, {477, 344}, {1, 598}, {400, 300}};
    for (const FitCase& c : kFits) {
        const Letterbox box = FitPicture(c.window, {800, 600}, c.wholeSteps);
        for (Point p : points) {
            const Point w = box.ToWindow(p);
            // The point lands inside its scaled one-pixel rectangle and maps back to itself, for
            // non-integer scales too.
            EXPECT_TRUE(box.ToWindow(Rect{p.x, p.y, 1, 1}).Contains(w)) << c.name << " " << p.x << "," << p.y;
            EXPECT_EQ(box.ToPicture(w), p) << c.name << " " << p.x << "," << p.y;
        }
        if (c.at.x > 0) {
            // A window pixel just left of the picture maps to a negative picture x, so the bars
            // fall outside the picture.
            EXPECT_LT(box.ToPicture({c.at.x - 1, c.window.h / 2}).x, 0) << c.name;
        }
        if (c.at.y > 0) {
            EXPECT_LT(box.ToPicture({c.window.w / 2, c.at.y - 1}).y, 0) << c.name;
        }
        // Neighbouring rectangles stay neighbours: no seam and no overlap.
        const Rect left = box.ToWindow(Rect{0, 0, 333, 10}), right = box.ToWindow(Rect{333, 0, 467, 10});
        // 333 x 1.28 = 426.24, so both rectangles must round the shared edge the same way.
        EXPECT_EQ(left.x + left.w, right.x) << c.name;
    }
}

class LetterboxedWindowTest : public PlatformTest {};

// The test back-end letterboxes as the real screen does: a warp lands on the window pixel showing
// the point, the pointer comes back on the picture, and a clip is the picture's rectangle scaled.
TEST_F(LetterboxedWindowTest, WarpsClipsAndPointerEventsGoThroughTheLetterbox) {
    // A 3840 x 2160 window by whole steps gives scale 3 at (720, 180), as in the table above.
    test::SetWindowPixels({3840, 2160}, true);
    WindowId top = MakeTop({0, 0, 800, 600});
    ShowFrame();
    const Letterbox box = test::WindowLetterbox();
    ASSERT_EQ(box.at, (Point{720, 180}));

    ASSERT_TRUE(MovePointer(ClientToScreen(top, {432, 427})));
    // Point 432 covers window pixels 1296 to 1298 past the offset, and the warp takes the middle
    // one, hence the + 1.
    EXPECT_EQ(test::RealWindow().lastWarp, (Point{720 + 432 * 3 + 1, 180 + 427 * 3 + 1}));
    Message m;
    // Handles the queued messages before the pointer position is read.
    while (PeekWindowMessage(m, PeekMode::Remove)) {
    }
    EXPECT_EQ(ScreenToClient(top, PointerPosition()), (Point{432, 427}));

    const Rect clip = {ClientToScreen(top, {100, 50}).x, ClientToScreen(top, {100, 50}).y, 200, 100};
    ClipPointer(&clip);
    EXPECT_TRUE(test::RealWindow().pointerConfined);
    // The 200 x 100 clip at (100, 50), scaled by 3, becomes 600 x 300 placed 300 and 150 past the
    // offset.
    EXPECT_EQ(test::RealWindow().pointerClip, (Rect{720 + 300, 180 + 150, 600, 300}));
    ClipPointer(nullptr);
    EXPECT_FALSE(test::RealWindow().pointerConfined);

    // 92 / 3 rounds down to 30, so any pixel of a point's 3 x 3 block maps back to that point.
    test::QueuePointerEvent(InputEventKind::MouseMove, {720 + 30 * 3 + 2, 180 + 40 * 3});
    while (PeekWindowMessage(m, PeekMode::Remove)) {
    }
    EXPECT_EQ(ScreenToClient(top, PointerPosition()), (Point{30, 40}));
}
