#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct SimWorld;

// A sequence whose start frame must lie on a stride: first + step k, k >= 0.
struct SequenceStride {
    int32_t id = 0;
    int32_t first = 0;
    int32_t step = 1;
};

// What a type's handlers look up in its data: the contract its shipped animation and property file
// keep. Lists are spans over the family's static arrays; empty means nothing asked for.
struct PartTypeNeeds {
    // Sequence ids the handlers find by id; each must be listed in the animation.
    std::span<const int32_t> sequences = {};
    // Runs of sequence ids whose start frames must rise in the order given; 0 ends a run.
    std::span<const int32_t> order = {};
    // Entries of the sequence list read by index: at least this many.
    int32_t entries = 0;
    // Absolute frames used: the animation has at least this many frames.
    int32_t frames = 0;
    // Frames that must start a sequence (the start of a run of frames found by its position).
    std::span<const int32_t> sequenceStarts = {};
    // Sequence starts from frame 1 on, found by their position: at least this many.
    int32_t laterStarts = 0;
    // Sequence starts a handler reaches by fixed steps from its start frame.
    std::span<const SequenceStride> strides = {};
    // The outline table: loaded frames (0: the type has none, -1: any), variant bits (0x8
    // left-right, 0x10 top-bottom) and edges per frame (at least; exactly when edgesExact).
    int32_t outlineFrames = -1;
    uint16_t variants = 0;
    int32_t edges = 0;
    bool edgesExact = false;
    // Sounds the handlers play by number.
    std::span<const int32_t> sounds = {};
    // What each listed edge means, for the authoring tool and the reader of the contract.
    const char* edgeRoles = nullptr;
};

class KogAnim;

// Is the sequence id in the animation's sequence list? (A missing id reads as frame 0.)
bool AnimationListsSequence(const KogAnim& anim, int32_t sequenceId);

// The contract of a type id: its record owner's (null when the owner's family states none).
const PartTypeNeeds* PartTypeNeedsOf(int32_t type);
// The frames an animation made for the type (a machine's own type, a test's) needs: one per outline
// frame, and at least as many as the type's handlers step through, so that no part of it reaches a
// frame without a box.
int32_t StandInAnimationFrames(int32_t type, int32_t outlineFrames);

// Checks the loaded type (its record and animation) against its contract; one line per broken
// rule, naming the type. `soundExists` may be null: sounds are then not checked.
std::vector<std::string> CheckPartTypeNeeds(SimWorld& world, int32_t type, bool (*soundExists)(int32_t id));
// The same for every type id that ships data (its animation loaded, or its property file on the
// search path), after LoadEveryPartType.
std::vector<std::string> CheckShippedPartTypes(SimWorld& world, bool (*soundExists)(int32_t id));
// The whole type table as the loading screen leaves it, after LoadEveryPartType: every id has its
// six handlers, a contract and, when it is drawn, an animation; ids sharing a record have no
// property file of their own; then every contract, as CheckShippedPartTypes.
std::vector<std::string> CheckPartTypeTable(SimWorld& world, bool (*soundExists)(int32_t id));
// Is the effect's wave file ("sx_<id>.wav") on the search path?
bool SoundFileOnPath(int32_t id);
