// Scripted input and its translation: any text either parses or is refused with a code and a
// message, and
// whatever parses translates into messages without fault. Any 8-bit text survives the trip
// through UTF-8 and back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/InputScript.h"
#include "platform/InputTranslator.h"
#include "platform/LastError.h"
#include "platform/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    platform::InputScript script;
    GKClearLastError();
    if (platform::ParseInputScript(text, script)) {
        platform::InputTranslator translator;
        std::vector<platform::InputMessage> out;
        for (const auto& step : script.steps) translator.Translate(step.event, out);
    } else if (GKLastError != GKErrBadFormat || GKLastErrorText().empty()) {
        __builtin_trap();
    }
    if (platform::Utf8ToCp1252(platform::Cp1252ToUtf8(text)) != text) __builtin_trap();
    platform::Utf8ToCp1252(text);
    return 0;
}
