// Window shapes: the pixels a polygon covers by the winding rule, and what the back-end is given.
#include <string>
#include <vector>

#include "platform/WindowShape.h"
#include "tests/platform/PlatformTestFixture.h"

using namespace platform;

namespace {

// The shape as rows of '#' (inside) and '.' (outside).
std::vector<std::string> Rows(const WindowShape& shape) {
    std::vector<std::string> rows;
    for (int y = 0; y < shape.size.h; ++y) {
        std::string row;
        for (int x = 0; x < shape.size.w; ++x) row += shape.inside[size_t(y * shape.size.w + x)] ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

using WindowShapeTest = PlatformTest;

TEST_F(WindowShapeTest, APolygonCoversThePixelsWhoseCentresItHoldsByTheWindingRule) {
    struct Case {
        const char* name;
        std::vector<Point> polygon;
        Size size;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"the whole area", {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, {4, 3}, {"####", "####", "####"}},
        {"a rectangle inside", {{1, 1}, {3, 1}, {3, 2}, {1, 2}}, {4, 3}, {"....", ".##.", "...."}},
        {"an L", {{0, 0}, {1, 0}, {1, 2}, {3, 2}, {3, 3}, {0, 3}}, {3, 3}, {"#..", "#..", "###"}},
        // Drawn the other way round, it covers the same pixels.
        {"anticlockwise", {{0, 3}, {3, 3}, {3, 2}, {1, 2}, {1, 0}, {0, 0}}, {3, 3}, {"#..", "#..", "###"}},
        // Pieces that overlap, or a seam of no width between two pieces, leave no hole.
        {"overlapping squares",
         {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 1}, {4, 1}, {4, 2}, {0, 2}},
         {4, 3},
         {"###.", "####", "###."}},
        {"a triangle", {{0, 0}, {4, 0}, {0, 4}}, {4, 4}, {"###.", "##..", "#...", "...."}},
        {"beyond the area", {{-2, -2}, {9, -2}, {9, 9}, {-2, 9}}, {2, 2}, {"##", "##"}},
        {"too few points", {{0, 0}, {2, 2}}, {2, 2}, {"..", ".."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowShape shape = PolygonShape(c.polygon, c.size);
        EXPECT_EQ(shape.size, c.size);
        EXPECT_EQ(Rows(shape), c.rows);
    }
}

// A popup without a caption opens without decoration; a captioned window, or an overlapped one,
// keeps the system's frame. Only the top-level window takes a shape, and a desktop that refuses
// shapes says so.
TEST_F(WindowShapeTest, APopupWithoutCaptionOpensBorderlessAndTakesItsShape) {
    struct Case {
        uint32_t style;
        bool borderless;
    };
    const Case cases[] = {
        {WS_POPUP | WS_VISIBLE | WS_MINIMIZEBOX, true},
        {WS_POPUP | WS_CAPTION, false},
        {WS_OVERLAPPEDWINDOW, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        WindowDesc d;
        d.style = c.style;
        d.rect = {10, 10, 4, 3};
        WindowId top = NewWindow(d);
        ASSERT_NE(top, 0u);
        EXPECT_EQ(test::RealWindow().borderless, c.borderless);
        DeleteWindow(top);
    }

    WindowId top = MakeTop({0, 0, 4, 3});
    WindowId child = MakeChild(top, {0, 0, 2, 2});
    WindowShape shape = PolygonShape({{0, 0}, {1, 0}, {1, 2}, {3, 2}, {3, 3}, {0, 3}}, {4, 3});
    EXPECT_FALSE(SetWindowShape(child, shape));
    EXPECT_EQ(test::RealWindow().shapeSets, 0);
    EXPECT_TRUE(SetWindowShape(top, shape));
    EXPECT_EQ(test::RealWindow().shape, shape);
    EXPECT_EQ(test::RealWindow().shapeSets, 1);
    WindowShape torn = shape;
    torn.inside.pop_back();
    EXPECT_FALSE(SetWindowShape(top, torn));
    test::SetShapesRefused(true);
    EXPECT_FALSE(SetWindowShape(top, shape));
    EXPECT_EQ(test::RealWindow().shapeSets, 1);
}
