/*
 * Success of a command means the platform returned kMciOk; playing is read from the mode answer of
 * a status query.
 */
#include "sound/GKSoundMci.h"

#include "platform/Mci.h"

bool GKMciSend(const std::string& command, std::string* answer) {
    return platform::MciSendString(command, answer) == platform::kMciOk;
}

bool GKMciIsPlaying(const char* alias) {
    std::string mode;
    if (!GKMciSend(std::string("status ") + alias + " mode", &mode)) return false;
    return mode == "playing" || mode == "seeking";
}
