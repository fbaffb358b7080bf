#include "tools/gk/SimMachine.h"

#include "core/GKFileSource.h"
#include "simulation/Environment.h"
#include "simulation/Goals.h"
#include "simulation/PartBounds.h"
#include "simulation/PartLists.h"
#include "simulation/PartPool.h"
#include "simulation/PartTypeLoad.h"
#include "simulation/PartTypes.h"
#include "simulation/PushQueue.h"
#include "simulation/SimWorld.h"
#include "tools/gk/PartSource.h"

namespace {

using gk::JsonSource;
using gk::ReadInt;
using nlohmann::json;

constexpr int32_t kMachineParts = 175;
constexpr int32_t kCoordinate = 30000;

bool ReadInts(const JsonSource& s, const json& node, size_t n, int64_t low, int64_t high, int32_t* out) {
    if (!node.is_array() || node.size() != n)
        return !s.Error(node, "expected a list of " + std::to_string(n) + " whole numbers");
    for (size_t i = 0; i < n; ++i)
        if (!ReadInt(s, node[i], low, high, out[i])) return false;
    return true;
}

// Fixture types are marked loaded, so that no part file replaces them.
bool ReadTypes(const JsonSource& s, const json& list, std::vector<bool>& loaded) {
    if (!list.is_array()) return !s.Error(list, "expected a list of types");
    for (const json& t : list) {
        if (!s.OnlyKeys(t, {"fixed", "part"})) return false;
        if (!t.contains("part")) return !s.Error(t, "a type needs its \"part\" source");
        PartFileContent c;
        if (!gk::ReadPartSource(s, t["part"], c)) return false;
        ApplyPartFile(c.type, c);
        PartTypeRecord& r = PartType(c.type);
        if (t.contains("fixed")) {
            const json& v = JsonSource::Value(t["fixed"]);
            if (!v.is_boolean()) return !s.Error(t["fixed"], "expected true or false");
            r.initRunFlags =
                v.get<bool>() ? (r.initRunFlags | kRunBelongsFixed) : (r.initRunFlags & ~kRunBelongsFixed);
        }
        loaded[c.type] = true;
    }
    return true;
}

void LoadType(int32_t type, std::vector<bool>& loaded) {
    if (loaded[type]) return;
    loaded[type] = true;
    UnloadPartType(type);
    LoadPartType(type);
    if (PartType(type).SetUp) PartType(type).SetUp(nullptr);
}

bool ReadPart(const JsonSource& s, const json& node, std::vector<bool>& loaded, gk::Machine& m) {
    if (!s.OnlyKeys(node, {"type", "at", "v", "frame", "flip", "size"})) return false;
    for (const char* key : {"type", "at"})
        if (!node.contains(key)) return !s.Error(node, std::string("a part needs \"") + key + "\"");
    int32_t type = 0, at[2] = {}, v[2] = {};
    if (!ReadInt(s, node["type"], 0, kPartTypeCount - 1, type)) return false;
    if (!ReadInts(s, node["at"], 2, -kCoordinate, kCoordinate, at)) return false;
    if (node.contains("v") && !ReadInts(s, node["v"], 2, -kCoordinate, kCoordinate, v)) return false;
    LoadType(type, loaded);
    Part* p = CreatePart(type);
    if (!p) return !s.Error(node, "no part record left (at most 175 parts), or the type's set-up failed");
    if (node.contains("frame")) {
        if (!ReadInt(s, node["frame"], 0, 0x7FFF, p->frame)) return false;
        p->startFrame = p->prevFrame = p->frame;
    }
    if (node.contains("size")) {
        int32_t size[2] = {};
        if (!ReadInts(s, node["size"], 2, 1, 2000, size)) return false;
        p->width = size[0];
        p->height = size[1];
        PartType(type).Resized(p);
    }
    PartType(type).RefreshShape(p);
    if (node.contains("flip")) {
        if (!node["flip"].is_array()) return !s.Error(node["flip"], "expected [\"x\"], [\"y\"] or both");
        for (const json& f : node["flip"]) {
            const std::string* t = JsonSource::Text(f);
            if (!t || (*t != "x" && *t != "y")) return !s.Error(f, "a flip is \"x\" or \"y\"");
            PartType(type).Flip(p, *t == "x" ? kFlipX : kFlipY);
        }
    }
    p->x = p->prevX = p->startX = at[0];
    p->y = p->prevY = p->startY = at[1];
    p->fixX = p->x << kFix9Shift;
    p->fixY = p->y << kFix9Shift;
    p->startShapeFlags = p->shapeFlags;
    UpdateBounds(p);
    MovePartToList(p);
    m.parts.push_back(p);
    m.speeds.push_back({v[0], v[1]});
    return true;
}

bool ReadGoal(const JsonSource& s, const json& node, gk::Machine& m) {
    if (!s.OnlyKeys(node, {"part", "states", "order", "rect"})) return false;
    int32_t index = 0;
    if (!node.contains("part")) return !s.Error(node, "a goal needs its \"part\"");
    if (!ReadInt(s, node["part"], 0, int64_t(m.parts.size()) - 1, index)) return false;
    int32_t row = AddGoal(m.parts[index]);
    if (row == 0) return !s.Error(node, "at most 8 goals");
    PuzzleGoal& g = Sim().goals.rows[row - 1];
    int32_t states[2] = {};
    if (node.contains("states") && !ReadInts(s, node["states"], 2, -0x8000, 0x7FFF, states)) return false;
    g.lowState = states[0];
    g.highState = states[1];
    if (node.contains("order") && !ReadInt(s, node["order"], 0, kMachineParts, g.order)) return false;
    if (node.contains("rect")) {
        const std::string* text = JsonSource::Text(node["rect"]);
        int32_t rect[4] = {};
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

}  // namespace

bool gk::LoadMachine(const std::string& path, const std::string& parts, Machine& m) {
    JsonSource s;
    if (!s.Load(path)) return false;
    const json& root = s.Root();
    if (!s.OnlyKeys(root,
                    {"air", "gravity", "options", "seed", "frames", "types", "parts", "goals", "minTests"}))
        return false;
    SimHooks hooks = Sim().hooks;
    ResetSimWorld();
    Sim().hooks = hooks;
    if (!AllocPartPool(kMachineParts) || !AllocPushQueue(kPushQueueNodes)) return !s.Error("out of memory");
    if (parts.empty())
        GKAddSourceFile("Parts.gkv", 0);  // the shipped types, when the search path has them
    else if (!GKAddSource(parts.c_str(), 0))
        return !s.Error("cannot read the part types in " + parts);
    struct Setting {
        const char* key;
        int64_t low, high;
        int32_t* out;
    };
    int32_t options = 0, seed = 0;
    for (Setting f : {Setting{"air", 0, kAirSettingMax, &m.settings.air},
                      {"gravity", 0, kGravitySettingMax, &m.settings.gravity},
                      {"options", 0, 0x7FFFFFFF, &options},
                      {"seed", 0, 0x7FFFFFFF, &seed},
                      {"frames", 0, 1000000, &m.frames}})
        if (root.contains(f.key) && !ReadInt(s, root[f.key], f.low, f.high, *f.out)) return false;
    m.settings.gameOptions = static_cast<uint32_t>(options);
    m.settings.seed = static_cast<uint32_t>(seed);
    std::vector<bool> loaded(kPartTypeCount, false);
    if (root.contains("types") && !ReadTypes(s, root["types"], loaded)) return false;
    Sim().context.levelHeader.air = m.settings.air;
    Sim().context.levelHeader.gravity = m.settings.gravity;
    ComputeTypeGravity();
    if (!root.contains("parts") || !root["parts"].is_array()) return !s.Error("expected a list of \"parts\"");
    for (const json& node : root["parts"])
        if (!ReadPart(s, node, loaded, m)) return false;
    ClearGoals();
    if (root.contains("goals")) {
        if (!root["goals"].is_array()) return !s.Error(root["goals"], "expected a list of goals");
        for (const json& node : root["goals"])
            if (!ReadGoal(s, node, m)) return false;
    }
    if (root.contains("minTests") && !ReadInt(s, root["minTests"], 0, 0xFFFF, Sim().goals.minTestCount))
        return false;
    m.settings.launch = [parts = m.parts, speeds = m.speeds] {
        for (size_t i = 0; i < parts.size(); ++i) {
            parts[i]->vx = speeds[i].first;
            parts[i]->vy = speeds[i].second;
        }
    };
    return true;
}
