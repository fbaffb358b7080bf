// Player save files: any bytes are checked and read without a read past the end, and a file that
// reads gives the same fields once written again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/SaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    size_t after = 0;
    if (!CheckSaveFile(bytes, "KogSave", &after)) return 0;
    SaveFields fields;
    if (!ReadSaveFields(bytes, after, fields)) return 0;
    const std::vector<uint8_t> written = WriteSaveFile("KogSave", fields, false);
    size_t again = 0;
    SaveFields reread;
    if (!CheckSaveFile(written, "KogSave", &again) || !ReadSaveFields(written, again, reread))
        __builtin_trap();
    if (reread.displayName != fields.displayName || reread.copiedName != fields.copiedName ||
        reread.statuses != fields.statuses || reread.level != fields.level ||
        reread.options != fields.options)
        __builtin_trap();
    return 0;
}
