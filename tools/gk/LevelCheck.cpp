// gk level check: what a shipped puzzle keeps, from its stored fields and from the level loaded
// into the world.
#include <cstdio>
#include <string>
#include <vector>

#include "game/EditorGrid.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Outline.h"
#include "simulation/run/Goals.h"
#include "simulation/world/PartIndex.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/LevelTool.h"

namespace {

constexpr int32_t kFirstMusicTrack = 1000;
constexpr size_t kNameLimit = 39, kTextLimit = 399;

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

std::string PartName(const Part* p) {
    return "part " + std::to_string(PartToIndex(Sim(), p)) + " (type " + std::to_string(p->type) + ")";
}

std::string PartAt(const Part* p) {
    return PartName(p) + " at (" + std::to_string(p->startX) + ", " + std::to_string(p->startY) + ")";
}

// Every part reference a record holds, with what it is.
void CheckReferences(const gk::StoredLevel& level, std::vector<std::string>& faults) {
    const LevelFileData& d = level.data;
    int32_t count = static_cast<int32_t>(d.parts.size());
    auto check = [&](size_t record, const char* what, int32_t ref) {
        if (ref < -1 || ref >= count)
            faults.push_back("record " + std::to_string(record) + ": " + what + " " + std::to_string(ref) +
                             " is outside -1 to " + std::to_string(count - 1));
    };
    for (size_t i = 0; i < d.parts.size(); ++i) {
        const LevelPartRecord& r = d.parts[i];
        if (r.type >= kPartTypeCount)
            faults.push_back("record " + std::to_string(i) + ": type " + std::to_string(r.type) +
                             " does not exist");
        if (r.hasBelt)
            for (int16_t w : r.wheels) check(i, "belt wheel", w);
        for (const LevelRopeField& f : r.anchors)
            if (f.hasRope) {
                check(i, "rope end", f.endA);
                check(i, "rope end", f.endB);
            }
        for (int16_t l : r.links) check(i, "link", l);
        for (int16_t s : r.seats) check(i, "seat", s);
        if (r.type == kPulley) check(i, "rope owner", r.ropeOwner);
    }
    for (size_t g = 0; g < level.goals.size(); ++g) check(g, "goal part", level.goals[g].part);
}

bool Locked(const Part* p) { return p && (p->playFlags & (kPlayLocked | kPlayScenery)); }

// A locked rope or belt stays only when every part it hangs on stays.
void CheckAttachments(const Part* p, std::vector<std::string>& faults) {
    std::vector<const Part*> holders;
    if (IsRopeType(p->type) && p->rope[0] && p->rope[0]->ropePart == p) {
        holders = {p->rope[0]->endA, p->rope[0]->endB};
        for (const Part* pulley : RopePulleys(p->rope[0])) holders.push_back(pulley);
    }
    if (p->type == kBelt && p->belt) holders = {p->belt->wheelA, p->belt->wheelB};
    for (const Part* h : holders)
        if (h && !Locked(h))
            faults.push_back(PartName(p) + " is locked but hangs on unlocked " + PartName(h));
}

std::string Size(int32_t w, int32_t h) { return std::to_string(w) + " x " + std::to_string(h); }

void CheckParts(const gk::StoredLevel& level, std::vector<std::string>& faults) {
    std::vector<Part*> parts = gk::LevelParts();
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part* p = parts[i];
        size_t record = static_cast<size_t>(PartToIndex(Sim(), p));
        if (record < level.data.parts.size()) {
            const LevelPartRecord& r = level.data.parts[record];
            if (r.width != p->width || r.height != p->height)
                faults.push_back(PartName(p) + " stores the size " + Size(r.width, r.height) +
                                 " but loads as " + Size(p->width, p->height));
        }
        if ((p->playFlags & kPlayBuilderMark) && Locked(p))
            faults.push_back(PartName(p) + " is marked spare but locked: it never reaches the parts bin");
        if (Locked(p))
            CheckAttachments(p, faults);
        else if (p->type != kBelt && p->type != kRopeA && !OnEditorGrid(p))
            faults.push_back(PartAt(p) + " is movable but off the editor's grid");
        // The batch checker picks each movable part up and drops it where it was.
        if (!Locked(p) && PartsOverlap(Sim(), p))
            faults.push_back(PartAt(p) + " overlaps a placed part: it cannot be dropped there");
        for (size_t k = 0; k < i; ++k) {
            const Part* q = parts[k];
            if (q->startX == p->startX && q->startY == p->startY &&
                PartType(Sim(), q->type).mass == PartType(Sim(), p->type).mass)
                faults.push_back(PartName(p) + " starts where " + PartName(q) +
                                 " does with the same mass: their order is not kept");
        }
    }
}

void CheckGoals(std::vector<std::string>& faults) {
    bool any = false;
    for (const PuzzleGoal& g : Sim().goals.rows) {
        if (!g.part) continue;
        any = true;
        if (g.part->type == kPlunger || g.part->type == kDoubleCharge)
            faults.push_back("a goal is on " + PartName(g.part) + ", one of a 22/55 pair");
    }
    if (!any || !Sim().goals.hasGoals) faults.push_back("the puzzle has no goals");
}

}  // namespace

std::vector<std::string> gk::LevelFaults(const StoredLevel& level) {
    std::vector<std::string> faults;
    const LevelFileData& d = level.data;
    if (d.version != kLevelFileVersion)
        faults.push_back("version " + Hex(d.version) + ", not " + Hex(kLevelFileVersion));
    if (level.nameLength == 0) faults.push_back("the puzzle has no name");
    if (level.nameLength > kNameLimit)
        faults.push_back("the name has " + std::to_string(level.nameLength) + " characters, more than 39");
    if (level.textLength > kTextLimit)
        faults.push_back("the text has " + std::to_string(level.textLength) + " characters, more than 399");
    if (d.musicTrack < kFirstMusicTrack)
        faults.push_back("music track " + std::to_string(d.musicTrack) + " is below 1000");
    CheckReferences(level, faults);
    CheckParts(level, faults);
    CheckGoals(faults);
    return faults;
}
