// gk vol: data volumes (.gkv).
//   pack OUT.gkv DIR_OR_FILES...   members from the files given and the files inside the folders given
//   list FILE.gkv                  the members in table order: name and size
//   extract FILE.gkv OUTDIR [MEMBER...]
//   verify FILE.gkv                every entry checked against its record and read through the library
// pack refuses names that do not fit or that differ only in case, and picks the key positions and
// weights so that no two members share a hash (the game could never find the second one); with
// --key it takes the key as given and refuses it when two names collide.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKString.h"
#include "core/GKVolumeWriter.h"
#include "platform/Files.h"
#include "tools/gk/Command.h"
#include "tools/gk/VolumeListing.h"

namespace {

struct VolPackOptions {
    std::string out;
    std::vector<std::string> inputs;
    int version = kVolumeVersion;
    uint32_t seed = 1;
    std::string key;
};

using Listing = gk::VolumeListing;

// True when the member is one of the names asked for (ignoring case), or none were asked for.
bool IsWanted(const Listing& member, const std::vector<std::string>& wanted) {
    return wanted.empty() || std::any_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
               return GKStringCompareNoCase(member.name.c_str(), w.c_str()) == 0;
           });
}

std::string BaseName(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// "p0,p1,p2,p3:w0,...,w23"
bool ParseKey(const std::string& text, GKVolumeKey& key) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    auto numbers = [](const std::string& part, std::vector<int>& out) {
        std::stringstream in(part);
        std::string item;
        while (std::getline(in, item, ',')) {
            if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos || item.size() > 3)
                return false;
            out.push_back(std::stoi(item));
        }
        return true;
    };
    std::vector<int> positions, weights;
    if (!numbers(text.substr(0, colon), positions) || !numbers(text.substr(colon + 1), weights)) return false;
    if (positions.size() != 4 || weights.size() != kVolumeNameBuffer) return false;
    for (int i = 0; i < 4; ++i) {
        if (positions[i] >= kVolumeNameBuffer) return false;
        key.positions[i] = static_cast<uint8_t>(positions[i]);
    }
    for (int i = 0; i < kVolumeNameBuffer; ++i) {
        if (weights[i] > 255) return false;
        key.weights[i] = static_cast<uint8_t>(weights[i]);
    }
    return true;
}

bool AddFile(const std::string& path, std::vector<GKVolumeMember>& members) {
    GKVolumeMember member;
    member.name = BaseName(path);
    if (!gk::ReadInput(path, member.data)) return false;
    members.push_back(std::move(member));
    return true;
}

int PackVol(const VolPackOptions& o) {
    std::vector<GKVolumeMember> members;
    for (const std::string& input : o.inputs) {
        if (platform::DirectoryExists(input)) {
            for (const platform::DirectoryEntry& entry : platform::ListDirectory(input + "/*")) {
                std::string path = input + "/" + entry.name;
                if (entry.isDirectory)
                    return gk::ToolError(path, "volumes are flat: folders inside are not packed");
                if (!AddFile(path, members)) return 1;
            }
        } else if (!AddFile(input, members)) {
            return 1;
        }
    }
    GKVolumeWriteOptions options;
    options.version = static_cast<int16_t>(o.version);
    options.seed = o.seed;
    if (!o.key.empty()) {
        if (!ParseKey(o.key, options.key))
            return gk::ToolError(o.out, "--key wants four positions below 24, a ':' and 24 weights");
        options.useGivenKey = true;
    }
    if (!GKWriteVolume(o.out.c_str(), members, options)) return gk::ToolError(o.out, GKLastErrorText());
    return 0;
}

// The game's reader finds a name by its hash at the first entry that has it, then checks the
// record's name: a member is found only when its record's name hashes to its own entry and no
// earlier entry shares that hash. Prints a line for each other member and returns their count.
int UnconfirmedMembers(const std::string& path, const GKVolumeHeader& header,
                       const std::vector<Listing>& members, const std::vector<std::string>& wanted) {
    int problems = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        const Listing& m = members[i];
        if (!IsWanted(m, wanted)) continue;
        char upper[kVolumeNameBuffer];
        GKVolumeLookupName(m.name.c_str(), upper);
        const uint32_t hash = GKVolumeHash(header.key, upper);
        const auto earlier = std::find_if(members.begin(), members.begin() + long(i),
                                          [hash](const Listing& other) { return other.hash == hash; });
        if (hash != m.hash)
            problems += gk::ToolError(path, "member \"" + m.name + "\" (entry " + std::to_string(i) +
                                                "): the entry's hash is not the name's");
        else if (earlier != members.begin() + long(i))
            problems +=
                gk::ToolError(path, "member \"" + m.name + "\" (entry " + std::to_string(i) +
                                        "): hidden by \"" + earlier->name + "\", whose entry has its hash");
    }
    return problems;
}

