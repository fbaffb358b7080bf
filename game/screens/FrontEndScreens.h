#pragma once

// Every front-end screen's and dialog's statics back to their start (tests).
void ResetFrontEndScreens();
