// gk strings: string-list files (a u16 count, then a u16 id and a NUL-terminated text per entry,
// optionally inside a chunk). `dump` prints a file as the JSON that `build` reads (kStringsSource below).
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "core/GKBFile.h"
#include "core/GKError.h"
#include "core/GKFileBytes.h"
#include "core/GKStringList.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "tools/gk/Command.h"
#include "tools/gk/JsonSource.h"

namespace {

using gk::JsonSource;
using nlohmann::json;

// The store's list the tool works in; no other list is in use in the tool.
constexpr uint32_t kToolList = 1;
// The longest text, in Windows-1252 bytes, that `build` accepts; AddEntries refuses any text
// longer than this.
constexpr size_t kMaxText = 511;

// Shared by both commands: `dump` reads `file`; `build` reads `file` as its JSON source and writes
// `out`. An empty `tag` means the list is bare rather than inside a chunk.
struct StringsOptions {
    std::string file;
    std::string out;
    std::string tag;
};

// The store's load and save calls take a null tag for a bare list, so an empty --tag is passed as
// null rather than as "".
const char* TagOrNull(const StringsOptions& options) {
    return options.tag.empty() ? nullptr : options.tag.c_str();
}

// The count the file's layout announces, or -1 when there is none to read.
int AnnouncedCount(const StringsOptions& options) {
    // Opens its own handle, separate from the one GKStringListLoad later reads, so the count comes
    // straight from the file's bytes and not from the reader.
    GKBFile file;
    if (!file.Open(options.file.c_str(), "rb")) return -1;
    if (!options.tag.empty() && !file.FindChunk(options.tag.c_str(), 0)) return -1;
    uint8_t field[2];
    return file.Read(field, 2) == 2 ? GKGetU16(field) : -1;
}

// Reads the count the file announces, then loads the list through the store's reader, and prints
// JSON only when the two agree, so a dump shows exactly the entries the reader keeps.
int DumpStrings(const StringsOptions& options) {
    if (!options.tag.empty() && options.tag.size() != 4)
        return gk::ToolError(options.file, "a tag has 4 characters");
    if (!gk::Readable(options.file)) return 1;
    // The list lives in the store across calls, so it is emptied before loading to keep earlier
    // entries out of the dump.
    GKStringListClear(kToolList);
    const int announced = AnnouncedCount(options);
    if (announced < 0)
        return gk::ToolError(options.file, options.tag.empty() ? "cannot read the entry count"
                                                               : "no chunk " + options.tag + " with a count");
    // A fresh open, so the reader starts at the beginning of the file and searches for the chunk
    // itself.
    GKBFile file;
    if (!file.Open(options.file.c_str(), "rb")) return gk::ToolError(options.file, "cannot open");
    const int loaded = GKStringListLoad(kToolList, &file, TagOrNull(options));
    if (loaded != announced)
        return gk::ToolError(options.file, "the reader takes " + std::to_string(loaded) + " of the " +
                                               std::to_string(announced) + " entries the file announces");
    json entries = json::array();
    const std::vector<const char*> texts = GKStringListGetAll(kToolList);
    const std::vector<uint32_t> ids = GKStringListGetIds(kToolList);
    // Pairs texts[i] with ids[i]; each id is printed as a number and each text is turned from
    // Windows-1252 into UTF-8 for the JSON.
    for (size_t i = 0; i < texts.size(); ++i)
        entries.push_back({{"id", ids[i]}, {"text", platform::Cp1252ToUtf8(texts[i])}});
    std::cout << json{{"entries", entries}}.dump(2) << '\n';
    return 0;
}

// Fills the tool's list from the source; prints every problem.
bool AddEntries(const JsonSource& source) {
    const json& root = source.Root();
    // Unknown keys at the top level stop the whole build, because nothing else in the source can
    // be trusted to mean what it seems.
    if (!source.OnlyKeys(root, {"entries"})) return false;
    if (!root.contains("entries") || !root["entries"].is_array())
        return source.Error(root, "expected \"entries\": [...]") == 0;
    bool fine = true;
    // Each entry is checked in full, and a bad entry only clears `fine`, so one run reports every
    // problem in the source.
    for (const json& entry : root["entries"]) {
        if (!source.OnlyKeys(entry, {"id", "text"})) {
            fine = false;
            continue;
        }
        // When "text" is missing, the entry itself is passed on: Text then fails, and the error
        // points at the entry.
        const json& textNode = entry.contains("text") ? entry["text"] : entry;
        const std::string* utf8 = JsonSource::Text(textNode);
        if (!utf8) {
            // Error returns the failing exit code, so comparing it with 0 turns each report into
            // false while the loop goes on.
            fine = source.Error(textNode, "an entry needs a \"text\" string") == 0 && fine;
            continue;
        }
        std::string text = platform::Utf8ToCp1252(*utf8);
        // An absent id stays 0, which asks GKStringListAdd for the next free id.
        uint64_t id = 0;
        if (entry.contains("id")) {
            const json& value = JsonSource::Value(entry["id"]);
            if (!value.is_number_unsigned() || value.get<uint64_t>() < 1 || value.get<uint64_t>() > 0xFFFF) {
                fine = source.Error(entry["id"], "an id is a number from 1 to 65535") == 0 && fine;
                continue;
            }
            id = value.get<uint64_t>();
        }
        // Converting back to UTF-8 must give the source text again; if it does not, some character
        // was lost. A NUL would cut the text short in a file of NUL-terminated texts.
        if (platform::Cp1252ToUtf8(text) != *utf8 || text.find('\0') != std::string::npos) {
            fine = source.Error(textNode, "a NUL or a character that Windows-1252 cannot hold") == 0 && fine;
        } else if (text.size() > kMaxText) {
            fine = source.Error(textNode, "longer than 511 characters") == 0 && fine;
        } else if (id != 0 && GKStringListGetText(kToolList, static_cast<uint32_t>(id))) {
            fine = source.Error(entry["id"], "id " + std::to_string(id) + " is already in the list") == 0 &&
                   fine;
        } else if (id == 0 && GKStringListGetId(kToolList, text.c_str())) {
            fine = source.Error(textNode, "the text is already in the list (texts compare ignoring case)") ==
                       0 &&
                   fine;
        } else if (GKStringListAdd(kToolList, static_cast<uint32_t>(id), text.c_str()) > 0xFFFF) {
            fine = source.Error(textNode, "no free id below 65536 is left") == 0 && fine;
        }
    }
    return fine;
}

int BuildStrings(const StringsOptions& options) {
    if (!options.tag.empty() && options.tag.size() != 4)
        return gk::ToolError(options.out, "a tag has 4 characters");
    JsonSource source;
    if (!source.Load(options.file)) return 1;
    // Emptied first so the build holds only this source's entries.
    GKStringListClear(kToolList);
    if (!AddEntries(source)) return 1;
    // A file with no entries is refused before any output file is created.
    if (GKStringListCount(kToolList) == 0) return source.Error("the list has no entries");
    int written = 0;
    {
        GKBFile file;
        if (!file.Open(options.out.c_str(), "wb"))
            return gk::ToolError(options.out, "cannot create the file");
        written = GKStringListSave(kToolList, &file, TagOrNull(options));
        // A failed close may leave data unwritten, so it counts as nothing written.
        if (file.Close() != 0) written = 0;
    }
    // Save returns how many entries it wrote. A short count leaves a partial file, which is
    // deleted so that no broken list is left behind.
    if (written != GKStringListCount(kToolList)) {
        platform::DeleteFile(options.out);
        return gk::ToolError(options.out, "cannot write the file");
    }
    return 0;
}

// What the commands read, shown by `gk strings --help`.
constexpr const char* kStringsSource =
    R"(A string-list file is written from JSON, the same form `dump` prints:

