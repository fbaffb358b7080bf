// gk gki: interface files (.gki). `build` writes one from a JSON source with the library's
// writer, `dump` prints any version back as that JSON, `check` tests the rules the game's
// screens rely on, and `render` draws an interface as the draw pass does. The source:
//
//     {
//       "animation": "Demo.gka",               // beside the interface
//       "sounds": [0, 0, 0, 0],                // optional: the interface's sound per event
//       "buttons": [
//         {"id": 1, "type": "user",            // "user" (0), "push" (12) or a class with a tail
//          "flags": ["TABSTOP", "DEFAULT"],    // optional, by name
//          "cursor": 0, "rect": [x, y, w, h], "tab": 0, "sequence": 1,
//          "image": [dx, dy],                  // optional, where the frame is drawn
//          "start": 0,                         // optional: start at the last frame / push state
//          "sounds": [0, 0, 0, 0],             // optional
//          "style": ["HIGHLIGHT", "REPEAT"]}]  // push buttons: style bits by name, or a number
//     }
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKInputState.h"
#include "core/GKPath.h"
#include "core/GKResource.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKColor.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKMemoryBuffer.h"
#include "tools/gk/Command.h"
#include "tools/gk/GkiTail.h"
#include "tools/gk/Image.h"
#include "tools/gk/JsonSource.h"
#include "ui/GKButtonFactory.h"
#include "ui/GKIPushButton.h"
#include "ui/GKInterface.h"
#include "ui/GKRecordReader.h"

namespace {

using gk::JsonSource;
using nlohmann::json;

using gki::Named;
using gki::Names;

// Flags an author may set; the others (NEW, INTERFACE, PENDING, the push marker) are run-time.
constexpr Named kFlags[] = {
    {"TRACK", GKHS_TRACK},           {"HIDDEN", GKHS_HIDDEN},         {"DISABLED", GKHS_DISABLED},
    {"DEFAULT", GKHS_DEFAULT},       {"CANCEL", GKHS_CANCEL},         {"RESTOREBACK", GKHS_RESTOREBACK},
    {"TABSTOP", GKHS_TABSTOP},       {"GROUPWATCH", GKHS_GROUPWATCH}, {"NOMESSAGE", GKHS_NOMESSAGE},
    {"ALWAYSDRAW", GKHS_ALWAYSDRAW},
};
// These bits are set only while running. Bits refuses them when flags are given as a number, and
// names cannot express them.
constexpr uint32_t kRunTimeFlags = GKHS_NEW | GKHS_INTERFACE | GKHS_PENDING | kPushMarker;

constexpr Named kStyles[] = {
    {"TOGGLE", GKPS_TOGGLE},         {"RADIO", GKPS_RADIO},       {"THREESTATE", GKPS_THREESTATE},
    {"HIGHLIGHT", GKPS_HIGHLIGHT},   {"ANIMATED", GKPS_ANIMATED}, {"REPEAT", GKPS_REPEAT},
    {"EVERYPRESS", GKPS_EVERYPRESS},
};

// Types build accepts by name. A name found here takes precedence over a tail with the same name.
constexpr Named kTypes[] = {{"user", GKBT_USER}, {"push", GKBT_PUSH}};

// "only user (0), push (12), ... buttons can be built", with every class that has a tail.
std::string BuildableTypes() {
    // Adds one entry per registered tail, in the order gki::Tails() gives them.
    std::string text = "only user (0), push (12)";
    for (const gki::Tail* t : gki::Tails())
        text += std::string(", ") + t->typeName + " (" + std::to_string(t->type) + ")";
    return text + " buttons can be built";
}

// Buttons are built under this priority; the file does not store it.
constexpr uint32_t kToolInterfaceId = 100;
// The game's screen size, used by Check as the bounds every rectangle must stay inside and by
// Render as the size of the picture.
constexpr int kScreenWidth = 800, kScreenHeight = 600;

constexpr const char* kGkiSource =
    R"(An interface file is written from a JSON source (// and /* */ comments allowed):

