/*
 * Returns the core layer to its start state by calling each module's reset in a fixed sequence. It
 * then replaces the global random generator and clears the last error.
 */
#include "core/GKCoreReset.h"

#include "core/GKClock.h"
#include "core/GKConfig.h"
#include "core/GKCursor.h"
#include "core/GKDirectory.h"
#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKFormat.h"
#include "core/GKInputState.h"
#include "core/GKRandom.h"
#include "core/GKResource.h"
#include "core/GKStringList.h"
#include "core/GKText.h"

void GKResetCore() {
    GKResetInputForTest();
    GKResetCursorForTest();
    GKFreeDirectoryList();
    GKFormatReset();
    GKResource::ResetList();
    GKTextResetList();
    GKStringListReset();
    GKResetFileSources();
    GKResetProfile();
    GKClock::Reset();
    // The generator is replaced by a default-constructed one.
    GKGlobalRandom = GKRandomAdditive();
    GKClearLastError();
}