    {"entries": [{"id": 1, "text": "Door"}, {"text": "gets the next free id"}]}

Ids are 1 to 65535 and unique; texts are unique ignoring case, at most 511 characters, UTF-8 in
the source and Windows-1252 in the file. --tag wraps the list in a chunk of that 4-character tag.

    gk strings build names.json names.gks --tag "NAM:"
)";

// The options live in shared_ptrs because Option binds to their fields and the Action lambdas run
// after this function has returned.
void RegisterStrings(gk::Command root) {
    gk::Command strings = gk::AddFormat(root, "strings", "String-list files", kStringsSource);

    gk::Command dump = strings.Sub("dump", "Print a string-list file as JSON");
    auto dumpOptions = std::make_shared<StringsOptions>();
    dump.Option("FILE", dumpOptions->file, "String-list file").Required();
    dump.Option("--tag", dumpOptions->tag, "The list is inside the first chunk with this tag");
    dump.Action([dumpOptions] { return DumpStrings(*dumpOptions); });

    gk::Command build = strings.Sub("build", "Write a string-list file from a JSON source");
    auto buildOptions = std::make_shared<StringsOptions>();
    build.Option("SRC", buildOptions->file, "JSON source").Required();
    build.Option("OUT", buildOptions->out, "String-list file to write").Required();
    build.Option("--tag", buildOptions->tag, "Wrap the list in a chunk with this tag");
    build.Action([buildOptions] { return BuildStrings(*buildOptions); });
}

// Constructed at static initialisation, it hands RegisterStrings to the tool's command set.
gk::FormatRegistrar stringsRegistrar(RegisterStrings);

}  // namespace
