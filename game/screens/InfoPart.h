#pragma once
#include <cstdint>

class GKAnim;
class GKHotspot;
class ProgInterface;
struct GKRect;

// The part information dialog of the selected part: its type's animated picture, its name and
// its description. Nothing is shown while no part is selected.
void InfoPartShow();
void InfoPartInit(ProgInterface* interface, const char* name);
uint32_t InfoPartProcessLogic(uint32_t id, uint32_t flags);
// The picture's draw and message callbacks: the current frame centred as frame 0 is, and one
// frame further each call once frame 0 has been drawn.
void DrawInfoPartPicture(GKHotspot* hotspot);
uint32_t StepInfoPartPicture(GKHotspot* hotspot, uint32_t message);

struct InfoPartStateRecord {
    int32_t type = -1;
    GKAnim* anim = nullptr;  // "InfoPart<type>.gka" while the dialog runs
    int32_t frame = 0;
    int32_t frame0X = 0, frame0Y = 0, frame0W = 0, frame0H = 0;
    uint32_t wait = 0;  // nonzero until frame 0 has been drawn
};
InfoPartStateRecord& InfoPartState();
void ResetInfoPartDialog();
