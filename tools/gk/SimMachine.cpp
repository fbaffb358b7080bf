/*
 * Reads a JSON machine description into a SimWorld and a gk::Machine: fixture part types, level
 * settings and hints, parts with their shapes and lists, then ropes, belts, pairs and seats, then
 * goals. OpenMachineWorld resets the world, keeping its hooks, allocates the part pool and push
 * queue, and adds a part-type source. LoadMachine checks the top-level keys and opens the world,
 * then calls the readers in a fixed order, because later steps need earlier ones: links need every
 * part and every loaded type, and belt bits need joined belts. ReadPart keeps m.parts, m.speeds
 * and m.names parallel, one entry per part in source order, so ReadIndex, Label and ReadBeltBits
 * can map between names, indices and parts. Each reader reports its first problem through
 * JsonSource::Error and returns false, and the caller stops there.
 */
#include "tools/gk/SimMachine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/GKFileSource.h"
#include "game/LevelFile.h"
#include "graphics/GKAnimWriter.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/TextCodec.h"
#include "simulation/parts/Explosives.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/RopePulled.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/physics/PushQueue.h"
#include "simulation/run/Goals.h"
#include "simulation/world/Environment.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/PartSource.h"
#include "tools/gk/PartTypeCache.h"

namespace {

using gk::JsonSource;
using gk::ReadInt;
using nlohmann::json;

// Size of the part pool that OpenMachineWorld allocates and MachinePool returns, and the highest
// goal "order" ReadGoal accepts; ReadPart's error text quotes the same number.
constexpr int32_t kMachineParts = 175;
// Bound, either sign, on part positions, starting speeds and goal rectangles.
constexpr int32_t kCoordinate = 30000;

// The node must be an array of exactly n entries, each read by ReadInt within [low, high]; it
// stops at the first bad entry, so entries before it are already written to out.
bool ReadInts(const JsonSource& s, const json& node, size_t n, int64_t low, int64_t high, int32_t* out) {
    if (!node.is_array() || node.size() != n)
        return !s.Error(JsonSource::Where(node),
                        "expected a list of " + std::to_string(n) + " whole numbers");
    for (size_t i = 0; i < n; ++i)
        if (!ReadInt(s, node[i], low, high, out[i])) return false;
    return true;
}

// A fixture type's animation: empty frames over the image, one per outline frame and as many as the
// type's handlers step through, so that its parts take their sizes from it as shipped types do.
// Written to a scratch file, read, removed.
bool MakeFixtureAnimation(SimWorld& world, const PartFileContent& c) {
    GKAnimSource anim;
    anim.width = c.imageW;
    anim.height = c.imageH;
    // The frame count comes from the type and its number of outline frames, so it can exceed
    // c.frames.size(); every frame spans the whole image at offset 0, 0.
    const int32_t frames = StandInAnimationFrames(c.type, static_cast<int32_t>(c.frames.size()));
    for (int32_t f = 0; f < frames; ++f)
        anim.frames.push_back({0, 0, static_cast<int16_t>(c.imageW), static_cast<int16_t>(c.imageH), {}});
    std::string dir = platform::CreateTempDirectory("gk-sim");
    // An empty path means no scratch folder was made, so nothing is written and the world's
    // animation slot is left as it was.
    if (dir.empty()) return false;
    std::string name = dir + "/PART" + std::to_string(c.type) + ".gka";
    bool ok = GKWriteAnim(name.c_str(), anim);
    // A reference into world.partAnims, so the assignment below replaces the type's animation in
    // the world itself; the previous animation is removed first, and a failed load leaves the slot
    // null.
    KogAnim*& slot = world.partAnims[c.type];
    if (ok) {
        if (slot) slot->Remove();
        slot = LoadKogAnim(name.c_str());
        ok = slot != nullptr;
    }
    // The file and folder are removed whether or not writing or loading succeeded; a failure to
    // remove the folder is ignored.
    platform::DeleteFile(name);
    std::error_code ignored;
    std::filesystem::remove(dir, ignored);
    return ok;
}

// Fixture types are marked loaded, so that no part file replaces them.
bool ReadTypes(SimWorld& world, const JsonSource& s, const json& list, gk::MachineTypes& types) {
    // Each entry holds a "part" source and optionally "fixed". For each type the old definition is
    // unloaded, then its animation is made, then the part file is applied.
    if (!list.is_array()) return !s.Error(list, "expected a list of types");
    for (const json& t : list) {
        if (!s.OnlyKeys(t, {"fixed", "part"})) return false;
        if (!t.contains("part")) return !s.Error(JsonSource::Where(t), "a type needs its \"part\" source");
        PartFileContent c;
        if (!gk::ReadPartSource(s, t["part"], c)) return false;
        UnloadPartType(world, c.type);
        if (!MakeFixtureAnimation(world, c))
            return !s.Error(JsonSource::Where(t), "cannot make the type's animation");
        ApplyPartFile(world, c.type, c);
        PartTypeRecord& r = PartType(world, c.type);
        // A machine runs without the editor: a fixture type takes none of the editor's mirror
        // permissions of the shipped record, so its parts' words do not depend on them.
        r.initRunFlags &= ~(kRunMayMirrorX | kRunMayMirrorY);
        if (t.contains("fixed")) {
            const json& v = JsonSource::Value(t["fixed"]);
            if (!v.is_boolean()) return !s.Error(t["fixed"], "expected true or false");
            // True sets the fixed-list bit and false clears it; without "fixed" the bit stays as
            // the applied part file left it.
            r.initRunFlags =
                v.get<bool>() ? (r.initRunFlags | kRunBelongsFixed) : (r.initRunFlags & ~kRunBelongsFixed);
        }
        // LoadMachineType returns at once for a type marked here, so parts of this type use the
        // fixture definition.
        types.loaded[c.type] = true;
    }
    return true;
}

// On failure out is left untouched, so callers keep their default.
bool ReadFlag(const JsonSource& s, const json& node, bool& out) {
    const json& v = JsonSource::Value(node);
    if (!v.is_boolean()) return !s.Error(node, "expected true or false");
    out = v.get<bool>();
    return true;
}

// A text of the game's 8-bit character set, at most `limit` bytes in it.
bool ReadGameText(const JsonSource& s, const json& node, size_t limit, std::string& out) {
    const std::string* text = JsonSource::Text(node);
    if (!text) return !s.Error(node, "expected a text");
    // Converting to the 8-bit set and back must give the same UTF-8, otherwise some character had
    // no 8-bit form. The limit counts bytes after conversion, so "é" counts as one even though it
    // is two UTF-8 bytes.
    out = platform::Utf8ToCp1252(*text);
    if (platform::Cp1252ToUtf8(out) != *text)
        return !s.Error(node, "the text holds a character the game's texts cannot show");
    if (out.size() > limit)
        return !s.Error(node, "the text is longer than " + std::to_string(limit) + " characters");
    return true;
}

// A part's name: a text no other part has, that is not a number.
bool ReadName(const JsonSource& s, const json& node, const gk::Machine& m, std::string& out) {
    const std::string* name = JsonSource::Text(node);
    if (!name || name->empty()) return !s.Error(node, "a part's name is a text that is not empty");
    // Only names read so far are compared, so of two equal names the second is the one reported;
    // unnamed parts store an empty name, which never matches because empty names are refused
    // above.
    if (std::find(m.names.begin(), m.names.end(), *name) != m.names.end())
        return !s.Error(node, "another part is named \"" + *name + "\"");
    out = *name;
    return true;
}

// The puzzle's marks and the type's value, set after the part has its shape. A run sees the parts
// as a puzzle opened to show its solution does: the locked and spare ones placed by the puzzle.
bool ReadPuzzleFields(const JsonSource& s, const json& node, gk::MachineUse use, Part* p) {
    struct Mark {
        const char* key;
        uint32_t bit;
    };
    // A missing mark leaves the flag as the part's type set it; true sets the bit and false clears
    // it.
    for (Mark mark : {Mark{"locked", kPlayLocked}, {"spare", kPlayBuilderMark}}) {
        bool on = false;
        if (!node.contains(mark.key)) continue;
        if (!ReadFlag(s, node[mark.key], on)) return false;
        p->playFlags = on ? (p->playFlags | mark.bit) : (p->playFlags & ~mark.bit);
    }
    if (node.contains("value") && !ReadInt(s, node["value"], -0x8000, 0x7FFF, p->value)) return false;
    bool placed = false;
    if (node.contains("placedByPuzzle") && !ReadFlag(s, node["placedByPuzzle"], placed)) return false;
    // placedByPuzzle only ever sets the bit. For a run, every locked or spare part gets it too,
    // whatever placedByPuzzle says.
    if (placed) p->runFlags |= kRunPlacedByPuzzle;
    if (use == gk::MachineUse::Run && (p->playFlags & (kPlayLocked | kPlayBuilderMark)))
        p->runFlags |= kRunPlacedByPuzzle;
    return true;
}

// A part with physical properties of its own (the programmable ball) keeps them and its mass; its
// gravity step follows from its density when its shape is refreshed.
bool ReadOwnProperties(const JsonSource& s, const json& node, Part* p) {
    static constexpr const char* kKeys[] = {"density", "elasticity", "friction", "mass"};
    // Only a part whose first link holds a property block can take these keys; any other part
    // refuses each of them and the message names its type.
    PartPropertyBlock* b = p->link[0].kind == PartLink::Kind::Properties ? p->link[0].properties : nullptr;
    if (!b) {
        for (const char* key : kKeys)
            if (node.contains(key))
                return !s.Error(node[key], "a part of type " + std::to_string(p->type) + " keeps no \"" +
                                               key + "\" (only a part with properties of its own does)");
        return true;
    }
    struct Field {
        const char* key;
        int32_t low, high;
        int32_t* out;
    };
    // Density and mass must be at least 1, while elasticity and friction may be 0; mass is stored
    // on the part, the other three in its block.
    for (Field f : {Field{kKeys[0], 1, kMaxDensity, &b->density},
                    {kKeys[1], 0, kMaxElasticity, &b->elasticity},
                    {kKeys[2], 0, kMaxFriction, &b->friction},
                    {kKeys[3], 1, 0x7FFF, &p->mass}})
        if (node.contains(f.key) && !ReadInt(s, node[f.key], f.low, f.high, *f.out)) return false;
    return true;
}

// A level file keeps the places of a part's anchors and wheel but takes their shape bits from the
// part's type: a level source gives only those its type has.
bool KeepsShapeBit(SimWorld& world, gk::MachineUse use, int32_t type, uint32_t bit) {
    // Always true outside level use; for a level it holds only when the type's initial shape flags
    // carry the bit.
    return use != gk::MachineUse::Level || (PartType(world, type).initShapeFlags & bit);
}

// Reading a level file runs the type's shape routine last, and most types place their anchors and
// wheel there: true when it leaves the part's places as they are.
bool ShapeKeepsPlaces(SimWorld& world, Part* p) {
    auto places = [p] {
        return std::array<int32_t, 7>{p->anchorX[0],   p->anchorY[0],   p->anchorX[1], p->anchorY[1],
                                      p->wheelCentreX, p->wheelCentreY, p->wheelRadius};
    };
    // The shape routine runs on the part itself, so after this check the part holds whatever
    // places the routine set, not the snapshot.
    const auto given = places();
    PartType(world, p->type).RefreshShape(world, p);
    return places() == given;
}

// [x, y, radius]: the centre a byte each, the radius a word, as a level file stores them.
bool ReadWheel(const JsonSource& s, const json& node, int32_t w[3]) {
    // All three are first read in word range, then the centre is narrowed to byte range, so [200,
    // 0, 10] passes the first check and fails on x.
    if (!ReadInts(s, node, 3, -0x8000, 0x7FFF, w)) return false;
    for (int32_t k = 0; k < 2; ++k)
        if (w[k] < -128 || w[k] > 127) return !s.Error(node[k], "expected a whole number from -128 to 127");
    return true;
}

// The places a level file keeps for anchors and a wheel the part's type has not: nothing uses them,
// but they stay in the file. "unusedAnchors" gives both slots, null for an anchor the type has.
bool ReadUnusedPlaces(SimWorld& world, const JsonSource& s, const json& node, Part* p) {
    // Unused places are allowed only for slots the type lacks, and unlike "anchors" and "wheel"
    // they set no shape bits.
    const uint32_t has = PartType(world, p->type).initShapeFlags;
    if (node.contains("unusedAnchors")) {
        const json& list = node["unusedAnchors"];
        if (!list.is_array() || list.size() != 2)
            return !s.Error(JsonSource::Where(list), "expected two anchor places, [x, y] or null");
        for (int32_t k = 0; k < 2; ++k) {
            // A null entry skips its slot, so ["null", [3, 4]]-style lists fill only anchor 1.
            if (JsonSource::Value(list[k]).is_null()) continue;
            int32_t xy[2] = {};
            if (!ReadInts(s, list[k], 2, -128, 127, xy)) return false;
            if (has & (k == 0 ? kShapeAnchor : kShapeSecondAnchor))
                return !s.Error(JsonSource::Where(list[k]), "a part of type " + std::to_string(p->type) +
                                                                " has anchor " + std::to_string(k) +
                                                                ": its place goes in \"anchors\"");
            p->anchorX[k] = static_cast<int8_t>(xy[0]);
            p->anchorY[k] = static_cast<int8_t>(xy[1]);
        }
    }
    if (node.contains("unusedWheel")) {
        int32_t w[3] = {};
        if (!ReadWheel(s, node["unusedWheel"], w)) return false;
        if (has & kShapeWheel)
            return !s.Error(
                JsonSource::Where(node["unusedWheel"]),
                "a part of type " + std::to_string(p->type) + " has a wheel: it goes in \"wheel\"");
        p->wheelCentreX = static_cast<int8_t>(w[0]);
        p->wheelCentreY = static_cast<int8_t>(w[1]);
        p->wheelRadius = w[2];
    }
    return true;
}

// The list a part is stored in, where it is not its type's: "fixed" or "moving".
bool ReadList(SimWorld& world, const JsonSource& s, const json& node, Part* p) {
    const std::string* list = JsonSource::Text(node);
    if (!list || (*list != "fixed" && *list != "moving"))
        return !s.Error(node, "a list is \"fixed\" or \"moving\"");
    // The part leaves whatever list MovePartToList put it in before it is inserted sorted into the
    // named list.
    UnlinkPart(world, p);
    InsertPartSorted(world, p, *list == "fixed" ? FixedPartList(world) : MovingPartList(world), 0);
    return true;
}

// Steps run in this order: keys, type and position, name, type loading, part creation, frame,
// size, own properties, activation, shape refresh, flips, anchors, wheel, unused places, start
// position, bounds, level checks, lists, and last the puzzle fields.
bool ReadPart(SimWorld& world, const JsonSource& s, const json& node, gk::MachineTypes& types,
              gk::MachineUse use, gk::Machine& m) {
    if (!s.OnlyKeys(node, {"name",       "type",       "at",       "v",     "list",          "frame",
                           "flip",       "size",       "anchors",  "wheel", "unusedAnchors", "unusedWheel",
                           "hasBeltBit", "locked",     "spare",    "value", "activation",    "placedByPuzzle",
                           "density",    "elasticity", "friction", "mass"}))
        return false;
    for (const char* key : {"type", "at"})
        if (!node.contains(key))
            return !s.Error(JsonSource::Where(node), std::string("a part needs \"") + key + "\"");
    // Without "v" the starting speed is 0, 0.
    int32_t type = 0, at[2] = {}, v[2] = {};
    if (!ReadInt(s, node["type"], 0, kPartTypeCount - 1, type)) return false;
    if (!ReadInts(s, node["at"], 2, -kCoordinate, kCoordinate, at)) return false;
    if (node.contains("v") && !ReadInts(s, node["v"], 2, -kCoordinate, kCoordinate, v)) return false;
    std::string name;
    // The name is checked before CreatePart, so a duplicate name uses no pool record.
    if (node.contains("name") && !ReadName(s, node["name"], m, name)) return false;
    // The part's type is loaded and its SetUp run before the part is created from it.
    gk::LoadMachineType(world, type, types);
    Part* p = CreatePart(world, type);
    if (!p)
        return !s.Error(JsonSource::Where(node),
                        "no part record left (at most 175 parts), or the type's set-up failed");
    if (node.contains("frame")) {
        if (!ReadInt(s, node["frame"], 0, 0x7FFF, p->frame)) return false;
        // Start and previous frames take the same value, so the part starts a run showing that
        // frame.
        p->startFrame = p->prevFrame = p->frame;
    }
    if (node.contains("size")) {
        int32_t size[2] = {};
        if (!ReadInts(s, node["size"], 2, 1, 2000, size)) return false;
        p->width = size[0];
        p->height = size[1];
        // Resized is told after the new width and height are stored on the part.
        PartType(world, type).Resized(world, p);
    }
    if (!ReadOwnProperties(s, node, p)) return false;
    if (node.contains("activation")) {
        if (!ReadInt(s, node["activation"], -0x8000, 0x7FFF, p->startActivation)) return false;
        p->activation = p->startActivation;
    }
    // The shape is refreshed after size, properties and activation are in, and before flips and
    // explicit places, so a given "anchors" or "wheel" overrides what the shape routine placed.
    PartType(world, type).RefreshShape(world, p);
    if (node.contains("flip")) {
        if (!node["flip"].is_array()) return !s.Error(node["flip"], "expected [\"x\"], [\"y\"] or both");
        for (const json& f : node["flip"]) {
            const std::string* t = JsonSource::Text(f);
            if (!t || (*t != "x" && *t != "y")) return !s.Error(f, "a flip is \"x\" or \"y\"");
            // Flips apply in list order, one call per entry, so ["x", "x"] flips twice and an
            // empty list does nothing.
            PartType(world, type).Flip(world, p, *t == "x" ? kFlipX : kFlipY);
        }
    }
    if (node.contains("anchors")) {
        const json& list = node["anchors"];
        // Entry k is anchor k: one entry sets anchor 0 only, and two set both.
        if (!list.is_array() || list.empty() || list.size() > 2)
            return !s.Error(list, "expected one or two anchors [x, y]");
        for (size_t k = 0; k < list.size(); ++k) {
            int32_t xy[2] = {};
            if (!ReadInts(s, list[k], 2, -128, 127, xy)) return false;
            if (!KeepsShapeBit(world, use, type, k == 0 ? kShapeAnchor : kShapeSecondAnchor))
                return !s.Error(JsonSource::Where(list[k]),
                                "a level file keeps no anchor " + std::to_string(k) + " on a part of type " +
                                    std::to_string(type) + " (its anchors come from its type)");
            p->anchorX[k] = static_cast<int8_t>(xy[0]);
            p->anchorY[k] = static_cast<int8_t>(xy[1]);
            // Each given anchor also sets its shape bit, which later goes into startShapeFlags.
            p->shapeFlags |= k == 0 ? kShapeAnchor : kShapeSecondAnchor;
        }
    }
    if (node.contains("wheel")) {
        int32_t w[3] = {};
        if (!ReadWheel(s, node["wheel"], w)) return false;
        if (!KeepsShapeBit(world, use, type, kShapeWheel))
            return !s.Error(JsonSource::Where(node["wheel"]),
                            "a level file keeps no wheel on a part of type " + std::to_string(type) +
                                " (its wheel comes from its type)");
        p->wheelCentreX = static_cast<int8_t>(w[0]);
        p->wheelCentreY = static_cast<int8_t>(w[1]);
        p->wheelRadius = w[2];
        p->shapeFlags |= kShapeWheel;
    }
    if (!ReadUnusedPlaces(world, s, node, p)) return false;
    // The start position is placed after every shape change, and startShapeFlags is copied after
    // the last shape bit is set, before the bounds are updated.
    PlaceAtStart(p, at[0], at[1]);
    p->startShapeFlags = p->shapeFlags;
    UpdateBounds(world, p);
    // For a level, each present place key reruns the type's shape routine on the part; the first
    // key after which the places change is the one reported.
    for (const char* key : {"anchors", "wheel", "unusedAnchors", "unusedWheel"})
        if (use == gk::MachineUse::Level && node.contains(key) && !ShapeKeepsPlaces(world, p))
            return !s.Error(JsonSource::Where(node[key]),
                            "a part of type " + std::to_string(type) +
                                " places its anchors and wheel itself: a level file does not keep these");
    // The part goes first into its type's list, and an explicit "list" then moves it.
    MovePartToList(world, p);
    if (node.contains("list") && !ReadList(world, s, node["list"], p)) return false;
    // The three vectors grow together, so index i of each belongs to the same part; the puzzle
    // fields are read after, so a part that fails there is already recorded in m.
    m.parts.push_back(p);
    m.speeds.push_back({v[0], v[1]});
    m.names.push_back(name);
    return ReadPuzzleFields(s, node, use, p);
}

// A part of the machine by its place in "parts" or by its name.
bool ReadIndex(const JsonSource& s, const json& node, const gk::Machine& m, Part*& out) {
    // A text is looked up as a name and must be non-empty and known; anything else is read as an
    // index from 0 to parts.size() - 1.
    if (const std::string* name = JsonSource::Text(node)) {
        auto at = std::find(m.names.begin(), m.names.end(), *name);
        if (name->empty() || at == m.names.end()) return !s.Error(node, "no part is named \"" + *name + "\"");
        out = m.parts[at - m.names.begin()];
        return true;
    }
    int32_t i = 0;
    if (!ReadInt(s, node, 0, int64_t(m.parts.size()) - 1, i)) return false;
    out = m.parts[i];
    return true;
}

// A part as the source names it: by its name, else by its place in "parts".
std::string Label(const gk::Machine& m, const Part* p) {
    // A part not in m.parts gives i equal to parts.size(), so no name matches and it is labelled
    // by that number.
    size_t i = std::find(m.parts.begin(), m.parts.end(), p) - m.parts.begin();
    std::string type = " (type " + std::to_string(p->type) + ")";
    if (i < m.names.size() && !m.names[i].empty()) return "\"" + m.names[i] + "\"" + type;
    return "part " + std::to_string(i) + type;
}

// [part, anchor]
bool ReadEnd(const JsonSource& s, const json& node, const gk::Machine& m, Part*& part, int32_t& anchor) {
    if (!node.is_array() || node.size() != 2)
        return !s.Error(JsonSource::Where(node), "expected [part, anchor]");
    // The anchor is 0 or 1, and the part and anchor are read in that order.
    return ReadIndex(s, node[0], m, part) && ReadInt(s, node[1], 0, 1, anchor);
}

bool ReadLinks(SimWorld& world, const JsonSource& s, const json& root, const gk::Machine& m) {
    // Each list present must be an array. Ropes are joined first, then belts, then pairs, then
    // seats, whatever order the keys have in the source.
    for (const char* key : {"ropes", "belts", "seats", "pairs"})
        if (root.contains(key) && !root[key].is_array()) return !s.Error(root[key], "expected a list");
    if (root.contains("ropes"))
        for (const json& r : root["ropes"]) {
            if (!s.OnlyKeys(r, {"rope", "a", "over", "b"})) return false;
            for (const char* key : {"rope", "a", "b"})
                if (!r.contains(key))
                    return !s.Error(JsonSource::Where(r), std::string("a rope needs \"") + key + "\"");
            Part *rope = nullptr, *a = nullptr, *b = nullptr;
            int32_t anchorA = 0, anchorB = 0;
            std::vector<Part*> over;
            // A rope needs its rope part and both ends; "over" optionally lists pulleys, passed to
            // JoinRope in source order.
            if (!ReadIndex(s, r["rope"], m, rope) || !ReadEnd(s, r["a"], m, a, anchorA) ||
                !ReadEnd(s, r["b"], m, b, anchorB))
                return false;
            if (r.contains("over")) {
                if (!r["over"].is_array()) return !s.Error(r["over"], "expected a list of pulleys");
                for (const json& n : r["over"]) {
                    Part* p = nullptr;
                    if (!ReadIndex(s, n, m, p)) return false;
                    over.push_back(p);
                }
            }
            // JoinRope decides whether the parts can take the rope; a refusal reports the whole
            // rope entry.
            if (!JoinRope(world, rope, a, anchorA, over, b, anchorB))
                return !s.Error(JsonSource::Where(r),
                                "these parts cannot take this rope (a rope part, free anchors, pulleys)");
        }
    if (root.contains("belts"))
        for (const json& b : root["belts"]) {
            if (!s.OnlyKeys(b, {"belt", "wheels"})) return false;
            Part *belt = nullptr, *w0 = nullptr, *w1 = nullptr;
            if (!b.contains("belt") || !b.contains("wheels") || !b["wheels"].is_array() ||
                b["wheels"].size() != 2)
                return !s.Error(JsonSource::Where(b), "a belt needs \"belt\" and two \"wheels\"");
            if (!ReadIndex(s, b["belt"], m, belt) || !ReadIndex(s, b["wheels"][0], m, w0) ||
                !ReadIndex(s, b["wheels"][1], m, w1))
                return false;
            // JoinBelt decides whether the belt and its two wheels fit together.
            if (!JoinBelt(belt, w0, w1))
                return !s.Error(JsonSource::Where(b),
                                "these parts cannot take this belt (a belt part, free wheels)");
        }
    if (root.contains("pairs"))
        for (const json& pair : root["pairs"]) {
            if (!s.OnlyKeys(pair, {"plunger", "charge"})) return false;
            Part *plunger = nullptr, *charge = nullptr;
            if (!pair.contains("plunger") || !pair.contains("charge"))
                return !s.Error(JsonSource::Where(pair), "a pair needs \"plunger\" and \"charge\"");
            if (!ReadIndex(s, pair["plunger"], m, plunger) || !ReadIndex(s, pair["charge"], m, charge))
                return false;
            std::string both = Label(m, plunger) + " and " + Label(m, charge);
            if (plunger->type != kPlunger || charge->type != kDoubleCharge)
                return !s.Error(JsonSource::Where(pair),
                                both + ": a pair is a plunger (type " + std::to_string(kPlunger) +
                                    ") and a charge (type " + std::to_string(kDoubleCharge) + ")");
            // A part whose second link already holds a part is taken, so each plunger and charge
            // is in at most one pair.
            if (plunger->link[1].AsPart() || charge->link[1].AsPart())
                return !s.Error(JsonSource::Where(pair), both + ": one of them is in a pair already");
            // Each part's second link points at the other one, and the start link is copied too,
            // so a part reset back to its start keeps the pairing.
            for (auto [a, b] : {std::pair{plunger, charge}, std::pair{charge, plunger}}) {
                a->link[1].kind = PartLink::Kind::Part;
                a->link[1].part = b;
                a->startLink[1] = a->link[1];
            }
        }
    if (root.contains("seats"))
        for (const json& seat : root["seats"]) {
            if (!s.OnlyKeys(seat, {"guest", "host"})) return false;
            Part *guest = nullptr, *host = nullptr;
            if (!seat.contains("guest") || !seat.contains("host"))
                return !s.Error(JsonSource::Where(seat), "a seat needs \"guest\" and \"host\"");
            if (!ReadIndex(s, seat["guest"], m, guest) || !ReadIndex(s, seat["host"], m, host)) return false;
            std::string pair = Label(m, guest) + " on " + Label(m, host);
            // The host's play flags must allow guests, the guest's must allow seating, and a part
            // cannot sit on itself.
            if (!(host->playFlags & kPlayHost))
                return !s.Error(JsonSource::Where(seat), pair + ": the host's type seats no guests");
            if (!(guest->playFlags & kPlayGuest) || guest == host)
                return !s.Error(JsonSource::Where(seat), pair + ": the guest's type cannot be seated");
            // The first free seat is used: seat 0 if empty, else seat 1, so a host whose seat 0 is
            // taken seats the guest in seat 1, and one with both taken is refused. A guest's
            // seat[0] holds its host.
            int32_t k = host->seat[0] ? 1 : 0;
            if (host->seat[k] || guest->seat[0])
                return !s.Error(JsonSource::Where(seat),
                                pair + (guest->seat[0] ? ": the guest sits on a host already"
                                                       : ": the host has no free seat"));
            host->seat[k] = guest;
            guest->seat[0] = host;
            guest->seatIndex = static_cast<uint8_t>(k);
            // The host shows its seats in its frame, as the editor leaves it.
            PartType(world, host->type).RefreshShape(world, host);
            host->startFrame = host->prevFrame = host->frame;
        }
    return true;
}

// A part's has-belt bit where it is not what its type and belts give it, set once the belts are
// joined.
bool ReadBeltBits(const JsonSource& s, const json& parts, const gk::Machine& m) {
    // parts[i] describes m.parts[i] because every part entry was read in order before this runs.
    for (size_t i = 0; i < m.parts.size(); ++i) {
        bool on = false;
        if (!parts[i].contains("hasBeltBit")) continue;
        if (!ReadFlag(s, parts[i]["hasBeltBit"], on)) return false;
        Part* p = m.parts[i];
        // True sets and false clears the bit; the start flags follow, so a reset keeps the given
        // value.
        p->shapeFlags = on ? (p->shapeFlags | kShapeHasBelt) : (p->shapeFlags & ~kShapeHasBelt);
        p->startShapeFlags = p->shapeFlags;
    }
    return true;
}

bool ReadGoal(SimWorld& world, const JsonSource& s, const json& node, gk::Machine& m) {
    if (!s.OnlyKeys(node, {"part", "states", "order", "rect"})) return false;
    Part* part = nullptr;
    if (!node.contains("part")) return !s.Error(JsonSource::Where(node), "a goal needs its \"part\"");
    if (!ReadIndex(s, node["part"], m, part)) return false;
    // A part has at most one goal. AddGoal gives a row numbered from 1, and 0 means every row is
    // taken.
    if (FindGoalRow(world, part)) return !s.Error(JsonSource::Where(node), "the part has a goal already");
    int32_t row = AddGoal(world, part);
    if (row == 0) return !s.Error(JsonSource::Where(node), "at most 8 goals");
    PuzzleGoal& g = world.goals.rows[row - 1];
    int32_t states[2] = {};
    if (node.contains("states") && !ReadInts(s, node["states"], 2, -0x8000, 0x7FFF, states)) return false;
    // Without "states" both bounds are written as 0.
    g.lowState = states[0];
    g.highState = states[1];
    if (node.contains("order") && !ReadInt(s, node["order"], 0, kMachineParts, g.order)) return false;
    if (node.contains("rect")) {
        const std::string* text = JsonSource::Text(node["rect"]);
        int32_t rect[4] = {};
        // "leave" sets only the width to -1 and leaves x, y and height unchanged; any other text
        // falls through to ReadInts, which reports it.
        if (text && *text == "leave") {
            g.w = -1;
        } else if (ReadInts(s, node["rect"], 4, -kCoordinate, kCoordinate, rect)) {
            g.x = rect[0], g.y = rect[1], g.w = rect[2], g.h = rect[3];
        } else {
            return false;
        }
    }
    return true;
}

// The level's settings: name, text, background, flag byte, music and playfield size, read over h
// as far as they are valid.
bool ReadHeaderFields(const JsonSource& s, const json& root, LevelHeader& h) {
    struct Text {
        const char* key;
        char* field;
        size_t size;
    };
    // Name and text get one byte less than their field, and the field is zeroed before the copy,
    // so the stored text always ends in a zero byte.
    for (Text t : {Text{"name", h.name, sizeof h.name}, {"text", h.text, sizeof h.text}}) {
        std::string text;
        if (!root.contains(t.key)) continue;
        if (!ReadGameText(s, root[t.key], t.size - 1, text)) return false;
        std::memset(t.field, 0, t.size);
        std::memcpy(t.field, text.data(), text.size());
    }
    if (root.contains("background")) {
        const json& v = JsonSource::Value(root["background"]);
        // The background is checked as a 64-bit integer, so any value from 0 to the full unsigned
        // 32-bit range is accepted.
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 0xFFFFFFFFll)
            return !s.Error(root["background"], "expected a whole number from 0 to 4294967295");
        h.background = static_cast<uint32_t>(v.get<int64_t>());
    }
    // Flag byte and size start from the header's values, so a missing key keeps them; all three
    // are written back either way.
    int32_t flagByte = h.flagByte, size[2] = {h.width, h.height};
    if (root.contains("flagByte") && !ReadInt(s, root["flagByte"], 0, 255, flagByte)) return false;
    h.flagByte = static_cast<uint8_t>(flagByte);
    if (root.contains("music") && !ReadInt(s, root["music"], 0, 0x7FFF, h.musicTrack)) return false;
    if (root.contains("size") && !ReadInts(s, root["size"], 2, 1, 0x7FFF, size)) return false;
    h.width = size[0];
    h.height = size[1];
    return true;
}

