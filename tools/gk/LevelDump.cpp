// gk level dump: the machine in the world as its level source, and a level file's fields as stored.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/LevelState.h"
#include "platform/TextCodec.h"
#include "simulation/parts/RopePulled.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/run/Goals.h"
#include "simulation/world/PartIndex.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/LevelTool.h"

namespace {

using Json = nlohmann::ordered_json;

// A fixed-size field's text, up to its NUL, in UTF-8.
std::string FieldText(const char* field, size_t size) {
    // strnlen stops at `size`, so a field filled to the end with no NUL still gives all of its
    // bytes. The bytes are then converted from CP-1252 to UTF-8.
    return platform::Cp1252ToUtf8(std::string(field, strnlen(field, size)));
}

// One value per line at the top; lists of objects one object per line.
std::string Layout(const Json& root) {
    // Builds the text by hand, not with an indenting dump. Because Json is ordered_json, keys come
    // out in the order the callers set them. dump(-1, ' ', false) gives compact text and leaves
    // non-ASCII characters as UTF-8 rather than escaping them.
    std::string out = "{\n";
    size_t i = 0;
    for (const auto& item : root.items()) {
        out += "  \"" + item.key() + "\": ";
        const Json& v = item.value();
        // Only the first element is checked. An array of objects gets one element per line, for
        // example "parts": [ then one line per part, then ]. Empty arrays and arrays of numbers or
        // strings stay on the key's line.
        if (v.is_array() && !v.empty() && v.front().is_object()) {
            out += "[\n";
            for (size_t k = 0; k < v.size(); ++k)
                out += "    " + v[k].dump(-1, ' ', false) + (k + 1 < v.size() ? ",\n" : "\n");
            out += "  ]";
        } else {
            out += v.dump(-1, ' ', false);
        }
        // Every entry but the last gets a comma. With 3 keys, i becomes 1 and 2 (comma each time),
        // then 3, which equals root.size() (newline only).
        out += ++i < root.size() ? ",\n" : "\n";
    }
    return out + "}\n";
}

// Parts are named by their place in the file.
std::string NameOf(const Part* part) { return "p" + std::to_string(PartToIndex(Sim(), part)); }

// A belt the source names: a belt part's own, running on two wheels.
bool NamedBelt(const Part* p) {
    const BeltLink* belt = p->belt;
    // A belt is written only from the belt part itself, when its link points back to it and both
    // wheels are set. A one-sided or half-made belt link is not named.
    return p->type == kBelt && belt && belt->beltPart == p && belt->wheelA && belt->wheelB;
}

// The has-belt bit a part gets from its type and from the belts the source names.
bool GivenBeltBit(const Part* p) {
    const BeltLink* belt = p->belt;
    // A wheel gets the bit when another part owns its belt link, that belt is named, and this part
    // is one of its two wheels. The belt part itself is left out by the beltPart != p test.
    bool wheel = belt && belt->beltPart && belt->beltPart != p && NamedBelt(belt->beltPart) &&
                 (belt->wheelA == p || belt->wheelB == p);
    return wheel || (PartType(Sim(), p->type).initShapeFlags & kShapeHasBelt);
}

// Writes name, type and place, then only the fields that differ from a freshly made part of the
// same type. A part left as it comes from the bin is just {"name", "type", "at"}.
Json PartSource(const Part* p) {
    const PartTypeRecord& type = PartType(Sim(), p->type);
    Json j;
    j["name"] = NameOf(p);
    j["type"] = p->type;
    j["at"] = {p->startX, p->startY};
    // A part stored in the other list than its type's keeps its place there.
    if (bool(p->runFlags & kRunInFixed) != bool(p->runFlags & kRunBelongsFixed))
        j["list"] = p->runFlags & kRunInFixed ? "fixed" : "moving";
    // This is the baseline for every "differs from made" test below. It holds no blocks, so only
    // its plain fields are compared.
    const Part made = gk::MadePart(p->type);
    if (p->startFrame != made.startFrame) j["frame"] = p->startFrame;
    Json flips = Json::array();
    if (p->startShapeFlags & kShapeMirrorX) flips.push_back("x");
    if (p->startShapeFlags & kShapeMirrorY) flips.push_back("y");
    if (!flips.empty()) j["flip"] = flips;
    if (p->width != made.width || p->height != made.height) j["size"] = {p->width, p->height};
    // A level file takes the anchor and wheel bits from the type and keeps their places: places of
    // the type's anchors and wheel that differ from a made part's came from the source.
    const uint32_t has = type.initShapeFlags;
    auto moved = [&](int32_t k) {
        return p->anchorX[k] != made.anchorX[k] || p->anchorY[k] != made.anchorY[k];
    };
    // If the type has a second anchor and it moved, both anchors are written, so the file keeps
    // the order of the two slots. Otherwise the first anchor is written only if the type has it
    // and it moved. Otherwise nothing is written.
    int32_t anchors = (has & kShapeSecondAnchor) && moved(1) ? 2 : (has & kShapeAnchor) && moved(0) ? 1 : 0;
    if (anchors) {
        j["anchors"] = Json::array();
        for (int32_t k = 0; k < anchors; ++k) j["anchors"].push_back({p->anchorX[k], p->anchorY[k]});
    }
    const bool wheelMoved = p->wheelCentreX != made.wheelCentreX || p->wheelCentreY != made.wheelCentreY ||
                            p->wheelRadius != made.wheelRadius;
    if ((has & kShapeWheel) && wheelMoved) j["wheel"] = {p->wheelCentreX, p->wheelCentreY, p->wheelRadius};
    // The places a file keeps for anchors and a wheel the type has not.
    const uint32_t anchorBits[2] = {kShapeAnchor, kShapeSecondAnchor};
    // Slots the type does have are written as null, so each stored place keeps its index. A type
    // with only the first anchor whose slot 1 moved gives [null, [x, y]].
    if ((!(has & anchorBits[0]) && moved(0)) || (!(has & anchorBits[1]) && moved(1))) {
        j["unusedAnchors"] = Json::array();
        for (int32_t k = 0; k < 2; ++k)
            j["unusedAnchors"].push_back(has & anchorBits[k] ? Json() : Json{p->anchorX[k], p->anchorY[k]});
    }
    if (!(has & kShapeWheel) && wheelMoved)
        j["unusedWheel"] = {p->wheelCentreX, p->wheelCentreY, p->wheelRadius};
    // Written only when the stored bit disagrees with what the type and the named belts would
    // give. The usual case adds nothing.
    if (bool(p->startShapeFlags & kShapeHasBelt) != GivenBeltBit(p))
        j["hasBeltBit"] = bool(p->startShapeFlags & kShapeHasBelt);
    if (p->playFlags & kPlayLocked) j["locked"] = true;
    if (p->playFlags & kPlayBuilderMark) j["spare"] = true;
    if (p->runFlags & kRunPlacedByPuzzle) j["placedByPuzzle"] = true;
    if (p->value) j["value"] = p->value;
    if (p->startActivation) j["activation"] = p->startActivation;
    // Only a part whose first link holds a property block writes these. Each value is compared
    // with the type's own, and mass is read from the part, not the block.
    if (p->link[0].kind == PartLink::Kind::Properties) {
        const PartPropertyBlock& b = *p->link[0].properties;
        for (auto [key, value, made] : {std::tuple{"density", b.density, type.density},
                                        {"elasticity", b.elasticity, type.elasticity},
                                        {"friction", b.friction, type.friction},
                                        {"mass", p->mass, type.mass}})
            if (value != made) j[key] = value;
    }
    return j;
}

// Used by LevelSourceText to decide whether the note about the gravity step is put in front of the
// text.
bool OwnsProperties(const Part* p) { return p->link[0].kind == PartLink::Kind::Properties; }

// One pass over the parts fills four lists. Each list becomes a root key only when it is not
// empty. Since they follow "parts", the text reads ropes, belts, seats, pairs in that order.
void AddLinks(Json& root, const std::vector<Part*>& parts) {
    Json ropes = Json::array(), belts = Json::array(), seats = Json::array(), pairs = Json::array();
    for (const Part* p : parts) {
        const RopeLink* rope = p->rope[0];
        // A rope is written from its rope part, only when the link's owner is this part and both
        // ends are set. The pulleys it runs over are listed between "a" and "b" in the order
        // RopePulleys gives them.
        if (IsRopeType(p->type) && rope && rope->ropePart == p && rope->endA && rope->endB) {
            Json over = Json::array();
            for (const Part* pulley : RopePulleys(rope)) over.push_back(NameOf(pulley));
            Json j;
            j["rope"] = NameOf(p);
            j["a"] = {NameOf(rope->endA), rope->anchorA};
            if (!over.empty()) j["over"] = over;
            j["b"] = {NameOf(rope->endB), rope->anchorB};
            ropes.push_back(j);
        }
        const BeltLink* belt = p->belt;
        if (NamedBelt(p)) {
            Json j;
            j["belt"] = NameOf(p);
            j["wheels"] = {NameOf(belt->wheelA), NameOf(belt->wheelB)};
            belts.push_back(j);
        }
        // Only a mutual pair is written. The charge's second link must point back at this plunger;
        // a link that goes one way only is dropped.
        const Part* charge = p->type == kPlunger ? p->link[1].AsPart() : nullptr;
        if (charge && charge->link[1].AsPart() == p) {
            Json j;
            j["plunger"] = NameOf(p);
            j["charge"] = NameOf(charge);
            pairs.push_back(j);
        }
        // Only parts flagged as hosts are scanned. Each non-null seat gives one guest/host entry,
        // so a host with two guests yields two entries.
        if (p->playFlags & kPlayHost)
            for (const Part* guest : p->seat)
                if (guest) {
                    Json j;
                    j["guest"] = NameOf(guest);
                    j["host"] = NameOf(p);
                    seats.push_back(j);
                }
    }
    if (!ropes.empty()) root["ropes"] = ropes;
    if (!belts.empty()) root["belts"] = belts;
    if (!seats.empty()) root["seats"] = seats;
    if (!pairs.empty()) root["pairs"] = pairs;
}

Json GoalSource(const PuzzleGoal& g) {
    Json j;
    j["part"] = NameOf(g.part);
    j["states"] = {g.lowState, g.highState};
    // A width of -1 is written as "leave" instead of a rectangle.
    j["order"] = g.order;
    if (g.w == -1)
        j["rect"] = "leave";
    else
        j["rect"] = {g.x, g.y, g.w, g.h};
    return j;
}

// Hint slots up to the last one in use; empty slots before it stay in their places.
Json HintSource(const HintSet& hints) {
    // The first pass finds the last used slot. If slots 0 and 3 are used, four entries are
    // written, and slots 1 and 2 appear as at [0, 0] with text "" so later slots keep their index.
    // With no slot in use, last stays -1 and the list is empty.
    Json list = Json::array();
    int32_t last = -1;
    for (int32_t i = 0; i < kHintMarkers; ++i) {
        const HintMarker& m = hints.markers[i];
        // A slot counts as used if it has text or any of x, y or orientation is nonzero.
        if (m.text[0] || m.x || m.y || m.orientation) last = i;
    }
    for (int32_t i = 0; i <= last; ++i) {
        const HintMarker& m = hints.markers[i];
        Json j;
        j["at"] = {m.x, m.y};
        if (m.orientation) j["orientation"] = m.orientation;
        j["text"] = FieldText(m.text, sizeof m.text);
        list.push_back(j);
    }
    return list;
}

}  // namespace

