// gk pal: RIFF palette files (.pal) from colours or pictures, and back to text.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GKPalette.h"
#include "platform/LastError.h"
#include "tools/gk/Command.h"
#include "tools/gk/ImageSource.h"

namespace {

struct PalBuildOptions {
    std::string out;
    std::vector<std::string> sources;
};

// "#rrggbb" or "r,g,b" (0-255 each).
bool ParseColour(const std::string& text, GKPalette::Entry* out) {
    // The hex form needs exactly seven characters with a leading '#'. The trailing %c matches only
    // when something follows the digits, so a count of exactly 3 means nothing trailed. "#ff8000"
    // gives 255,128,0 and "64,64,64" gives 64,64,64, while "1,2,3x" fails.
    unsigned r = 0, g = 0, b = 0;
    char end = 0;
    const bool hex = text.size() == 7 && text[0] == '#' &&
                     std::sscanf(text.c_str() + 1, "%2x%2x%2x%c", &r, &g, &b, &end) == 3;
    // Only the decimal form needs the 255 test, since %2x reads at most two hex digits.
    if (!hex &&
        (std::sscanf(text.c_str(), "%u,%u,%u%c", &r, &g, &b, &end) != 3 || r > 255 || g > 255 || b > 255))
        return false;
    *out = {uint8_t(r), uint8_t(g), uint8_t(b), 0};
    return true;
}

int BuildPal(const PalBuildOptions& o) {
    GKPalette palette;
    int count = 0;
    // add stores the next entry and returns 0; once 256 are filled it complains instead and
    // returns what ToolError gives, which the callers treat as failure when nonzero.
    auto add = [&](const GKPalette::Entry& e, const std::string& source) {
        if (count == 256) return gk::ToolError(source, "more than 256 colours");
        palette.entries[count++] = e;
        return 0;
    };
    for (const std::string& source : o.sources) {
        GKPalette::Entry colour;
        // Any source that parses as a colour is taken as one before any file is looked for.
        if (ParseColour(source, &colour)) {
            if (add(colour, source)) return 1;
            continue;
        }
        // A picture gives its distinct opaque colours, in the order they first appear.
        gkimage::Image image;
        if (!gk::Readable(source)) return 1;
        if (!gk::LoadImageSource(source, 0, 0, &image)) return gk::ToolError(source, GKLastErrorText());
        // Duplicates are looked for only among this picture's own entries, so a colour already
        // named, or shown by an earlier picture, is added again.
        const int firstOfPicture = count;
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            // Pixels with alpha below 128 are skipped; the stored entry keeps no alpha.
            if (image.rgba[i + 3] < 128) continue;
            const GKPalette::Entry e = {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], 0};
            bool known = false;
            for (int k = firstOfPicture; k < count && !known; ++k)
                known = palette.entries[k].red == e.red && palette.entries[k].green == e.green &&
                        palette.entries[k].blue == e.blue;
            if (!known && add(e, source)) return 1;
        }
    }
    // The file is written even when no entry was added, as with a fully transparent picture.
    if (!palette.Save(o.out.c_str())) return gk::ToolError(o.out, "cannot write the palette");
    std::printf("%s: %d colours\n", o.out.c_str(), count);
    return 0;
}

// Prints all 256 entries, used or not, each as index, hex, decimal triple and flags.
int DumpPal(const std::string& file) {
    GKPalette palette;
    if (!gk::Readable(file)) return 1;
    if (!palette.Load(file.c_str())) return gk::ToolError(file, "not a palette file");
    for (int i = 0; i < 256; ++i) {
        const GKPalette::Entry& e = palette.entries[i];
        std::printf("%3d #%02x%02x%02x %3d,%3d,%3d flags %d\n", i, e.red, e.green, e.blue, e.red, e.green,
                    e.blue, e.flags);
    }
    return 0;
}

// What the commands read, shown by `gk pal --help`.
constexpr const char* kPalSource =
    R"(`build` takes colours and pictures, in order, until 256 entries: a colour is "#rrggbb" or
"r,g,b" (0 to 255 each); a PNG or SVG picture adds its distinct opaque colours in the order they
first appear. Entries left over are black.

    gk pal build kog.pal "#000000" "#ffffff" 64,64,64 art.svg
)";

void RegisterPal(gk::Command root) {
    gk::Command pal = gk::AddFormat(root, "pal", "Palettes (.pal)", kPalSource);
    // Option storage lives in shared objects that the action lambdas keep alive after
    // registration.
    auto build = std::make_shared<PalBuildOptions>();
    gk::Command buildCommand = pal.Sub("build", "Write a palette from colours and pictures, in order");
    buildCommand.Option("OUT", build->out, "Palette to write").Required();
    buildCommand
        .Option("SOURCES", build->sources,
                "Colours (#rrggbb or r,g,b) and PNG or SVG pictures (their distinct opaque colours)")
        .Required();
    buildCommand.Action([build] { return BuildPal(*build); });

    auto file = std::make_shared<std::string>();
    gk::Command dump = pal.Sub("dump", "List a palette's 256 colours");
    dump.Option("FILE", *file, "Palette").Required();
    dump.Action([file] { return DumpPal(*file); });
}

gk::FormatRegistrar palRegistrar(RegisterPal);

}  // namespace
