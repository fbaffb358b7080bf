// gk anim: animations (.gka). `build` writes one from a JSON source (kAnimSource below describes it),
// `dump` prints one as text and `strip` draws every frame into a contact sheet. Orientations are
// written as they are drawn; for versions below 1002 the file stores them the old way round.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GKBFile.h"
#include "core/GKPath.h"
#include "core/GKResource.h"
#include "core/GKStringList.h"
#include "graphics/GKAnim.h"
#include "graphics/GKAnimWriter.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKColor.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKDrawFlags.h"
#include "tools/gk/Command.h"
#include "tools/gk/Image.h"
#include "tools/gk/JsonSource.h"

namespace {

using gk::JsonSource;
using nlohmann::json;

// Signed 16-bit limits for coordinates, cel numbers, tag and sound ids.
constexpr int kI16Min = -32768, kI16Max = 32767;

// Turns the drawn orientation into what a file older than 1002 stores (the loader swaps back).
uint16_t StoredOrient(int orient, int32_t version) {
    // Below version 1002 the two mirror bits are stored swapped: orient 1 is written as 2 and 2 as
    // 1, while 0 and 3 are left alone because swapping changes nothing for them.
    return uint16_t(version < 1002 && orient != 0 && orient != 3 ? orient ^ 3 : orient);
}

// Turns the parsed JSON source into a GKAnimSource. Every check reports through Fail, which clears
// fine_ and lets reading go on, so one run lists every error it finds and Build then refuses the
// whole source.
class AnimBuilder {
public:
    explicit AnimBuilder(const JsonSource& source) : source_(source) {}

    // The order matters: tags come before frames because bitmap commands look their tag up in
    // out_.tags, frames before the index because index entries are range-checked against the
    // record count, and the index before sequences because sequence starts are checked against the
    // index length when there is one.
    bool Build(GKAnimSource* out) {
        const json& root = source_.Root();
        if (!OnlyKeys(root, {"version", "width", "height", "tags", "index", "frames", "sequences"}))
            return false;
        int value = 0;
        if (root.contains("version")) {
            // Without "version" the default held by GKAnimSource is kept.
            if (!Int(root["version"], 1000, kAnimMaxVersion, &value)) return false;
            out_.version = value;
        }
        if (!Required(root, "width") || !Int(root["width"], 0, 65535, &value)) return false;
        out_.width = uint16_t(value);
        if (!Required(root, "height") || !Int(root["height"], 0, 65535, &value)) return false;
        out_.height = uint16_t(value);
        if (root.contains("tags")) ReadTags(root["tags"]);
        if (!Required(root, "frames") || !List(root["frames"])) return false;
        for (const json& frame : root["frames"]) ReadFrame(frame);
        if (root.contains("index")) ReadIndex(root["index"]);
        if (root.contains("sequences")) ReadSequences(root["sequences"]);
        // Any error reported while reading stops the build here, before encoding.
        if (!fine_) return false;
        // Encoding may still refuse counts too large for the chosen version; that is reported on
        // the "frames" list.
        if (!GKEncodeAnim(out_, &encoded_))
            return Fail(root["frames"], "too many frames or commands for a version " +
                                            std::to_string(out_.version) + " file");
        *out = out_;
        return true;
    }
    // The bytes of the last successful Build; empty before one.
    const std::vector<uint8_t>& Encoded() const { return encoded_; }

private:
    void ReadTags(const json& tags) {
        // Containers carry no line, so an object with a line of its own is a wrapped single value,
        // not a map, and is refused.
        if (!tags.is_object() || JsonSource::Line(tags) != 0) {
            Fail(tags, "\"tags\" maps tag ids to bitmap table names");
            return;
        }
        for (const auto& item : tags.items()) {
            const std::string& key = item.key();
            const std::string* name = JsonSource::Text(item.value());
            // Only keys of 1 to 5 digits reach stoi, so it cannot overflow or throw: "007" gives
            // 7, "99999" is parsed and rejected by the range check below, and "abc" or "" give 0
            // and are rejected too.
            const int id =
                key.find_first_not_of("0123456789") == std::string::npos && key.size() <= 5 && !key.empty()
                    ? std::stoi(key)
                    : 0;
            if (id < 1 || id > 32767) {
                Fail(item.value(), "a tag id is a number from 1 to 32767, not \"" + key + "\"");
            } else if (!name || name->empty() || name->size() > 511) {
                Fail(item.value(), "a tag names a bitmap table file (1 to 511 characters)");
            } else if (!PlainName(*name)) {
                Fail(item.value(),
                     "a table name is plain ASCII and stays in the animation's folder (no root, drive "
                     "or \"..\")");
            } else {
                out_.tags.push_back({uint16_t(id), *name});
            }
        }
    }

