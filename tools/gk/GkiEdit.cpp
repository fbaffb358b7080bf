// gk gki: the tails of the edit field, the text box and the native edit button. In the source:
//     {"id": 50, "type": "edit", "rect": [x, y, w, h], "flags": ["TRACK", "TABSTOP"],
//      "style": ["DIGITS"], "maxLength": 5, "margins": [left, top, right, bottom], "mask": "*",
//      "colours": [six words; -1 none], "text": "12", "font": "DemoList.gkf"}
//     {"id": 53, "type": "winedit", "rect": [x, y, w, h], "editStyle": 128,
//      "textColour": 0, "backColour": 16777215}
// A text box ("textbox") has the edit field's keys. Texts are bytes: each one is a character
// U+0000 to U+00FF in the source.
#include <string>

#include "tools/gk/GkiTail.h"
#include "tools/gk/JsonSource.h"
#include "ui/GKButtonFactory.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIWinEditButton.h"
#include "ui/GKTextControlOwner.h"

namespace {

using gki::json;

// Maps each style name to its GKES_ bit. Build reads names against this table, and NamesOrNumber
// prints names back only when every set bit has a row here, so a style bit without a row makes
// dump print the whole style as a number.
constexpr gki::Named kEditStyles[] = {
    {"READONLY", GKES_READONLY},     {"MULTILINE", GKES_MULTILINE}, {"CENTRE", GKES_CENTRE},
    {"RIGHT", GKES_RIGHT},           {"NOTIFY", GKES_NOTIFY},       {"CLIPLINES", GKES_CLIPLINES},
    {"NOBREAK", GKES_NOBREAK},       {"VCENTRE", GKES_VCENTRE},     {"HCENTRE", GKES_HCENTRE},
    {"SIDESCROLL", GKES_SIDESCROLL}, {"UPPER", GKES_UPPER},         {"LOWER", GKES_LOWER},
    {"DIGITS", GKES_DIGITS},         {"MASKED", GKES_MASKED},       {"ENTERBREAKS", GKES_ENTERBREAKS},
};

// Serves both "edit" and "textbox". It reads the keys in a fixed order and stops at the first bad
// one, returning false after Fields has reported it. A key left out keeps the factory's value,
// except the flags word, which is always re-derived from the font name.
bool BuildEdit(const gki::Fields& f, const json& b, GKIButton* made, uint32_t&) {
    auto* e = static_cast<GKIEditButton*>(made);
    int64_t v = 0;
    if (b.contains("style") && !f.Bits(b["style"], kEditStyles, std::size(kEditStyles), e->style))
        return false;
    if (b.contains("margins")) {
        int64_t m[4] = {};
        // Each margin must fit a signed 16-bit range, so the int32_t casts below lose nothing.
        if (!f.Numbers(b["margins"], 4, -32768, 32767, m)) return false;
        e->SetMargins(int32_t(m[0]), int32_t(m[1]), int32_t(m[2]), int32_t(m[3]));
    }
    // A mask given as text must convert to exactly one non-zero byte: "*" gives 0x2A, and "é"
    // (UTF-8 C3 A9) gives 0xE9. When the node is not text, it must be a number 1 to 255, so zero
    // is refused either way.
    if (b.contains("mask")) {
        const std::string* one = gk::JsonSource::Text(b["mask"]);
        std::string byte;
        if (one) {
            if (!gki::TextToBytes(*one, byte) || byte.size() != 1 || !byte[0])
                return f.Fail(b["mask"], "\"mask\" is one character or a number 1 to 255");
            e->maskChar = uint8_t(byte[0]);
        } else {
            if (!f.Number(b["mask"], 1, 255, v)) return false;
            e->maskChar = uint8_t(v);
        }
    }
    if (b.contains("colours")) {
        int64_t colours[6] = {};
        // Six words, each -1 (none) or an unsigned 32-bit value, copied in the order given.
        if (!f.Numbers(b["colours"], 6, -1, 0xFFFFFFFFll, colours)) return false;
        for (int i = 0; i < 6; ++i) e->colors[i] = GKColor(colours[i]);
    }
    if (b.contains("text")) {
        std::string stored;
        const std::string* text = gk::JsonSource::Text(b["text"]);
        // A zero byte is refused because dump reads the text back through GetText as a C string
        // and would cut it there. The byte count, not the UTF-8 length, is what the limit checks,
        // so "é" counts as one.
        if (!text || !gki::TextToBytes(*text, stored) || stored.find('\0') != std::string::npos ||
            stored.size() > kEditMaxLengthLimit)
            return f.Fail(b["text"], "\"text\" is up to 65,535 characters U+0001 to U+00FF");
        e->SetStoredText(stored);
    }
    if (b.contains("maxLength")) {
        // The value -1 is accepted here. Check only warns about it on a writable field and does
        // not fail the file.
        if (!f.Number(b["maxLength"], -1, kEditMaxLengthLimit, v)) return false;
        e->SetMaxLength(int32_t(v));
    }
    // The flags word must be derived after the font is read, since it comes from the font name. An
    // explicit "fileFlags" then overrides it, and dump writes that key only when it differs from
    // the derived kind.
    if (b.contains("font") && !gki::FontName(f, b["font"], e->fontName)) return false;
    e->fileFlags = GKTextControlKindOf(e->fontName.c_str());
    if (b.contains("fileFlags")) {
        if (!f.Number(b["fileFlags"], 0, 0xFFFFFFFFll, v)) return false;
        e->fileFlags = uint32_t(v);
    }
    return true;
}

// Writes every key, defaults included, so build can read the output back to the same button.
void DumpEdit(GKIButton* b, json& j) {
    auto* e = static_cast<GKIEditButton*>(b);
    j["style"] = gki::NamesOrNumber(e->style, kEditStyles, std::size(kEditStyles));
    j["maxLength"] = e->maxLength;
    j["margins"] = json::array({e->marginLeft, e->marginTop, e->marginRight, e->marginBottom});
    const char mask = char(e->maskChar);
    // Only printable ASCII 0x20 to 0x7E prints as a one-character string: 0x2A prints "*", while
    // 0xE9 or 0x07 print as numbers, which build accepts through its number path.
    j["mask"] = e->maskChar >= 0x20 && e->maskChar < 0x7F ? json(std::string(1, mask)) : json(e->maskChar);
    j["colours"] = json::array();
    for (GKColor c : e->colors) j["colours"].push_back(gki::ColourWord(c));
    // A null text is printed as empty text.
    j["text"] = gki::BytesToText(e->GetText() ? e->GetText() : "");
    j["font"] = e->fontName;
    if (e->fileFlags != GKTextControlKindOf(e->fontName.c_str())) j["fileFlags"] = e->fileFlags;
}

// Faults a field without TRACK or whose named font did not load. A writable field with maxLength
// -1 only draws a warning.
void CheckEdit(GKIButton* b, const gki::CheckContext& c) {
    auto* e = static_cast<GKIEditButton*>(b);
    gki::RequireTrack(b, "an edit field", c);
    gki::CheckFontLoaded(b->id, e->fontName, e->textControl, c);
    if (!(e->style & GKES_READONLY) && e->maxLength == -1)
        c.warning(b->id, "a writable field with maxLength -1 takes no more than its text's length");
}

// The style word is taken as a raw 32-bit number with no names; a key left out keeps the factory's
// value.
bool BuildWinEdit(const gki::Fields& f, const json& b, GKIButton* made, uint32_t&) {
    auto* w = static_cast<GKIWinEditButton*>(made);
    int64_t v = 0;
    if (b.contains("editStyle")) {
        if (!f.Number(b["editStyle"], 0, 0xFFFFFFFFll, v)) return false;
        w->editStyle = uint32_t(v);
    }
    // Reads both colour keys under one rule, each -1 or an unsigned 32-bit word, writing through a
    // pointer to the matching field.
    for (auto [key, field] : {std::pair{"textColour", &w->textColor}, std::pair{"backColour", &w->backColor}})
        if (b.contains(key)) {
            if (!f.Number(b[key], -1, 0xFFFFFFFFll, v)) return false;
            *field = GKColor(v);
        }
    return true;
}

void DumpWinEdit(GKIButton* b, json& j) {
    auto* w = static_cast<GKIWinEditButton*>(b);
    j["editStyle"] = w->editStyle;
    j["textColour"] = gki::ColourWord(w->textColor);
    j["backColour"] = gki::ColourWord(w->backColor);
}

// The native edit button has no check rule of its own.
void CheckWinEdit(GKIButton*, const gki::CheckContext&) {}

constexpr const char* kEditHelp =
    R"(An edit field ("edit", 11) and a text box ("textbox", 13) add their style by name
(READONLY, MULTILINE, CENTRE, RIGHT, NOTIFY, CLIPLINES, NOBREAK, VCENTRE, HCENTRE, SIDESCROLL,
UPPER, LOWER, DIGITS, MASKED, ENTERBREAKS) or as a number, the most characters (-1: as many as
the text has), the margins left, top, right, bottom, the mask character, six colour words (-1
for none), the text as stored and the font, a .gkf or .gkb beside the interface. "fileFlags"
gives the record's flags word when it is not the font's kind (3 font, 5 bitmap table). A field
from a file tracks the mouse only with TRACK in its flags:

