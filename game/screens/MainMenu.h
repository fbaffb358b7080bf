#pragma once
#include <cstdint>

class GKHotspot;
class ProgInterface;

// The main menu: nine buttons drawn over one picture, told apart by the mask "MainMenuMask.gkb"
// (value 1-9 per button, in the order of kMenuButtons), the walkers and their wheel, the
// sign-in sign and the professor's mouth.
inline constexpr uint32_t kMenuButtons[9] = {10005, 10006, 10007, 10008, 10009, 10010, 10011, 10014, 10012};

void MainMenuRun();
void MainMenuInit(ProgInterface* interface, const char* name);
uint32_t MainMenuProcessLogic(uint32_t id, uint32_t flags);
// The menu buttons' message callback: a hit counts only where the mask shows the button.
uint32_t MainMenuMaskHitTest(GKHotspot* hotspot, uint32_t message);
// The wheel 10003 and the walkers 10001 and 10002.
uint32_t MainMenuAnimate(GKHotspot* hotspot, uint32_t message);
uint32_t MainMenuSignInButtonUpdate(GKHotspot* hotspot, uint32_t message);
uint32_t MainMenuProfessorMouth(GKHotspot* hotspot, uint32_t message);
void MainMenuRandomSound();

// The mask's value at a point of the screen; 0 outside its bitmap 0.
uint8_t MainMenuMaskValue(int32_t x, int32_t y);

// The statics of the screen, kept for the whole run.
struct MainMenuStateRecord {
    int32_t visits = 0;        // 0, 1, 2: the greeting's
    int32_t replay = 0;        // the greeting replays 1, 2, 1, 2, ...
    int32_t slow = -1;         // -1 not measured, else 0 or 1
    int32_t wheelSpeed = 100;  // S
    int32_t wheelTurn = 0;     // the accumulator
    int32_t direction = 1;
    int32_t baseX = 0, baseWidth = 0;  // the walkers' shared start (width 0: not taken)
    bool walkerHidden[2] = {};         // each walker's toggle on a slow machine
    int32_t signInLoaded = -1;         // the sign's frame loaded last
};
MainMenuStateRecord& MainMenuState();
void ResetMainMenu();
