#pragma once
#include <cstdint>
#include <string>

// The reason beside GKLastError, for the readers and writers whose callers show one (the data
// tool's messages, a test's failure): set with the code, one per thread as the code is.

// The text the last GKFail gave; empty once the library is reset.
const std::string& GKLastErrorText();

// Sets GKLastError to `code` and the text beside it; false, so a reader returns GKFail(...).
bool GKFail(int32_t code, std::string text);

// GKLastError 0 and no text: the library's reset.
void GKClearLastError();