// The world's header takes what was read, also the valid part of a header that fails.
bool ReadHeader(SimWorld& world, const JsonSource& s, const json& root) {
    LevelHeader h = world.context.levelHeader;
    const bool ok = ReadHeaderFields(s, root, h);
    world.context.SetLevelHeader(h);
    return ok;
}

// The eight hint markers, filled in order.
bool ReadHints(const JsonSource& s, const json& list, HintSet& hints) {
    // The set is cleared first, so a failing list leaves it cleared and partly filled.
    hints.Clear();
    if (!list.is_array() || list.size() > kHintMarkers)
        return !s.Error(JsonSource::Where(list), "expected a list of at most 8 hints");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& node = list[i];
        HintMarker& mark = hints.markers[i];
        if (!s.OnlyKeys(node, {"at", "orientation", "text"})) return false;
        int32_t at[2] = {};
        std::string text;
        if (node.contains("at") && !ReadInts(s, node["at"], 2, -0x8000, 0x7FFF, at)) return false;
        if (node.contains("orientation") && !ReadInt(s, node["orientation"], 0, 3, mark.orientation))
            return false;
        if (node.contains("text") && !ReadGameText(s, node["text"], kHintTextSize - 1, text)) return false;
        mark.x = at[0];
        mark.y = at[1];
        std::memcpy(mark.text, text.data(), text.size());
        // Only hints with text are counted, though each entry fills its marker slot: [{"text":
        // "a"}, {"at": [1, 2]}] fills two markers with a count of 1.
        if (!text.empty()) ++hints.count;
    }
    return true;
}

}  // namespace

