#include "game/LevelFile.h"

#include <algorithm>
#include <cstring>

#include "core/GKByteSource.h"
#include "core/GKError.h"
#include "core/GKFormat.h"
#include "game/LevelState.h"
#include "platform/Files.h"
#include "simulation/parts/Balls.h"
#include "simulation/parts/PartFamilies.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartReferences.h"
#include "simulation/run/Goals.h"
#include "simulation/world/Environment.h"
#include "simulation/world/PartIndex.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr uint16_t kTakenRunFlags = 0x8000;
constexpr uint16_t kTakenShapeFlags = 0x32;
constexpr uint16_t kTakenPlayFlags = 0x140;
constexpr uint32_t kOldBackground = 3;
constexpr uint32_t kDefaultBackground = 106;
constexpr int32_t kFirstMusicTrack = 1000;
constexpr int32_t kDefaultMusicTrack = 1012;
constexpr int32_t kOldPlayfieldW = 568, kOldPlayfieldH = 378;

bool KeepsBlockInLink(int32_t type) { return type == kProgBall || HasTrait(type, kTraitLamp); }
bool OwnsRope(int32_t type) { return type == kPulley || IsRopeType(type); }

bool ParseRope(GKByteSource& in, LevelRopeField& r) {
    uint8_t ax = 0, ay = 0;
    if (!in.U16(r.hasRope) || !in.U8(ax) || !in.U8(ay)) return false;
    r.anchorX = static_cast<int8_t>(ax);
    r.anchorY = static_cast<int8_t>(ay);
    if (!r.hasRope) return true;
    return in.S16(r.endA) && in.S16(r.endB) && in.U8(r.anchorIndexA) && in.U8(r.anchorIndexB);
}

// Sizes inside the type's limits (types without limits keep what they have).
int32_t ClampSize(int32_t v, int32_t low, int32_t high) {
    if (high <= 0) return v;
    return std::clamp(v, std::min(std::max(low, 1), high), high);
}

// The programmable ball's stored properties, inside the ranges its dialog offers.
void FillPropertyBlock(Part* part, const LevelPartRecord& r) {
    if (part->link[0].kind != PartLink::Kind::Properties) return;
    PartPropertyBlock& b = *part->link[0].properties;
    b.density = std::clamp<int32_t>(r.block[0], 1, kMaxDensity);
    b.elasticity = std::clamp<int32_t>(r.block[1], 0, kMaxElasticity);
    b.friction = std::clamp<int32_t>(r.block[2], 0, kMaxFriction);
    b.gravityStep = r.block[3];
    part->mass = std::max<int32_t>(r.mass, 1);
    part->startFrame = r.extraStartFrame;
}

// An end takes the rope into one of its two slots while that slot is empty; pulleys are never ends
// (they carry ropes in their second slot) and a rope part is not its own end.
bool TakeRopeEnd(Part* end, uint8_t slot, RopeLink* link) {
    if (!end || slot > 1 || end == link->ropePart || end->type == kPulley || end->rope[slot]) return false;
    end->rope[slot] = link;
    return true;
}

// A belt on a part that cannot own one is let go once every record is read.
void ReadBelt(const LevelPartRecord& r, Part* part) {
    if (!r.hasBelt || part->belt) return;
    BeltLink* belt = new BeltLink{};
    belt->beltPart = part;
    part->belt = belt;
    for (int32_t k = 0; k < 2; ++k) {
        Part* wheel = IndexToPart(Sim(), r.wheels[k]);
        if (!wheel || wheel == part || wheel->belt) continue;
        (k == 0 ? belt->wheelA : belt->wheelB) = wheel;
        wheel->belt = belt;
    }
}

