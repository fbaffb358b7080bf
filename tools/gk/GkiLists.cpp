// gk gki: the tails of the list box and the string list box. In the source:
//     {"id": 40, "type": "stringlist", "rect": [x, y, w, h], "flags": ["TRACK", "TABSTOP"],
//      "style": ["WHOLEITEMS"], "itemHeight": 0, "sortOrder": 1,
//      "columns": [{"width": 130}, {"width": 70, "flags": ["RIGHT"]}],
//      "colours": [text, back, ...],   // ten words, normal, selected, caret, both, anchor; -1 none
//      "textFlags": 0, "font": "DemoList.gkf"}
#include <string>

#include "graphics/GKTextControl.h"
#include "tools/gk/GkiTail.h"
#include "ui/GKButtonFactory.h"
#include "ui/GKIStringListBox.h"

namespace {

using gki::json;

// List style names; dump prints names only when every set bit has a row here.
constexpr gki::Named kListStyles[] = {
    {"MULTIPLE", GKLS_MULTIPLE},
    {"NOTIFY", GKLS_NOTIFY},
    {"SORTED", GKLS_SORTED},
    {"WHOLEITEMS", GKLS_WHOLEITEMS},
    {"RESIZECOLUMNS", GKLS_RESIZECOLUMNS},
    {"SEPARATORS", GKLS_SEPARATORS},
};
// Column flag names, printed by the same names-or-number rule for each column.
constexpr gki::Named kColumnFlags[] = {
    {"FIXED", GKLC_FIXED}, {"NOSEPARATOR", GKLC_NOSEPARATOR}, {"CENTRE", GKLC_CENTRE}, {"RIGHT", GKLC_RIGHT}};

// Reads style, item height and sort order, then the columns. A missing "columns" returns true at
// once and leaves the factory's columns. BuildStringList runs this first.
bool BuildList(const gki::Fields& f, const json& b, GKIButton* made, uint32_t&) {
    auto* list = static_cast<GKIListBox*>(made);
    int64_t v = 0;
    if (b.contains("style") && !f.Bits(b["style"], kListStyles, std::size(kListStyles), list->style))
        return false;
    if (b.contains("itemHeight")) {
        if (!f.Number(b["itemHeight"], 0, 0x7FFFFFFF, v)) return false;
        list->itemHeight = int32_t(v);
    }
    if (b.contains("sortOrder")) {
        if (!f.Number(b["sortOrder"], -1, 1, v)) return false;
        list->sortOrder = int32_t(v);
    }
    if (!b.contains("columns")) return true;
    const json& columns = b["columns"];
    // At most 32767 columns, so int32_t(i) + 1 below cannot overflow.
    if (!columns.is_array() || columns.size() > 32767) return f.Fail(columns, "expected a list of columns");
    for (size_t i = 0; i < columns.size(); ++i) {
        const json& c = columns[i];
        // A column needs "width" and may hold only "width" and "flags". Any other key is reported
        // at its own value.
        if (!c.is_object() || !c.contains("width"))
            return f.Fail(c, "a column is {\"width\": N, \"flags\": [...]}");
        for (const auto& item : c.items())
            if (item.key() != "width" && item.key() != "flags")
                return f.Fail(item.value(), "unknown key \"" + item.key() + "\"");
        // Starts at zero, so a column without "flags" gets none.
        uint32_t columnFlags = 0;
        if (!f.Number(c["width"], 0, 32767, v)) return false;
        if (c.contains("flags") && !f.Bits(c["flags"], kColumnFlags, std::size(kColumnFlags), columnFlags))
            return false;
        // Sizes the array to i + 1 before writing data[i], so the index is in range. A bad later
        // column returns false with the earlier ones already stored on the button.
        list->columns.SetSize(int32_t(i) + 1);
        list->columns.data[i] = {int32_t(v), columnFlags};
    }
    return true;
}

// Writes every column with both keys, even when its flags are empty.
void DumpList(GKIButton* b, json& j) {
    auto* list = static_cast<GKIListBox*>(b);
    j["style"] = gki::NamesOrNumber(list->style, kListStyles, std::size(kListStyles));
    j["itemHeight"] = list->itemHeight;
    j["sortOrder"] = list->sortOrder;
    j["columns"] = json::array();
    for (int32_t i = 0; i < list->columns.count; ++i) {
        const GKListColumn& c = list->columns.data[i];
        j["columns"].push_back(
            {{"width", c.width},
             {"flags", gki::NamesOrNumber(c.flags, kColumnFlags, std::size(kColumnFlags))}});
    }
}

// Only a list made in code tracks the mouse by itself.
void CheckList(GKIButton* b, const gki::CheckContext& c) { gki::RequireTrack(b, "a list", c); }

// The list's own keys are read first; if they fail, the colours, text flags and font are never
// read.
bool BuildStringList(const gki::Fields& f, const json& b, GKIButton* made, uint32_t& flags) {
    auto* list = static_cast<GKIStringListBox*>(made);
    if (!BuildList(f, b, made, flags)) return false;
    int64_t v = 0;
    if (b.contains("colours")) {
        int64_t colours[10] = {};
        if (!f.Numbers(b["colours"], 10, -1, 0xFFFFFFFFll, colours)) return false;
        // Ten words fill five text/background pairs: word i goes to colours[i / 2][i % 2]. For
        // example, word 5 lands in pair 2, position 1, the caret look's background. Dump walks the
        // pairs in the same order, so the word order survives a round trip.
        for (int i = 0; i < 10; ++i) list->colours[i / 2][i % 2] = uint32_t(colours[i]);
    }
    if (b.contains("textFlags")) {
        if (!f.Number(b["textFlags"], 0, 0xFFFFFFFFll, v)) return false;
        list->fileTextFlags = uint32_t(v);
    }
    if (b.contains("font") && !gki::FontName(f, b["font"], list->fontName)) return false;
    return true;
}

void DumpStringList(GKIButton* b, json& j) {
    auto* list = static_cast<GKIStringListBox*>(b);
    DumpList(b, j);
    j["colours"] = json::array();
    for (const auto& pair : list->colours)
        for (GKColor c : pair) j["colours"].push_back(gki::ColourWord(c));
    // Prints the loaded text control's flags when there is one, otherwise the flags read from the
    // file.
    j["textFlags"] = list->textControl.control ? list->textControl.control->flags : list->fileTextFlags;
    j["font"] = list->fontName;
}

// Adds the font check to the list's TRACK check.
void CheckStringList(GKIButton* b, const gki::CheckContext& c) {
    CheckList(b, c);
    auto* list = static_cast<GKIStringListBox*>(b);
    gki::CheckFontLoaded(b->id, list->fontName, list->textControl.control, c);
}

constexpr const char* kListHelp =
    R"(A list box ("list", 8) adds its style by name (MULTIPLE, NOTIFY, SORTED, WHOLEITEMS,
RESIZECOLUMNS, SEPARATORS) or as a number, an item height (0: the text's), a sort order (1 or
-1) and its columns, each a width and flags by name (FIXED, NOSEPARATOR, CENTRE, RIGHT). A
list from a file tracks the mouse only with TRACK in its flags:

    {"id": 42, "type": "list", "rect": [540, 110, 220, 200], "flags": ["TRACK", "TABSTOP"],
     "style": ["WHOLEITEMS"], "itemHeight": 16, "sortOrder": 1,
     "columns": [{"width": 130}, {"width": 90, "flags": ["RIGHT"]}]}
)";