    // Accepts printable ASCII only (0x20 to 0x7e) and then needs the path to stay inside the
    // animation's folder.
    static bool PlainName(const std::string& name) {
        for (unsigned char c : name)
            if (c < 0x20 || c > 0x7e) return false;
        return GKPathStaysInFolder(name.c_str());
    }

    // A frame whose box is bad is still appended with a default box and its commands are still
    // read, so their errors are reported too and later frame numbers stay as written; fine_ is
    // cleared so the build fails.
    void ReadFrame(const json& frame) {
        GKAnimSource::Frame f;
        int box[4];
        // Short-circuiting reads "box" only once the keys are known good and "box" is present.
        if (!OnlyKeys(frame, {"box", "commands"}) || !Required(frame, "box") || !Ints(frame["box"], box, 4)) {
            fine_ = false;
        } else {
            // Ints has already limited each value to the signed 16-bit range, so the casts keep
            // them exact.
            f.x = int16_t(box[0]), f.y = int16_t(box[1]), f.w = int16_t(box[2]), f.h = int16_t(box[3]);
        }
        // "commands" is optional; a frame without it is appended with no commands.
        if (frame.is_object() && frame.contains("commands") && List(frame["commands"]))
            for (const json& command : frame["commands"]) ReadCommand(command, &f.commands);
        out_.frames.push_back(std::move(f));
    }

    // Appends the words of one command to `words`; a command with any error adds nothing.
    void ReadCommand(const json& c, std::vector<uint16_t>* words) {
        if (!OnlyKeys(c, {"bitmap", "cel", "at", "orient", "rect", "outline", "fill", "line", "color",
                          "sound", "priority", "flags", "stop", "tag", "box"})) {
            fine_ = false;
            return;
        }
        int kinds = 0;
        for (const char* kind : {"bitmap", "rect", "line", "sound", "stop", "tag"}) kinds += c.contains(kind);
        if (kinds != 1) {
            Fail(c, "a command is one of bitmap, rect, line, sound, stop or tag");
            return;
        }
        std::vector<uint16_t> w;
        // These start at zero, so a bitmap without "at" draws at (0, 0) with orient 0, and sound
        // flags default to 0.
        int v[4] = {}, a = 0, b = 0;
        bool ok = true;
        if (c.contains("bitmap")) {
            // A bitmap needs a tag from 1 to 32767 already listed in "tags" and a cel; "at" and
            // "orient" are optional.
            ok = Int(c["bitmap"], 1, kI16Max, &a) && Tagged(c["bitmap"], a) &&
                 IntAt(c, "cel", 0, kI16Max, &b) && (!c.contains("at") || Ints(c["at"], v, 2)) &&
                 (!c.contains("orient") || Int(c["orient"], 0, 15, &v[2]));
            w = {GKAnimBitmap,   uint16_t(a),    uint16_t(b),
                 uint16_t(v[0]), uint16_t(v[1]), StoredOrient(v[2], out_.version)};
        } else if (c.contains("rect")) {
            // fill -1 stands for no fill and is stored as 0; a given fill is stored with
            // kAnimFillBit set, so "fill": 31 becomes kAnimFillBit | 31.
            int fill = -1;
            ok = Ints(c["rect"], v, 4) && IntAt(c, "outline", 0, 65535, &a) &&
                 (!c.contains("fill") || Int(c["fill"], 0, 32767, &fill));
            w = {GKAnimRectangle,
                 uint16_t(v[0]),
                 uint16_t(v[1]),
                 uint16_t(v[2]),
                 uint16_t(v[3]),
                 uint16_t(a),
                 uint16_t(fill < 0 ? 0 : kAnimFillBit | fill)};
        } else if (c.contains("line")) {
            ok = Ints(c["line"], v, 4) && IntAt(c, "color", 0, 65535, &a);
            w = {GKAnimLine, uint16_t(v[0]), uint16_t(v[1]), uint16_t(v[2]), uint16_t(v[3]), uint16_t(a)};
        } else if (c.contains("sound")) {
            ok = Int(c["sound"], 0, kI16Max, &a) &&
                 (!c.contains("priority") || Int(c["priority"], kI16Min, kI16Max, &b)) &&
                 (!c.contains("flags") || Int(c["flags"], 0, 15, &v[0]));
            // Either optional key selects the longer priority form, with priority 1 when only
            // "flags" is given; otherwise the two-word form is written.
            if (c.contains("priority") || c.contains("flags")) {
                w = {GKAnimSoundPriority, uint16_t(a), uint16_t(c.contains("priority") ? b : 1),
                     uint16_t(v[0])};
            } else {
                w = {GKAnimSound, uint16_t(a)};
            }
        } else if (c.contains("stop")) {
            ok = Int(c["stop"], 0, kI16Max, &a);
            w = {GKAnimStopSound, uint16_t(a)};
        } else {
            // A tag command needs its box, unlike a frame's optional commands.
            ok = Int(c["tag"], 1, kI16Max, &a) && Required(c, "box") && Ints(c["box"], v, 4);
            w = {GKAnimTag, uint16_t(a), uint16_t(v[0]), uint16_t(v[1]), uint16_t(v[2]), uint16_t(v[3])};
        }
        // Failed commands are dropped here, while Fail has already cleared fine_.
        if (ok) words->insert(words->end(), w.begin(), w.end());
    }