// Ropes are owned in the first slot of ropes and pulleys, as the writer stores them; a rope field
// anywhere else is read and dropped.
void ReadRope(const LevelRopeField& f, int32_t k, Part* part) {
    part->anchorX[k] = f.anchorX;
    part->anchorY[k] = f.anchorY;
    if (!f.hasRope || k != 0 || !OwnsRope(part->type) || part->rope[k]) return;
    RopeLink* link = new RopeLink{};
    link->ropePart = part;
    part->rope[k] = link;
    Part* endA = IndexToPart(Sim(), f.endA);
    if (TakeRopeEnd(endA, f.anchorIndexA, link)) {
        link->endA = link->savedEndA = endA;
        link->anchorA = link->savedAnchorA = static_cast<int8_t>(f.anchorIndexA);
    }
    Part* endB = IndexToPart(Sim(), f.endB);
    if (TakeRopeEnd(endB, f.anchorIndexB, link)) {
        link->endB = link->savedEndB = endB;
        link->anchorB = link->savedAnchorB = static_cast<int8_t>(f.anchorIndexB);
    }
}

// Lets a rope go of its ends: both end slots are cleared, and the ends are none, without anchors.
void CutRope(RopeLink* link) {
    for (Part* end : {link->endA, link->endB})
        if (end)
            for (RopeLink*& r : end->rope)
                if (r == link) r = nullptr;
    link->endA = link->endB = link->savedEndA = link->savedEndB = nullptr;
    link->anchorA = link->anchorB = link->savedAnchorA = link->savedAnchorB = 0;
}

// After the records: a rope hangs between two ends, and a pulley may carry one rope, the one whose
// chain it is on. A rope with one end, or whose chain meets a pulley twice or a pulley of another
// rope, is let go, and every rope slot left is one the rope's own release clears (owner, end or
// chain pulley), so that freeing the parts later leaves no slot pointing at a freed rope.
void MendRopes(const std::vector<Part*>& table) {
    std::vector<std::pair<Part*, RopeLink*>> claimed;
    auto claimOf = [&](const Part* p) -> RopeLink* {
        for (auto& [q, link] : claimed)
            if (q == p) return link;
        return nullptr;
    };
    for (Part* owner : table) {
        RopeLink* link = owner ? owner->rope[0] : nullptr;
        if (!link || link->ropePart != owner) continue;
        if (!link->endA || !link->endB) {
            CutRope(link);
            continue;
        }
        std::vector<Part*> chain = RopePulleys(link);
        bool clash = false;
        for (size_t i = 0; i < chain.size() && !clash; ++i) {
            Part* p = chain[i];
            clash = p == owner || claimOf(p) || std::count(chain.begin(), chain.end(), p) > 1 ||
                    (p->rope[1] && p->rope[1] != link);
        }
        if (clash) {
            CutRope(link);
            continue;
        }
        for (Part* p : chain) claimed.push_back({p, link});
    }
    for (Part* p : table) {
        if (!p) continue;
        for (int32_t k = 0; k < 2; ++k) {
            RopeLink* link = p->rope[k];
            if (!link) continue;
            bool own = link->ropePart == p;
            bool kept = own ? k == 0
                            : (link->endA == p && link->anchorA == k) ||
                                  (link->endB == p && link->anchorB == k) || (k == 1 && claimOf(p) == link);
            if (!kept) p->rope[k] = nullptr;
        }
    }
}

void SetPartLink(PartLink& slot, Part* part) {
    slot = PartLink{};
    if (!part) return;
    slot.kind = PartLink::Kind::Part;
    slot.part = part;
}

void ApplyHeader(const LevelFileData& d) {
    LevelHeader h = Sim().context.levelHeader;
    int32_t v = d.version;
    if (v >= 0x113) {
        h.flagByte = d.flagByte;
        h.background = d.background == kOldBackground ? kDefaultBackground : d.background;
    }
    std::memcpy(h.name, d.name, sizeof h.name);
    std::memcpy(h.text, d.text, sizeof h.text);
    h.air = d.air;
    h.gravity = d.gravity;
    h.width = v <= 0x113 ? kOldPlayfieldW : d.width;
    h.height = v <= 0x113 ? kOldPlayfieldH : d.height;
    h.musicTrack = d.musicTrack < kFirstMusicTrack ? kDefaultMusicTrack : d.musicTrack;
    Sim().context.SetLevelHeader(h);
    ComputeTypeGravity(Sim());
}

void GiveBackLoadTable() {
    for (Part* p : Sim().loadTable)
        if (p && !(p->runFlags & kRunListBits)) FreePart(Sim(), p);
    SetPartLoadTable(Sim(), nullptr, 0);
}

}  // namespace

