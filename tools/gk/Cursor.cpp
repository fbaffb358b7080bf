// gk cursor: cursor files (.gkc), the program's pointer images and its window icon, from a JSON
// list of SVG or PNG pictures with their numbers and hot spots (kCursorSource below); and back to a
// listing.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/CursorFile.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "tools/gk/Command.h"
#include "tools/gk/ImageSource.h"
#include "tools/gk/JsonSource.h"

namespace {

using gk::JsonSource;
using nlohmann::json;

// Reads a whole number from `node` into `out` within [low, high]; false after a complaint.
bool Number(const JsonSource& source, const json& node, int low, int high, int& out) {
    const json& v = JsonSource::Value(node);
    // The bounds are compared as long long before the cast below, so an out-of-range number is
    // rejected, not truncated; a JSON number with a fraction or exponent is not an integer and
    // fails.
    if (!v.is_number_integer() || v.get<long long>() < low || v.get<long long>() > high) {
        source.Error(node,
                     "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        return false;
    }
    out = static_cast<int>(v.get<long long>());
    return true;
}

// One picture of the list; false after a complaint naming its line.
bool ReadPicture(const JsonSource& source, const json& entry, std::vector<platform::CursorArt>& art) {
    // The Error result (BuildCursor returns it as an exit code) is compared with 0 to give this
    // function's false.
    if (!entry.is_object()) return source.Error("every picture is an object") == 0;
    if (!source.OnlyKeys(entry, {"number", "source", "size", "hotspot"})) return false;
    // The keys are checked before being read: nlohmann's operator[] on a const object requires the
    // key to exist.
    for (const char* key : {"number", "source", "hotspot"})
        if (!entry.contains(key)) return source.Error(std::string("a picture without \"") + key + "\"") == 0;
    platform::CursorArt a;
    // Numbers run from 1 to 65535; each is compared with every earlier picture, so a repeat is
    // named at its second use.
    if (!Number(source, entry["number"], 1, 0xFFFF, a.number)) return false;
    for (const platform::CursorArt& other : art)
        if (other.number == a.number)
            return source.Error(entry["number"], "number " + std::to_string(a.number) + " comes twice") == 0;

    const std::string* file = JsonSource::Text(entry["source"]);
    if (!file || file->empty()) return source.Error(entry["source"], "expected the picture's file name") == 0;
    // Both stay 0 when "size" is absent, which also skips the size check below.
    int width = 0, height = 0;
    if (entry.contains("size")) {
        const std::string* size = JsonSource::Text(entry["size"]);
        if (!size || !gk::ParseSize(*size, &width, &height))
            return source.Error(entry["size"], "expected a size such as \"32x32\"") == 0;
    }
    // Picture files are found beside the JSON file: "art/Cursors.json" with "Arrow.svg" gives
    // "art/Arrow.svg".
    std::string path = gk::FolderOf(source.Path()) + "/" + *file;
    gkimage::Image image;
    if (!gk::LoadImageSource(path, width, height, &image))
        return source.Error(entry["source"], GKLastErrorText()) == 0;
    if (width && (image.width != width || image.height != height))
        return source.Error(entry["size"], "the picture is " + std::to_string(image.width) + "x" +
                                               std::to_string(image.height) + ", not the size given") == 0;
    if (image.width > platform::kCursorArtMaxSide || image.height > platform::kCursorArtMaxSide)
        return source.Error(entry["source"], "pictures are at most 256 pixels a side") == 0;
    a.width = image.width;
    a.height = image.height;

    const json& hot = entry["hotspot"];
    // For a 32x32 picture each coordinate must lie from 0 to 31.
    if (!hot.is_array() || hot.size() != 2) return source.Error("the hot spot is [x, y]") == 0;
    if (!Number(source, hot[0], 0, a.width - 1, a.hotX) || !Number(source, hot[1], 0, a.height - 1, a.hotY))
        return false;

    a.argb.resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
    for (size_t i = 0; i < a.argb.size(); ++i) {
        const uint8_t* p = image.rgba.data() + 4 * i;
        // Each pixel's R, G, B, A bytes are repacked as 0xAARRGGBB: {0x10, 0x20, 0x30, 0xFF} gives
        // 0xFF102030.
        a.argb[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    art.push_back(std::move(a));
    return true;
}

int BuildCursor(const std::string& sourcePath, const std::string& outPath) {
    JsonSource source;
    if (!source.Load(sourcePath)) return 1;
    const json& root = source.Root();
    // The short circuit matters: root["pictures"] is read only once it is known to exist on an
    // object.
    if (!root.is_object() || !source.OnlyKeys(root, {"pictures"}) || !root.contains("pictures") ||
        !root["pictures"].is_array() || root["pictures"].empty())
        return source.Error("expected { \"pictures\": [ ... ] } with at least one picture");
    std::vector<platform::CursorArt> art;
    // The first bad picture stops the build, and no file is written.
    for (const json& entry : root["pictures"])
        if (!ReadPicture(source, entry, art)) return 1;
    std::vector<uint8_t> bytes;
    if (!platform::WriteCursorFile(art, bytes)) return source.Error(GKLastErrorText());
    // Written only once every picture has been encoded into bytes.
    if (!platform::WriteFileAtomic(outPath, bytes.data(), bytes.size()))
        return gk::ToolError(outPath, "cannot write the file");
    return 0;
}

// One line per picture: number, size, hot spot and how many pixels are not fully transparent.
int DumpCursor(const std::string& path) {
    std::vector<platform::CursorArt> art;
    // Checked first, so a missing file is not reported as a damaged one.
    if (!gk::Readable(path)) return 1;
    if (!platform::LoadCursorFile(path, art)) return gk::ToolError(path, GKLastErrorText());
    for (const platform::CursorArt& a : art) {
        size_t shown = 0;
        // Counts pixels whose alpha byte is not 0.
        for (uint32_t p : a.argb) shown += (p >> 24) != 0;
        std::printf("%d: %dx%d hotspot %d,%d, %zu pixels shown\n", a.number, a.width, a.height, a.hotX,
                    a.hotY, shown);
    }
    return 0;
}

// What the commands read, shown by `gk cursor --help`.
constexpr const char* kCursorSource =
    R"(A cursor file is written from a JSON list of pictures, found beside the JSON file:

    {"pictures": [
      {"number": 1, "source": "Arrow.svg", "size": "32x32", "hotspot": [2, 2]},
      {"number": 2, "source": "Hand.png", "hotspot": [10, 1]}]}

"size" draws an SVG at that size (a PNG must already have it); "hotspot" is the pixel that
points.

    gk cursor build Cursors.json Cursors.gkc
)";

void RegisterCursor(gk::Command root) {
    gk::Command cursor = gk::AddFormat(
        root, "cursor", "Cursor files (.gkc): pointer images and the window icon", kCursorSource);

    gk::Command build = cursor.Sub("build", "Write a cursor file from a JSON list of pictures");
    auto source = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>();
    build.Option("SRC", *source, "JSON source").Required();
    build.Option("OUT", *out, "Cursor file to write").Required();
    // The action holds the shared_ptrs, so both strings outlive RegisterCursor until the parse
    // fills them.
    build.Action([source, out] { return BuildCursor(*source, *out); });

    gk::Command dump = cursor.Sub("dump", "List the pictures of a cursor file");
    auto file = std::make_shared<std::string>();
    dump.Option("FILE", *file, "Cursor file").Required();
    dump.Action([file] { return DumpCursor(*file); });
}

gk::FormatRegistrar cursorRegistrar(RegisterCursor);

}  // namespace