constexpr const char* kStringListHelp =
    R"(A string list box ("stringlist", 9) adds to the list's keys ten colour words (text and
background of the normal, selected, caret, selected-and-caret and anchor looks; -1 for none),
the text control's flags and its font, a .gkf (font control) or .gkb (bitmap control) beside
the interface:

    {"id": 40, "type": "stringlist", "rect": [540, 110, 220, 200], "flags": ["TRACK", "TABSTOP"],
     "columns": [{"width": 130}, {"width": 90, "flags": ["RIGHT"]}],
     "colours": [16777215, -1, 16776960, 8388608, -1, -1, 16776960, 8388608, 65535, -1],
     "textFlags": 0, "font": "DemoList.gkf"}
)";

const gki::Tail kListTail{"list",    GKBT_LISTBOX, {"style", "itemHeight", "sortOrder", "columns"},
                          kListHelp, BuildList,    DumpList,
                          CheckList};
// Repeats the list's four keys because BuildStringList runs BuildList on the same object.
const gki::Tail kStringListTail{
    "stringlist",
    GKBT_STRINGLISTBOX,
    {"style", "itemHeight", "sortOrder", "columns", "colours", "textFlags", "font"},
    kStringListHelp,
    BuildStringList,
    DumpStringList,
    CheckStringList};
gki::TailRegistrar listRegistrar(kListTail);
gki::TailRegistrar stringListRegistrar(kStringListTail);

}  // namespace
