#include "ui/GKTextControlOwner.h"

#include <gtest/gtest.h>

#include "tests/ui/UiTestFixture.h"
#include "ui/GKIEditButton.h"

namespace {

struct KindCase {
    const char* name;
    uint32_t kind;
};
// clang-format off
constexpr KindCase kKinds[] = {
    {"List.gkf",        GKTC_FONTKIND},
    {"fonts/List.GKF",  GKTC_FONTKIND},
    {"Labels.gkb",      GKTC_TABLEKIND},
    {"dir.gkf/Big.GkB", GKTC_TABLEKIND},
    {"Sans.ttf",        0},
    {"gkb",             0},
    {"",                0},
    {nullptr,           0},
};
// clang-format on

class TextControlOwnerTest : public UiTest {};

}  // namespace

// The extension alone picks the control: a font for ".gkf", a bitmap table for ".gkb", none
// for anything else; an edit field records the same kind for its file.
TEST_F(TextControlOwnerTest, AFontNamePicksTheControlKindByItsExtension) {
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.name ? k.name : "(null)");
        EXPECT_EQ(GKTextControlKindOf(k.name), k.kind);
        GKIEditButton field(nullptr, 11, nullptr);
        field.fileFlags = 0x10 | GKTC_TABLEKIND;
        field.SetFont(nullptr, k.name);
        const uint32_t recorded = k.name ? k.kind : GKTC_TABLEKIND;
        EXPECT_EQ(field.fileFlags, 0x10 | recorded);
        EXPECT_EQ(field.textControl != nullptr, k.kind != 0);
    }
}
