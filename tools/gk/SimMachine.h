#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/HintSet.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/Part.h"

struct SimWorld;

namespace gk {

class PartTypeCache;

// A machine read from its JSON file into the simulation world:
//
//     { "air": 67, "gravity": 272, "options": 0, "seed": 0, "frames": 300,
//       "types": [ { "fixed": true, "part": { ...a gk part build source... } } ],
//       "parts": [ { "type": 0, "at": [40, 20], "v": [512, 0], "frame": 0, "flip": ["x"],
//                    "size": [64, 16], "anchors": [[5, 0]], "wheel": [8, 8, 6] } ],
//       "ropes": [ { "rope": 3, "a": [1, 0], "over": [2], "b": [4, 0] } ],
//       "belts": [ { "belt": 5, "wheels": [6, 7] } ], "seats": [ { "guest": 8, "host": 9 } ],
//       "goals": [ { "part": 0, "states": [0, 7], "order": 0, "rect": [0, 300, 640, 100] } ],
//       "minTests": 0 }
//
// Types come from the part volume or folder, or from "types" (fixtures built in memory). Parts are
// referred to by their place in "parts" or by their "name"; "anchors" and "wheel" give fixture
// parts rope anchors and a belt wheel. A goal's "rect" may be "leave" (the part must leave the
// field). A level adds its settings and hints, and per part the puzzle's marks and its value:
//
//     "name": "First steps", "text": "Roll the ball into the box.", "background": 106,
//     "flagByte": 0, "music": 1012, "size": [568, 378],
//     "hints": [ { "at": [200, 100], "orientation": 1, "text": "Try the ramp" } ],
//     "parts": [ { "name": "ramp", "type": 2, "at": [40, 20], "locked": true, "spare": false,
//                  "value": 0 } ]
struct Machine {
    MachineSettings settings;
    int32_t frames = 300;
    std::vector<Part*> parts;                         // in file order
    std::vector<std::pair<int32_t, int32_t>> speeds;  // each part's starting vx, vy
    std::vector<std::string> names;                   // each part's "name", "" when it has none
    HintSet hints;
};

// What the machine is read for: a run keeps everything; a level file cannot keep starting speeds,
// fixture types or run settings, so a level's source may not give them.
enum class MachineUse { Run, Level };

// Resets the world and reads the machine; false after a complaint naming the file and line.
// `parts` is a part volume or folder ("": "Parts.gkv" when the search path has it); the machine's
// own types take the place of its types. Types are loaded through `cache` when one is given.
[[nodiscard]] bool LoadMachine(SimWorld& world, const std::string& path, const std::string& parts,
                               Machine& machine, MachineUse use = MachineUse::Run,
                               PartTypeCache* cache = nullptr);

// An empty world with the part types of `parts` on the search path, as LoadMachine starts; false
// when the volume or folder cannot be read (GKErrNotFound, or for a refused volume the code the
// search path gave it), or for a level when no "Parts.gkv" is found, GKLastErrorText naming what was
// searched or refused.
[[nodiscard]] bool OpenMachineWorld(SimWorld& world, const std::string& parts, MachineUse use);
// The records of the world's part pool.
int32_t MachinePool();
// The types loaded into a world for a machine, and the cache they are loaded through (null: each
// is read from its files).
struct MachineTypes {
    explicit MachineTypes(PartTypeCache* cache = nullptr);
    std::vector<bool> loaded;
    PartTypeCache* cache;
};
// Loads a type from the search path once (`types` keeps which are), with its type-wide set-up.
void LoadMachineType(SimWorld& world, int32_t type, MachineTypes& types);
// Loads every type not loaded yet, as the game's loading screen does: a run makes parts of types
// the machine does not place (explosions, shots, rope ends), and they need their data too.
void LoadEveryMachineType(SimWorld& world, MachineTypes& types);

}  // namespace gk
