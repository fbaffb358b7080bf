// gk gki: the scroll bar's tail. In the source:
//     {"id": 50, "type": "scrollbar", "rect": [x, y, w, h],
//      "style": ["SMOOTH", "SNAPBACK", "ENDSTATE"],   // or a number
//      "buddy": 51, "repeat": 4, "step": 1,
//      "parts": [decrease, increase, thumb, track]}    // sequences, 0 = none
// A bar's own sequence is its track's, and it always tracks the mouse, as it is loaded.
#include <string>

#include "graphics/GKAnim.h"
#include "tools/gk/GkiTail.h"
#include "ui/GKButtonFactory.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKInterface.h"

namespace {

using gki::json;

// Scroll bar style names; dump prints names only when every set bit appears here.
constexpr gki::Named kScrollBarStyles[] = {
    {"SMOOTH", GKSS_SMOOTH},     {"HORIZONTAL", GKSS_HORIZONTAL}, {"SNAPBACK", GKSS_SNAPBACK},
    {"ENDSTATE", GKSS_ENDSTATE}, {"AUTOHIDE", GKSS_AUTOHIDE},
};

// Reads the keys in order and stops at the first bad one. It always copies the track part's
// sequence into the bar's own and forces TRACK into the authored flags, so a bar tracks the mouse
// whether or not the source lists TRACK.
bool Build(const gki::Fields& f, const json& b, GKIButton* made, uint32_t& flags) {
    auto* bar = static_cast<GKIScrollBar*>(made);
    int64_t v = 0;
    if (b.contains("style") && !f.Bits(b["style"], kScrollBarStyles, std::size(kScrollBarStyles), bar->style))
        return false;
    if (b.contains("buddy")) {
        if (!f.Number(b["buddy"], 0, 0xFFFFFFFFll, v)) return false;
        bar->buddyId = uint32_t(v);
    }
    if (b.contains("repeat")) {
        if (!f.Number(b["repeat"], -32768, 32767, v)) return false;
        bar->repeatRate = int32_t(v);
    }
    if (b.contains("step")) {
        if (!f.Number(b["step"], -32768, 32767, v)) return false;
        bar->lineStep = int32_t(v);
    }
    if (b.contains("parts")) {
        int64_t seq[4] = {};
        // Order is decrease arrow, increase arrow, thumb, track; 0 means none.
        if (!f.Numbers(b["parts"], 4, 0, 0xFFFFFFFFll, seq)) return false;
        for (int i = 0; i < 4; ++i) bar->parts[i].sequence = uint32_t(seq[i]);
    }
    // Runs after "parts" so the bar's sequence follows the track just read, or the factory's track
    // sequence when "parts" is absent.
    bar->sequence = bar->parts[GKSP_TRACK].sequence;
    flags |= GKHS_TRACK;
    return true;
}

void Dump(GKIButton* b, json& j) {
    auto* bar = static_cast<GKIScrollBar*>(b);
    j["style"] = gki::NamesOrNumber(bar->style, kScrollBarStyles, std::size(kScrollBarStyles));
    j["buddy"] = bar->buddyId;
    j["repeat"] = bar->repeatRate;
    j["step"] = bar->lineStep;
    j["parts"] = json::array();
    for (const GKScrollPart& p : bar->parts) j["parts"].push_back(p.sequence);
}

// Each non-zero part sequence must be listed in the interface's animation; the test is skipped
// when no animation is loaded. A buddy of 0 means none.
void Check(GKIButton* b, const gki::CheckContext& c) {
    auto* bar = static_cast<GKIScrollBar*>(b);
    const char* names[] = {"decrease arrow", "increase arrow", "thumb", "track"};
    for (int i = 0; i < 4; ++i)
        if (uint32_t s = bar->parts[i].sequence; s && c.itf.anim && !gki::SequenceListed(c.itf.anim, s))
            c.fault(b->id, std::string("the ") + names[i] + " sequence " + std::to_string(s) +
                               " is not in the animation");
    if (!bar->buddyId) return;
    // Passes at the first button with the buddy's id that is a GKIScrollBarBuddy, so another
    // button type sharing that id does not satisfy the check.
    for (GKIButton* o : c.buttons)
        if (o->id == bar->buddyId && dynamic_cast<GKIScrollBarBuddy*>(o)) return;
    c.fault(b->id, "buddy " + std::to_string(bar->buddyId) + " is not a list or field of this interface");
}

constexpr const char* kHelp =
    R"(A scroll bar ("scrollbar", 10) adds its style by name (SMOOTH, HORIZONTAL, SNAPBACK,
ENDSTATE, AUTOHIDE) or as a number, the id of its buddy (a list or field of the same
interface), its arrows' repeat rate and step, and its four part sequences: decrease arrow,
increase arrow, thumb, track (0 for none). Its own sequence is the track's:

    {"id": 50, "type": "scrollbar", "rect": [420, 110, 16, 160], "style": ["SMOOTH", "ENDSTATE"],
     "buddy": 51, "repeat": 4, "step": 1, "parts": [20, 21, 22, 23]}
)";

const gki::Tail kTail{
    "scrollbar", GKBT_SCROLLBAR, {"style", "buddy", "repeat", "step", "parts"}, kHelp, Build, Dump, Check};
gki::TailRegistrar scrollBarRegistrar(kTail);

}  // namespace