bool ParsePartRecord(GKByteSource& in, int32_t v, LevelPartRecord& r) {
    bool ok = in.U16(r.type) && in.U16(r.flags[0]) && in.U16(r.flags[1]);
    if (ok && v >= 0x101) ok = in.U16(r.flags[2]);
    for (int16_t* f : {&r.startFrame, &r.startActivation, &r.boxW, &r.boxH, &r.width, &r.height, &r.startX,
                       &r.startY, &r.value})
        ok = ok && in.S16(*f);
    uint8_t cx = 0, cy = 0;
    ok = ok && in.U16(r.hasBelt) && in.U8(cx) && in.U8(cy) && in.S16(r.wheelRadius);
    r.wheelCentreX = static_cast<int8_t>(cx);
    r.wheelCentreY = static_cast<int8_t>(cy);
    if (ok && r.hasBelt) ok = in.S16(r.wheels[0]) && in.S16(r.wheels[1]);
    ok = ok && ParseRope(in, r.anchors[0]) && ParseRope(in, r.anchors[1]);
    ok = ok && in.S16(r.links[0]) && in.S16(r.links[1]);
    if (ok && v >= 0x101) ok = in.S16(r.seats[0]) && in.S16(r.seats[1]);
    if (ok && r.type == kPulley) ok = in.S16(r.ropeOwner);
    if (ok && v <= 0x101) {
        uint16_t pairs = 0;
        ok = in.U16(pairs) && in.Skip(size_t{pairs} * 2);
    }
    r.hasExtras = r.type == kProgBall && v >= 0x111;
    if (ok && r.hasExtras) {
        for (int16_t& w : r.block) ok = ok && in.S16(w);
        ok = ok && in.S16(r.mass) && in.S16(r.extraStartFrame);
    }
    return ok;
}

bool ParseLevelFile(GKByteSource& in, LevelFileData& d) {
    d = LevelFileData{};
    if (!in.U16(d.magic)) return false;
    if (d.magic != kLevelFileMagic) return true;
    if (!in.U16(d.version)) return false;
    int32_t v = d.version;
    d.hasHeaderFlags = v >= 0x113;
    if (d.hasHeaderFlags) {
        uint8_t small = 0;
        if (!in.U8(d.flagByte)) return false;
        if (v >= 0x115 ? !in.U32(d.background) : !in.U8(small)) return false;
        if (v < 0x115) d.background = small;
    }
    // Longer texts than the fields hold are cut; the rest is read to its NUL.
    if (!in.String(d.name, sizeof d.name, 0) || !in.String(d.text, sizeof d.text, 0)) return false;
    d.hasHints = v >= 0x110 || v == 0x108 || v == 0x109;
    if (v >= 0x110 && !d.hints.Read(in, v)) return false;
    for (int16_t* f : {&d.air, &d.gravity, &d.width, &d.height, &d.musicTrack})
        if (!in.S16(*f)) return false;
    if (!in.U16(d.fixedCount) || !in.U16(d.movingCount) || !in.U16(d.thirdCount)) return false;
    size_t total = size_t{d.fixedCount} + d.movingCount;
    d.parts.reserve(std::min<size_t>(total, in.Remaining() / 20 + 1));
    for (size_t i = 0; i < total; ++i) {
        LevelPartRecord r;
        if (!ParsePartRecord(in, v, r)) return false;
        d.parts.push_back(r);
    }
    d.hasGoals = v >= 0x107;
    d.goalOffset = in.Offset();
    if (d.hasGoals && !in.Skip(2 + size_t{kGoalRows} * (v > 0x109 ? 16 : 14) + 2)) return false;
    if ((v == 0x108 || v == 0x109) && !d.hints.Read(in, v)) return false;
    return true;
}

bool AllocLoadTable(int32_t n) {
    if (n < 0 || n > FreePartCount(Sim())) return false;
    std::vector<Part*> parts;
    for (int32_t i = 0; i < n; ++i) parts.push_back(NewPart(Sim()));
    SetPartLoadTable(Sim(), parts.data(), n);
    return true;
}