    // Searches the tags read so far; ReadTags ran before any frame, so all of them are known.
    bool Tagged(const json& node, int tag) {
        for (const GKAnimSource::Tag& t : out_.tags)
            if (t.id == tag) return true;
        return Fail(node, "tag " + std::to_string(tag) + " names no bitmap table in \"tags\"");
    }

    void ReadIndex(const json& index) {
        // Entries outside 0 to frames - 1 are reported and skipped; with no frames the upper limit
        // is -1, so every entry fails.
        if (!List(index)) return;
        for (const json& entry : index) {
            int record = 0;
            if (Int(entry, 0, int(out_.frames.size()) - 1, &record))
                out_.frameIndex.push_back(uint16_t(record));
        }
    }

    void ReadSequences(const json& sequences) {
        if (!List(sequences)) return;
        const int frames = int(out_.frameIndex.empty() ? out_.frames.size() : out_.frameIndex.size());
        int lastStart = 0;
        for (const json& s : sequences) {
            int id = 0, start = 0;
            if (!OnlyKeys(s, {"id", "start"})) {
                fine_ = false;
                continue;
            }
            // Sequence 0 means "none"; a length runs to the next entry's start.
            if (!IntAt(s, "id", 1, 65535, &id) || !IntAt(s, "start", 0, frames - 1, &start)) continue;
            // Starts may repeat but never go back.
            if (start < lastStart) {
                Fail(s["start"], "sequences are listed in the order of their first frames");
                continue;
            }
            // A repeated id is reported and still appended; fine_ is cleared, so Build fails
            // anyway.
            for (const GKAnimSequence& other : out_.sequences)
                if (other.id == id) Fail(s["id"], "sequence " + std::to_string(id) + " is listed twice");
            lastStart = start;
            out_.sequences.push_back({uint16_t(start), uint16_t(id)});
        }
    }

    // JsonSource::OnlyKeys, reporting a misspelt key whose value is a list on that list's line.
    bool OnlyKeys(const json& object, std::initializer_list<const char*> keys) {
        // Refuses anything that is not a true object before looking at its keys.
        if (!object.is_object() || JsonSource::Line(object) != 0) return Fail(object, "expected an object");
        for (const auto& item : object.items())
            if (std::find(keys.begin(), keys.end(), std::string_view(item.key())) == keys.end())
                return Fail(item.value(), "unknown key \"" + item.key() + "\"");
        return true;
    }
    bool Required(const json& object, const char* key) {
        // A non-object also fails here, so callers may pass any node.
        if (object.is_object() && object.contains(key)) return true;
        return Fail(object, std::string("\"") + key + "\" is missing");
    }
    // Fail always returns false, so the `||` yields the check's result.
    bool List(const json& node) { return node.is_array() || Fail(node, "expected a list"); }
    bool Int(const json& node, int lo, int hi, int* out) {
        const json& v = JsonSource::Value(node);
        // Value unwraps the node; comparing as int64 keeps large numbers from wrapping before the
        // range check, and floats, strings and other non-integers fail.
        if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi)
            return Fail(node,
                        "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        *out = int(v.get<int64_t>());
        return true;
    }
    bool IntAt(const json& object, const char* key, int lo, int hi, int* out) {
        return Required(object, key) && Int(object[key], lo, hi, out);
    }
    bool Ints(const json& node, int* out, size_t n) {
        // The list must have exactly n entries, each in the signed 16-bit range; checking stops at
        // the first bad one.
        if (!node.is_array() || node.size() != n)
            return Fail(node, "expected a list of " + std::to_string(n) + " whole numbers");
        for (size_t i = 0; i < n; ++i)
            if (!Int(node[i], kI16Min, kI16Max, &out[i])) return false;
        return true;
    }
    // The earliest line of a value inside the node (containers carry no line); 0 for none.
    static int FirstLine(const json& node) {
        if (const int line = JsonSource::Line(node)) return line;
        int first = 0;
        if (node.is_array() || node.is_object())
            for (const json& child : node)
                if (const int line = FirstLine(child); line && (!first || line < first)) first = line;
        return first;
    }
    // Always returns false, so callers can write `return Fail(...)`.
    bool Fail(const json& node, const std::string& message) {
        gk::ToolError(source_.Path(), FirstLine(node), message);
        fine_ = false;
        return false;
    }

