/*
 * Splits a part type's entry in the loaded info text table into its name and description at its
 * tab characters.
 */
#include "game/PartInfoTable.h"

#include "core/GKText.h"

PartInfoFields GetPartInfoFields(int32_t type) {
    PartInfoFields fields;
    // Negative types are never looked up.
    const char* entry = type >= 0 ? GKText::GetString(kPartInfoTextBase + uint32_t(type)) : nullptr;
    if (!entry) return fields;
    const std::string text = entry;
    const size_t first = text.find('\t');
    // An entry with no tab leaves found false and both strings empty.
    if (first == std::string::npos) return fields;
    const size_t second = text.find('\t', first + 1);
    fields.found = true;
    // For "12<TAB>Lamp<TAB>Lights up", name is "Lamp" and description is "Lights up". For
    // "12<TAB>Lamp", name is "Lamp" and description stays empty.
    fields.name =
        text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) fields.description = text.substr(second + 1);
    return fields;
}
