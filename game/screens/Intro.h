#pragma once
#include <cstdint>

class GKHotspot;
class ProgInterface;

// The intro: a machine of eight animated buttons run by a state word, one bit per part of the
// machine (see IntroAnimate); any click or key ends it, and so does the great gear's 31st turn.
void IntroShow();
void IntroInit(ProgInterface* interface, const char* name);
uint32_t IntroProcessLogic(uint32_t id, uint32_t flags);
// 35000's message callback: one step of the machine.
uint32_t IntroAnimate(GKHotspot* hotspot, uint32_t message);

struct IntroStateRecord {
    uint32_t bits = 5;  // which parts of the machine move
    bool jump = false;  // 35003 skips into its last sequence on its next step
    int32_t counterA = 0;
    int32_t counterB = 0;
};
IntroStateRecord& IntroState();
void ResetIntro();