    // Held by reference: the JsonSource must outlive the builder.
    const JsonSource& source_;
    GKAnimSource out_;
    std::vector<uint8_t> encoded_;
    bool fine_ = true;
};

int BuildAnim(const std::string& sourcePath, const std::string& outPath) {
    JsonSource source;
    // Loading and building errors have already been reported, so 1 is returned without further
    // output.
    if (!source.Load(sourcePath)) return 1;
    AnimBuilder builder(source);
    GKAnimSource anim;
    if (!builder.Build(&anim)) return 1;
    // Writes the encoded bytes together with the tag list.
    if (!GKWriteAnimChunks(outPath.c_str(), builder.Encoded(), anim.tags))
        return gk::ToolError(outPath, "cannot write the file");
    // The count shown is the number of frames played: the index length when an index is given,
    // else the record count.
    std::printf("%s: %zu frames\n", outPath.c_str(),
                anim.frameIndex.empty() ? anim.frames.size() : anim.frameIndex.size());
    return 0;
}

// The table names of the file's "TAG:" list by tag id.
std::map<uint32_t, std::string> TagNames(const std::string& path) {
    // Returns an empty map when the file cannot be opened or has no "ANM:" chunk.
    std::map<uint32_t, std::string> names;
    GKBFile file(path.c_str(), "rb");
    if (!file.IsOpen() || !file.FindChunk("ANM:", 1)) return names;
    // The shared tag list is cleared before loading and again after copying, so it is left empty
    // either way.
    GKStringListClear(GKStringListAnimationTags);
    GKStringListLoad(GKStringListAnimationTags, &file, "TAG:");
    const std::vector<uint32_t> ids = GKStringListGetIds(GKStringListAnimationTags);
    const std::vector<const char*> texts = GKStringListGetAll(GKStringListAnimationTags);
    // The id and text lists are read as parallel, entry i of one matching entry i of the other.
    for (size_t i = 0; i < ids.size(); ++i) names[ids[i]] = texts[i];
    GKStringListClear(GKStringListAnimationTags);
    return names;
}

// An animation whose tables come from a folder the tool names.
class ToolAnim : public GKAnim {
public:
    ~ToolAnim() override = default;
    // Replaces each named tag's table by the one of that name in `dir`.
    void TablesFrom(const std::string& dir, const std::map<uint32_t, std::string>& names) {
        for (const auto& [id, name] : names) {
            // Ids beyond the animation's tables and names that leave the folder are skipped.
            if (id >= tables_.size() || !GKPathStaysInFolder(name.c_str())) continue;
            // The table already loaded for the tag is removed before it is replaced.
            if (tables_[id]) tables_[id]->Remove();
            // A failed load leaves the tag without a table, which LoadForTool then reports.
            tables_[id] = GKBitmapTable::Load((dir + "/" + name).c_str(), GKBitmapTableDefaultFlags);
        }
    }
};

// Loads with tables that fail to load left empty (a table without cels is refused), each
// reported; null when the file is no animation.
ToolAnim* LoadForTool(const std::string& path, const std::string& dir) {
    if (!gk::Readable(path)) return nullptr;
    // Tables are loaded with GKBitmapTableDirectory as the default flags; the previous flags are
    // put back below on both the success and the failure path.
    const uint32_t flags = GKBitmapTable::SetDefaultFlags(GKBitmapTableDirectory);
    auto* anim = new ToolAnim();
    // Names are read before loading so they can be used for the replacement tables and for the
    // report of missing ones.
    const std::map<uint32_t, std::string> names = TagNames(path);
    // Load hands back the object it was given only on success; otherwise it is freed here.
    if (GKAnim::Load(path.c_str(), anim) != anim) {
        delete anim;
        anim = nullptr;
    } else if (!dir.empty()) {
        anim->TablesFrom(dir, names);
    }
    GKBitmapTable::SetDefaultFlags(flags);
    if (!anim) {
        gk::ToolError(path, "not an animation (or a malformed one)");
        return nullptr;
    }
    // Each tag left without a table is reported as either not found or outside the folder. The
    // caller owns the result and must Remove it.
    for (const auto& [id, name] : names)
        if (!anim->Table(int32_t(id)))
            std::fprintf(stderr, "gk: %s: tag %u: bitmap table \"%s\" %s\n", path.c_str(), id, name.c_str(),
                         GKPathStaysInFolder(name.c_str()) ? "not found" : "is outside the folder");
    return anim;
}

std::string Box(int x, int y, int w, int h) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + ", " +
           std::to_string(h) + ")";
}

