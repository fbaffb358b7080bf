// gk part: part property files ("Part%d.par"): outlines, mass and sizes of a part type.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKFormat.h"
#include "core/GKPath.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBuffer.h"
#include "platform/Files.h"
#include "simulation/parts/PartFamilies.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/FixMath.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/Command.h"
#include "tools/gk/ImageSource.h"
#include "tools/gk/JsonSource.h"
#include "tools/gk/PartChoices.h"
#include "tools/gk/PartIcons.h"
#include "tools/gk/PartInfo.h"
#include "tools/gk/PartSolve.h"
#include "tools/gk/PartSource.h"

namespace {
// Help text for the part format; its first example is the JSON form ReadPartSource accepts,
// including the hull and outline frame forms.
constexpr const char* kPartSource =
    R"(A part property file is written from a JSON source:

    { "type": 0, "density": 100, "mass": 200, "elasticity": 128, "friction": 64,
      "image": [16, 16], "minSize": [16, 16], "maxSize": [16, 16], "variants": ["x", "y"],
      "frames": [ [[3, 0], [12, 0], [15, 8], [8, 15], [0, 8]],
                  { "hull": "ball.svg", "count": 8 } ] }

A frame is a clockwise point list, or the hull of a picture's opaque pixels reduced to "count"
points. Every key but "type", "image" and "frames" may be left out (0; no variants). A frame may
also be { "outline": [...], "directions": [...] }, the form dump writes; the directions are
ignored. check tests a file, or a folder of them id by id; --every-type holds a folder to the
whole type table the game loads and prints each id's family, --sounds also holds it to the effects
its handlers play:

    gk part build Part0.json Part0.par
    gk part build Part0.json Part0.par Part1.json Part1.par
    gk part check Part0.par
    gk part check --every-type --sounds Sounds.gkv Parts/

The same source names the type and its goal states for the state table "solve.gkt": up to three
states, each a name and one word "a,b" per variant column, the frames from the start of
animation sequence a up to the frame before sequence b starts (b -1: the last frame). A leading
@ on the first word marks a type with a single state; "E" in a word of 19, 55, 70 or 74 ends the
state in the shared explosion. solve writes one section per type id, empty where no source names
the type; check of a folder holds its solve.gkt to the animations beside it, and the states of
a column to frames of their own:

    { "type": 50, "name": "Switched motor", "image": [66, 40], "frames": [],
      "states": [ { "name": "Stopped", "words": ["1,2"] },
                  { "name": "Running", "words": ["2,-1"] } ] }

