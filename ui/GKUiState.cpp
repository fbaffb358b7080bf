/*
 * Defines the one GKUi owner; resetting assigns default-constructed state, timers included.
 */
#include "ui/GKUiState.h"

GKUiState GKUi;

void GKResetUiState() { GKUi = GKUiState{}; }
