/*
 * Sets the static state of each front-end screen and dialog, the two-player match and the puzzle
 * lists back to its starting values, by calling each module's reset in turn.
 */
#include "game/screens/FrontEndScreens.h"

#include "game/FanglerList.h"
#include "game/TwoPlayerMatch.h"
#include "game/screens/Amuzoria.h"
#include "game/screens/Environment.h"
#include "game/screens/FanglerSelect.h"
#include "game/screens/InfoPart.h"
#include "game/screens/Intro.h"
#include "game/screens/LoadingParts.h"
#include "game/screens/MainMenu.h"
#include "game/screens/Preferences.h"
#include "game/screens/SignIn.h"
#include "game/screens/SignIn2Play.h"

void ResetFrontEndScreens() {
    ResetAmuzoria();
    ResetIntro();
    ResetLoadingParts();
    ResetMainMenu();
    ResetFanglerSelect();
    ResetEnvironmentDialog();
    ResetInfoPartDialog();
    ResetPreferences();
    ResetSignIn();
    ResetSignIn2Play();
    ResetTwoPlayerMatch();
    ResetFanglerLists();
}