    {
      "animation": "Demo.gka",             // beside the interface
      "sounds": [0, 0, 0, 0],              // optional: the interface's sound per event
      "buttons": [
        {"id": 1, "type": "user", "rect": [0, 0, 800, 600], "sequence": 1},
        {"id": 20, "type": "push", "rect": [560, 490, 100, 28], "sequence": 2,
         "flags": ["TABSTOP", "DEFAULT"], "tab": 1, "cursor": 0, "image": [0, 0],
         "start": 0, "sounds": [0, 0, 0, 0], "style": ["HIGHLIGHT", "EVERYPRESS"]}]
    }

Types are "user" (0), "push" (12) and the classes below. Flags by name: TRACK, HIDDEN, DISABLED, DEFAULT, CANCEL,
RESTOREBACK, TABSTOP, GROUPWATCH, NOMESSAGE, ALWAYSDRAW; run-time bits are refused. Push styles
by name (TOGGLE, RADIO, THREESTATE, HIGHLIGHT, ANIMATED, REPEAT, EVERYPRESS) or as a number.
dump prints any version as this source; check tests the file against its animation; render draws
it into a 16-bit picture:

    gk gki build Demo.json Demo.gki
    gk gki render Demo.gki demo.png --state 22=1 --hover 20
)";

// Turns the JSON source into buttons on an interface. It implements gki::Fields so that tails
// parse their own keys with the same range checks and messages. Build validates the root object,
// then calls Button for each entry. Every failure reports through the source with the node's
// position before returning false.
class GkiBuilder : public gki::Fields {
public:
    explicit GkiBuilder(const JsonSource& source) : source_(source) {}

