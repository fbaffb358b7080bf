#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GKAnim.h"

// What a `.gka` file holds (GKAnim.h), for the data tool and the tests.
struct GKAnimSource {
    struct Frame {
        int16_t x = 0, y = 0, w = 0, h = 0;
        // The frame's commands without its closing opcode 0, written word for word (files
        // older than 1002 are read with mirror X and Y of bitmap commands swapped).
        std::vector<uint16_t> commands;
    };
    struct Tag {
        uint16_t id = 0;    // 1..65535
        std::string table;  // file name of a bitmap table, beside the animation
    };
    int32_t version = kAnimMaxVersion;  // 1000..1005
    uint16_t width = 0, height = 0;
    std::vector<uint16_t> frameIndex;  // empty: frame n is record n
    std::vector<Frame> frames;         // the records
    std::vector<GKAnimSequence> sequences;
    std::vector<Tag> tags;
};

// The "ANM:" chunk's bytes. Each frame's list is closed with opcode 0, the data with opcode 1.
// False (out untouched) when a count passes 32767, a version is outside 1000..1005, the data
// passes its size field (65535 bytes below version 1005), or a record offset cannot be stored
// (a list of 65536 words or more cannot be followed across the 16-bit wrap).
bool GKEncodeAnim(const GKAnimSource& source, std::vector<uint8_t>* out);

// Writes "ANM:" from `anm` and, when there are tags, "TAG:" (a string list through the scratch
// list GKStringListAnimationTags, emptied after). False when the file cannot be written.
bool GKWriteAnimChunks(const char* fileName, const std::vector<uint8_t>& anm,
                       const std::vector<GKAnimSource::Tag>& tags);

// GKEncodeAnim then GKWriteAnimChunks.
bool GKWriteAnim(const char* fileName, const GKAnimSource& source);
