// The programmable parts' table "ProgrammableParts.gkt", written from the part sources' "choices"
// and checked against the part animations it names.
#include "tools/gk/PartChoices.h"

#include <map>

#include "core/GKFormat.h"
#include "core/GKText.h"
#include "game/screens/ProgPartDialog.h"
#include "platform/Files.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/Part.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/Command.h"
#include "tools/gk/PartSource.h"

namespace {

constexpr const char* kRemark = "> type value frame: the programmable parts' choices";
// Four columns for the type and the value.
constexpr int32_t kColumnLow = -999, kColumnHigh = 9999;

// Appends one encoded line per entry of root's "choices" for the given type. A source without
// "choices" adds nothing and succeeds. A fault is reported through source and stops at that entry,
// so lines already appended for earlier entries stay in out.
bool ReadChoices(const gk::JsonSource& source, const nlohmann::json& root, int32_t type, std::string& out) {
    if (!root.contains("choices")) return true;
    const nlohmann::json& list = root["choices"];
    if (!list.is_array() || list.size() > size_t(kProgPartMaxChoices))
        return !source.Error(gk::JsonSource::Where(list), "expected a list of at most 16 choices");
    for (const nlohmann::json& node : list) {
        int32_t value = 0, frame = 0;
        if (!source.OnlyKeys(node, {"value", "frame"}) || !node.contains("value") || !node.contains("frame"))
            return !source.Error(gk::JsonSource::Where(node),
                                 "a choice needs its \"value\" and its \"frame\"");
        if (!gk::ReadInt(source, node["value"], kColumnLow, kColumnHigh, value) ||
            !gk::ReadInt(source, node["frame"], 0, 99999, frame))
            return false;
        // With type 12, value -5 and frame 300 the line is "  12  -5300". The first two fields
        // fill four columns each, which is why value is held to -999..9999, and the frame takes
        // the rest of the line.
        if (!GKTextEncodeString(GKFormat("%4d%4d%d", type, value, frame), 0, out))
            return !source.Error(gk::JsonSource::Where(node), "a choice that no table line can hold");
    }
    return true;
}

}  // namespace

// Every type's source is read even after a failure, so one run reports every fault. The file is
// written only when none failed, and types with no Part.json add no lines.
int gk::BuildPartChoices(const std::string& partsDir, const std::string& outPath) {
    std::string bytes;
    GKTextEncodeString(kRemark, 0, bytes);
    int failures = 0;
    for (int32_t type = 0; type < kPartTypeCount; ++type) {
        const std::string path = partsDir + "/" + std::to_string(type) + "/Part.json";
        if (!platform::FileExists(path)) continue;
        JsonSource source;
        if (!source.Load(path) || !ReadChoices(source, source.Root(), type, bytes)) ++failures;
    }
    if (failures) return 1;
    if (!platform::WriteFileAtomic(outPath, bytes.data(), bytes.size()))
        return gk::ToolError(outPath, "cannot write the file");
    return 0;
}

std::vector<std::string> gk::CheckPartChoices() {
    std::vector<std::string> out;
    if (!GKText::Load(kProgPartsTextBase, "ProgrammableParts.gkt", 0)) return out;
    std::map<int32_t, int32_t> perType;
    for (uint32_t id = kProgPartsTextBase + 1; const char* text = GKText::GetString(id); ++id) {
        const std::string at = GKFormat("line %u: ", id - kProgPartsTextBase + 1);
        const ProgPartLine line = ParseProgPartLine(text);
        if (line.kind == ProgPartLine::Kind::Skipped) continue;
        if (line.kind == ProgPartLine::Kind::Refused) {
            out.push_back(at + "\"" + text + "\" is not a choice (type, value, frame)");
            continue;
        }
        // The count equals kProgPartMaxChoices + 1 just once per type, so a type with many surplus
        // lines gets a single complaint.
        if (++perType[line.type] == kProgPartMaxChoices + 1)
            out.push_back(at + GKFormat("type %d has more than 16 choices", line.type));
        // The range test keeps PartAnim from being asked for an id outside the part types.
        const KogAnim* anim =
            line.type >= 0 && line.type < kPartTypeCount ? PartAnim(Sim(), line.type) : nullptr;
        if (!anim) {
            out.push_back(at + GKFormat("type %d has no animation", line.type));
            continue;
        }
        // For kTimedLauncher the frame is a frame number, checked against what
        // GetSequenceLength(-1) returns, and the value is not checked.
        if (line.type == kTimedLauncher) {
            if (line.frame >= anim->GetSequenceLength(-1))
                out.push_back(at + GKFormat("the animation has no frame %d", line.frame));
            continue;
        }
        // For every other type, both the value and the frame must be sequence ids that the
        // animation lists.
        for (int32_t sequence : {line.value, line.frame})
            if (!AnimationListsSequence(*anim, sequence))
                out.push_back(at + GKFormat("type %d's animation lists no sequence %d", line.type, sequence));
    }
    GKText::Unload(kProgPartsTextBase);
    return out;
}
