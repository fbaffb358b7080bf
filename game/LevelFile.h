#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/HintSet.h"
#include "simulation/world/Part.h"

class GKByteSource;
class GKByteSink;

// A level file: one puzzle or player-built machine, little-endian. The header (magic, version,
// from 0x113 the flag byte and background, name, text, from 0x110 the hints, environment, music,
// the part counts), the fixed then the moving part records, from 0x107 the goals, and in 0x108 and
// 0x109 the hints after the goals. Parts refer to each other by file index (-1 none).
constexpr uint16_t kLevelFileMagic = 0xACEF;
constexpr uint16_t kLevelFileVersion = 0x115;
constexpr size_t kLevelFileMaxBytes = 1 << 20;  // far above the 175 parts a level can hold
// The ranges a stored property block is read into (those the programmable part's dialog offers);
// a density or mass of 0 would divide by zero.
constexpr int32_t kMaxDensity = 9000, kMaxElasticity = 302, kMaxFriction = 98;

// One part record as stored.
struct LevelRopeField {
    uint16_t hasRope = 0;
    int8_t anchorX = 0, anchorY = 0;
    int16_t endA = -1, endB = -1;
    uint8_t anchorIndexA = 0, anchorIndexB = 0;
};

struct LevelPartRecord {
    uint16_t type = 0;
    uint16_t flags[3] = {};  // runFlags, shapeFlags, playFlags words
    int16_t startFrame = 0, startActivation = 0;
    int16_t boxW = 0, boxH = 0, width = 0, height = 0;
    int16_t startX = 0, startY = 0;
    int16_t value = 0;
    uint16_t hasBelt = 0;
    int8_t wheelCentreX = 0, wheelCentreY = 0;
    int16_t wheelRadius = 0;
    int16_t wheels[2] = {-1, -1};
    LevelRopeField anchors[2];
    int16_t links[2] = {-1, -1};
    int16_t seats[2] = {-1, -1};
    int16_t ropeOwner = -1;  // type 7
    bool hasExtras = false;  // type 87 from 0x111
    int16_t block[4] = {};   // density, elasticity, friction, gravity step
    int16_t mass = 0;
    int16_t extraStartFrame = 0;
};

// A whole file as stored; the goal section stays in the bytes (at goalOffset) for ReadGoals.
struct LevelFileData {
    uint16_t magic = 0, version = 0;
    uint8_t flagByte = 0;
    uint32_t background = 0;
    bool hasHeaderFlags = false;  // from 0x113
    char name[40] = {};
    char text[400] = {};
    bool hasHints = false;
    HintSet hints;
    int16_t air = 0, gravity = 0, width = 0, height = 0, musicTrack = 0;
    uint16_t fixedCount = 0, movingCount = 0, thirdCount = 0;
    std::vector<LevelPartRecord> parts;
    bool hasGoals = false;
    size_t goalOffset = 0;
};

// Reads a file's fields. A wrong magic stops after it (true, with data.magic as read). False when
// the bytes end inside a field: the source's FailOffset says where.
[[nodiscard]] bool ParseLevelFile(GKByteSource& in, LevelFileData& data);
[[nodiscard]] bool ParsePartRecord(GKByteSource& in, int32_t version, LevelPartRecord& record);

// Reads a file into the emptied playfield: lists, LevelHeader, hint markers and goals. A file
// that is cut short, holds more parts than the pool has free or cannot be read loads nothing
// (false, GKLastError set, reported naming the file and offset), as a wrong magic does; every
// pool record is kept. A reference no part can take is read as none; `refused`, when given,
// gets one line naming each.
[[nodiscard]] bool LoadLevelFile(const char* path, std::vector<std::string>* refused = nullptr);
// Why a file of `count` parts cannot load into a pool of `pool`.
std::string PastThePool(int32_t count, int32_t pool);
// The current machine as a version 0x115 file: 1, or -1 when it cannot be saved (the file on disk,
// if any, is then as it was).
int32_t SaveLevelFile(const char* path);
int32_t SaveLevel(const char* path);
// The bytes SaveLevelFile writes.
std::vector<uint8_t> BuildLevelFile();
// 1 when the file opens and starts with the magic.
int32_t IsLevelFile(const char* path);

// The pieces. The load table maps file indexes to parts for references forward and back.
bool AllocLoadTable(int32_t n);  // false (nothing taken) when the pool has fewer free
void ReadPartList(const LevelFileData& data, size_t& next, Part& list, int32_t count);
void ReadPart(const LevelPartRecord& record, int32_t version, Part* part);
void WritePartList(GKByteSink& out, Part& list);
void WritePart(GKByteSink& out, const Part* part);
void WritePartCount(GKByteSink& out, Part& list);
// The record WritePart stores for a part.
LevelPartRecord PartRecordOf(const Part* part);
void PutPartRecord(GKByteSink& out, const LevelPartRecord& record);
