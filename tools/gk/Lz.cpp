// gk lz: compressed blocks.
//   pack IN OUT [--stored]            the whole of IN as one block (LZ unless --stored)
//   unpack IN OUT [--old-size N]      one block back to its bytes; --old-size reads the old form,
//                                     whose size is not stored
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

// Each subcommand fills its own copy. An oldSize of 0 means the new form, whose size is stored in
// the block.
struct LzOptions {
    std::string in;
    std::string out;
    bool stored = false;
    size_t oldSize = 0;
};

int PackLz(const LzOptions& o) {
    std::vector<uint8_t> data;
    if (!gk::ReadInput(o.in, data)) return 1;
    // An empty input is refused before the output is opened, so no file is created for it.
    if (data.empty()) return gk::ToolError(o.in, "is empty: a block of 0 bytes cannot be read back");
    GKFile out;
    if (!out.Open(o.out.c_str(), "wb")) return gk::ToolError(o.out, "cannot write");
    // A written count of 0 means failure, and so does a failed close.
    size_t written = GKWriteBlock(&out, data.data(), data.size(), o.stored ? GKBlockStored : GKBlockLz);
    if (out.Close() != 0 || written == 0) return gk::ToolError(o.out, "cannot write");
    return 0;
}

int Unpack(const LzOptions& o) {
    if (!gk::Readable(o.in)) return 1;
    GKFile in;
    if (!in.Open(o.in.c_str(), "rb")) return gk::ToolError(o.in, "cannot open");
    uint8_t* data = nullptr;
    // The second flag is true only when an old size was given, so 0 selects the new form. A size
    // of 0 back means the block was refused.
    size_t size = GKReadBlock(&in, &data, o.oldSize, o.oldSize != 0);
    if (size == 0) return gk::ToolError(o.in, "not a sound compressed block");
    bool ok = platform::WriteFileAtomic(o.out, data, size);
    // The buffer is freed whether or not the write succeeded, before the result is checked.
    GKFree(data);
    return ok ? 0 : gk::ToolError(o.out, "cannot write");
}

// What the commands read, shown by `gk lz --help`.
constexpr const char* kLzSource =
    R"(`pack` reads any file and writes it as one block; `unpack` reads a block back.

    gk lz pack level.txt level.blk
    gk lz unpack level.blk level.txt
)";

// Each subcommand gets its own shared options. Its action lambda holds the shared_ptr, so the
// options outlive this function and the parser fills them before the action runs.
void RegisterLz(gk::Command root) {
    gk::Command lz = gk::AddFormat(root, "lz", "Compressed blocks", kLzSource);
    auto pack = std::make_shared<LzOptions>();
    gk::Command packCommand = lz.Sub("pack", "Write a file as one compressed block");
    packCommand.Option("IN", pack->in, "File to pack").Required();
    packCommand.Option("OUT", pack->out, "Block to write").Required();
    packCommand.Flag("--stored", pack->stored, "Store the bytes as they are (type 0)");
    packCommand.Action([pack] { return PackLz(*pack); });

    auto unpack = std::make_shared<LzOptions>();
    gk::Command unpackCommand = lz.Sub("unpack", "Write the bytes of a compressed block");
    unpackCommand.Option("IN", unpack->in, "Block to read").Required();
    unpackCommand.Option("OUT", unpack->out, "File to write").Required();
    unpackCommand.Option("--old-size", unpack->oldSize, "Read the old form, which unpacks to N bytes");
    unpackCommand.Action([unpack] { return Unpack(*unpack); });
}

// This namespace-scope object is built during static initialization with RegisterLz.
gk::FormatRegistrar lzRegistrar(RegisterLz);

}  // namespace
