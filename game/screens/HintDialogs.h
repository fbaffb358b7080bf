#pragma once
#include <cstdint>

class ProgInterface;

// The hint markers' dialogs: the viewer of a marker's hint, the builder's prompt (add a hint, show
// or hide them) and the editor of one marker (its text, placing it, removing it).

// Results the dialogs end with.
inline constexpr uint32_t kHintMakeDone = 19201, kHintMakeRemove = 19203, kHintMakePlace = 19204;

void HintsShow();
void HintsInit(ProgInterface* interface, const char* name);
uint32_t HintsProcessLogic(uint32_t id, uint32_t flags);

void HintPromptShow();
void HintPromptInit(ProgInterface* interface, const char* name);
uint32_t HintPromptProcessLogic(uint32_t id, uint32_t flags);

void HintMakeShow();
void HintMakeInit(ProgInterface* interface, const char* name);
uint32_t HintMakeProcessLogic(uint32_t id, uint32_t flags);

// The dialogs' state: one owner, one reset.
struct HintDialogState {
    bool promptShown = false;  // the editor's field shows the prompt, not a text
};
HintDialogState& HintDialogs();
void ResetHintDialogs();
