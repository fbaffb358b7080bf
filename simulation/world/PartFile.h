#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The property file of a part type, "Part%d.par": a chunked file whose "PAR:" chunk holds,
// little-endian: "PROP", u16 version (1..0x149), u16 type id, eleven u16 values (density, mass,
// elasticity, friction, terminal speed, minimum width and height, maximum width and height,
// image width and height), u16 variant flags (0x8 left-right, 0x10 top-bottom), u16 frame count
// F, u16 point count P; when P is not 0, F frames of u16 count, u16 0 and their points (u16
// flags, x, y), the last point of a frame flagged 0x4000. Every frame has P / F points.
constexpr uint16_t kPartFileVersion = 0x149;
constexpr uint16_t kPartFileLastPoint = 0x4000;
constexpr uint16_t kPartVariantX = 0x8;
constexpr uint16_t kPartVariantY = 0x10;

struct PartFilePoint {
    uint16_t flags = 0;
    uint16_t x = 0, y = 0;
};

struct PartFileFrame {
    uint16_t ignored[2] = {};
    std::vector<PartFilePoint> points;
};

struct PartFileContent {
    uint16_t version = kPartFileVersion;
    uint16_t type = 0;
    uint16_t density = 0, mass = 0, elasticity = 0, friction = 0, terminalSpeed = 0;
    uint16_t minW = 0, minH = 0, maxW = 0, maxH = 0, imageW = 0, imageH = 0;
    uint16_t variantFlags = 0;
    uint16_t frameCount = 0;
    uint16_t pointCount = 0;
    std::vector<PartFileFrame> frames;  // empty when pointCount is 0
};

// "Part%d.par" of a type id.
std::string PartFileName(int32_t type);

// Reads a "PAR:" chunk's data. False, with GKErrBadFormat and a text naming the offset
// (GKLastErrorText), for a bad tag, version outside 1..0x149, another type than `expectType` (-1
// takes any), points past the chunk or past P, F = 0 with points, or frames whose lengths differ
// or do not add up to P.
[[nodiscard]] bool ParsePartChunk(const uint8_t* data, size_t size, int32_t expectType, PartFileContent& out);
// Finds "PAR:" in the file and parses it; a failure's text names the file (GKErrNotFound when it
// does not open).
[[nodiscard]] bool ReadPartFile(const char* name, int32_t expectType, PartFileContent& out);

// The chunk data: each frame's words become (its point count, 0), its last point alone flagged.
std::vector<uint8_t> BuildPartChunk(const PartFileContent& content);
[[nodiscard]] bool WritePartFile(const char* name, const PartFileContent& content);