// One command as text; `c` holds its whole length.
std::string CommandText(const uint16_t* c) {
    // Reads word i as a signed 16-bit value.
    auto o = [c](int i) { return int(int16_t(c[i])); };
    switch (c[0]) {
        case GKAnimBitmap:
            return "bitmap tag " + std::to_string(o(1)) + " cel " + std::to_string(o(2)) + " at (" +
                   std::to_string(o(3)) + ", " + std::to_string(o(4)) + ") orient " + std::to_string(o(5));
        case GKAnimRectangle:
            return "rect " + Box(o(1), o(2), o(3), o(4)) + " outline " + std::to_string(c[5]) +
                   ((c[6] & kAnimFillBit) ? " fill " + std::to_string(c[6] & ~kAnimFillBit) : std::string());
        case GKAnimLine:
            return "line (" + std::to_string(o(1)) + ", " + std::to_string(o(2)) + ")-(" +
                   std::to_string(o(3)) + ", " + std::to_string(o(4)) + ") color " + std::to_string(c[5]);
        case GKAnimSound:
            return "sound " + std::to_string(o(1));
        case GKAnimStopSound:
            return "stop " + std::to_string(o(1));
        case GKAnimTag:
            return "tag " + std::to_string(o(1)) + " box " + Box(o(2), o(3), o(4), o(5));
        // Every other code is printed in the sound-with-priority form.
        default:
            return "sound " + std::to_string(o(1)) + " priority " + std::to_string(o(2)) + " flags " +
                   std::to_string(o(3));
    }
}

int DumpAnim(const std::string& path) {
    ToolAnim* anim = LoadForTool(path, "");
    if (!anim) return 1;
    std::printf("%s: version %d, %d x %d, %d frames, %d records, %d sequences\n",
                GKPathFileName(path.c_str()), anim->Version(), anim->Width(), anim->Height(),
                anim->FrameCount(), anim->RecordCount(), anim->SequenceCount());
    for (const auto& [id, name] : TagNames(path)) {
        GKBitmapTable* table = anim->Table(int32_t(id));
        std::printf("tag %u: %s", id, name.c_str());
        if (table) {
            std::printf(" (%d cels)\n", table->Count());
        } else {
            std::printf(" (not found)\n");
        }
    }
    for (int32_t f = 0; f < anim->FrameCount(); ++f) {
        const GKAnimFrame* r = anim->FrameRecord(f);
        // The record is printed as its distance from record 0.
        std::printf("frame %d: record %d box %s\n", f, int(r - anim->Record(0)),
                    Box(r->x, r->y, r->w, r->h).c_str());
        // A command list ends at the first word not above GKAnimEndData; each step skips the whole
        // command.
        for (const uint16_t* c = r->commands; *c > GKAnimEndData; c += GKAnimCommandWords(*c))
            std::printf("  %s\n", CommandText(c).c_str());
    }
    for (int32_t i = 0; i < anim->SequenceCount(); ++i) {
        int32_t id = 0, start = 0;
        anim->GetSequence(i, &id, &start);
        // The length is looked up by the sequence's id.
        std::printf("sequence %d: start %d, %d frames\n", id, start, anim->GetSequenceLength(id));
    }
    anim->Remove();
    return 0;
}

