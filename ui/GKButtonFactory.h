#pragma once
#include <cstdint>

class GKIButton;
class GKInterface;
class GKRecordReader;

// Button types of interface files.
enum GKIButtonType : uint32_t {
    GKBT_USER = 0,
    GKBT_WINEDIT = 4,
    GKBT_LISTBOX = 8,
    GKBT_STRINGLISTBOX = 9,
    GKBT_SCROLLBAR = 10,
    GKBT_EDIT = 11,
    GKBT_PUSH = 12,
    GKBT_TEXTBOX = 13,
};

// The class of a button type built for `owner` from its record (or from the class defaults
// without one). A type without a class is reported (GKLastError 11) and read as a user button
// of type 0. Null only when the allocation fails.
GKIButton* GKMakeButton(GKInterface* owner, uint32_t type, GKRecordReader* record);
// Whether the type has a class of its own (not the unknown-type path).
bool GKButtonTypeKnown(uint32_t type);
