#pragma once
#include <cstdint>

class GKHotspot;
class ProgInterface;

// Preferences: the signed-in player's sound, music and display settings on three pages that
// slide through one area of the screen. Sound and music changes are heard at once; OK stores
// everything in the player record, Cancel puts the record's values back. Either way the screen
// of the current game mode follows.
void PreferencesRun();
// Makes page 1-3 current (0 keeps it) and shows the screen.
void PreferencesOpenPage(int32_t page);
void PreferencesInit(ProgInterface* interface, const char* name);
uint32_t PreferencesProcessLogic(uint32_t id, uint32_t flags);
void PreferencesLayOutPages();
uint32_t PreferencesSlide(GKHotspot* hotspot, uint32_t message);
void PreferencesFreePages();
int32_t PreferencesKeyHandler(GKHotspot* focused, uint32_t code);

void SoundPageInit(ProgInterface* page, const char* name);
uint32_t SoundPageProcessLogic(uint32_t id, uint32_t flags);
void MusicPageInit(ProgInterface* page, const char* name);
uint32_t MusicPageProcessLogic(uint32_t id, uint32_t flags);
void FillTrackList();
void GraphicsPageInit(ProgInterface* page, const char* name);
uint32_t GraphicsPageProcessLogic(uint32_t id, uint32_t flags);
void DrawPageButton(GKHotspot* hotspot);
void DrawTrackScrollBar(GKHotspot* hotspot);

// A volume slider's position p (0 at the top, 75 at the bottom) as a volume: 100 - p, and the
// bottom stop, 25, is silence.
int32_t SliderVolume(int32_t position);
// The slider position of a stored volume (a volume below 25 puts it at the bottom).
int32_t VolumeSliderPosition(int32_t volume);
// The option word OK stores: the old word's other bits with the page's three.
uint16_t PreferencesOptionWord(uint16_t old, bool tooltips, bool bit10Set, bool bit02Set);

struct PreferencesValues {
    bool fullScreen = false;
    bool option02 = false;
    bool option10Clear = false;  // the page shows bit 0x10 inverted
    bool tooltips = false;
    bool soundOn = true;
    int32_t soundVolume = 100;
    int32_t musicDevice = 0;
    int32_t musicTrack = 0;
    int32_t musicVolumeForCancel = 0;
};
struct PreferencesStateRecord {
    int32_t currentPage = 2;
    int32_t requestedPage = 2;
    PreferencesValues edited;
};
PreferencesStateRecord& PreferencesState();
void ResetPreferences();
// The running slide's time, as though that much game time had passed since it began.
void SetPreferencesSlideElapsed(uint32_t ms);
