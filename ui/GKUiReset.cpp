/*
 * Resets the whole interface layer, finishing with the single-instance names this copy holds.
 */
#include "ui/GKUiReset.h"

#include "ui/GKApp.h"
#include "ui/GKPump.h"
#include "ui/GKSingleInstance.h"
#include "ui/GKUiState.h"
#include "ui/GKWindow.h"

void GKResetUi() {
    GKResetUiState();
    GKResetPumpForTest();
    GKWindow::ResetForTest();
    GKResetAppForTest();
    GKResetSingleInstanceForTest();
}