void ReadPart(const LevelPartRecord& r, int32_t v, Part* part) {
    const PartTypeRecord& type = PartType(Sim(), r.type);
    part->type = r.type;
    part->runFlags = type.initRunFlags | (r.flags[0] & kTakenRunFlags);
    part->shapeFlags = type.initShapeFlags | (r.flags[1] & kTakenShapeFlags);
    part->playFlags = type.initPlayFlags | (v >= 0x101 ? (r.flags[2] & kTakenPlayFlags) : 0);
    part->startShapeFlags = part->shapeFlags;
    part->startFrame = r.startFrame;
    part->startActivation = r.startActivation;
    part->boxW = r.boxW;
    part->boxH = r.boxH;
    part->width = ClampSize(r.width, type.minW, type.maxW);
    part->height = ClampSize(r.height, type.minH, type.maxH);
    part->startX = r.startX;
    part->startY = r.startY;
    part->value = r.value;
    part->wheelCentreX = r.wheelCentreX;
    part->wheelCentreY = r.wheelCentreY;
    part->wheelRadius = r.wheelRadius;
    if (v <= 0x108) {
        // Older files store the radius doubled.
        int32_t radius = (r.wheelRadius + 1) / 2;
        part->wheelRadius = radius;
        part->wheelCentreX = static_cast<int8_t>(part->wheelCentreX + radius);
        part->wheelCentreY = static_cast<int8_t>(part->wheelCentreY + radius);
    }
    ReadBelt(r, part);
    for (int32_t k = 0; k < 2; ++k) ReadRope(r.anchors[k], k, part);
    for (int32_t k = 0; k < 2; ++k) {
        if (k == 0 && KeepsBlockInLink(r.type)) continue;
        SetPartLink(part->link[k], IndexToPart(Sim(), r.links[k]));
        part->startLink[k] = part->link[k];
    }
    // Only hosts and guests are seated; other types use the seats for what they aim at in a run.
    if (v >= 0x101 && (part->playFlags & (kPlayHost | kPlayGuest)))
        for (int32_t k = 0; k < 2; ++k) part->seat[k] = IndexToPart(Sim(), r.seats[k]);
    if (r.type == kPulley)
        if (Part* owner = IndexToPart(Sim(), r.ropeOwner))
            part->rope[1] = part->rope[1] ? part->rope[1] : owner->rope[0];
    if (HasTrait(r.type, kTraitSeatingHost)) {
        for (uint8_t k = 0; k < 2; ++k)
            if (part->seat[k]) part->seat[k]->seatIndex = k;
    } else if (r.type == kProgBall) {
        // A file older than the stored properties gives the type's, as a new ball has.
        InitProgBallData(Sim(), part);
        part->mass = type.mass;
        if (r.hasExtras) FillPropertyBlock(part, r);
    } else if (HasTrait(r.type, kTraitLamp) && type.SetUp) {
        type.SetUp(Sim(), part);
    }
    part->pointsPerFrame = type.pointsPerFrame;
    part->shapeFlags = part->startShapeFlags;
    // A start frame the type's animation lacks would shrink the part to a point that collides with
    // nothing: it is read as the first frame, as a reference no part can take is read as none.
    part->frame = part->startFrame;
    if (FrameBoxMissing(Sim(), part)) part->startFrame = part->frame = 0;
    part->prevFrame = part->frame;
    part->activation = part->startActivation;
    part->x = part->prevX = part->startX;
    part->y = part->prevY = part->startY;
    part->fixX = part->x << kFix9Shift;
    part->fixY = part->y << kFix9Shift;
    ResizedAsLoaded(Sim(), part);
    UpdateBounds(Sim(), part);
    if (part->pointsPerFrame != 0 && !type.outlines) {
        for (OutlinePoint& p : part->ownOutline) p = {};
        part->outline = part->ownOutline;
    }
    type.RefreshShape(Sim(), part);
}

void ReadPartList(const LevelFileData& d, size_t& next, Part& list, int32_t count) {
    list.next = nullptr;
    for (int32_t i = 0; i < count; ++i, ++next) {
        Part* part = IndexToPart(Sim(), static_cast<int32_t>(next));
        if (!part) continue;  // a record of an unknown type, dropped
        ReadPart(d.parts[next], d.version, part);
        InsertPartSorted(Sim(), part, list, 1);
    }
}

