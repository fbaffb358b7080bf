#pragma once
#include <cstdint>

struct Part;

// Editing operations on the selected part (SelectedPart) while the machine is stopped.

// Sound ids of the editor.
constexpr uint32_t kSoundDuplicate = 3200;
constexpr uint32_t kSoundFlip = 3608;
constexpr uint32_t kSoundToBin = 3610;
constexpr uint32_t kSoundPickDrop = 3611;
constexpr uint32_t kSoundRefused = 3620;
constexpr uint32_t kSoundProgram = 3136;
constexpr uint32_t kSoundGoals = 3212;
void PlayEditSound(uint32_t id);
// A message box with a game text and the common OK label.
void ShowEditMessage(int section, int item);

// The builder needs this many free part records before it makes a new part.
constexpr int32_t kFreeRecordsForNewPart = 26;
bool EnoughFreeRecords();

// The part type's RefreshShape handler on the part (outline and size from its frame).
void RefreshShape(Part* part);

// Types 22 and 55 come in pairs, each naming the other in link slot 1.
bool IsPairType(int32_t type);
int32_t PairPartnerType(int32_t type);
Part* PairPartner(const Part* part);

// The selected part goes back to the parts bin: a belt is taken off its wheels, a rope off both
// ends, any other part (a 22 or 55 with its partner) leaves its goal row and what was joined to
// it. EditAction becomes 0.
void RemovePartToBin();
// The selected part is taken into the hand (EditAction 9) where the mouse holds it: a belt lifts
// off its second wheel, a rope off its second end; any other part waits in the bin list.
void PickUpPart();
void FlipPartX();
void FlipPartY();
// Quarter turns until the part fits (at most one round).
void RotatePart();
// The drag of a resize handle: the first click starts it, every frame moves the edge in whole
// 16-pixel steps, the release ends it.
void ResizeByHandle();
// A copy of the selected part into the hand (a right click): a new part in the builder, the bin's
// next part of the type in the play modes. True when a copy is now carried.
bool DuplicatePart();
