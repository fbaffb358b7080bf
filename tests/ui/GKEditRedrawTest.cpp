// An edit field draws only the rows an edit changed when the hotspot pass answers its own
// request, and the picture it leaves is the one a whole drawing makes.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/GKDirty.h"
#include "graphics/GKDrawFlags.h"
#include "platform/Messages.h"
#include "tests/ui/EditFixture.h"
#include "ui/GKHotspot.h"

namespace {

// Five rows of 10 pixels in a text area 60 wide at (10, 10): ten characters per line.
constexpr GKRect kField{10, 10, 60, 50};
constexpr int32_t kRows = 5, kRowHeight = 10;
constexpr const char* kText = "aaa bbb\\nccc\\nddd eee\\nfff ggg\\nhhh";
constexpr uint16_t kSentinel = 0x1234;

struct Keystroke {
    const char* name;
    int32_t caret;
    int32_t key;
    uint8_t character;
    uint32_t modifiers;
    uint32_t rows;  // bit r: row r is painted again
};

// clang-format off
constexpr Keystroke kKeystrokes[] = {
    {"a letter typed in the second row",      10, 0,                   'x', 0,           0b00010},
    {"Backspace in the second row",           10, platform::VK_BACK,   0,   0,           0b00010},
    {"the caret moved along its row",         10, platform::VK_RIGHT,  0,   0,           0b00010},
    {"the caret moved down a row",            10, platform::VK_DOWN,   0,   0,           0b00110},
    {"a selection grown by Shift+Right",      10, platform::VK_RIGHT,  0,   GKModShift,  0b00010},
    {"a letter typed at the end",             31, 0,                   'x', 0,           0b10000},
    {"a line break deleted moves the rest",   11, platform::VK_DELETE, 0,   0,           0b11110},
};
// clang-format on

class EditRedrawTest : public EditTest {
protected:
    GKIEditButton& Field() {
        GKIEditButton& f = Make(GKES_MULTILINE | GKES_CLIPLINES, kField);
        f.SetMargins(0, 0, 0, 0);
        f.SetText(kText, 100);
        f.startAtLast |= GKEDIT_CARETSHOWN;
        return f;
    }
    uint16_t& Pixel(int32_t x, int32_t y) {
        return reinterpret_cast<uint16_t*>(buffer->Pixels() + size_t(y) * size_t(buffer->Stride()))[x];
    }
    // One pixel in each row, at the text area's right edge where no character reaches.
    void MarkRows() {
        for (int32_t r = 0; r < kRows; ++r)
            Pixel(kField.x + kField.w - 1, kField.y + r * kRowHeight) = kSentinel;
    }
    uint32_t RowsPainted() {
        uint32_t rows = 0;
        for (int32_t r = 0; r < kRows; ++r)
            if (Pixel(kField.x + kField.w - 1, kField.y + r * kRowHeight) != kSentinel) rows |= 1u << r;
        return rows;
    }
    std::vector<uint16_t> Picture() {
        std::vector<uint16_t> out;
        for (int32_t y = 0; y < kField.y + kField.h + 10; ++y)
            for (int32_t x = 0; x < kField.x + kField.w + 10; ++x) out.push_back(Pixel(x, y));
        return out;
    }
};

}  // namespace

// Each keystroke paints only its rows (the others keep a mark a drawing would cover, and the
// buffer's dirty list stays inside those rows), and a whole drawing afterwards changes nothing
// but the marks.
TEST_F(EditRedrawTest, AKeystrokePaintsOnlyTheRowsItChangedAndLeavesAWholeDrawingsPicture) {
    for (const Keystroke& k : kKeystrokes) {
        SCOPED_TRACE(k.name);
        buffer->Clear(GKPixelColor(0x8410));
        GKIEditButton& f = Field();
        f.SetSelection(k.caret, k.caret);
        GKHotspotDrawAll(0, 0);
        MarkRows();
        buffer->SetFlags(GKDrawDirty);
        buffer->ClearDirty();
        ASSERT_NE(f.HandleCommandKey(k.key, k.character, k.modifiers), GKER_NONE);
        GKHotspotDrawAll(0, 0);
        EXPECT_EQ(RowsPainted(), k.rows);
        ASSERT_NE(buffer->Dirty(), nullptr);
        const GKDirty& dirty = *buffer->Dirty();
        EXPECT_GE(dirty.y1, kField.y + std::countr_zero(k.rows) * kRowHeight);
        EXPECT_LE(dirty.y2, kField.y + (32 - std::countl_zero(k.rows)) * kRowHeight);
        buffer->ClearFlags(GKDrawDirty);

        std::vector<uint16_t> partial = Picture();
        GKHotspotSetRedraw(1, f.id, 0);
        GKHotspotDrawAll(0, 0);
        EXPECT_EQ(RowsPainted(), 0b11111u);
        const std::vector<uint16_t> whole = Picture();
        for (size_t i = 0; i < partial.size(); ++i)
            if (partial[i] == kSentinel) partial[i] = whole[i];
        EXPECT_EQ(partial, whole);
        GKHotspotRemove(f.id, 0);
        fields.clear();
        controls.clear();
    }
}