namespace {

// Every reference no part can take is let go, named by the record that held it.
void DropUntakeable(const std::vector<Part*>& table, std::vector<std::string>* refused) {
    for (size_t i = 0; i < table.size(); ++i) {
        if (!table[i]) continue;
        for (const std::string& fault : DropUntakeableReferences(table[i]))
            if (refused)
                refused->push_back(GKFormat("record %zu (type %d): %s", i, table[i]->type, fault.c_str()));
    }
}

// The record a part was read from, while the load table is in place.
int32_t RecordOf(const Part* part) {
    const std::vector<Part*>& table = Sim().loadTable;
    return int32_t(std::find(table.begin(), table.end(), part) - table.begin());
}

// The goal rows are read as the goal editor keeps them: packed from the first, one per part, the
// rows after them empty. The game looks a part's goal up in the rows before the first empty one and
// takes the first that names it, so a row after an empty one, or one naming a part an earlier row
// names, is never judged: each is read as none, named by its row.
void MendGoalRows(std::vector<std::string>* refused) {
    GoalTable& t = Sim().goals;
    PuzzleGoal kept[kGoalRows] = {};
    int32_t from[kGoalRows] = {}, n = 0;
    bool empty = false;
    for (int32_t i = 0; i < kGoalRows; ++i) {
        const PuzzleGoal& row = t.rows[i];
        if (!row.part) {
            empty = true;
            continue;
        }
        const int32_t named = int32_t(
            std::find_if(kept, kept + n, [&](const PuzzleGoal& k) { return k.part == row.part; }) - kept);
        std::string why = empty       ? "it follows an empty row"
                          : named < n ? GKFormat("goal row %d names its part", from[named] + 1)
                                      : "";
        if (why.empty()) {
            from[n] = i;
            kept[n++] = row;
        } else if (refused) {
            refused->push_back(
                GKFormat("goal row %d (record %d): %s", i + 1, RecordOf(row.part), why.c_str()));
        }
    }
    std::copy(std::begin(kept), std::end(kept), std::begin(t.rows));
}

bool Refuse(int32_t code) {
    GKLastError = code;
    return false;
}

}  // namespace

bool LoadLevelFile(const char* path, std::vector<std::string>* refused) {
    LevelState& level = Level();
    level.levelFileMagic = 0;
    level.levelFileVersion = 0;
    GKByteSource in;
    if (!in.Load(path, kLevelFileMaxBytes)) {
        GKFile probe;
        if (probe.Open(path, "rb")) {
            GKReportError("level \"%s\": refused at byte 0: larger than 1 MiB", path);
            return Refuse(GKErrBadFormat);
        }
        return Refuse(GKErrNotFound);
    }
    LevelFileData d;
    if (!ParseLevelFile(in, d)) {
        GKReportError("level \"%s\": refused: the file ends at byte %zu, inside the field at byte %zu", path,
                      in.Offset() + in.Remaining(), in.FailOffset());
        return Refuse(GKErrBadFormat);
    }
    if (d.magic != kLevelFileMagic) {
        level.levelFileMagic = d.magic;
        return Refuse(GKErrBadFormat);
    }
    int32_t total = d.fixedCount + d.movingCount;
    if (total > Sim().poolSize) {
        GKReportError("level \"%s\": refused: %s", path, PastThePool(total, Sim().poolSize).c_str());
        return Refuse(GKErrBadFormat);
    }
    if (!AllocLoadTable(total)) {
        GKReportError("level \"%s\": refused: %d parts, %d pool records free", path, total,
                      FreePartCount(Sim()));
        return Refuse(GKErrBadFormat);
    }
    level.levelFileMagic = d.magic;
    level.levelFileVersion = d.version;
    level.hints.Clear();
    ApplyHeader(d);
    if (d.hasHints) {
        level.hints = d.hints;
        level.hints.PlaceRead();
    }
    // Records of type ids without a type are read and dropped: references to them are none.
    std::vector<Part*> table = Sim().loadTable;
    for (size_t i = 0; i < table.size(); ++i)
        if (d.parts[i].type >= kPartTypeCount) {
            FreePart(Sim(), table[i]);
            table[i] = nullptr;
        }
    SetPartLoadTable(Sim(), table.data(), total);
    size_t next = 0;
    ReadPartList(d, next, FixedPartList(Sim()), d.fixedCount);
    ReadPartList(d, next, MovingPartList(Sim()), d.movingCount);
    DropUntakeable(table, refused);
    MendRopes(table);
    for (const auto& [part, fault] : DropUnfilledLinkSlots(table))
        if (refused)
            refused->push_back(
                GKFormat("record %d (type %d): %s", RecordOf(part), part->type, fault.c_str()));
    // The parse measured the goal block whole, so it reads in full.
    if (d.hasGoals && in.SeekTo(d.goalOffset))
        GKCheck(!ReadGoals(Sim(), &in, d.version), "LoadLevelFile: the measured goal block did not read");
    MendGoalRows(refused);
    GiveBackLoadTable();
    return true;
}