    // The range is inclusive at both ends. The value is read through JsonSource::Value, and out is
    // left untouched on failure. For example, 70000 against 0..65535 is reported as "from 0 to
    // 65535".
    bool Number(const json& node, int64_t low, int64_t high, int64_t& out) const override {
        const json& v = JsonSource::Value(node);
        if (!v.is_number_integer() || v.get<int64_t>() < low || v.get<int64_t>() > high) {
            source_.Error(
                node, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
            return false;
        }
        out = v.get<int64_t>();
        return true;
    }
    // A fixed-length list of whole numbers.
    bool Numbers(const json& node, size_t n, int64_t low, int64_t high, int64_t* out) const override {
        // The list must be an array of exactly n items. The loop stops at the first bad item, so
        // earlier entries of out may already be written.
        if (!node.is_array() || node.size() != n) {
            source_.Error(node, "expected a list of " + std::to_string(n) + " numbers");
            return false;
        }
        for (size_t i = 0; i < n; ++i)
            if (!Number(node[i], low, high, out[i])) return false;
        return true;
    }
    // The Fields version forbids no bits.
    bool Bits(const json& node, const Named* table, size_t n, uint32_t& out) const override {
        return Bits(node, table, n, 0, out);
    }
    // Returns the same `Error(...) == 0` result that every error return in this builder uses.
    bool Fail(const json& node, const std::string& message) const override {
        return source_.Error(node, message) == 0;
    }
    // Names from a table, or a number; `forbidden` bits are refused.
    bool Bits(const json& node, const Named* table, size_t n, uint32_t forbidden, uint32_t& out) const {
        // A plain number is accepted as a raw bit set, which lets a dump that printed unnamed bits
        // as a number be rebuilt.
        if (JsonSource::Value(node).is_number_integer()) {
            int64_t v = 0;
            if (!Number(node, 0, 0xFFFFFFFFll, v)) return false;
            // For example, flags given as a number that includes GKHS_NEW are refused here.
            if (uint32_t(v) & forbidden) return source_.Error(node, "run-time bits cannot be stored") == 0;
            out = uint32_t(v);
            return true;
        }
        // Names are ORed together, so an empty list gives 0 and a repeated name changes nothing.
        if (!node.is_array()) return source_.Error(node, "expected a list of names") == 0;
        out = 0;
        for (const json& item : node) {
            const std::string* name = JsonSource::Text(item);
            const Named* found = nullptr;
            // A non-string item leaves name null, so nothing is found and the message carries no
            // quoted name.
            for (size_t i = 0; name && i < n; ++i)
                if (*name == table[i].name) found = &table[i];
            if (!found)
                return source_.Error(item, "unknown name" + (name ? " \"" + *name + "\"" : std::string())) ==
                       0;
            out |= found->bit;
        }
        return true;
    }

    bool Button(const json& b, GKInterface& itf) {
        if (!b.is_object()) return source_.Error("every button is an object") == 0;
        // All three required keys are checked before any value is parsed.
        for (const char* key : {"id", "type", "rect"})
            if (!b.contains(key)) return source_.Error(std::string("a button without \"") + key + "\"") == 0;
        int64_t id = 0;
        // An id of 0 is refused.
        if (!Number(b["id"], 1, 0xFFFFFFFFll, id)) return false;
        uint32_t type = 0;
        const json& typeNode = b["type"];
        const gki::Tail* tail = nullptr;
        if (const std::string* name = JsonSource::Text(typeNode)) {
            const Named* found = nullptr;
            for (const Named& t : kTypes)
                if (*name == t.name) found = &t;
            // The tail is looked up even when the name is a core type, but a core type's bit is
            // what gets stored.
            tail = gki::TailNamed(*name);
            if (!found && !tail) return source_.Error(typeNode, "unknown button type \"" + *name + "\"") == 0;
            type = found ? found->bit : tail->type;
        } else {
            int64_t t = 0;
            if (!Number(typeNode, 0, 0xFFFF, t)) return false;
            type = uint32_t(t);
            // A numeric type may still name a tail class. A number that is neither user, push nor
            // a tail is refused just below.
            tail = gki::TailOfType(type);
        }
        bool push = type == GKBT_PUSH;
        if (type != GKBT_USER && !push && !tail) return source_.Error(typeNode, BuildableTypes()) == 0;
        // The allowed keys are the ten common ones, plus "style" for push buttons, plus the tail's
        // own keys. Any other key, such as a misspelling, is refused rather than ignored.
        std::vector<const char*> keys{"id",  "type",     "flags", "cursor", "rect",
                                      "tab", "sequence", "image", "start",  "sounds"};
        if (push) keys.push_back("style");
        if (tail) keys.insert(keys.end(), tail->keys.begin(), tail->keys.end());
        for (const auto& item : b.items())
            if (std::find(keys.begin(), keys.end(), item.key()) == keys.end())
                return source_.Error(item.value(), "unknown key \"" + item.key() + "\"") == 0;

        // Created before the fields are parsed. The unique_ptr frees it on every early return
        // until the hotspot list takes it.
        std::unique_ptr<GKIButton> button(GKMakeButton(&itf, type, nullptr));
        uint32_t flags = 0;
        if (b.contains("flags") && !Bits(b["flags"], kFlags, std::size(kFlags), kRunTimeFlags, flags))
            return false;
        int64_t v = 0, r[4] = {}, image[2] = {}, sounds[4] = {};
        // The range is wide enough for both signed x and y and unsigned w and h. The next check
        // narrows it: x = 40000 passes here but fails there, while w = 40000 is accepted.
        if (!Numbers(b["rect"], 4, -32768, 65535, r)) return false;
        if (r[0] > 32767 || r[1] > 32767 || r[2] < 0 || r[3] < 0)
            return source_.Error(b["rect"], "x and y are signed 16-bit, w and h unsigned") == 0;
        button->id = uint32_t(id);
        button->SetRect({int32_t(r[0]), int32_t(r[1]), int32_t(r[2]), int32_t(r[3])});
        if (b.contains("cursor")) {
            if (!Number(b["cursor"], -32768, 32767, v)) return false;
            button->cursorId = int32_t(v);
        }
        if (b.contains("tab")) {
            if (!Number(b["tab"], 0, 65535, v)) return false;
            button->tabOrder = uint32_t(v);
        }
        if (b.contains("sequence")) {
            if (!Number(b["sequence"], 0, 65535, v)) return false;
            button->sequence = uint32_t(v);
        }
        if (b.contains("image")) {
            if (!Numbers(b["image"], 2, -32768, 32767, image)) return false;
            button->imageOffsetX = int32_t(image[0]);
            button->imageOffsetY = int32_t(image[1]);
        }
        if (b.contains("start")) {
            if (!Number(b["start"], -32768, 32767, v)) return false;
            button->startAtLast = int32_t(v);
        }
        if (b.contains("sounds")) {
            if (!Numbers(b["sounds"], 4, -32768, 32767, sounds)) return false;
            for (int i = 0; i < 4; ++i) button->sounds[i] = int32_t(sounds[i]);
        }
        if (push) {
            auto* p = static_cast<GKIPushButton*>(button.get());
            // Used when "style" is absent.
            uint32_t style = kPushDefaultStyle;
            if (b.contains("style") && !Bits(b["style"], kStyles, std::size(kStyles), 0, style)) return false;
            // TRACK of a push button follows its style, as the class sets it at load.
            p->SetFlags(flags);
            // SetStyle runs after SetFlags so that its change to the flags is not overwritten.
            // Flags() then reads the result back for the later SetFlags calls.
            p->SetStyle(style);
            flags = p->Flags();
        }
        // The tail parses its own keys and may adjust flags before they are applied.
        if (tail && !tail->build(*this, b, button.get(), flags)) return false;
        button->SetFlags(flags);
        // Build sets itf.id to kToolInterfaceId before calling Button, so every built button
        // shares that priority.
        button->SetPriority(itf.id);
        GKIButton* listed = button.get();
        // If the add fails, button still owns the object and frees it on this return.
        if (!GKHotspotAdd(listed))
            return source_.Error(b["id"], "id " + std::to_string(id) + " comes twice") == 0;
        // Ownership moves to the hotspot list. Release frees the button later.
        button.release();
        listed->SetFlags(flags);  // as authored, without the list's own bit
        return true;
    }

    // Stops at the first failing button. Buttons already added stay in the hotspot list for
    // Release to free.
    bool Build(GKInterface& itf) {
        const json& root = source_.Root();
        if (!root.is_object()) return source_.Error("the source is an object") == 0;
        if (!source_.OnlyKeys(root, {"animation", "sounds", "buttons"})) return false;
        const std::string* anim = root.contains("animation") ? JsonSource::Text(root["animation"]) : nullptr;
        // Text gives null for a missing or non-string value, and that case shares this message.
        if (!anim || anim->empty() || anim->size() >= 300)
            return source_.Error("\"animation\" names the animation file (under 300 characters)") == 0;
        if (!GKPathStaysInFolder(anim->c_str()))
            return source_.Error("\"animation\" stays beside the interface (no root, drive or \"..\")") == 0;
        itf.animName = *anim;
        // This must be set before the buttons are built, because Button uses it as their priority.
        itf.id = kToolInterfaceId;
        if (root.contains("sounds")) {
            int64_t s[4] = {};
            if (!Numbers(root["sounds"], 4, -32768, 32767, s)) return false;
            for (int i = 0; i < 4; ++i) itf.sounds[i] = int32_t(s[i]);
        }
        if (!root.contains("buttons") || !root["buttons"].is_array())
            return source_.Error("\"buttons\" is a list") == 0;
        for (const json& b : root["buttons"])
            if (!Button(b, itf)) return false;
        return true;
    }

private:
    const JsonSource& source_;
};

// Takes the built or loaded buttons out of the list and frees them (built ones carry only their
// authored flags, so the interface would not take them for its own).
void Release(GKInterface& itf) {
    // Removes every hotspot under the interface's priority and walks the returned chain through
    // next, deleting each one. With id 0 nothing is removed.
    for (GKHotspot* h = itf.id ? GKHotspotRemove(0, itf.id) : nullptr; h;) {
        GKHotspot* following = h->next;
        delete h;
        h = following;
    }
    itf.Unload();
    GKResetUiState();
}

int BuildGki(const std::string& sourcePath, const std::string& outPath) {
    JsonSource source;
    if (!source.Load(sourcePath)) return 1;
    // Clears any UI state left over before buttons are added to the shared hotspot list.
    GKResetUiState();
    GKInterface itf;
    GkiBuilder builder(source);
    bool built = builder.Build(itf);
    // Saving is attempted only after a complete build.
    bool saved = built && itf.Save(outPath.c_str());
    // Runs whether or not the build succeeded, so buttons added before a failure are freed too.
    Release(itf);
    if (!built) return 1;
    if (!saved) return gk::ToolError(outPath, "cannot write the interface");
    return 0;
}

// An interface that remembers every record's type as the file gives it, before the factory
// turns older or unknown types into others.
class ToolInterface : public GKInterface {
public:
    // Only buttons the factory actually created are recorded, in the order the file lists them.
    GKIButton* CreateButton(uint32_t type, GKRecordReader* record) override {
        GKIButton* b = GKInterface::CreateButton(type, record);
        if (b) records.push_back({type, b->id});
        return b;
    }
    struct Record {
        uint32_t type;
        uint32_t id;
    };
    std::vector<Record> records;
};

// Loads an interface with its folder on the search path, so that its animation is found
// beside it. Null after a complaint.
std::unique_ptr<ToolInterface> LoadForTool(const std::string& path) {
    if (!gk::Readable(path)) return nullptr;
    GKResetUiState();
    GKAddSource(gk::FolderOf(path).c_str(), 50);
    // SetDefaultFlags returns the previous flags, which are restored right after the load so the
    // directory flag applies only to this file's tables.
    const uint32_t tableFlags = GKBitmapTable::SetDefaultFlags(GKBitmapTableDirectory);
    auto itf = std::make_unique<ToolInterface>();
    uint32_t id = itf->Load(path.c_str(), 0);
    GKBitmapTable::SetDefaultFlags(tableFlags);
    // The load counts as failed only when both the returned id and the interface's id are zero.
    // GKLastError then separates the version complaint from others.
    if (!id && !itf->id) {
        gk::ToolError(path, GKLastError == GKErrInterfaceVersion
                                ? "an interface file newer than 2006"
                                : "not an interface file (or a malformed one)");
        return nullptr;
    }
    return itf;
}

// The buttons of a loaded interface in drawing order.
std::vector<GKIButton*> ButtonsOf(const GKInterface& itf) {
    std::vector<GKIButton*> out;
    // Walks from the list's tail through prev, keeping hotspots under this interface's priority. A
    // hotspot with no button behind it is skipped.
    for (GKHotspot* h = GKHotspotList.tail; h; h = h->prev)
        if (h->Priority() == itf.id)
            if (GKIButton* b = GKFindButton(h->id)) out.push_back(b);
    return out;
}

int DumpGki(const std::string& path) {
    std::unique_ptr<ToolInterface> itf = LoadForTool(path);
    if (!itf) return 1;
    json out = json::object();
    out["animation"] = itf->animName;
    out["sounds"] = json::array({itf->sounds[0], itf->sounds[1], itf->sounds[2], itf->sounds[3]});
    json buttons = json::array();
    for (GKIButton* b : ButtonsOf(*itf)) {
        json j = json::object();
        j["id"] = b->id;
        // A push button is recognised by its class and is never treated as a tail. Other buttons
        // with no tail for their type are printed as "user".
        auto* push = dynamic_cast<GKIPushButton*>(b);
        const gki::Tail* tail = push ? nullptr : gki::TailOfType(b->type);
        j["type"] = push ? "push" : tail ? tail->typeName : "user";
        j["flags"] = Names(b->Flags(), kFlags, std::size(kFlags));
        j["cursor"] = b->cursorId;
        j["rect"] = json::array({b->Bounds().x, b->Bounds().y, b->Bounds().w, b->Bounds().h});
        j["tab"] = b->tabOrder;
        j["sequence"] = b->sequence;
        j["image"] = json::array({b->imageOffsetX, b->imageOffsetY});
        j["start"] = b->startAtLast;
        j["sounds"] = json::array({b->sounds[0], b->sounds[1], b->sounds[2], b->sounds[3]});
        if (push) {
            json style = Names(push->style, kStyles, std::size(kStyles));
            uint32_t named = 0;
            for (const Named& s : kStyles) named |= s.bit;
            // If the style has bits outside the named ones, the whole style is printed as a number
            // so that build's numeric path keeps them. For example, HIGHLIGHT plus 0x100 prints as
            // a number, not as ["HIGHLIGHT"].
            j["style"] = (push->style & ~named) ? json(push->style) : style;
        }
        if (tail) tail->dump(b, j);
        buttons.push_back(j);
    }
    out["buttons"] = buttons;
    // Printed to stdout with two-space indentation.
    std::printf("%s\n", out.dump(2).c_str());
    Release(*itf);
    return 0;
}

// Frames a push style needs: both looks of state 0, state 1 (one frame for a plain or radio
// button with highlight), state 2 of a three-state button and one transition when animated.
uint32_t FramesNeeded(uint32_t style) {
    // s is the number of looks each state has: 2 with highlight, otherwise 1. For example,
    // HIGHLIGHT alone needs 2 + 1 = 3 frames. TOGGLE|HIGHLIGHT needs 2 + 2 = 4.
    // THREESTATE|ANIMATED needs 1 + 1 + 1 + 1 = 4.
    uint32_t s = style & GKPS_HIGHLIGHT ? 2 : 1;
    bool plainOrRadio = !(style & (GKPS_TOGGLE | GKPS_THREESTATE));
    uint32_t need = s + (plainOrRadio && (style & GKPS_HIGHLIGHT) ? 1 : s);
    if (style & GKPS_THREESTATE) need += s;
    if (style & GKPS_ANIMATED) need += 1;
    return need;
}

int Check(const std::string& path) {
    std::unique_ptr<ToolInterface> itf = LoadForTool(path);
    if (!itf) return 1;
    std::vector<std::string> faults;
    // Id 0 produces an interface-wide message with no button prefix.
    auto fault = [&](uint32_t id, const std::string& text) {
        faults.push_back(id ? "button " + std::to_string(id) + ": " + text : text);
    };
    if (!itf->anim)
        fault(0, "animation \"" + itf->animName + "\" " +
                     (GKPathStaysInFolder(itf->animName.c_str()) ? "not found beside the interface"
                                                                 : "is outside the interface's folder"));
    std::map<uint32_t, int> seen;
    for (const ToolInterface::Record& r : itf->records) {
        // Counts ids from the raw records. A repeated id is reported once, at its second
        // occurrence, however often it appears after that.
        if (++seen[r.id] == 2) fault(r.id, "the id comes twice");
        // Judged on the type as the file stores it, before the factory replaced it.
        bool loaded = r.type == GKBT_USER || r.type == GKBT_WINEDIT ||
                      (r.type >= GKBT_LISTBOX && r.type <= GKBT_TEXTBOX);
        if (!loaded) fault(r.id, "type " + std::to_string(r.type) + " is not a type the game loads");
        if (r.id == 16 || r.id == 32 || r.id == 100 || (r.id >= 999998 && r.id <= 1000001))
            fault(r.id, "the id is reserved");
    }
    std::vector<GKIButton*> buttons = ButtonsOf(*itf);
    int defaults = 0, cancels = 0;
    for (GKIButton* b : buttons) {
        defaults += (b->Flags() & GKHS_DEFAULT) != 0;
        cancels += (b->Flags() & GKHS_CANCEL) != 0;
        // The right and bottom edges may touch 800 and 600. For example, x = 680, w = 120 ends at
        // 800 and passes, while x = 700, w = 120 ends at 820 and fails.
        if (b->Bounds().x < 0 || b->Bounds().y < 0 || b->Bounds().x + b->Bounds().w > kScreenWidth ||
            b->Bounds().y + b->Bounds().h > kScreenHeight)
            fault(b->id, "the rectangle leaves the 800 x 600 screen");
        if (itf->anim && b->sequence && !gki::SequenceListed(itf->anim, b->sequence))
            fault(b->id, "sequence " + std::to_string(b->sequence) + " is not in the animation");
        // The frame count is compared only when the sequence is found, so a missing sequence
        // yields just the earlier fault.
        if (auto* p = dynamic_cast<GKIPushButton*>(b); p && itf->anim && b->sequence &&
                                                       gki::SequenceListed(itf->anim, b->sequence) &&
                                                       p->frameCount < FramesNeeded(p->style))
            fault(b->id, "style " + std::to_string(p->style) + " needs " +
                             std::to_string(FramesNeeded(p->style)) + " frames, the sequence has " +
                             std::to_string(p->frameCount));
    }
    std::vector<std::string> warnings;
    auto warning = [&](uint32_t id, const std::string& text) {
        warnings.push_back("button " + std::to_string(id) + ": " + text);
    };
    // Tails report through the same two lambdas. Their warnings always carry a button prefix.
    gki::CheckContext context{*itf, buttons, fault, warning};
    for (GKIButton* b : buttons)
        if (const gki::Tail* tail = gki::TailOfType(b->type)) tail->check(b, context);
    if (defaults > 1) fault(0, "more than one default button");
    if (cancels > 1) fault(0, "more than one cancel button");
    // The background: a button whose rectangle holds every other one.
    for (GKIButton* b : buttons) {
        bool holdsAll = true;
        for (GKIButton* o : buttons)
            holdsAll = holdsAll && o->Bounds().x >= b->Bounds().x && o->Bounds().y >= b->Bounds().y &&
                       o->Bounds().x + o->Bounds().w <= b->Bounds().x + b->Bounds().w &&
                       o->Bounds().y + o->Bounds().h <= b->Bounds().y + b->Bounds().h;
        // A lone button trivially holds itself, so the background rules apply only with two or
        // more buttons.
        if (!holdsAll || buttons.size() < 2) continue;
        for (GKIButton* o : buttons)
            if (o->id < b->id) fault(b->id, "the background needs the lowest id");
        if (b->Flags() & GKHS_TRACK) fault(b->id, "the background must not track the mouse");
        // Only the first button in drawing order that holds all others is examined.
        break;
    }
    // After the buttons are freed, only buttons.size() is read.
    Release(*itf);
    for (const std::string& w : warnings)
        std::fprintf(stderr, "gk: %s: warning: %s\n", path.c_str(), w.c_str());
    for (const std::string& f : faults) std::fprintf(stderr, "gk: %s: %s\n", path.c_str(), f.c_str());
    if (!faults.empty()) return 1;
    std::printf("%s: %zu buttons, fine\n", path.c_str(), buttons.size());
    return 0;
}

// Parses "ID=N".
bool StatePair(const std::string& text, uint32_t& id, int32_t& state) {
    size_t eq = text.find('=');
    if (eq == std::string::npos) return false;
    try {
        // stoul and stol throw on text that is not a number, and the catch turns that into false.
        // For example, "22=1" gives id 22 and state 1, while "22" and "x=1" give false.
        id = uint32_t(std::stoul(text.substr(0, eq)));
        state = int32_t(std::stol(text.substr(eq + 1)));
    } catch (...) {
        return false;
    }
    return true;
}

// Passes of the mouse with the pointer at (x, y) and these left-button bits, as frames do.
void MouseFrames(GKBuffer* buffer, int32_t x, int32_t y, uint32_t left, int frames) {
    for (int i = 0; i < frames; ++i) {
        GKInputState.buffer = buffer;
        GKInputState.mouseX = x;
        GKInputState.mouseY = y;
        GKInputState.left = left;
        GKLastClick = {x, y, buffer, 0};
        GKHotspotProcessMouse(0);
        // After the first pass, any pressed bits become Down|Held, so later passes look like a
        // held button rather than a fresh press.
        left = left ? GKButtonDown | GKButtonHeld : 0;
    }
}

int Render(const std::string& path, const std::string& outPath, const std::vector<std::string>& states,
           uint32_t hover, uint32_t press) {
    std::unique_ptr<ToolInterface> itf = LoadForTool(path);
    if (!itf) return 1;
    GKMemoryBuffer screen(kScreenWidth, kScreenHeight, 16, GKPixelFormat565);
    itf->SetBuffer(&screen);
    int status = 0;
    for (const std::string& s : states) {
        uint32_t id = 0;
        int32_t state = 0;
        // A negative result from GKSetButtonState is treated as an id that is not a push button.
        // The loop stops at the first bad pair.
        if (!StatePair(s, id, state) || GKSetButtonState(id, state) < 0) {
            status = gk::ToolError(path, "--state " + s + ": expected ID=N of a push button");
            break;
        }
        // Let the state's look settle, as frames would.
        for (int i = 0; i < 8; ++i) MouseFrames(&screen, -1000, -1000, 0, 1);
    }
    // The pointer goes to the rectangle's centre using integer halves. For example, {560, 490,
    // 100, 28} gives (610, 504).
    auto centre = [](GKIButton* b, int32_t& x, int32_t& y) {
        x = b->Bounds().x + b->Bounds().w / 2;
        y = b->Bounds().y + b->Bounds().h / 2;
    };
    int32_t x = 0, y = 0;
    if (!status && hover) {
        if (GKIButton* b = GKFindButton(hover)) {
            centre(b, x, y);
            // Hovering runs eight passes with no button bits, so a highlighted look has time to
            // appear.
            MouseFrames(&screen, x, y, 0, 8);
        } else {
            status = gk::ToolError(path, "--hover: no button " + std::to_string(hover));
        }
    }
    if (!status && press) {
        if (GKIButton* b = GKFindButton(press)) {
            centre(b, x, y);
            // The first pass sends Down|Pressed and the rest send Down|Held, which is how --press
            // shows a button held down.
            MouseFrames(&screen, x, y, GKButtonDown | GKButtonPressed, 8);
        } else {
            status = gk::ToolError(path, "--press: no button " + std::to_string(press));
        }
    }
    if (!status) {
        // One frame away from every button, as the game runs one before it draws: scroll bars
        // find their buddies.
        if (!hover && !press) MouseFrames(&screen, -1000, -1000, 0, 1);
        // Drawing goes to the selected buffer, so the screen is selected for GKHotspotDrawAll and
        // the previous buffer is restored afterward.
        GKBuffer* previous = GKBuffer::SelectBuffer(&screen);
        // Areas that no button covers come out as colour 0.
        screen.Clear(GKPixelColor(0));
        GKHotspotDrawAll(0, itf->id);
        GKBuffer::SelectBuffer(previous);
        gkimage::Image image = gkimage::FromPixels({screen.Pixels(), screen.Width(), screen.Height(),
                                                    screen.Stride(), gkimage::PixelLayout::Rgb565});
        if (!gkimage::WritePng(outPath, image)) status = gk::ToolError(outPath, "cannot write the picture");
    }
    Release(*itf);
    // Clears the input state and resource list that the mouse passes and loading left behind,
    // after the buttons are released.
    GKResetInputForTest();
    GKResource::ResetList();
    return status;
}

void RegisterGki(gk::Command root) {
    std::string help = kGkiSource;
    for (const gki::Tail* t : gki::Tails())
        if (*t->help) help += std::string("\n") + t->help;
    gk::Command gki = gk::AddFormat(root, "gki", "Interface files (.gki)", help);

    gk::Command build = gki.Sub("build", "Write an interface file from a JSON source");
    // Option stores references to these strings. The shared_ptrs captured by the action lambdas
    // keep them alive after RegisterGki returns.
    auto source = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>();
    build.Option("SRC", *source, "JSON source").Required();
    build.Option("OUT", *out, "Interface file to write").Required();
    // Build's exit status is the command's result.
    build.Action([source, out] { return BuildGki(*source, *out); });

    gk::Command dump = gki.Sub("dump", "Print an interface file of any version as its JSON source");
    auto dumpFile = std::make_shared<std::string>();
    dump.Option("FILE", *dumpFile, "Interface file").Required();
    dump.Action([dumpFile] { return DumpGki(*dumpFile); });

    gk::Command check = gki.Sub("check", "Check an interface file against its animation");
    auto checkFile = std::make_shared<std::string>();
    check.Option("FILE", *checkFile, "Interface file, its animation beside it").Required();
    check.Action([checkFile] { return Check(*checkFile); });

    gk::Command render = gki.Sub("render", "Draw an interface into a 16-bit picture (PNG)");
    auto renderFile = std::make_shared<std::string>();
    auto png = std::make_shared<std::string>();
    auto states = std::make_shared<std::vector<std::string>>();
    auto hover = std::make_shared<uint32_t>(0);
    auto press = std::make_shared<uint32_t>(0);
    render.Option("FILE", *renderFile, "Interface file, its animation beside it").Required();
    render.Option("OUT", *png, "PNG to write").Required();
    render.Option("--state", *states, "ID=N: a push button's state");
    render.Option("--hover", *hover, "Button under the mouse");
    render.Option("--press", *press, "Button pressed and held");
    render.Action([renderFile, png, states, hover, press] {
        return Render(*renderFile, *png, *states, *hover, *press);
    });
}

// A namespace-scope object, constructed during static initialization with RegisterGki.
gk::FormatRegistrar gkiRegistrar(RegisterGki);

}  // namespace