// A drawing that does not answer the field's own request paints the whole field: another
// module asking for a redraw, a direct call (a repaint from under a hotspot above), a new look.
TEST_F(EditRedrawTest, ADrawingForAnyOtherReasonPaintsTheWholeField) {
    const std::function<void(GKIEditButton&)> kCases[] = {
        [](GKIEditButton& f) {
            GKHotspotSetRedraw(1, f.id, 0);
            GKHotspotDrawAll(0, 0);
        },
        [](GKIEditButton& f) { f.Draw(); },
        [](GKIEditButton& f) {
            f.ModifyStyle(GKES_RIGHT, 1);
            GKHotspotDrawAll(0, 0);
        },
    };
    for (size_t c = 0; c < std::size(kCases); ++c) {
        SCOPED_TRACE(c);
        GKIEditButton& f = Field();
        GKHotspotDrawAll(0, 0);
        MarkRows();
        f.HandleCommandKey(0, 'x', 0);
        kCases[c](f);
        EXPECT_EQ(RowsPainted(), 0b11111u);
        GKHotspotRemove(f.id, 0);
        fields.clear();
        controls.clear();
    }
}

// How the field laid its text out before a change of its text, width, margins or font is not
// reused: its whole drawing after the change is the one a field made with the change draws.
// The font case replaces one loaded control by another, which may take the freed one's place.
TEST_F(EditRedrawTest, AfterAChangeTheFieldDrawsWhatAFieldMadeWithItDraws) {
    GKFont* narrow = texttest::MakeFixtureFont("narrow", 4, 10);
    ASSERT_NE(narrow, nullptr);
    const std::string wideName = font->GetName(), narrowName = narrow->GetName();
    using Change = std::function<void(GKIEditButton&)>;
    struct Case {
        const char* name;
        Change change;     // made after a first drawing
        Change reference;  // made on a new field before its first drawing (null: the same)
    };
    const Case cases[] = {
        {"another text", [](GKIEditButton& f) { f.SetText("zz yy xx ww vv\\nuu", 100); }, nullptr},
        {"a narrower field",
         [](GKIEditButton& f) {
             f.SetRect({10, 10, 42, 50});
         },
         nullptr},
        {"a left margin", [](GKIEditButton& f) { f.SetMargins(12, 0, 0, 0); }, nullptr},
        {"a font in place of a loaded one",
         [&](GKIEditButton& f) {
             f.SetFont(nullptr, wideName.c_str());
             GKHotspotDrawAll(0, 0);
             f.SetFont(nullptr, narrowName.c_str());
         },
         [&](GKIEditButton& f) { f.SetFont(nullptr, narrowName.c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> pictures[2];
        for (int made = 0; made < 2; ++made) {
            buffer->Clear(GKPixelColor(0x8410));
            GKIEditButton& f = Field();
            f.SetSelection(12, 12);
            if (made == 1) (c.reference ? c.reference : c.change)(f);
            GKHotspotDrawAll(0, 0);
            if (made == 0) {
                c.change(f);
                buffer->Clear(GKPixelColor(0x8410));
                GKHotspotSetRedraw(1, f.id, 0);
                GKHotspotDrawAll(0, 0);
            }
            pictures[made] = Picture();
            f.SetFont(nullptr, nullptr);
            GKHotspotRemove(f.id, 0);
            fields.clear();
            controls.clear();
        }
        EXPECT_EQ(pictures[0], pictures[1]);
    }
    narrow->Remove();
}
