#pragma once
#include <cstdint>
#include <string>

// The part information table "Info.gkt", loaded at text id 7001: the entry of type t is id
// 7001 + t, "t<TAB>name<TAB>description".
inline constexpr uint32_t kPartInfoTextBase = 7001;
inline constexpr const char* kPartInfoTable = "Info.gkt";

struct PartInfoFields {
    bool found = false;       // the type has an entry with at least one tab
    std::string name;         // between the first tab and the second (or the end)
    std::string description;  // after the second tab
};
// The fields of the type's entry in the loaded table.
PartInfoFields GetPartInfoFields(int32_t type);
