#pragma once
#include <string>

// What the MIDI and CD devices share of the media-control interface.

// Sends one command string; true when it succeeded. The answer, when asked for, is filled in.
bool GKMciSend(const std::string& command, std::string* answer = nullptr);

// True while the device opened under `alias` reports that it is playing or seeking.
bool GKMciIsPlaying(const char* alias);