int List(const std::string& path) {
    GKVolumeHeader header;
    std::vector<Listing> members;
    if (!gk::ReadVolumeListing(path, header, members)) return 1;
    std::cout << "version " << header.version << ", " << members.size() << " members\n";
    for (const Listing& m : members) std::cout << m.name << '\t' << m.size << '\n';
    return 0;
}

// A member through the library's reader, as the game opens it.
bool ReadMember(const std::string& volume, const std::string& name, std::vector<uint8_t>& data) {
    GKFile file;
    if (!file.Open((platform::AbsolutePath(volume) + "|" + name).c_str(), "rb")) return false;
    data.resize(static_cast<size_t>(file.Size()));
    return file.Read(data.data(), data.size()) == data.size();
}

int Extract(const std::string& path, const std::string& outDir, const std::vector<std::string>& wanted) {
    GKVolumeHeader header;
    std::vector<Listing> members;
    if (!gk::ReadVolumeListing(path, header, members)) return 1;
    for (const std::string& name : wanted)
        if (std::none_of(members.begin(), members.end(),
                         [&](const Listing& m) { return IsWanted(m, {name}); }))
            return gk::ToolError(path, "no member \"" + name + "\"");
    // Nothing is written unless every member asked for is the one the game would read.
    if (UnconfirmedMembers(path, header, members, wanted)) return 1;
    if (!platform::MakeDirectories(outDir)) return gk::ToolError(outDir, "cannot make the folder");
    for (const Listing& m : members) {
        if (!IsWanted(m, wanted)) continue;
        if (m.name.empty() || m.name.find_first_of("/\\") != std::string::npos || m.name == "." ||
            m.name == "..")
            return gk::ToolError(path, "member name \"" + m.name + "\" is not a plain file name");
        std::vector<uint8_t> data;
        if (!ReadMember(path, m.name, data))
            return gk::ToolError(path, "member \"" + m.name + "\" does not open");
        std::string out = outDir + "/" + m.name;
        if (!platform::WriteFileAtomic(out, data.data(), data.size()))
            return gk::ToolError(out, "cannot write");
    }
    return 0;
}

int Verify(const std::string& path) {
    GKVolumeHeader header;
    std::vector<Listing> members;
    if (!gk::ReadVolumeListing(path, header, members)) return 1;
    int problems = UnconfirmedMembers(path, header, members, {});
    for (const Listing& m : members) {
        std::vector<uint8_t> data;
        if (!ReadMember(path, m.name, data) || data.size() != m.size)
            problems += gk::ToolError(path, "member \"" + m.name + "\" does not read back");
    }
    if (problems) return 1;
    std::cout << path << ": " << members.size() << " members, all found\n";
    return 0;
}

// What the commands read, shown by `gk vol --help`.
constexpr const char* kVolSource =
    R"(`pack` takes files, and folders whose files it packs (volumes are flat: folders inside are
refused). Names keep their case, are at most 23 characters (12 for --version 1000) and must not
differ only in case; the key is chosen so that no two names share a hash.

    gk vol pack System.gkv Fanglerators.gkt Amuzoria.gkb kog.pal
    gk vol extract System.gkv out kog.pal
)";

void RegisterVol(gk::Command root) {
    gk::Command vol = gk::AddFormat(root, "vol", "Data volumes (.gkv)", kVolSource);

    auto pack = std::make_shared<VolPackOptions>();
    gk::Command packCommand = vol.Sub("pack", "Write a volume from files and folders");
    packCommand.Option("OUT", pack->out, "Volume to write").Required();
    packCommand.Option("INPUTS", pack->inputs, "Files, and folders whose files are packed").Required();
    packCommand.Option("--version", pack->version, "1000 (12-character names) or 2000").OneOf({1000, 2000});
    packCommand.Option("--seed", pack->seed, "Start of the key search");
    packCommand.Option("--key", pack->key, "A fixed key: p0,p1,p2,p3:w0,...,w23");
    packCommand.Action([pack] { return PackVol(*pack); });

    auto file = std::make_shared<std::string>();
    gk::Command list = vol.Sub("list", "List the members");
    list.Option("FILE", *file, "Volume").Required();
    list.Action([file] { return List(*file); });

    auto extractFile = std::make_shared<std::string>();
    auto outDir = std::make_shared<std::string>();
    auto wanted = std::make_shared<std::vector<std::string>>();
    gk::Command extract = vol.Sub("extract", "Write members into a folder");
    extract.Option("FILE", *extractFile, "Volume").Required();
    extract.Option("OUTDIR", *outDir, "Folder to write into").Required();
    extract.Option("MEMBERS", *wanted, "Members to write (all when none)");
    extract.Action([extractFile, outDir, wanted] { return Extract(*extractFile, *outDir, *wanted); });

    auto verifyFile = std::make_shared<std::string>();
    gk::Command verify = vol.Sub("verify", "Check every entry and read every member back");
    verify.Option("FILE", *verifyFile, "Volume").Required();
    verify.Action([verifyFile] { return Verify(*verifyFile); });
}

gk::FormatRegistrar volRegistrar(RegisterVol);

}  // namespace
