// gk save: player save files (.sav) as JSON and back.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/SaveFile.h"
#include "tools/gk/Command.h"
#include "tools/gk/JsonSource.h"

namespace {

using gk::JsonSource;
using nlohmann::json;

// Used by both dump and make unless --signature, or make's "signature" key, gives another.
constexpr const char* kDefaultSignature = "KogSave";

struct SaveOptions {
    std::string in;
    std::string out;
    std::string signature = kDefaultSignature;
};

// Copies the seven category start indexes into a vector so they serialise as a JSON list.
std::vector<int> CategoryTable(const SaveFields& f) {
    return std::vector<int>(f.categoryStart, f.categoryStart + 7);
}

int DumpSave(const SaveOptions& o) {
    std::vector<uint8_t> bytes;
    if (!gk::ReadInput(o.in, bytes)) return 1;
    size_t after = 0;
    // `after` receives the offset where the fields begin, which ReadSaveFields then starts from.
    bool accepted = CheckSaveFile(bytes, o.signature, &after);
    json out;
    out["accepted"] = accepted;
    out["size"] = bytes.size();
    // The check byte is the file's last byte; left out for an empty file.
    if (!bytes.empty()) out["checkByte"] = bytes.back();
    SaveFields f;
    // The partial object is still printed on rejection so the size and check byte can be seen
    // beside the error.
    if (!accepted) {
        std::printf("%s\n", out.dump(2).c_str());
        return gk::ToolError(o.in, "not a save file signed \"" + o.signature + "\" with a good check");
    }
    if (!ReadSaveFields(bytes, after, f)) {
        std::printf("%s\n", out.dump(2).c_str());
        return gk::ToolError(o.in, "the file ends inside its fields");
    }
    // levelCount is printed for reading only; make derives it from "statuses" and does not accept
    // the key.
    out["version"] = f.version;
    out["displayName"] = f.displayName;
    out["copiedName"] = f.copiedName;
    out["reserved"] = f.reserved;
    out["levelCount"] = f.levelCount;
    out["level"] = f.level;
    out["soundVolume"] = f.soundVolume;
    out["musicVolume"] = f.musicVolume;
    out["musicDevice"] = f.musicDevice;
    out["soundOn"] = f.soundOn;
    out["goalFlag"] = f.goalFlag;
    out["options"] = f.options;
    out["progressBits"] = f.progressBits;
    out["twoPlayerCounter"] = f.twoPlayerCounter;
    out["categoryStart"] = CategoryTable(f);
    out["statuses"] = f.statuses;
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
}

// Reads an unsigned field of at most `max` into `value`; a missing key keeps the default.
bool Number(const JsonSource& source, const json& root, const char* key, uint32_t max, uint32_t& value) {
    if (!root.contains(key)) return true;
    const json& v = JsonSource::Value(root[key]);
    // A boolean reads as 1 or 0, so "soundOn": true works; every caller's max is at least 1, so no
    // range check is needed for it.
    if (v.is_boolean()) {
        value = v.get<bool>();
        return true;
    }
    // Negative, fractional and too large numbers all fail; e.g. "level": 70000 exceeds 0xFFFF.
    if (!v.is_number_unsigned() || v.get<uint64_t>() > max) {
        source.Error(root[key], std::string("\"") + key + "\" is a number from 0 to " + std::to_string(max));
        return false;
    }
    value = static_cast<uint32_t>(v.get<uint64_t>());
    return true;
}

bool Name(const JsonSource& source, const json& root, const char* key, std::string& value) {
    if (!root.contains(key)) return true;
    const std::string* text = JsonSource::Text(root[key]);
    // A name holding a NUL is refused, and size() counts bytes, so a name with multi-byte
    // characters reaches the limit sooner.
    if (!text || text->find('\0') != std::string::npos || text->size() > kSaveNameLength) {
        source.Error(root[key], std::string("\"") + key + "\" is a text of at most 20 characters");
        return false;
    }
    value = *text;
    return true;
}

bool Bytes(const JsonSource& source, const json& root, const char* key, size_t count, uint32_t max,
           std::vector<uint32_t>& values) {
    if (!root.contains(key)) return true;
    const json& list = root[key];
    // A count of 0 allows any length; a nonzero count must match exactly, as "categoryStart" must
    // have seven.
    if (!list.is_array() || (count && list.size() != count)) {
        source.Error(list,
                     std::string("\"") + key + "\" is a list" + (count ? " of 7 numbers" : " of numbers"));
        return false;
    }
    // Cleared so the seven preset zeros of `starts` are replaced rather than appended to.
    values.clear();
    for (const json& item : list) {
        const json& v = JsonSource::Value(item);
        if (!v.is_number_unsigned() || v.get<uint64_t>() > max) {
            source.Error(item,
                         std::string("each of \"") + key + "\" is a number from 0 to " + std::to_string(max));
            return false;
        }
        values.push_back(static_cast<uint32_t>(v.get<uint64_t>()));
    }
    return true;
}

int Make(const SaveOptions& o) {
    JsonSource source;
    if (!source.Load(o.in)) return 1;
    const json& root = source.Root();
    if (!root.is_object()) return source.Error("expected an object of save fields");
    if (!source.OnlyKeys(root, {"signature", "shared", "version", "displayName", "copiedName", "reserved",
                                "level", "soundVolume", "musicVolume", "musicDevice", "soundOn", "goalFlag",
                                "options", "progressBits", "twoPlayerCounter", "categoryStart", "statuses"}))
        return 1;
    std::string signature = o.signature;
    // A "signature" key overrides --signature and is checked like a name.
    if (root.contains("signature") && !Name(source, root, "signature", signature)) return 1;
    // Defaults for keys left out; the help text gives them as a new player's.
    uint32_t shared = 0, version = kSaveVersion, reserved = 0, level = 0, soundVolume = 75, musicVolume = 75,
             musicDevice = 2, soundOn = 1, goalFlag = 0, options = 71, progressBits = 0, twoPlayerCounter = 0;
    std::vector<uint32_t> starts(7, 0), statuses;
    SaveFields f;
    // The && chain stops at the first bad field, so only one complaint is printed.
    bool fine =
        Number(source, root, "shared", 1, shared) && Number(source, root, "version", 255, version) &&
        Name(source, root, "displayName", f.displayName) && Name(source, root, "copiedName", f.copiedName) &&
        Number(source, root, "reserved", 0xFFFFFFFFu, reserved) &&
        Number(source, root, "level", 0xFFFF, level) &&
        Number(source, root, "soundVolume", 255, soundVolume) &&
        Number(source, root, "musicVolume", 255, musicVolume) &&
        Number(source, root, "musicDevice", 255, musicDevice) &&
        Number(source, root, "soundOn", 1, soundOn) && Number(source, root, "goalFlag", 1, goalFlag) &&
        Number(source, root, "options", 0xFFFF, options) &&
        Number(source, root, "progressBits", 0xFFFFFFFFu, progressBits) &&
        Number(source, root, "twoPlayerCounter", 0xFFFF, twoPlayerCounter) &&
        Bytes(source, root, "categoryStart", 7, 0xFFFF, starts) &&
        Bytes(source, root, "statuses", 0, 255, statuses);
    if (!fine) return 1;
    // The level count is stored in 16 bits, so more statuses would wrap it.
    if (statuses.size() > 0xFFFF) return source.Error(root["statuses"], "more than 65535 statuses");
    f.version = static_cast<uint8_t>(version);
    f.reserved = reserved;
    // The level count is always the number of statuses, e.g. [1, 0, 0] gives 3.
    f.levelCount = static_cast<uint16_t>(statuses.size());
    f.level = static_cast<uint16_t>(level);
    f.soundVolume = static_cast<uint8_t>(soundVolume);
    f.musicVolume = static_cast<uint8_t>(musicVolume);
    f.musicDevice = static_cast<uint8_t>(musicDevice);
    f.soundOn = soundOn != 0;
    f.goalFlag = goalFlag != 0;
    f.options = static_cast<uint16_t>(options);
    f.progressBits = progressBits;
    f.twoPlayerCounter = static_cast<uint16_t>(twoPlayerCounter);
    for (int k = 0; k < 7; ++k) f.categoryStart[k] = static_cast<uint16_t>(starts[k]);
    f.statuses.assign(statuses.begin(), statuses.end());
    // `shared` picks how the final byte is formed, as the help text describes.
    std::vector<uint8_t> bytes = WriteSaveFile(signature, f, shared != 0);
    std::FILE* file = std::fopen(o.out.c_str(), "wb");
    bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A failing fclose also counts as a failed write, since buffered bytes may not have reached
    // the file.
    if (file && std::fclose(file) != 0) written = false;
    if (!written) return gk::ToolError(o.out, "cannot write the save file");
    std::printf("%s: %zu bytes, %zu levels\n", o.out.c_str(), bytes.size(), statuses.size());
    return 0;
}

// What the commands read, shown by `gk save --help`.
constexpr const char* kSaveSource =
    R"(`make` takes a JSON object of save fields; every key may be left out. "statuses" (one number
per level, 0 to play, 1 solved, 4, 8 or 32) sets the level count; "categoryStart" is seven level
indexes; "shared": true ends the file in 0xAB as the shared save does, else the check byte makes
the bytes after the signature sum to 0xAB. Names hold at most 20 characters. The defaults are a
new player's: volumes 75, music device 2, sound on, options 71, version 5, signature "KogSave".
`dump` prints the same fields and whether the file is accepted.

    {"displayName": "Ann", "level": 1, "statuses": [1, 0, 0],
     "categoryStart": [0, 3, 3, 3, 3, 3, 3], "twoPlayerCounter": 3}

    gk save make ann.json Fanglerators05.sav
    gk save dump Fanglerators05.sav
)";

void RegisterSave(gk::Command root) {
    gk::Command save = gk::AddFormat(root, "save", "Player save files (.sav)", kSaveSource);
    // Each command's options live in a shared_ptr so that the option bindings and the action
    // lambda use the same object after RegisterSave returns.
    auto dump = std::make_shared<SaveOptions>();
    gk::Command dumpCommand = save.Sub("dump", "Print a save file's fields as JSON and the check's verdict");
    dumpCommand.Option("FILE", dump->in, "Save file").Required();
    dumpCommand.Option("--signature", dump->signature, "The text every save begins with");
    dumpCommand.Action([dump] { return DumpSave(*dump); });

    auto make = std::make_shared<SaveOptions>();
    gk::Command makeCommand = save.Sub("make", "Write a save file from JSON fields");
    makeCommand.Option("SRC", make->in, "JSON fields").Required();
    makeCommand.Option("OUT", make->out, "Save file to write").Required();
    makeCommand.Option("--signature", make->signature, "The text every save begins with");
    makeCommand.Action([make] { return Make(*make); });
}

// A static registrar adds the save commands when the program starts.
gk::FormatRegistrar saveRegistrar(RegisterSave);

}  // namespace