constexpr int kSheetColumns = 8;
constexpr int kGap = 2;
constexpr uint16_t kSheetBackground = 0x2104;  // 565 dark grey between the cells
constexpr uint16_t kCellBackground = 0xC618;   // 565 light grey behind each frame

// Bitmap commands that would draw nothing on the game's 16-bit screen: a cel past the end of its
// table, or a quarter turn (only 8-bit cels turn, and only into 8-bit buffers). Each is reported
// with its record and command; returns how many there are. Tags without a table are reported by
// LoadForTool.
int UndrawableCels(const std::string& path, const ToolAnim& anim) {
    int problems = 0;
    for (int32_t r = 0; r < anim.RecordCount(); ++r)
        for (const uint16_t* c = anim.Record(r)->commands; *c > GKAnimEndData; c += GKAnimCommandWords(*c)) {
            if (*c != GKAnimBitmap) continue;
            // Tag ids are read as signed 16-bit.
            GKBitmapTable* table = anim.Table(int16_t(c[1]));
            if (!table) continue;
            const int cel = int16_t(c[2]);
            const std::string where = "record " + std::to_string(r) + ": " + CommandText(c) + ": ";
            // Any cel below 0 or at or past the table's count is reported.
            if (cel < 0 || cel >= table->Count()) {
                problems +=
                    gk::ToolError(path, where + "the table has " + std::to_string(table->Count()) + " cels");
            } else if (c[5] & GKOrientQuarterTurn) {
                problems += gk::ToolError(path, where +
                                                    "a quarter turn draws only 8-bit cels into 8-bit "
                                                    "buffers, never on the game's 16-bit screen");
            }
        }
    return problems;
}

// Every frame unmirrored in a grid of cells the size of the union of the frame boxes, in frame
// order, left to right, in the 565 pixels of the game's screen. Commands that would draw nothing
// are refused rather than shown as empty cells.
int Strip(const std::string& path, const std::string& outPath, const std::string& dir) {
    // Tables come from `dir` when it is given.
    ToolAnim* anim = LoadForTool(path, dir);
    if (!anim) return 1;
    // Any undrawable command refuses the whole sheet.
    if (UndrawableCels(path, *anim)) {
        anim->Remove();
        return 1;
    }
    GKRect all;
    // The union of every frame's box sets the size of each cell.
    anim->GetFrameRect(kAnimAllFrames, &all);
    const int frames = anim->FrameCount();
    const int columns = frames < kSheetColumns ? frames : kSheetColumns;
    // At most 8 columns and enough rows for the rest: 10 frames give 8 columns and 2 rows; with a
    // 40 x 32 union that makes 8 * 42 + 2 = 338 by 2 * 34 + 2 = 70 pixels.
    const int rows = columns ? (frames + columns - 1) / columns : 0;
    // Computed in 64 bits so large cells cannot overflow before the buffer is asked for.
    const int64_t width = int64_t(columns) * (all.w + kGap) + kGap,
                  height = int64_t(rows) * (all.h + kGap) + kGap;
    if (frames == 0 || all.w < 1 || all.h < 1) {
        anim->Remove();
        return gk::ToolError(path, "no frames to draw");
    }
    // A null result means no sheet buffer was made; the animation is still released.
    std::unique_ptr<GKBuffer> picture = gk::PictureBuffer(path, "sheet", width, height);
    if (!picture) {
        anim->Remove();
        return 1;
    }
    GKBuffer& sheet = *picture;
    // Draw targets the selected buffer, so the sheet is made current here and the previous buffer
    // is restored after the loop.
    GKBuffer* previous = GKBuffer::SelectBuffer(&sheet);
    sheet.Clear(GKPixelColor(kSheetBackground));
    for (int f = 0; f < frames; ++f) {
        const int cx = kGap + (f % columns) * (all.w + kGap), cy = kGap + (f / columns) * (all.h + kGap);
        GKRect cell{cx, cy, all.w, all.h};
        // The clip keeps each frame inside its own cell and limits the clear to it.
        sheet.SetClipRect(&cell);
        sheet.Clear(GKPixelColor(kCellBackground));
        // Shifting by the union's origin puts the union's top-left at the cell's corner; flags 0
        // draws unmirrored.
        anim->Draw(f, cx - all.x, cy - all.y, 0);
    }
    GKBuffer::SelectBuffer(previous);
    anim->Remove();

    // The sheet outlives the animation, so its pixels are still valid after Remove.
    const gkimage::Image image = gkimage::FromPixels(
        {sheet.Pixels(), sheet.Width(), sheet.Height(), sheet.Stride(), gkimage::PixelLayout::Rgb565});
    if (!gkimage::WritePng(outPath, image)) return gk::ToolError(outPath, "cannot write the picture");
    std::printf("%s: %d frames\n", outPath.c_str(), frames);
    return 0;
}