std::string PastThePool(int32_t count, int32_t pool) {
    return GKFormat("it holds %d parts, more than the %d the part pool holds", count, pool);
}

LevelPartRecord PartRecordOf(const Part* p) {
    LevelPartRecord r;
    r.type = static_cast<uint16_t>(p->type);
    r.flags[0] = static_cast<uint16_t>(p->runFlags);
    r.flags[1] = static_cast<uint16_t>(p->startShapeFlags);
    r.flags[2] = static_cast<uint16_t>(p->playFlags | ((p->playFlags & kPlayScenery) ? kPlayLocked : 0));
    r.startFrame = static_cast<int16_t>(p->startFrame);
    r.startActivation = static_cast<int16_t>(p->startActivation);
    r.boxW = static_cast<int16_t>(p->boxW);
    r.boxH = static_cast<int16_t>(p->boxH);
    r.width = static_cast<int16_t>(p->width);
    r.height = static_cast<int16_t>(p->height);
    r.startX = static_cast<int16_t>(p->startX);
    r.startY = static_cast<int16_t>(p->startY);
    r.value = static_cast<int16_t>(p->value);
    r.hasBelt = p->type == kBelt;
    r.wheelCentreX = p->wheelCentreX;
    r.wheelCentreY = p->wheelCentreY;
    r.wheelRadius = static_cast<int16_t>(p->wheelRadius);
    if (r.hasBelt && p->belt) {
        r.wheels[0] = static_cast<int16_t>(PartToIndex(Sim(), p->belt->wheelA));
        r.wheels[1] = static_cast<int16_t>(PartToIndex(Sim(), p->belt->wheelB));
    }
    for (int32_t k = 0; k < 2; ++k) {
        LevelRopeField& f = r.anchors[k];
        f.anchorX = p->anchorX[k];
        f.anchorY = p->anchorY[k];
        f.hasRope = k == 0 && OwnsRope(p->type);
        if (f.hasRope && p->rope[0]) {
            const RopeLink* link = p->rope[0];
            f.endA = static_cast<int16_t>(PartToIndex(Sim(), link->endA));
            f.endB = static_cast<int16_t>(PartToIndex(Sim(), link->endB));
            f.anchorIndexA = static_cast<uint8_t>(link->anchorA);
            f.anchorIndexB = static_cast<uint8_t>(link->anchorB);
        }
        r.links[k] = static_cast<int16_t>(PartToIndex(Sim(), p->link[k].AsPart()));
        r.seats[k] = static_cast<int16_t>(PartToIndex(Sim(), p->seat[k]));
    }
    if (p->type == kPulley && p->rope[1])
        r.ropeOwner = static_cast<int16_t>(PartToIndex(Sim(), p->rope[1]->ropePart));
    r.hasExtras = p->type == kProgBall;
    if (r.hasExtras) {
        if (p->link[0].kind == PartLink::Kind::Properties) {
            const PartPropertyBlock& b = *p->link[0].properties;
            r.block[0] = static_cast<int16_t>(b.density);
            r.block[1] = static_cast<int16_t>(b.elasticity);
            r.block[2] = static_cast<int16_t>(b.friction);
            r.block[3] = static_cast<int16_t>(b.gravityStep);
        }
        r.mass = static_cast<int16_t>(p->mass);
        r.extraStartFrame = static_cast<int16_t>(p->startFrame);
    }
    return r;
}