void gk::MakePart(Part& part, int32_t type) {
    // When InitPartOfType returns false, only the width and height are filled in, from the type's
    // defaults.
    if (!InitPartOfType(Sim(), &part, type)) {
        part.width = PartType(Sim(), type).defaultW;
        part.height = PartType(Sim(), type).defaultH;
    }
}

Part gk::MadePart(int32_t type) {
    Part made;
    MakePart(made, type);
    // After the blocks are released, the copy holds no blocks and is safe to return by value for
    // comparing fields.
    ReleasePartBlocks(&made);
    return made;
}

std::string gk::LevelSourceText() {
    const LevelHeader& h = Sim().context.levelHeader;
    Json root;
    // Header fields are set first, so they lead the text, followed by hints, parts, links and
    // goals.
    root["name"] = FieldText(h.name, sizeof h.name);
    root["text"] = FieldText(h.text, sizeof h.text);
    root["background"] = h.background;
    root["flagByte"] = h.flagByte;
    root["music"] = h.musicTrack;
    root["size"] = {h.width, h.height};
    root["air"] = h.air;
    root["gravity"] = h.gravity;
    Json hints = HintSource(Level().hints);
    if (!hints.empty()) root["hints"] = hints;
    // The parts are taken once in file order, so the pN names used in the links and goals match
    // the entries under "parts".
    std::vector<Part*> parts = gk::LevelParts();
    root["parts"] = Json::array();
    for (const Part* p : parts) root["parts"].push_back(PartSource(p));
    AddLinks(root, parts);
    Json goals = Json::array();
    for (const PuzzleGoal& g : Sim().goals.rows)
        if (g.part) goals.push_back(GoalSource(g));
    if (!goals.empty()) root["goals"] = goals;
    // The stored word, where it is not what the goals give.
    if (Sim().goals.hasGoals != (goals.empty() ? 0 : 1)) root["hasGoals"] = Sim().goals.hasGoals;
    if (Sim().goals.minTestCount) root["minTests"] = Sim().goals.minTestCount;
    if (std::any_of(parts.begin(), parts.end(), OwnsProperties))
        return "// Not kept: a part's gravity step, which opening the level works out from its density, the\n"
               "// air and the gravity.\n" +
               Layout(root);
    return Layout(root);
}

