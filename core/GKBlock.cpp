#include "core/GKBlock.h"

#include <cstring>
#include <vector>

#include "core/GKFile.h"
#include "core/GKFileBytes.h"
#include "core/GKLz.h"
#include "core/GKMemory.h"

namespace {

bool ReadU32(GKFile* file, uint32_t& value) {
    uint8_t bytes[4];
    if (file->Read(bytes, 4) != 4) return false;
    value = GKGetU32(bytes);
    return true;
}

}  // namespace

size_t GKReadBlock(GKFile* file, uint8_t** buffer, size_t expected, bool oldForm) {
    if (!buffer) return 0;
    uint8_t* caller = *buffer;
    // Every failure leaves a caller's buffer zeroed, so no caller can take stale bytes for pixels.
    auto fail = [&] {
        if (caller && expected) std::memset(caller, 0, expected);
        return size_t{0};
    };
    if (!file || !file->IsOpen()) return fail();
    uint8_t typeByte;
    if (file->Read(&typeByte, 1) != 1) return fail();
    int type = typeByte & 0x7F;
    bool current = (typeByte & 0x80) != 0;
    if (type >= 4 || (!current && !oldForm)) {
        file->Seek(-1, 1);
        return fail();
    }
    uint32_t packed = 0, unpacked = 0;
    if (current) {
        uint32_t packedPlus4;
        if (!ReadU32(file, packedPlus4) || !ReadU32(file, unpacked) || packedPlus4 < 4) return fail();
        packed = packedPlus4 - 4;
    } else {
        if (!ReadU32(file, packed)) return fail();
        unpacked = 0;
    }
    // A caller's buffer holds `expected` bytes; without that size the file would decide.
    if (caller && expected == 0) return 0;
    size_t length = current ? unpacked : expected;
    if (expected) length = caller ? (current && unpacked < expected ? unpacked : expected) : expected;
    if (packed == 0 || length == 0) return fail();
    // Packed data the file does not hold is refused before any allocation; so is an unpacked
    // length, when the file alone gives it, that the packed data cannot produce.
    int64_t remaining = file->Size() - file->Tell();
    if (remaining < 0 || packed > static_cast<uint64_t>(remaining)) return fail();
    if (expected == 0 && type == GKBlockStored && length > packed) length = packed;
    if (expected == 0 && type == GKBlockLz && length > static_cast<uint64_t>(packed) * kLzMaxMatch)
        return fail();

    std::vector<uint8_t> input(packed);
    if (file->Read(input.data(), packed) != packed) return fail();
    if (type == 1 || type == 2) return fail();  // no decoder exists for the reserved types

    uint8_t* out = caller ? caller : static_cast<uint8_t*>(GKAlloc(length, GKAllocZero));
    if (!out) return fail();
    size_t result = 0;
    if (type == GKBlockStored) {
        result = packed < length ? packed : length;
        std::memcpy(out, input.data(), result);
    } else {
        bool valid = false;
        size_t decoded = GKLzDecode(input.data(), packed, out, length, &valid);
        // The stream must be sound and complete: as long as the block says, or in the old form
        // (which has no length of its own) as long as the caller's size.
        size_t needed = current ? (unpacked < length ? unpacked : length) : length;
        if (valid && decoded >= needed) result = length;
        if (result && caller && decoded < length) std::memset(out + decoded, 0, length - decoded);
    }
    if (!result) {
        if (!caller) GKFree(out);
        return fail();
    }
    *buffer = out;
    return result;
}

size_t GKWriteBlock(GKFile* file, const void* data, size_t size, int type) {
    if (!file || !file->IsOpen() || !data || (type != GKBlockStored && type != GKBlockLz)) return 0;
    if (size >= 0xFFFFFFFBu) return 0;
    uint8_t header[9];
    header[0] = static_cast<uint8_t>(type | 0x80);
    if (size == 0) {
        GKPutU32(header + 1, 4);
        GKPutU32(header + 5, 0);
        file->Write(header, sizeof header);
        return 0;
    }
    std::vector<uint8_t> packed;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (type == GKBlockLz) {
        packed.resize(GKLzMaxPacked(size));
        packed.resize(GKLzEncode(packed.data(), bytes, size));
    } else {
        packed.assign(bytes, bytes + size);
    }
    if (packed.empty() || packed.size() > 0xFFFFFFFBu) return 0;
    GKPutU32(header + 1, static_cast<uint32_t>(packed.size() + 4));
    GKPutU32(header + 5, static_cast<uint32_t>(size));
    if (file->Write(header, sizeof header) != sizeof header) return 0;
    return file->Write(packed.data(), packed.size()) == packed.size() ? packed.size() : 0;
}

void GKFlipRows(void* image, int32_t rowBytes, int32_t rows, int32_t stride) {
    if (!image || rowBytes < 4 || rows < 2) return;
    size_t words = static_cast<size_t>(rowBytes) / 4;
    auto* base = static_cast<uint8_t*>(image);
    for (int32_t i = 0; i < rows / 2; ++i) {
        uint8_t* a = base + static_cast<ptrdiff_t>(i) * stride;
        uint8_t* b = base + static_cast<ptrdiff_t>(rows - 1 - i) * stride;
        for (size_t w = 0; w < words; ++w) {
            uint32_t x, y;
            std::memcpy(&x, a + 4 * w, 4);
            std::memcpy(&y, b + 4 * w, 4);
            std::memcpy(a + 4 * w, &y, 4);
            std::memcpy(b + 4 * w, &x, 4);
        }
    }
}