void PutPartRecord(GKByteSink& out, const LevelPartRecord& r) {
    for (uint16_t w : {r.type, r.flags[0], r.flags[1], r.flags[2]}) out.U16(w);
    for (int16_t f :
         {r.startFrame, r.startActivation, r.boxW, r.boxH, r.width, r.height, r.startX, r.startY, r.value})
        out.S16(f);
    out.U16(r.hasBelt);
    out.U8(static_cast<uint8_t>(r.wheelCentreX));
    out.U8(static_cast<uint8_t>(r.wheelCentreY));
    out.S16(r.wheelRadius);
    if (r.hasBelt) {
        out.S16(r.wheels[0]);
        out.S16(r.wheels[1]);
    }
    for (const LevelRopeField& f : r.anchors) {
        out.U16(f.hasRope);
        out.U8(static_cast<uint8_t>(f.anchorX));
        out.U8(static_cast<uint8_t>(f.anchorY));
        if (!f.hasRope) continue;
        out.S16(f.endA);
        out.S16(f.endB);
        out.U8(f.anchorIndexA);
        out.U8(f.anchorIndexB);
    }
    for (int16_t f : {r.links[0], r.links[1], r.seats[0], r.seats[1]}) out.S16(f);
    if (r.type == kPulley) out.S16(r.ropeOwner);
    if (r.hasExtras)
        for (int16_t f : {r.block[0], r.block[1], r.block[2], r.block[3], r.mass, r.extraStartFrame})
            out.S16(f);
}

void WritePart(GKByteSink& out, const Part* part) { PutPartRecord(out, PartRecordOf(part)); }

void WritePartList(GKByteSink& out, Part& list) {
    for (const Part* p = list.next; p; p = p->next) WritePart(out, p);
}

void WritePartCount(GKByteSink& out, Part& list) {
    uint16_t n = 0;
    for (const Part* p = list.next; p; p = p->next) ++n;
    out.U16(n);
}

std::vector<uint8_t> BuildLevelFile() {
    LevelState& level = Level();
    level.levelFileMagic = kLevelFileMagic;
    level.levelFileVersion = kLevelFileVersion;
    const LevelHeader& h = Sim().context.levelHeader;
    GKByteSink out;
    out.U16(kLevelFileMagic);
    out.U16(kLevelFileVersion);
    out.U8(h.flagByte);
    out.U32(h.background);
    // The fields always end in a NUL; a name or text set from outside is cut to them.
    char name[kLevelNameSize], text[kLevelTextSize];
    std::memcpy(name, h.name, sizeof name);
    std::memcpy(text, h.text, sizeof text);
    name[sizeof name - 1] = text[sizeof text - 1] = 0;
    out.String(name);
    out.String(text);
    level.hints.Write(out);
    for (int32_t f : {h.air, h.gravity, h.width, h.height, h.musicTrack}) out.S16(f);
    WritePartCount(out, FixedPartList(Sim()));
    WritePartCount(out, MovingPartList(Sim()));
    out.U16(0);
    WritePartList(out, FixedPartList(Sim()));
    WritePartList(out, MovingPartList(Sim()));
    GKCheck(!WriteGoals(Sim(), &out), "BuildLevelFile: a memory sink refused the goals");
    return out.Bytes();
}

int32_t SaveLevelFile(const char* path) {
    if (!path || !*path) return -1;
    std::vector<uint8_t> bytes = BuildLevelFile();
    return platform::WriteFileAtomic(path, bytes.data(), bytes.size()) ? 1 : -1;
}

int32_t SaveLevel(const char* path) { return SaveLevelFile(path); }

int32_t IsLevelFile(const char* path) {
    GKFile file;
    uint8_t b[2] = {};
    if (!file.Open(path, "rb")) return 0;
    bool ok = file.Read(b, 2) == 2 && (b[0] | (b[1] << 8)) == kLevelFileMagic;
    file.Close();
    return ok ? 1 : 0;
}
