#include "game/screens/FrontEndScreens.h"

#include "game/FanglerList.h"
#include "game/screens/Amuzoria.h"
#include "game/screens/Environment.h"
#include "game/screens/FanglerSelect.h"
#include "game/screens/InfoPart.h"
#include "game/screens/Intro.h"
#include "game/screens/LoadingParts.h"
#include "game/screens/MainMenu.h"

void ResetFrontEndScreens() {
    ResetAmuzoria();
    ResetIntro();
    ResetLoadingParts();
    ResetMainMenu();
    ResetFanglerSelect();
    ResetEnvironmentDialog();
    ResetInfoPartDialog();
    ResetFanglerLists();
}
