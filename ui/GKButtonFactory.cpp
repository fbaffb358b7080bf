/*
 * Maps interface-file button types to the classes that build them. GKMakeButton finds the type's
 * row by a linear scan of kFactory and calls its maker, while GKButtonTypeKnown only reports
 * whether such a row exists. An unknown type is reported, sets GKLastError and is built as a
 * GKBT_USER button from the same record.
 */
#include "ui/GKButtonFactory.h"

#include <new>

#include "core/GKError.h"
#include "ui/GKIButton.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIListBox.h"
#include "ui/GKIPushButton.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKIStringListBox.h"
#include "ui/GKIWinEditButton.h"

namespace {

template <typename T>
GKIButton* Make(GKInterface* owner, uint32_t type, GKRecordReader* record) {
    // A failed allocation yields null instead of throwing, which is how GKMakeButton can return
    // null.
    return new (std::nothrow) T(owner, type, record);
}

struct FactoryRow {
    uint32_t type;
    GKIButton* (*make)(GKInterface*, uint32_t, GKRecordReader*);
};

// One row per type with a class; older push-button types (1, 2, 3, 5, 6, 7) become type 12.
// clang-format off
constexpr FactoryRow kFactory[] = {
    {GKBT_USER, Make<GKIUserButton>},
    {1, Make<GKIPushButton>},
    {2, Make<GKIPushButton>},
    {3, Make<GKIPushButton>},
    {5, Make<GKIPushButton>},
    {6, Make<GKIPushButton>},
    {7, Make<GKIPushButton>},
    {GKBT_LISTBOX, Make<GKIListBox>},
    {GKBT_STRINGLISTBOX, Make<GKIStringListBox>},
    {GKBT_SCROLLBAR, Make<GKIScrollBar>},
    {GKBT_PUSH, Make<GKIPushButton>},
    {GKBT_WINEDIT, Make<GKIWinEditButton>},
    {GKBT_EDIT, Make<GKIEditButton>},
    {GKBT_TEXTBOX, Make<GKITextBox>},
};
// clang-format on

const FactoryRow* RowOf(uint32_t type) {
    for (const FactoryRow& row : kFactory)
        if (row.type == type) return &row;
    return nullptr;
}

}  // namespace

bool GKButtonTypeKnown(uint32_t type) { return RowOf(type) != nullptr; }

GKIButton* GKMakeButton(GKInterface* owner, uint32_t type, GKRecordReader* record) {
    // The row's maker gets the requested type unchanged, so each older push-button type keeps its
    // own number.
    if (const FactoryRow* row = RowOf(type)) return row->make(owner, type, record);
    GKReportError("GKInterface::CreateButton()\nButton type %u is unsupported.", type);
    GKLastError = GKErrButtonType;
    return Make<GKIUserButton>(owner, GKBT_USER, record);
}