bool gk::OpenMachineWorld(SimWorld& world, const std::string& parts, MachineUse use) {
    // ResetSimWorld would overwrite the hooks, so the caller's hooks are saved and put back.
    SimHooks hooks = world.hooks;
    ResetSimWorld(world);
    world.hooks = hooks;
    // A refused volume keeps the code the search path gave it (unreadable or bad), with its text.
    auto refused = [](std::string refusal) {
        // Keeps any error code the source search already set, otherwise reports a bad format, and
        // carries the refusal text either way.
        return GKFail(GKLastError != GKErrNone ? GKLastError : GKErrBadFormat, std::move(refusal));
    };
    if (!AllocPartPool(world, kMachineParts) || !AllocPushQueue(world, kPushQueueNodes))
        return GKFail(GKErrNotFound, "no memory for the part pool");
    // An explicit part-type path must exist as a file or folder. The error then carries the
    // source's own refusal text when there is one, else a general message.
    if (!parts.empty()) {
        if (!platform::FileExists(parts) && !platform::DirectoryExists(parts))
            return GKFail(GKErrNotFound, "\"" + parts + "\": no such file or folder");
        if (GKAddSource(parts.c_str(), 0)) return true;
        std::string refusal = GKLastSourceRefusal();
        if (!refusal.empty()) return refused(std::move(refusal));
        return GKFail(GKErrNotFound, "cannot read the part types in \"" + parts + "\"");
    }
    // The shipped types, when the search path has them; a machine of fixture types runs without.
    if (GKAddSourceFile("Parts.gkv", 0) || use == MachineUse::Run) return true;
    std::string refusal = GKLastSourceRefusal();
    if (!refusal.empty()) return refused(std::move(refusal));
    return GKFail(GKErrNotFound, "no Parts.gkv in the current folder (" + platform::CurrentDirectory() +
                                     "), the search path or the program's folder (" +
                                     platform::ExecutableDirectory() + "); name the part types with --parts");
}

