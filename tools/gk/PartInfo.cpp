// The part information table "Info.gkt": line t is "t<TAB>name<TAB>description" from type t's
// source "t/Part.json" of a part folder, the name and the description empty where it has none.
#include "tools/gk/PartInfo.h"

#include <string>

#include "core/GKFormat.h"
#include "core/GKText.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "simulation/world/Part.h"
#include "tools/gk/Command.h"
#include "tools/gk/JsonSource.h"

namespace {

// A field of the line: 8-bit text without a tab or a line break.
bool Field(const gk::JsonSource& source, const nlohmann::json& root, const char* key, std::string& out) {
    if (!root.contains(key)) return true;
    const std::string* utf8 = gk::JsonSource::Text(root[key]);
    if (!utf8) return !source.Error(root[key], std::string("expected a text for \"") + key + "\"");
    out = platform::Utf8ToCp1252(*utf8);
    if (platform::Cp1252ToUtf8(out) != *utf8)
        return !source.Error(root[key], "a character that Windows-1252 cannot hold");
    if (out.find_first_of("\t\r\n") != std::string::npos)
        return !source.Error(root[key], "a tab or a line break would split the line");
    return true;
}

}  // namespace

int gk::BuildPartInfo(const std::string& partsDir, const std::string& outPath) {
    std::string bytes;
    int failures = 0;
    for (int32_t type = 0; type < kPartTypeCount; ++type) {
        const std::string path = partsDir + "/" + std::to_string(type) + "/Part.json";
        std::string name, description;
        if (platform::FileExists(path)) {
            JsonSource source;
            if (!source.Load(path) || !Field(source, source.Root(), "name", name) ||
                !Field(source, source.Root(), "description", description))
                ++failures;
        }
        if (!GKTextEncodeString(GKFormat("%d\t%s\t%s", type, name.c_str(), description.c_str()), 0, bytes))
            return gk::ToolError(path, "a text that no table line can hold");
    }
    if (failures) return 1;
    if (!platform::WriteFileAtomic(outPath, bytes.data(), bytes.size()))
        return gk::ToolError(outPath, "cannot write the file");
    return 0;
}