    {"id": 50, "type": "edit", "rect": [40, 420, 120, 24], "flags": ["TRACK", "TABSTOP"],
     "style": ["DIGITS"], "maxLength": 5, "margins": [4, 4, 4, 4], "mask": "*",
     "colours": [0, 16777215, 0, 255, 0, 0], "text": "42", "font": "DemoList.gkf"}
)";

constexpr const char* kWinEditHelp =
    R"(A native edit button ("winedit", 4) adds the edit control's style word and its text and
background colours (-1 for none):

    {"id": 53, "type": "winedit", "rect": [40, 520, 200, 24], "flags": ["TABSTOP"],
     "editStyle": 128, "textColour": 0, "backColour": 16777215}
)";

// The edit field and text box share this key list and the same build, dump and check. The text
// box's help is empty because kEditHelp already covers both.
const std::vector<const char*> kEditKeys{"style",   "maxLength", "margins", "mask",
                                         "colours", "text",      "font",    "fileFlags"};
const gki::Tail kWinEditTail{"winedit",    GKBT_WINEDIT, {"editStyle", "textColour", "backColour"},
                             kWinEditHelp, BuildWinEdit, DumpWinEdit,
                             CheckWinEdit};
const gki::Tail kEditTail{"edit", GKBT_EDIT, kEditKeys, kEditHelp, BuildEdit, DumpEdit, CheckEdit};
const gki::Tail kTextBoxTail{"textbox", GKBT_TEXTBOX, kEditKeys, "", BuildEdit, DumpEdit, CheckEdit};
// Each registrar inserts its tail into the shared registry during static initialisation, keeping
// it sorted by type.
gki::TailRegistrar winEditRegistrar(kWinEditTail);
gki::TailRegistrar editRegistrar(kEditTail);
gki::TailRegistrar textBoxRegistrar(kTextBoxTail);

}  // namespace