int32_t gk::MachinePool() { return kMachineParts; }

// One flag per type id, all false at first; a null cache makes LoadMachineType reload types from
// the part sources.
gk::MachineTypes::MachineTypes(PartTypeCache* cache) : loaded(kPartTypeCount, false), cache(cache) {}

void gk::LoadMachineType(SimWorld& world, int32_t type, MachineTypes& types) {
    // The flag is set before loading, so each type loads at most once for a given MachineTypes.
    // SetUp, when present, is called with no part.
    if (types.loaded[type]) return;
    types.loaded[type] = true;
    if (types.cache)
        types.cache->Load(world, type);
    else
        ReloadPartType(world, type);
    if (PartType(world, type).SetUp) PartType(world, type).SetUp(world, nullptr);
}

void gk::LoadEveryMachineType(SimWorld& world, MachineTypes& types) {
    // Loads every type id, also those no part uses, skipping those loaded already.
    for (int32_t type = 0; type < kPartTypeCount; ++type) LoadMachineType(world, type, types);
}

bool gk::LoadMachine(SimWorld& world, const std::string& path, const std::string& parts, Machine& m,
                     MachineUse use, PartTypeCache* cache) {
    JsonSource s;
    if (!s.Load(path)) return false;
    const json& root = s.Root();
    if (!s.OnlyKeys(root, {"air",   "gravity", "options",    "seed",     "frames", "types",    "parts",
                           "ropes", "belts",   "seats",      "pairs",    "goals",  "hasGoals", "minTests",
                           "name",  "text",    "background", "flagByte", "music",  "size",     "hints"}))
        return false;
    // Level use refuses the run-only keys and per-part speeds before the world is opened, so such
    // a file leaves the world untouched.
    if (use == MachineUse::Level) {
        for (const char* key : {"options", "seed", "frames", "types"})
            if (root.contains(key))
                return !s.Error(JsonSource::Where(root[key]),
                                std::string("a level file cannot keep \"") + key + "\"");
        if (root.contains("parts") && root["parts"].is_array())
            for (const json& node : root["parts"])
                if (node.is_object() && node.contains("v"))
                    return !s.Error(JsonSource::Where(node["v"]), "a level file keeps no starting speeds");
    }
    // The world is reset and its part types added only after the key checks pass.
    if (!OpenMachineWorld(world, parts, use)) return !s.Error(GKLastErrorText());
    struct Setting {
        const char* key;
        int64_t low, high;
        int32_t* out;
    };
    int32_t options = 0, seed = 0;
    // Air, gravity and frames keep m's values when absent. Options and seed are read into locals
    // starting at 0, so a missing key writes 0 into m.settings.
    for (Setting f : {Setting{"air", 0, kAirSettingMax, &m.settings.air},
                      {"gravity", 0, kGravitySettingMax, &m.settings.gravity},
                      {"options", 0, 0x7FFFFFFF, &options},
                      {"seed", 0, 0x7FFFFFFF, &seed},
                      {"frames", 0, 1000000, &m.frames}})
        if (root.contains(f.key) && !ReadInt(s, root[f.key], f.low, f.high, *f.out)) return false;
    m.settings.gameOptions = static_cast<uint32_t>(options);
    m.settings.seed = static_cast<uint32_t>(seed);
    MachineTypes types(cache);
    // Fixture types are read before per-type gravity is computed, and that comes after the level's
    // air and gravity are set.
    if (root.contains("types") && !ReadTypes(world, s, root["types"], types)) return false;
    world.context.SetLevelPhysics(m.settings.air, m.settings.gravity);
    ComputeTypeGravity(world);
    if (!ReadHeader(world, s, root)) return false;
    if (root.contains("hints") && !ReadHints(s, root["hints"], m.hints)) return false;
    // "parts" is required and must be a list, though it may be empty.
    if (!root.contains("parts") || !root["parts"].is_array()) return !s.Error("expected a list of \"parts\"");
    for (const json& node : root["parts"])
        if (!ReadPart(world, s, node, types, use, m)) return false;
    // Every type is loaded before links are read, so rope, belt and seat checks see fully set-up
    // types.
    LoadEveryMachineType(world, types);
    if (!ReadLinks(world, s, root, m) || !ReadBeltBits(s, root["parts"], m)) return false;
    // Goals are cleared before reading, so only the source's goals remain; minTests and hasGoals
    // are read after them.
    ClearGoals(world);
    if (root.contains("goals")) {
        if (!root["goals"].is_array()) return !s.Error(root["goals"], "expected a list of goals");
        for (const json& node : root["goals"])
            if (!ReadGoal(world, s, node, m)) return false;
    }
    if (root.contains("minTests") && !ReadInt(s, root["minTests"], 0, 0xFFFF, world.goals.minTestCount))
        return false;
    if (root.contains("hasGoals") && !ReadInt(s, root["hasGoals"], 0, 0xFFFF, world.goals.hasGoals))
        return false;
    // The lambda copies both vectors, so later changes to m do not affect it; calling it sets each
    // part's speed, and the parts must still be alive at that time.
    m.settings.launch = [parts = m.parts, speeds = m.speeds] {
        for (size_t i = 0; i < parts.size(); ++i) {
            parts[i]->vx = speeds[i].first;
            parts[i]->vy = speeds[i].second;
        }
    };
    return true;
}