    gk part solve solve.gkt parts/*/Part.json

icons writes the parts bin's icon table: entry n is type n's icon, at most 48 x 48, the picture
icons/NNN.svg of --art when there is one, else the type's first frame scaled down to fit; a type
with neither is refused, named:

    gk part icons --parts Parts.gkv --art data PartIcons.gkb

info writes the part information table "Info.gkt": line t is "t", a tab, type t's "name", a tab
and its "description" from the folder's t/Part.json, both empty where there is no source or no
such key:

    gk part info data/parts Info.gkt

choices writes the programmable parts' table "ProgrammableParts.gkt" from each source's
"choices", at most 16: "value" is the animation sequence whose length the choice's range has and
"frame" the sequence whose first frame starts it (for type 81 a frame number, and the value the
frame of the dialog's own launcher sequence); check of a folder holds the table to the
animations:

    { "type": 87, "image": [16, 16], "frames": [],
      "choices": [ { "value": 5, "frame": 5 }, { "value": 6, "frame": 6 } ] }

    gk part choices data/parts ProgrammableParts.gkt
)";

using gk::JsonSource;
using gk::ReadInt;
using nlohmann::json;
using Point = std::pair<int32_t, int32_t>;

// A file named `name` in the folder of `path`.
std::string Beside(const std::string& path, const std::string& name) {
    return GKPathDirectory(path.c_str()) + name;
}

// [a, b] of whole numbers in 0..65535.
bool ReadPair(const JsonSource& source, const json& node, Point& out) {
    // Both numbers must lie in 0..65535, so they fit the 16-bit fields ReadPartSource casts them
    // into.
    if (!node.is_array() || node.size() != 2) return source.Error(node, "expected a pair [a, b]") == 0;
    return ReadInt(source, node[0], 0, 0xFFFF, out.first) && ReadInt(source, node[1], 0, 0xFFFF, out.second);
}

// Twice the signed area of triangle o, a, b, in 64 bits so the products of coordinate differences
// cannot overflow; o=(0,0), a=(1,0), b=(1,1) gives 1, a positive turn, which with y down the
// screen is clockwise.
int64_t Cross(const Point& o, const Point& a, const Point& b) {
    return int64_t(a.first - o.first) * (b.second - o.second) -
           int64_t(a.second - o.second) * (b.first - o.first);
}

// The convex hull of the points, clockwise on screen (y down), from its top-left point.
std::vector<Point> Hull(std::vector<Point> pts) {
    // Monotone chain: the points are sorted by x then y and deduplicated, then a lower and an
    // upper chain are built in h, popping whenever the turn is not positive, which also drops
    // collinear points. The square (0,0),(2,0),(2,2),(0,2) comes back in that order; three points
    // on one line come back as their two ends.
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    // Fewer than three distinct points are returned as they are, sorted.
    if (pts.size() < 3) return pts;
    // Room for both chains; the upper pass ends by pushing the starting point again, which the
    // resize below drops.
    std::vector<Point> h(2 * pts.size());
    size_t k = 0;
    for (const Point& p : pts) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p) <= 0) --k;
        h[k++] = p;
    }
    // t = k + 1 stops the upper pass from popping points of the lower chain.
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    h.resize(k - 1);  // every turn positive: with y down the screen, that is clockwise
    auto first = std::min_element(h.begin(), h.end(), [](const Point& a, const Point& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    // Rotated to start at the topmost point, the leftmost one among ties.
    std::rotate(h.begin(), first, h.end());
    return h;
}

// Drops the corner whose triangle with its neighbours is smallest until `count` remain.
void Reduce(std::vector<Point>& hull, size_t count) {
    // Never goes below three corners. Each pass removes the corner with the smallest |cross| with
    // its two neighbours, the lowest index winning ties, so a nearly straight corner goes before a
    // sharp one.
    while (hull.size() > count && hull.size() > 3) {
        size_t best = 0;
        int64_t bestArea = INT64_MAX;
        for (size_t i = 0; i < hull.size(); ++i) {
            const Point& a = hull[(i + hull.size() - 1) % hull.size()];
            const Point& b = hull[(i + 1) % hull.size()];
            int64_t area = std::llabs(Cross(a, hull[i], b));
            if (area < bestArea) bestArea = area, best = i;
        }
        hull.erase(hull.begin() + static_cast<std::ptrdiff_t>(best));
    }
}

// Fills out from one frame node in any of three forms: a point array, {"outline": [...]} with any
// directions ignored, or {"hull": picture, "count": n}; a malformed node gives false.
bool ReadFrame(const JsonSource& source, const json& node, int32_t imageW, int32_t imageH,
               std::vector<Point>& out) {
    const json* list = &node;
    if (node.is_object()) {
        if (node.contains("hull")) {
            if (!source.OnlyKeys(node, {"hull", "count"})) return false;
            const std::string* file = JsonSource::Text(node["hull"]);
            int32_t count = 0;
            if (!file || !node.contains("count") || !ReadInt(source, node["count"], 3, 64, count))
                return source.Error(node, "a hull needs its picture and a point count from 3 to 64") == 0;
            gkimage::Image image;
            // The picture is looked up in the JSON source's folder and is given the part's image
            // width and height.
            if (!gk::LoadImageSource(Beside(source.Path(), *file), imageW, imageH, &image))
                return source.Error(node["hull"], GKLastErrorText()) == 0;
            std::vector<Point> opaque;
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                    if (image.rgba[(size_t(y) * image.width + x) * 4 + 3] >= 128) opaque.push_back({x, y});
            out = Hull(opaque);
            Reduce(out, static_cast<size_t>(count));
            // Fewer than three points remain when there are fewer than three opaque pixels or they
            // all lie on one line.
            if (out.size() < 3)
                return source.Error(node["hull"], "the picture has too few opaque pixels") == 0;
            return true;
        }
        // An object without hull must be an outline object; directions is allowed so that dump
        // output reads back, but its value is never read.
        if (!source.OnlyKeys(node, {"outline", "directions"}) || !node.contains("outline"))
            return source.Error(node, "a frame is a point list, {\"outline\": ...} or {\"hull\": ...}") == 0;
        list = &node["outline"];
    }
    if (!list->is_array()) return source.Error(node, "expected a list of points") == 0;
    // Points read here replace anything out held.
    out.clear();
    for (const json& p : *list) {
        Point point;
        if (!ReadPair(source, p, point)) return false;
        out.push_back(point);
    }
    return true;
}

}  // namespace

// The value JsonSource::Value gives must be a JSON integer (a float such as 1.0 is not) within
// low..high, both ends included.
bool gk::ReadInt(const JsonSource& source, const json& node, int64_t low, int64_t high, int32_t& out) {
    const json& v = JsonSource::Value(node);
    if (!v.is_number_integer() || v.get<int64_t>() < low || v.get<int64_t>() > high)
        return source.Error(node, GKFormat("expected a whole number from %lld to %lld", (long long)low,
                                           (long long)high)) == 0;
    out = static_cast<int32_t>(v.get<int64_t>());
    return true;
}

bool gk::ReadPartSource(const JsonSource& source, const json& root, PartFileContent& c) {
    // Only the listed keys are allowed; name, states, description and choices pass this check but
    // are not read here.
    if (!source.OnlyKeys(
            root, {"type", "density", "mass", "elasticity", "friction", "terminalSpeed", "image", "minSize",
                   "maxSize", "variants", "frames", "name", "states", "description", "choices"}))
        return false;
    // type, image and frames are required; any other key left out keeps whatever c already holds.
    for (const char* key : {"type", "image", "frames"})
        if (!root.contains(key)) return !source.Error(std::string("no \"") + key + "\"");
    int32_t v = 0;
    if (!ReadInt(source, root["type"], 0, kPartTypeCount - 1, v)) return false;
    c.type = static_cast<uint16_t>(v);
    struct Field {
        const char* key;
        uint16_t* out;
    };
    for (Field f : {Field{"density", &c.density},
                    {"mass", &c.mass},
                    {"elasticity", &c.elasticity},
                    {"friction", &c.friction},
                    {"terminalSpeed", &c.terminalSpeed}}) {
        if (!root.contains(f.key)) continue;
        if (!ReadInt(source, root[f.key], 0, 0xFFFF, v)) return false;
        *f.out = static_cast<uint16_t>(v);
    }
    struct Size {
        const char* key;
        uint16_t *w, *h;
    };
    // Sizes are read before frames because ReadFrame needs imageW and imageH for a hull picture.
    for (Size s : {Size{"image", &c.imageW, &c.imageH},
                   {"minSize", &c.minW, &c.minH},
                   {"maxSize", &c.maxW, &c.maxH}}) {
        if (!root.contains(s.key)) continue;
        Point p;
        if (!ReadPair(source, root[s.key], p)) return false;
        *s.w = static_cast<uint16_t>(p.first);
        *s.h = static_cast<uint16_t>(p.second);
    }
    if (root.contains("variants")) {
        if (!root["variants"].is_array())
            return !source.Error(root["variants"], "expected [\"x\"], [\"y\"] or both");
        for (const json& n : root["variants"]) {
            const std::string* t = JsonSource::Text(n);
            if (!t || (*t != "x" && *t != "y")) return !source.Error(n, "a variant is \"x\" or \"y\"");
            // Each "x" or "y" sets its flag, so naming one twice changes nothing.
            c.variantFlags |= *t == "x" ? kPartVariantX : kPartVariantY;
        }
    }
    const json& frames = root["frames"];
    if (!frames.is_array()) return !source.Error(frames, "expected a list of frames");
    size_t perFrame = 0;
    for (const json& node : frames) {
        std::vector<Point> pts;
        if (!ReadFrame(source, node, c.imageW, c.imageH, pts)) return false;
        // The first frame fixes the point count every later frame must match, and a frame with no
        // points is refused; an empty frames list gives zero frames and zero points.
        if (c.frames.empty()) perFrame = pts.size();
        if (pts.size() != perFrame || pts.empty())
            return !source.Error(node, "every frame needs the same number of points (at least one)");
        PartFileFrame f;
        for (const Point& p : pts)
            f.points.push_back({0, static_cast<uint16_t>(p.first), static_cast<uint16_t>(p.second)});
        c.frames.push_back(std::move(f));
    }
    // pointCount is the total over all frames, so it must fit 16 bits as well as the frame count:
    // at 64 points a frame, 1023 frames pass and 1024 do not.
    if (c.frames.size() > 0xFFFF || c.frames.size() * perFrame > 0xFFFF)
        return !source.Error(frames, "too many points");
    c.frameCount = static_cast<uint16_t>(c.frames.size());
    c.pointCount = static_cast<uint16_t>(c.frames.size() * perFrame);
    return true;
}

namespace {

// Returns 1 when the source does not load or parse, or ToolError's result when the file cannot be
// written.
int BuildPart(const std::string& sourcePath, const std::string& outPath) {
    JsonSource source;
    if (!source.Load(sourcePath)) return 1;
    PartFileContent c;
    if (!gk::ReadPartSource(source, source.Root(), c)) return 1;
    if (!WritePartFile(outPath.c_str(), c)) return gk::ToolError(outPath, "cannot write the file");
    return 0;
}

// Reads a property file (of that type, unless -1); false after a complaint naming the file and
// why: that it cannot be opened, or what is wrong inside.
bool Read(const std::string& path, int32_t expectType, PartFileContent& c) {
    if (!gk::Readable(path)) return false;
    if (ReadPartFile(path.c_str(), expectType, c)) return true;
    gk::ToolError(path, GKLastErrorText());
    return false;
}

// Each point enters with direction 0; the directions dump prints are what RefreshOutlinePoints
// leaves in them.
std::vector<OutlinePoint> FramePoints(const PartFileFrame& f) {
    std::vector<OutlinePoint> pts;
    for (const PartFilePoint& p : f.points) pts.push_back({p.x, p.y, 0});
    RefreshOutlinePoints(pts.data(), int32_t(pts.size()));
    return pts;
}

// Draws the outline frames in red over the animation's frames beside the file, one cell each.
int DrawOutlines(const std::string& path, const PartFileContent& c, const std::string& outPath) {
    if (c.frames.empty()) return gk::ToolError(path, "no outlines to draw");
    // Each cell is the image size plus a one-pixel margin on each side (at least 3 x 3), the cells
    // laid in one row, one per outline frame.
    const int cellW = std::max<int>(c.imageW, 1) + 2, cellH = std::max<int>(c.imageH, 1) + 2;
    std::unique_ptr<GKBuffer> picture =
        gk::PictureBuffer(path, "sheet", int64_t(cellW) * int64_t(c.frames.size()), cellH);
    if (!picture) return 1;
    GKBuffer& sheet = *picture;
    // The animation draws into the selected buffer, so the sheet is selected for the drawing and
    // the previous buffer restored before the pixels are read.
    GKBuffer* previous = GKBuffer::SelectBuffer(&sheet);
    sheet.Clear(GKPixelColor(0x4208));
    std::string animName = Beside(path, GKFormat("PART%d.gka", c.type));
    GKAnim* anim = platform::FileExists(animName) ? GKAnim::Load(animName.c_str(), nullptr) : nullptr;
    gkimage::Image image;
    // A frame beyond the animation's own frame count leaves its cell blank, as does every frame
    // when no PART<type>.gka sits beside the file; a drawn frame is placed at its rect's offset
    // inside the cell.
    for (size_t f = 0; f < c.frames.size(); ++f)
        if (anim && int32_t(f) < anim->FrameCount()) {
            GKRect box;
            anim->GetFrameRect(int32_t(f), &box);
            anim->Draw(int32_t(f), int(f) * cellW + 1 + box.x, 1 + box.y, 0);
        }
    if (anim) anim->Remove();
    GKBuffer::SelectBuffer(previous);
    image = gkimage::FromPixels(
        {sheet.Pixels(), sheet.Width(), sheet.Height(), sheet.Stride(), gkimage::PixelLayout::Rgb565});
    // Plots opaque red, skipping pixels that fall off the picture.
    auto plot = [&image](int x, int y) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
        uint8_t* px = &image.rgba[(size_t(y) * image.width + x) * 4];
        px[0] = 255, px[1] = 32, px[2] = 32, px[3] = 255;
    };
    for (size_t f = 0; f < c.frames.size(); ++f) {
        const auto& pts = c.frames[f].points;
        for (size_t i = 0; i < pts.size(); ++i) {
            // Each edge runs from point i to the next, the last joining back to the first.
            const PartFilePoint &a = pts[i], &b = pts[(i + 1) % pts.size()];
            int x0 = int(f) * cellW + 1 + a.x, y0 = 1 + a.y, x1 = int(f) * cellW + 1 + b.x, y1 = 1 + b.y;
            int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
            // Integer line stepping (Bresenham): err balances the x and y steps, and both
            // endpoints are plotted.
            for (int err = dx + dy;;) {
                plot(x0, y0);
                if (x0 == x1 && y0 == y1) break;
                int e2 = 2 * err;
                if (e2 >= dy) err += dy, x0 += sx;
                if (e2 <= dx) err += dx, y0 += sy;
            }
        }
    }
    if (!gkimage::WritePng(outPath, image)) return gk::ToolError(outPath, "cannot write the picture");
    return 0;
}

// Prints the file as JSON in the form build reads back, each frame as an outline object with its
// directions as four hex digits; with --png it also draws the outlines.
int DumpPart(const std::string& path, const std::string& pngPath) {
    PartFileContent c;
    if (!Read(path, -1, c)) return 1;
    json out = json::object();
    out["type"] = c.type;
    out["density"] = c.density;
    out["mass"] = c.mass;
    out["elasticity"] = c.elasticity;
    out["friction"] = c.friction;
    out["terminalSpeed"] = c.terminalSpeed;
    out["image"] = {c.imageW, c.imageH};
    out["minSize"] = {c.minW, c.minH};
    out["maxSize"] = {c.maxW, c.maxH};
    json variants = json::array();
    if (c.variantFlags & kPartVariantX) variants.push_back("x");
    if (c.variantFlags & kPartVariantY) variants.push_back("y");
    out["variants"] = variants;
    json frames = json::array();
    for (const PartFileFrame& f : c.frames) {
        json outline = json::array(), directions = json::array();
        for (const OutlinePoint& p : FramePoints(f)) {
            outline.push_back({p.x, p.y});
            directions.push_back(GKFormat("0x%04X", p.direction));
        }
        frames.push_back({{"outline", outline}, {"directions", directions}});
    }
    out["frames"] = frames;
    std::printf("%s\n", out.dump(2).c_str());
    return pngPath.empty() ? 0 : DrawOutlines(path, c, pngPath);
}

// The rules a property file must keep for the game to use it; one complaint per broken rule.
int CheckFile(const std::string& path, int32_t expectType) {
    // A file that cannot be read stops at one complaint; otherwise every rule is tested and the
    // result is 1 when any complaint was counted.
    PartFileContent c;
    if (!Read(path, expectType, c)) return 1;
    int failures = 0;
    auto fail = [&](const std::string& message) { failures += gk::ToolError(path, message); };
    if (!HasOwnPartRecord(c.type))
        fail(GKFormat("type %d shares another type's record: it takes no file", c.type));
    if (c.mass < 1 || c.mass > 32000) fail("mass outside 1..32000");
    // Only upper bounds need testing, as these fields are unsigned.
    if (c.elasticity > 256 || c.friction > 256) fail("elasticity and friction lie in 0..256");
    if (c.minW > c.maxW || c.minH > c.maxH) fail("a minimum size above the maximum");
    for (size_t f = 0; f < c.frames.size(); ++f) {
        const auto& pts = c.frames[f].points;
        std::string at = GKFormat("frame %zu: ", f);
        if (pts.size() < 3) fail(at + "fewer than 3 points");
        bool convex = true, clockwise = false;
        // Walks every triple of consecutive points, wrapping at the end. Any negative turn marks
        // the frame as concave or wound the wrong way, while only zero turns, as for
        // (0,0),(1,0),(2,0), mean the points lie on one line. The square (0,0),(2,0),(2,2),(0,2)
        // turns +4 at each corner.
        for (size_t i = 0; i < pts.size(); ++i) {
            const PartFilePoint &a = pts[i], &b = pts[(i + 1) % pts.size()], &n = pts[(i + 2) % pts.size()];
            if (a.x == b.x && a.y == b.y) fail(at + GKFormat("point %zu repeats its neighbour", i));
            // Points are only bounded above, being unsigned; x must stay below imageW and y below
            // imageH.
            if (a.x >= c.imageW || a.y >= c.imageH)
                fail(at + GKFormat("point %zu lies outside the image", i));
            int64_t turn = Cross({a.x, a.y}, {b.x, b.y}, {n.x, n.y});
            if (turn < 0) convex = false;
            if (turn > 0) clockwise = true;
        }
        if (pts.size() >= 3 && !convex) fail(at + "not convex, or not wound clockwise on screen");
        if (pts.size() >= 3 && convex && !clockwise) fail(at + "has no area");
    }
    std::string animName = Beside(path, GKFormat("PART%d.gka", c.type));
    // The animation checks run only when PART<type>.gka sits beside the file; its absence is not a
    // fault here.
    if (platform::FileExists(animName)) {
        GKAnim* anim = GKAnim::Load(animName.c_str(), nullptr);
        GKRect box;
        if (!anim) {
            fail("its animation " + animName + " does not load");
        } else {
            // Types that mirror within a frame box are held to frame 0's box, all others to the
            // image size in the property file.
            bool frameBoxes = MirrorsInFrameBox(c.type);
            if (frameBoxes) {
                // Drawn mirrored, a part moves by its image width less frame 0's width and its
                // frame is flipped within the animation's box: the art stays in the part's box
                // only when that box is frame 0's.
                if (anim->GetFrameRect(0, &box) && (anim->Width() != box.w || anim->Height() != box.h))
                    fail(GKFormat("the animation is %dx%d but frame 0 is %dx%d", anim->Width(),
                                  anim->Height(), box.w, box.h));
            } else if (anim->Width() != c.imageW || anim->Height() != c.imageH) {
                fail(GKFormat("image %dx%d but the animation is %dx%d", c.imageW, c.imageH, anim->Width(),
                              anim->Height()));
            }
            if (frameBoxes) {
                // Each frame's outline lies inside that frame's own box.
                for (size_t f = 0; f < c.frames.size(); ++f) {
                    if (!anim->GetFrameRect(int32_t(f), &box)) {
                        fail(GKFormat("frame %zu has no animation frame", f));
                        continue;
                    }
                    for (const PartFilePoint& p : c.frames[f].points)
                        if (p.x < box.x || p.y < box.y || p.x >= box.x + box.w || p.y >= box.y + box.h) {
                            fail(GKFormat("frame %zu: a point lies outside its frame's box", f));
                            break;
                        }
                }
            } else if (!SizedByFrame(c.type) && !c.frames.empty() && anim->GetFrameRect(0, &box) &&
                       (box.x > 0 || box.y > 0 || box.x + box.w < c.imageW || box.y + box.h < c.imageH)) {
                // Types sized by each frame's box have no one image to cover; types without
                // outlines (tiled ones) have nothing to mirror in it.
                fail("frame 0's box does not cover the image");
            }
            // The loaded animation is removed on every path that loaded it.
            anim->Remove();
        }
    }
    return failures ? 1 : 0;
}

// What a folder check also holds the set to: the whole type table, and the sounds its handlers
// play (a sound volume or folder; empty: sounds are not checked).
struct PartCheckOptions {
    // everyType holds the folder to the whole type table and prints each id's family; sounds names
    // where the handlers' sounds must be, empty to skip sound checks.
    bool everyType = false;
    std::string sounds;
};

// Loads the folder's set as the loading screen does and holds every shipped type to the data
// contract of its handlers (every type id, with everyType), and the folder's goal-state table to
// the animations.
int CheckContracts(const std::string& path, const PartCheckOptions& options) {
    // The simulation world and file sources are global: the world is reset and the folder added as
    // a source before loading, and both are reset afterwards, so one check leaves nothing behind
    // for the next.
    ResetSimWorld(Sim());
    GKAddSource(path.c_str(), 0);
    int failures = 0;
    bool soundsFound = platform::FileExists(options.sounds) || platform::DirectoryExists(options.sounds);
    // The sound source is added only when the path exists, and an empty path skips this test
    // entirely.
    if (!options.sounds.empty() && !(soundsFound && GKAddSource(options.sounds.c_str(), 0)))
        failures += gk::ToolError(options.sounds, "not a sound volume or folder");
    LoadEveryPartType(Sim());
    // With no sounds path, no sound check function is passed on.
    bool (*soundExists)(int32_t) = options.sounds.empty() ? nullptr : SoundFileOnPath;
    for (const std::string& fault : options.everyType ? CheckPartTypeTable(Sim(), soundExists)
                                                      : CheckShippedPartTypes(Sim(), soundExists))
        failures += gk::ToolError(path, fault);
    for (const std::string& fault : gk::CheckSolveTable())
        failures += gk::ToolError(path + "/solve.gkt", fault);
    for (const std::string& fault : gk::CheckPartChoices())
        failures += gk::ToolError(path + "/ProgrammableParts.gkt", fault);
    ResetSimWorld(Sim());
    GKResetFileSources();
    return failures;
}

// Each type id and the family whose handlers it runs: its own row's, or that of the id whose record
// it shares; "defaults" where no family lists the id.
void PrintTypeFamilies() {
    for (int32_t id = 0; id < kPartTypeCount; ++id) {
        int32_t owner = PartRecordOwner(id);
        const char* family = PartFamilyNameOf(owner);
        if (!family) family = "defaults";
        if (owner == id)
            std::printf("type %d: %s\n", id, family);
        else
            std::printf("type %d: %s (%d's record)\n", id, family, owner);
    }
}

// A folder: every id in order, as the loading screen takes them, then the whole set.
int Check(const std::string& path, const PartCheckOptions& options) {
    // A path that is not a folder is checked as a single file of any type.
    if (!platform::DirectoryExists(path)) return CheckFile(path, -1);
    int failures = 0, files = 0;
    // partData records that the folder holds solve.gkt or any type's animation, even when it has
    // no property files.
    bool partData = platform::FileExists(path + "/solve.gkt");
    for (int32_t id = 0; id < kPartTypeCount; ++id) {
        partData = partData || platform::FileExists(path + "/" + GKFormat("PART%d.gka", id));
        std::string name = path + "/" + PartFileName(id);
        // Ids without a property file are skipped; each file found must carry its own id as its
        // type.
        if (!platform::FileExists(name)) continue;
        ++files;
        failures += CheckFile(name, id);
    }
    // A folder with nothing of a part set in it would pass every rule without being one.
    if (files == 0 && !partData)
        return gk::ToolError(path, "no part data in the folder (" + PartFileName(0) + " to " +
                                       PartFileName(kPartTypeCount - 1) + ", their animations, solve.gkt)");
    // The contract checks run even when some files failed, so every fault in the set is reported
    // in one pass.
    failures += CheckContracts(path, options);
    // Families are printed after the checks, whether or not they passed.
    if (options.everyType) PrintTypeFamilies();
    if (failures) return 1;
    // The summary prints only when nothing failed.
    std::printf("%s: %d property files\n", path.c_str(), files);
    return 0;
}

void RegisterPart(gk::Command root) {
    gk::Command part = gk::AddFormat(root, "part", "Part property files (Part%d.par)", kPartSource);

    gk::Command build = part.Sub("build", "Write a property file from a JSON source");
    // Each action owns its option storage through shared_ptr, so the values outlive this function;
    // each subcommand here has storage of its own.
    auto files = std::make_shared<std::vector<std::string>>();
    gk::AddSourcePairs(build, *files, "JSON source", "property file");
    // Build takes source and output as pairs, so one call can write several property files.
    build.Action([files] { return gk::EachSourcePair(*files, BuildPart); });

    gk::Command dump = part.Sub("dump", "Print a property file as the JSON build reads");
    auto file = std::make_shared<std::string>(), png = std::make_shared<std::string>();
    dump.Option("FILE", *file, "Property file").Required();
    dump.Option("--png", *png, "Also draw the outlines over the animation's frames");
    dump.Action([file, png] { return DumpPart(*file, *png); });

    gk::Command solve = part.Sub("solve", "Write the goal-state table from part sources");
    auto table = std::make_shared<std::string>();
    auto sources = std::make_shared<std::vector<std::string>>();
    solve.Option("OUT", *table, "Table to write (solve.gkt)").Required();
    solve.Option("SOURCES", *sources, "Part sources (JSON) naming types and their states");
    solve.Action([table, sources] { return gk::BuildSolveTable(*table, *sources); });

    gk::Command check = part.Sub("check", "Check a property file, or a folder of them");
    auto target = std::make_shared<std::string>();
    auto options = std::make_shared<PartCheckOptions>();
    check.Option("PATH", *target, "Property file or folder").Required();
    check.Flag("--every-type", options->everyType,
               "A folder must ship every type id 0-280 as the game loads them");
    check.Option("--sounds", options->sounds, "Sound volume or folder the handlers' sounds must be in");
    check.Action([target, options] { return Check(*target, *options); });

    gk::Command info = part.Sub("info", "Write the part information table (Info.gkt)");
    auto infoParts = std::make_shared<std::string>(), infoTable = std::make_shared<std::string>();
    info.Option("PARTS_DIR", *infoParts, "Folder of the part sources, a folder per type id").Required();
    info.Option("OUT", *infoTable, "Table to write (Info.gkt)").Required();
    info.Action([infoParts, infoTable] { return gk::BuildPartInfo(*infoParts, *infoTable); });

    gk::Command choices =
        part.Sub("choices", "Write the programmable parts' choices (ProgrammableParts.gkt)");
    auto choiceParts = std::make_shared<std::string>(), choiceTable = std::make_shared<std::string>();
    choices.Option("PARTS_DIR", *choiceParts, "Folder of the part sources, a folder per type id").Required();
    choices.Option("OUT", *choiceTable, "Table to write (ProgrammableParts.gkt)").Required();
    choices.Action([choiceParts, choiceTable] { return gk::BuildPartChoices(*choiceParts, *choiceTable); });

    gk::Command icons = part.Sub("icons", "Write the parts bin's icon table");
    auto iconParts = std::make_shared<std::string>(), art = std::make_shared<std::string>();
    auto iconTable = std::make_shared<std::string>();
    icons.Option("--parts", *iconParts, "Folder or volume of the part files (else the search path)");
    icons.Option("--art", *art, "Folder whose icons/NNN.svg replace a type's first frame");
    icons.Option("OUT", *iconTable, "Table to write (PartIcons.gkb)").Required();
    icons.Action([iconParts, art, iconTable] { return gk::BuildPartIcons(*iconParts, *art, *iconTable); });
}

gk::FormatRegistrar partRegistrar(RegisterPart);

}  // namespace
