#pragma once
#include <cstdint>

// What the professor's dialogs share: the volume "ProfDialog.gkv" (mounted once, by whichever
// comes first), the text box that shows a scroll bar only for a text of 12 lines or more, and the
// face whose mouth follows the speech.

inline constexpr const char* kProfDialogVolume = "ProfDialog.gkv";

void MountProfDialogVolume();
// Puts text into the text box id (a GKIEditButton), from its first line.
void SetProfText(uint32_t textId, const char* text);
// Under 12 lines: the scroll bar hidden (repainting under it) and the image shown and redrawn;
// else the image hidden and the scroll bar shown and redrawn.
void LayOutProfTextBox(uint32_t textId, uint32_t scrollBarId, uint32_t imageId);
// The replay button: what is being said stops and the line starts again at once.
void SayProfLineAgain(int32_t category, int32_t voice);
// Hides a button (repainting under it), or shows and redraws it.
void HideProfButton(uint32_t id);
void ShowProfButton(uint32_t id);