// What the commands read, shown by `gk anim --help`.
constexpr const char* kAnimSource =
    R"(An animation is written from a JSON source (// and /* */ comments allowed):

    {
      "version": 1005,               // optional, 1000 to 1005
      "width": 40, "height": 32,     // the box that mirroring flips within
      "tags": {"1": "toy.gkb"},      // tag id -> bitmap table in the animation's folder
      "frames": [
        {"box": [0, 0, 40, 32], "commands": [
          {"rect": [0, 0, 40, 32], "outline": 63488, "fill": 31},
          {"bitmap": 1, "cel": 0, "at": [4, 10], "orient": 1},
          {"line": [0, 31, 39, 20], "color": 2016},
          {"sound": 3001, "priority": 2, "flags": 0},
          {"stop": 3001},
          {"tag": 1, "box": [0, 0, 10, 10]}]},
        {"box": [0, 0, 40, 32], "commands": [{"bitmap": 1, "cel": 1}]}],
      "index": [0, 1, 1],            // optional: the record each frame shows
      "sequences": [{"id": 1, "start": 0}, {"id": 2, "start": 2}]
    }

"frames" are the records; a frame's "box" places it and its commands run in order, at offsets
from the box. "bitmap" draws a cel of the tag's table; "orient" adds 1 (mirror X), 2 (mirror Y),
4 (quarter turn) and 8 (half turn). Quarter turns draw 8-bit cels into 8-bit buffers only, so
`strip` refuses them, and a cel past the end of its table, instead of drawing an empty cell.
"rect" draws an outline, and fills it when "fill" is given; "line" draws a line; "sound" plays a
sound by id ("priority" and "flags" optional) and "stop" stops one; "tag" marks a box for the
game. Colours are buffer colours: below 256 a palette index, else a 16-bit pixel of the game's
565 screen (63488 red, 2016 green, 31 blue), which is how `strip` draws them too. A sequence runs
from its "start" frame to the next one's; ids are 1 to 65535, listed in the order of their starts.

    gk anim build toy.json toy.gka
    gk anim build toy.json toy.gka top.json top.gka
    gk anim strip toy.gka sheet.png
)";

void RegisterAnim(gk::Command root) {
    // kAnimSource is the text shown by `gk anim --help`.
    gk::Command anim = gk::AddFormat(root, "anim", "Animations (.gka)", kAnimSource);

    gk::Command build = anim.Sub("build", "Write an animation from a JSON source");
    // The option values live in shared pointers captured by the actions, so they outlive this
    // function.
    auto files = std::make_shared<std::vector<std::string>>();
    gk::AddSourcePairs(build, *files, "JSON source", "animation");
    // Builds every source and output pair listed on the command line.
    build.Action([files] { return gk::EachSourcePair(*files, BuildAnim); });

    gk::Command dump = anim.Sub("dump", "Print an animation's frames, commands, sequences and tags");
    auto file = std::make_shared<std::string>();
    dump.Option("FILE", *file, "Animation").Required();
    dump.Action([file] { return DumpAnim(*file); });

    gk::Command strip = anim.Sub("strip", "Draw every frame into a contact sheet (PNG)");
    auto stripFile = std::make_shared<std::string>();
    auto png = std::make_shared<std::string>();
    auto dir = std::make_shared<std::string>();
    strip.Option("FILE", *stripFile, "Animation").Required();
    strip.Option("OUT", *png, "PNG to write").Required();
    strip.Option("--dir", *dir, "Folder of the bitmap tables (else beside the animation)");
    strip.Action([stripFile, png, dir] { return Strip(*stripFile, *png, *dir); });
}

// Adds the anim command to the gk tool when the program starts.
gk::FormatRegistrar animRegistrar(RegisterAnim);

}  // namespace