// Unlike LevelSourceText, this leaves out no defaults. Every stored field is written, and the
// optional sections follow the file's own presence flags.
std::string gk::LevelRawText(const StoredLevel& level) {
    const LevelFileData& d = level.data;
    Json root;
    root["magic"] = d.magic;
    root["version"] = d.version;
    if (d.hasHeaderFlags) {
        root["flagByte"] = d.flagByte;
        root["background"] = d.background;
    }
    root["name"] = FieldText(d.name, sizeof d.name);
    root["text"] = FieldText(d.text, sizeof d.text);
    if (d.hasHints) {
        Json hints = Json::array();
        // Every marker slot is written, used or not, unlike HintSource, which stops at the last
        // used slot.
        for (const HintMarker& m : d.hints.markers)
            hints.push_back({{"x", m.x},
                             {"y", m.y},
                             {"orientation", m.orientation},
                             {"text", FieldText(m.text, sizeof m.text)}});
        root["hints"] = hints;
    }
    root["air"] = d.air;
    root["gravity"] = d.gravity;
    root["size"] = {d.width, d.height};
    root["music"] = d.musicTrack;
    root["counts"] = {d.fixedCount, d.movingCount, d.thirdCount};
    Json parts = Json::array();
    for (const LevelPartRecord& r : d.parts) {
        Json j;
        j["type"] = r.type;
        j["flags"] = {r.flags[0], r.flags[1], r.flags[2]};
        j["frame"] = r.startFrame;
        j["activation"] = r.startActivation;
        j["box"] = {r.boxW, r.boxH};
        j["size"] = {r.width, r.height};
        j["at"] = {r.startX, r.startY};
        j["value"] = r.value;
        j["wheel"] = {r.wheelCentreX, r.wheelCentreY, r.wheelRadius};
        if (r.hasBelt) j["belt"] = {r.wheels[0], r.wheels[1]};
        Json anchors = Json::array();
        for (const LevelRopeField& f : r.anchors) {
            Json a = {{"at", {f.anchorX, f.anchorY}}};
            if (f.hasRope) a["rope"] = {f.endA, f.anchorIndexA, f.endB, f.anchorIndexB};
            anchors.push_back(a);
        }
        j["anchors"] = anchors;
        j["links"] = {r.links[0], r.links[1]};
        j["seats"] = {r.seats[0], r.seats[1]};
        // Only records of pulley type carry a rope owner.
        if (r.type == kPulley) j["ropeOwner"] = r.ropeOwner;
        if (r.hasExtras) {
            j["block"] = {r.block[0], r.block[1], r.block[2], r.block[3]};
            j["mass"] = r.mass;
            j["extraFrame"] = r.extraStartFrame;
        }
        parts.push_back(j);
    }
    root["parts"] = parts;
    if (d.hasGoals) {
        // The goal section's words come from the StoredLevel fields read beside the data, not from
        // LevelFileData.
        root["hasGoals"] = level.hasGoals;
        Json goals = Json::array();
        for (const StoredGoal& g : level.goals)
            goals.push_back({{"part", g.part},
                             {"states", {g.lowState, g.highState}},
                             {"order", g.order},
                             {"rect", {g.x, g.y, g.w, g.h}}});
        root["goals"] = goals;
        root["minTests"] = level.minTests;
    }
    return Layout(root);
}
