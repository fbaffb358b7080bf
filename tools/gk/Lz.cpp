// gk lz: compressed blocks.
//   pack IN OUT [--stored]            the whole of IN as one block (LZ unless --stored)
//   unpack IN OUT [--old-size N]      one block back to its bytes; --old-size reads the old form,
//                                     whose size is not stored
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/GKBlock.h"
#include "core/GKFile.h"
#include "core/GKMemory.h"
#include "platform/Files.h"
#include "tools/gk/Command.h"

namespace {

struct Options {
    std::string in;
    std::string out;
    bool stored = false;
    size_t oldSize = 0;
};

int Pack(const Options& o) {
    std::vector<uint8_t> data;
    if (!gk::ReadInput(o.in, data)) return 1;
    if (data.empty()) return gk::ToolError(o.in, "is empty: a block of 0 bytes cannot be read back");
    GKFile out;
    if (!out.Open(o.out.c_str(), "wb")) return gk::ToolError(o.out, "cannot write");
    size_t written = GKWriteBlock(&out, data.data(), data.size(), o.stored ? GKBlockStored : GKBlockLz);
    if (out.Close() != 0 || written == 0) return gk::ToolError(o.out, "cannot write");
    return 0;
}

int Unpack(const Options& o) {
    if (!gk::Readable(o.in)) return 1;
    GKFile in;
    if (!in.Open(o.in.c_str(), "rb")) return gk::ToolError(o.in, "cannot open");
    uint8_t* data = nullptr;
    size_t size = GKReadBlock(&in, &data, o.oldSize, o.oldSize != 0);
    if (size == 0) return gk::ToolError(o.in, "not a sound compressed block");
    bool ok = platform::WriteFileAtomic(o.out, data, size);
    GKFree(data);
    return ok ? 0 : gk::ToolError(o.out, "cannot write");
}

// What the commands read, shown by `gk lz --help`.
constexpr const char* kSource =
    R"(`pack` reads any file and writes it as one block; `unpack` reads a block back.

    gk lz pack level.txt level.blk
    gk lz unpack level.blk level.txt
)";

void Register(CLI::App& root) {
    CLI::App* lz = gk::AddFormat(root, "lz", "Compressed blocks", kSource);
    auto pack = std::make_shared<Options>();
    CLI::App* packCommand = lz->add_subcommand("pack", "Write a file as one compressed block");
    packCommand->add_option("IN", pack->in, "File to pack")->required();
    packCommand->add_option("OUT", pack->out, "Block to write")->required();
    packCommand->add_flag("--stored", pack->stored, "Store the bytes as they are (type 0)");
    gk::SetAction(*packCommand, [pack] { return Pack(*pack); });

    auto unpack = std::make_shared<Options>();
    CLI::App* unpackCommand = lz->add_subcommand("unpack", "Write the bytes of a compressed block");
    unpackCommand->add_option("IN", unpack->in, "Block to read")->required();
    unpackCommand->add_option("OUT", unpack->out, "File to write")->required();
    unpackCommand->add_option("--old-size", unpack->oldSize, "Read the old form, which unpacks to N bytes");
    gk::SetAction(*unpackCommand, [unpack] { return Unpack(*unpack); });
}

gk::FormatRegistrar registrar(Register);

}  // namespace
