#pragma once
#include <cstdint>

// Opens the help at a context in the desktop's browser: the page "help/<id>.html" beside the
// help marker "Fanglerators.hlp" (found along the search path), else "help/index.html".
// False when there is no help.
bool ShowHelp(int32_t contextId);
