/*
 * Runs the preferences screen: a main interface plus three page interfaces (sound, music, display)
 * that are loaded onto its buffer. One page is shown at a time; the others are parked below the
 * page area, and their hotspots are taken out of the hotspot list. A tab click only records the
 * requested page. PreferencesSlide, the slide driver's message callback, sees the difference and
 * moves the outgoing page down and the incoming one up over 325 ms, swapping page ids and hotspots
 * at the start and end. Sound and music edits are applied live and collected in state.edited; OK
 * writes them to the player record and Cancel does not, and both then re-apply the record, free
 * the pages, save and return to the mode's screen.
 */
#include "game/screens/Preferences.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/GKInputState.h"
#include "core/GKText.h"
#include "core/GKTimer.h"
#include "game/MainWindow.h"
#include "game/MusicManager.h"
#include "game/PlayerRecord.h"
#include "game/ProgInterface.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/ShowHelp.h"
#include "game/screens/MainMenu.h"
#include "game/screens/Playfield2Play.h"
#include "game/screens/PlayfieldScreens.h"
#include "game/screens/ScreenButtons.h"
#include "game/screens/ShownButtons.h"
#include "game/screens/SignIn.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKRect.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKFocus.h"
#include "ui/GKIButton.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKIStringListBox.h"
#include "ui/GKUiState.h"

namespace {

// The main interface and the shown page each take a fixed id, which is also the priority their
// hotspots are filtered and redrawn by and the group the key handlers are added to; a page
// entering during a slide takes the third.
constexpr uint32_t kMainId = 40000, kShownId = 40001, kIncomingId = 40002;
constexpr uint32_t kFirstPageId = 39997;  // + page - 1 while a page is not shown
// The tabs 11002, 11003 and 11004 stand for pages 1, 2 and 3 in that order.
constexpr uint32_t kCancel = 11001, kFirstTab = 11002, kLastTab = 11004, kOk = 11005, kSlideDriver = 11006,
                   kHelp = 11007;
constexpr int32_t kHelpTopic = 11;
constexpr uint32_t kSoundOnShown = 14001, kPlaySound = 14002, kSoundOffShown = 14003, kSoundSlider = 14004,
                   kSoundList = 14005, kSoundListBar = 14006;
constexpr uint32_t kMusicSlider = 13001, kTrackList = 13002, kTrackListBar = 13003,
                   kFirstDeviceIndicator = 13004, kLastDeviceIndicator = 13006, kNoScrollImage = 13007;
constexpr uint32_t kEffects = 3000, kSlideSound = 3930;
constexpr uint32_t kSoundNamesBase = 14000;
// The area is x, y, width, height. Its height equals kPageDrop, so a page moved down by kPageDrop
// starts just below it (11 + 370 = 381), outside the clip that DrawInPageArea sets.
constexpr GKRect kPageArea{170, 11, 479, 370};
constexpr int32_t kPageTop = 11, kPageDrop = 370;
constexpr uint32_t kSlideMs = 325;
// Slider positions run 0..75, and the bottom position reads as silence (see SliderVolume).
constexpr int32_t kSliderRange = 75, kSilentPosition = 75;
// FillTrackList scans these 100 track ids, both ends included.
constexpr uint32_t kFirstTrack = 999, kLastTrack = 1098;
// The number of rows visible in the track list; FillTrackList uses it to keep the selected row in
// view.
constexpr int32_t kTrackRowsShown = 11;
constexpr uint32_t kKeyFlags = 0x7D00;
constexpr uint16_t kPageOptionBits = 0x52;  // 0x40 tooltips, 0x10, 0x02: the bits the page sets

// One preference page: its interface file, handler and init. face is the loaded interface, owned
// here and deleted by PreferencesFreePages. top is the y offset last applied to the face, because
// MoveTop moves the face by the difference; top must therefore match the face's real position.
struct Page {
    const char* file;
    ScreenProcessLogic handler;
    ScreenInit init;
    ProgInterface* face = nullptr;
    std::vector<GKHotspot*> hidden;  // its hotspots while they are out of the list
    int32_t top = kPageTop;
};

// pages[0..2] are pages 1..3. outgoing and incoming are set together when a slide starts and
// zeroed together when it ends or the pages are freed. keyHandlers records whether PreferencesRun
// added the key handlers, so that teardown removes them only once.
struct Screen {
    Page pages[3] = {
        {"PrefSound.gki", SoundPageProcessLogic, SoundPageInit, nullptr, {}, kPageTop},
        {"PrefMusic.gki", MusicPageProcessLogic, MusicPageInit, nullptr, {}, kPageTop},
        {"PrefGraphics.gki", GraphicsPageProcessLogic, GraphicsPageInit, nullptr, {}, kPageTop},
    };
    GKTimer slideTimer{kSlideMs * 4};
    int32_t outgoing = 0, incoming = 0;  // pages of the slide running, else 0
    bool keyHandlers = false;
};

PreferencesStateRecord state;
Screen screen;

PreferencesValues& E() { return state.edited; }
// The page number must be 1..3; nothing checks it.
Page& PageOf(int32_t page) { return screen.pages[page - 1]; }
MusicManager& Music() { return MusicManager::Instance(); }

// These casts give null for a missing id or a button of another kind, and every caller below
// checks for that.
GKIScrollBar* Bar(uint32_t id) { return dynamic_cast<GKIScrollBar*>(GKFindButton(id)); }
GKIStringListBox* List(uint32_t id) { return dynamic_cast<GKIStringListBox*>(GKFindButton(id)); }

// Sets the bar's track part (start offset and length) and marks the bar for one redraw.
void SetTrack(uint32_t barId, int32_t start, int32_t length) {
    if (GKIScrollBar* bar = Bar(barId)) {
        bar->parts[GKSP_TRACK].offset = start;
        bar->parts[GKSP_TRACK].size = length;
        bar->redrawCount = 1;
    }
}

// The track is set first, then the 0..75 range, then the thumb. For example, a volume of 40 puts
// the thumb at position 60.
void SetUpSlider(uint32_t id, int32_t start, int32_t length, int32_t volume) {
    SetTrack(id, start, length);
    if (GKIScrollBar* bar = Bar(id)) {
        bar->SetRange(0, kSliderRange);
        bar->SetPos(float(VolumeSliderPosition(volume)));
    }
}

// Rounds the float thumb position to the nearest stop before converting, so 29.6 reads as 30,
// which gives volume 70. A missing bar reads as volume 0.
int32_t SliderValue(uint32_t id) {
    GKIScrollBar* bar = Bar(id);
    return bar ? SliderVolume(int32_t(bar->pos + 0.5f)) : 0;
}

void SetListRowHeight(uint32_t id, int32_t height) {
    if (GKIStringListBox* list = List(id)) list->SetItemHeight(-1, height);
}

// The page's hotspots leave the hotspot list (they stay its buttons) or come back under the
// page's current id.
void TakeOut(Page& p) {
    // A page already taken out keeps its list as it is, so a second TakeOut does not collect the
    // hotspots twice. The hotspots are gathered in one pass and removed in a second, so the filter
    // chain is never walked while it changes.
    if (!p.face || !p.hidden.empty()) return;
    for (GKHotspot* h = GKHotspotFilter(GKHotspotList.head, p.face->id, 0); h; h = h->filterNext)
        p.hidden.push_back(h);
    for (GKHotspot* h : p.hidden) GKHotspotRemove(h->id, h->Priority());
}
// Each hotspot is re-added with the page's id at the time of the call as its priority. hidden is
// emptied so that a later TakeOut can collect the hotspots again.
void PutBack(Page& p) {
    if (!p.face) return;
    for (GKHotspot* h : p.hidden) {
        h->SetPriority(p.face->id);
        GKHotspotAdd(h);
    }
    p.hidden.clear();
}

// Moves every element of the face by the difference from the last applied top. With no face, only
// top changes.
void MoveTop(Page& p, int32_t top) {
    if (p.face) p.face->MoveAll(0, top - p.top);
    p.top = top;
}

void SetPageId(int32_t page, uint32_t id) {
    if (Page& p = PageOf(page); p.face) p.face->SetId(id);
}

void RedrawPriorities(std::initializer_list<uint32_t> priorities) {
    for (uint32_t priority : priorities) GKHotspotSetRedraw(1, 0, priority);
}

// Indicators 13004..13006 belong to devices 0..2; all three are hidden before one is shown.
void ShowDeviceIndicator() {
    for (uint32_t id = kFirstDeviceIndicator; id <= kLastDeviceIndicator; ++id) HideScreenButton(id);
    // CD audio has no indicator of its own: it shows the first one, whose click moves on.
    const int32_t device = E().musicDevice;
    ShowScreenButton(device >= 0 && device <= 2 ? kFirstDeviceIndicator + uint32_t(device)
                                                : kFirstDeviceIndicator);
}

// The two buttons of a setting on the display page, and the value they show.
struct Pair {
    uint32_t first, second;  // shown when the value is true / false
    bool PreferencesValues::*value;
};
// In each pair, first is the button shown while the value is true and second the one shown while
// it is false.
constexpr Pair kPairs[] = {
    {12001, 12002, &PreferencesValues::fullScreen},
    {12004, 12005, &PreferencesValues::option02},
    {12007, 12008, &PreferencesValues::tooltips},
    {12010, 12011, &PreferencesValues::option10Clear},
};

void ShowPair(const Pair& pair) {
    const bool on = E().*pair.value;
    HideScreenButton(on ? pair.second : pair.first);
    ShowScreenButton(on ? pair.first : pair.second);
}

// The screen the current game mode plays on. A mode with no screen of its own goes to the menu.
void ReturnByMode() {
    switch (GameMode()) {
        case kModePuzzle:
            PlayfieldFanglerRun();
            break;
        case kModeBuilder:
        case kModeTrialRun:
            PlayfieldBuildRun();
            break;
        case kModeTwoPlayer:
            Playfield2PlayRun();
            break;
        case kModeHowTo:
            PlayfieldHowToRun();
            break;
        default:
            MainMenuRun();
            break;
    }
}

// OK's half of leaving: it writes the edited values to the player record and the level music. The
// option word keeps the record's bits outside 0x52, and option10Clear is turned back into bit
// 0x10. The display mode switches only when it differs from the current one.
void StoreEdited() {
    const PreferencesValues& e = E();
    Player.SetSoundOn(e.soundOn);
    Player.SetSoundVolume(e.soundVolume);
    Player.SetMusicDevice(uint32_t(e.musicDevice));
    Sim().context.SetLevelMusic(e.musicTrack);
    Player.ChangeOptions(
        PreferencesOptionWord(Player.GetOptions(), e.tooltips, !e.option10Clear, e.option02));
    if (e.fullScreen != MainWindow::AppFullScreen()) MainWindow::SwitchDisplayMode(e.fullScreen ? 1 : 0);
    // The music volume set live stays.
    E().musicVolumeForCancel = Player.GetMusicVolume();
}

// The exit shared by OK and Cancel. The music volume goes back to musicVolumeForCancel: after
// Cancel that is the volume on entry, after StoreEdited the volume set live. Effects and music are
// then reset from the player record, so Cancel undoes the live sound changes. Pages are freed
// before the player is saved and the mode's screen is switched to.
void Leave() {
    Player.SetMusicVolume(E().musicVolumeForCancel);
    GKSoundEnable(kEffects, Player.IsSoundOn() ? 1 : 0);
    GKSoundSetVolume(kEffects, Player.GetSoundVolume());
    Music().SetVolume(Player.GetMusicVolume());
    Music().SelectDevice(int32_t(Player.GetMusicDevice()));
    Music().PlayTrack(uint32_t(Sim().context.levelHeader.musicTrack));
    PreferencesFreePages();
    Player.Save(nullptr);
    ReturnByMode();
}

// Draws with the clip narrowed to the page area, within the clip already set: a widget's repaint
// of what lies under it has narrowed the clip to the widget, and the page's background drawn
// there must not paint over the rest of the page.
template <typename Draw>
void DrawInPageArea(GKBuffer& buffer, Draw draw) {
    // The clip in force on entry is saved and restored afterwards, so the narrowing lasts only for
    // draw().
    const GKRect clip = buffer.Clip();
    const GKRect inside = GKIntersectRects(clip, kPageArea);
    buffer.SetClipRectXYWH(inside.x, inside.y, inside.w, inside.h);
    draw();
    buffer.SetClipRectXYWH(clip.x, clip.y, clip.w, clip.h);
}

// Plays the selected row's data, which SoundPageInit stored as the sound number; without a
// selection nothing plays.
void PlaySelected(uint32_t listId) {
    GKIStringListBox* list = List(listId);
    if (list && list->HasSelection()) GKSoundPlay(list->GetItemData(list->GetSelected()), 0, 0, 0, -1, 0);
}

}  // namespace

PreferencesStateRecord& PreferencesState() { return state; }
void ResetPreferences() {
    // The pages are freed while the hotspot list still holds their buttons.
    PreferencesFreePages();
    state = PreferencesStateRecord{};
    screen = Screen{};
}

void SetPreferencesSlideElapsed(uint32_t ms) { screen.slideTimer.SetElapsed(ms); }

// Clamps first, so positions out of range read as their nearest stop: 30 gives 70, 74 gives 26,
// and 75 or beyond gives 0.
int32_t SliderVolume(int32_t position) {
    const int32_t p = std::clamp(position, 0, kSliderRange);
    return p == kSilentPosition ? 0 : 100 - p;
}

// The inverse of SliderVolume within range: 100 gives 0 and 40 gives 60. Volumes of 25 or less
// give 75 and volumes above 100 give 0, so a stored 25 reads back as 0.
int32_t VolumeSliderPosition(int32_t volume) { return std::clamp(100 - volume, 0, kSliderRange); }

// Example: old 0x0053 with tooltips off, bit 0x10 set and bit 0x02 clear gives 0x0053 & ~0x52 =
// 0x0001, then 0x0011.
uint16_t PreferencesOptionWord(uint16_t old, bool tooltips, bool bit10Set, bool bit02Set) {
    uint16_t word = old & uint16_t(~kPageOptionBits & 0xFFFF);
    if (tooltips) word |= 0x40;
    if (bit10Set) word |= 0x10;
    if (bit02Set) word |= 0x02;
    return word;
}

// A player who is not signed in goes to the sign-in screen instead. The pages must be loaded by
// PreferencesInit before PreferencesLayOutPages can place them. Key handlers are added for both
// the main and the shown-page groups, and the flag records this for removal.
void PreferencesRun() {
    if (!Player.IsSignedIn()) {
        SignInRun(3);
        return;
    }
    MountScreenVolume("Preferences.gkv");
    SwitchInterface("Preferences.gki", PreferencesProcessLogic, PreferencesInit, nullptr);
    PreferencesLayOutPages();
    if (GKHotspot* driver = GKHotspotFind(kSlideDriver, 0)) driver->messageCallback = PreferencesSlide;
    for (uint32_t group : {kMainId, kShownId}) GKKeyHandlerAdd(PreferencesKeyHandler, 0, group, 0, 0, 0);
    screen.keyHandlers = true;
}

void PreferencesOpenPage(int32_t page) {
    // A page outside 1..3 leaves the current page as it is. Setting currentPage and requestedPage
    // together means no slide starts on entry.
    if (page >= 1 && page <= 3) state.currentPage = state.requestedPage = page;
    PreferencesRun();
}

// Every page's interface is loaded and given the main buffer before any page's init runs. Buttons
// with no draw callback of their own get DrawPageButton, so they draw clipped to the page area. A
// page that fails to load is skipped from then on. Redraws are queued for the main id and for each
// page's id.
void PreferencesInit(ProgInterface* interface, const char*) {
    if (!interface) return;
    interface->SetId(kMainId);
    for (Page& p : screen.pages) {
        p.face = LoadProgInterface(p.file, 0, p.handler);
        p.top = kPageTop;
        p.hidden.clear();
        if (!p.face) continue;
        p.face->SetBuffer(interface->buffer);
        for (GKHotspot* h = GKHotspotFilter(GKHotspotList.head, p.face->id, 0); h; h = h->filterNext)
            if (!h->drawCallback) h->drawCallback = DrawPageButton;
    }
    for (Page& p : screen.pages)
        if (p.face) p.init(p.face, p.file);
    RedrawPriorities({kMainId});
    for (Page& p : screen.pages)
        if (p.face) GKHotspotSetRedraw(1, 0, p.face->id);
}

// Gives every page its parked id and position: the current page at the top of the area, the rest
// kPageDrop below. All hotspots are taken out, only the current page's come back, and that page is
// then renamed kShownId. With page 2 current: page 1 has id 39997 at top 381, page 2 has 40001 at
// 11, and page 3 has 39999 at 381.
void PreferencesLayOutPages() {
    for (int32_t page = 1; page <= 3; ++page) {
        Page& p = PageOf(page);
        SetPageId(page, kFirstPageId + uint32_t(page - 1));
        MoveTop(p, page == state.currentPage ? kPageTop : kPageTop + kPageDrop);
    }
    for (Page& p : screen.pages) TakeOut(p);
    PutBack(PageOf(state.currentPage));
    SetPageId(state.currentPage, kShownId);
    RedrawPriorities({kMainId, kShownId});
}

// Called again and again as the driver's message callback. It returns at once unless another page
// was requested or a slide is running.
uint32_t PreferencesSlide(GKHotspot*, uint32_t) {
    if (state.requestedPage == state.currentPage && !screen.outgoing) return 0;
    // Starting a slide: the driver is captured and the timer restarted. The incoming page's
    // hotspots come back and it is renamed kIncomingId, while the outgoing page keeps kShownId.
    if (!screen.outgoing) {
        GKCapturedHotspot = GKHotspotFind(kSlideDriver, 0);
        screen.slideTimer.SetElapsed(0);
        screen.outgoing = state.currentPage;
        screen.incoming = state.requestedPage;
        PutBack(PageOf(screen.incoming));
        SetPageId(screen.outgoing, kShownId);
        SetPageId(screen.incoming, kIncomingId);
        GKSoundPlay(kSlideSound, 0, 0, 0, -1, 0);
    }
    // If requestedPage changes during the slide, the slide still goes to the page it started with.
    // The first call after it ends sees the difference and starts a new slide.
    const uint32_t t = screen.slideTimer.Elapsed(0);
    Page& out = PageOf(screen.outgoing);
    Page& in = PageOf(screen.incoming);
    if (t < kSlideMs) {
        // Both pages move by the same fraction of kPageDrop. At t = 162 ms, d = 162 * 370 / 325 =
        // 184, so the outgoing top is 195 and the incoming top is 197.
        const int32_t d = int32_t(t * uint32_t(kPageDrop) / kSlideMs);
        MoveTop(out, kPageTop + d);
        MoveTop(in, kPageTop + kPageDrop - d);
        RedrawPriorities({kMainId, kShownId, kIncomingId});
        return 0;
    }
    // The final positions are set exactly, however late this call comes. The outgoing page is
    // parked and its hotspots taken out, the capture is released only if it is still the driver,
    // and the incoming page becomes current under kShownId.
    MoveTop(out, kPageTop + kPageDrop);
    MoveTop(in, kPageTop);
    RedrawPriorities({kMainId, kShownId, kIncomingId});
    SetPageId(screen.outgoing, kFirstPageId + uint32_t(screen.outgoing - 1));
    TakeOut(out);
    state.currentPage = screen.incoming;
    if (GKCapturedHotspot && GKCapturedHotspot->id == kSlideDriver) GKCapturedHotspot = nullptr;
    SetPageId(screen.incoming, kShownId);
    screen.outgoing = screen.incoming = 0;
    return 0;
}

void PreferencesFreePages() {
    // A slide cut short settles on its incoming page, so the next layout shows that page as
    // current.
    if (screen.outgoing) {
        if (GKCapturedHotspot && GKCapturedHotspot->id == kSlideDriver) GKCapturedHotspot = nullptr;
        state.currentPage = state.requestedPage = screen.incoming;
        screen.outgoing = screen.incoming = 0;
    }
    // Hotspots are put back before the face is deleted. face is left null, so a repeated call does
    // nothing more to the pages.
    for (Page& p : screen.pages) {
        PutBack(p);
        delete p.face;
        p.face = nullptr;
    }
}

int32_t PreferencesKeyHandler(GKHotspot*, uint32_t) {
    // Added for the main and shown-page groups. The key goes to GKNavigateKey with kKeyFlags added
    // to the modifiers.
    return int32_t(GKNavigateKey(GKInputState.virtualKey, GKInputState.modifiers | kKeyFlags));
}

uint32_t PreferencesProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        // 0xFFFFFFFF tears the screen down; the key handlers are removed only if PreferencesRun
        // added them.
        case 0xFFFFFFFFu:
            if (screen.keyHandlers)
                for (uint32_t group : {kMainId, kShownId})
                    GKKeyHandlerRemove(PreferencesKeyHandler, 0, group, 0, 0, 0);
            screen.keyHandlers = false;
            PreferencesFreePages();
            break;
        case kFirstTab:
        case kFirstTab + 1:
        case kLastTab:
            // A tab only sets requestedPage, for example 11003 gives page 2; PreferencesSlide
            // moves the pages.
            state.requestedPage = int32_t(id - kFirstTab) + 1;
            break;
        case kHelp:
            ShowHelp(kHelpTopic);
            break;
        case kOk:
            StoreEdited();
            Leave();
            break;
        // Cancel leaves without StoreEdited, so the player record keeps its values.
        case kCancel:
            Leave();
            break;
        default:
            break;
    }
    return flags;
}

// Copies the record's sound settings into the edits, then sets up the sound list, its bar, the
// slider and the on/off pair.
void SoundPageInit(ProgInterface*, const char*) {
    E().soundOn = Player.IsSoundOn();
    E().soundVolume = Player.GetSoundVolume();
    if (GKIStringListBox* list = List(kSoundList)) {
        list->ResetContent();
        if (GKText::Load(kSoundNamesBase, "Sounds.gkt", 0)) {
            // Reads strings from 14000 on until one is missing or starts with '#'. Strings of four
            // characters or fewer are skipped, and each row's data is the number parsed from the
            // string's start.
            for (uint32_t n = kSoundNamesBase; const char* s = GKText::GetString(n); ++n) {
                if (s[0] == '#') break;
                // "NNNNname": the sound's number, then its name.
                if (std::strlen(s) > 4) list->AddItem(s + 4, uint32_t(std::strtoul(s, nullptr, 10)));
            }
            GKText::Unload(kSoundNamesBase);
        }
    }
    SetListRowHeight(kSoundList, 25);
    SetTrack(kSoundListBar, 24, 222);
    SetUpSlider(kSoundSlider, 24, 172, E().soundVolume);
    HideScreenButton(E().soundOn ? kSoundOffShown : kSoundOnShown);
    ShowScreenButton(E().soundOn ? kSoundOnShown : kSoundOffShown);
}

uint32_t SoundPageProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kSoundOnShown:
        case kSoundOffShown:
            // Clicking the button shown while sound is off turns sound on, and the other way
            // round. Enable and volume reach the effects at once; Leave undoes them unless OK
            // stored them.
            E().soundOn = id == kSoundOffShown;
            HideScreenButton(id);
            ShowScreenButton(id == kSoundOnShown ? kSoundOffShown : kSoundOnShown);
            GKSoundEnable(kEffects, E().soundOn ? 1 : 0);
            break;
        case kSoundSlider:
            E().soundVolume = SliderValue(kSoundSlider);
            GKSoundSetVolume(kEffects, E().soundVolume);
            break;
        case kPlaySound:
            PlaySelected(kSoundList);
            break;
        case kSoundList:
            if (GKInputState.left & GKButtonDoubleClicked) PlaySelected(kSoundList);
            break;
        default:
            break;
    }
    return flags;
}

void MusicPageInit(ProgInterface*, const char*) {
    // musicVolumeForCancel is captured before any slider change, because the slider writes the
    // player record directly.
    E().musicVolumeForCancel = Player.GetMusicVolume();
    E().musicDevice = int32_t(Player.GetMusicDevice());
    E().musicTrack = int32_t(Music().CurrentTrack());
    FillTrackList();
    SetTrack(kTrackListBar, 26, 178);
    SetUpSlider(kMusicSlider, 24, 178, Player.GetMusicVolume());
    SetListRowHeight(kTrackList, 22);
    ShowDeviceIndicator();
    if (GKHotspot* bar = GKHotspotFind(kTrackListBar, 0)) bar->drawCallback = DrawTrackScrollBar;
    // The image stands in for the bar, which draws it; it never draws by itself.
    if (GKHotspot* image = GKHotspotFind(kNoScrollImage, 0)) image->drawCallback = [](GKHotspot*) {};
}

void FillTrackList() {
    GKIStringListBox* list = List(kTrackList);
    if (!list) return;
    list->ResetContent();
    // A redirection leads to the track that plays; a chain that comes back on itself leads nowhere.
    if (const MusicTrack* row = Music().ResolveTrack(uint32_t(E().musicTrack)))
        E().musicTrack = int32_t(row->id);
    // Rows exist only for named tracks whose name does not start with '@', so the selected row is
    // the index AddItem returned, not id - 999.
    int32_t selected = -1;
    for (uint32_t id = kFirstTrack; id <= kLastTrack; ++id) {
        const char* text = Music().GetTrackName(id);
        if (!text || text[0] == '@') continue;
        const int32_t row = list->AddItem(text, id);
        if (int32_t(id) == E().musicTrack) selected = row;
    }
    if (selected >= 0) {
        list->SelectItem(selected, 1);
        // Keeps the selected row visible without scrolling past the end. With 30 rows and row 25
        // selected, the top row is min(25, 30 - 11) = 19, which shows rows 19..29. If the track is
        // not listed, nothing is selected.
        list->SetTopIndex(std::max(0, std::min(selected, list->GetCount() - kTrackRowsShown)));
    }
    list->redrawCount = 1;
}

uint32_t MusicPageProcessLogic(uint32_t id, uint32_t flags) {
    if (id >= kFirstDeviceIndicator && id <= kLastDeviceIndicator) {
        // One device down each time (after none comes CD audio), on past devices without tracks.
        int32_t device = Music().Device();
        do {
            // Wraps from 0 to the last device and reads back the device actually selected. Device
            // 0 always ends the loop, so the loop stops.
            device = device == 0 ? MusicManager::kDevices - 1 : device - 1;
            Music().SelectDevice(device);
            device = Music().Device();
        } while (device != 0 && Music().CountTracks() == 0);
        E().musicDevice = device;
        ShowDeviceIndicator();
        // After a device change, the list is refilled, which may resolve musicTrack again, and the
        // track is restarted: track 0 first, then the edited track.
        FillTrackList();
        Music().PlayTrack(0);
        Music().PlayTrack(uint32_t(E().musicTrack));
        return flags;
    }
    switch (id) {
        case kMusicSlider: {
            // The music volume goes straight into the player record and the music. On Cancel, only
            // Leave's musicVolumeForCancel puts it back.
            const int32_t volume = SliderValue(kMusicSlider);
            Player.SetMusicVolume(volume);
            Music().SetVolume(volume);
            break;
        }
        case kTrackList:
            if (GKIStringListBox* list = List(kTrackList); list && list->HasSelection()) {
                const int32_t track = int32_t(list->GetItemData(list->GetSelected()));
                // Only a selection that differs from the current track restarts the music, so
                // clicking the playing row again does nothing.
                if (track != E().musicTrack) {
                    Music().PlayTrack(0);
                    E().musicTrack = track;
                    Music().PlayTrack(uint32_t(track));
                }
            }
            break;
        default:
            break;
    }
    return flags;
}

// Reads the live display mode and option bits into the edits. option10Clear is true when bit 0x10
// is clear.
void GraphicsPageInit(ProgInterface*, const char*) {
    const uint32_t options = GameOptions();
    E().fullScreen = MainWindow::AppFullScreen();
    E().option02 = options & 0x02;
    E().option10Clear = !(options & 0x10);
    E().tooltips = options & 0x40;
    for (const Pair& pair : kPairs) ShowPair(pair);
}

uint32_t GraphicsPageProcessLogic(uint32_t id, uint32_t flags) {
    for (const Pair& pair : kPairs) {
        if (id != pair.first && id != pair.second) continue;
        // A click on a hidden button of a pair is ignored. Clicking second (the button shown while
        // the value is false) sets the value true, and the other way round. Nothing is applied
        // until OK.
        if ((GKHotspotGetFlags(id, 0) & GKHS_HIDDEN) == 0) {
            E().*pair.value = id == pair.second;
            ShowPair(pair);
        }
    }
    return flags;
}

void DrawPageButton(GKHotspot* hotspot) {
    auto* b = dynamic_cast<GKIButton*>(hotspot);
    // A hotspot that is not a GKIButton, or has no buffer, is not drawn.
    if (b && b->buffer) DrawInPageArea(*b->buffer, [b] { b->Draw(); });
}

void DrawTrackScrollBar(GKHotspot* hotspot) {
    auto* bar = dynamic_cast<GKIScrollBar*>(hotspot);
    // The track bar draws itself or the no-scroll image in its place, clipped to the page area.
    if (bar && bar->buffer)
        DrawInPageArea(*bar->buffer, [bar] { DrawScrollBarOrImage(bar, kNoScrollImage); });
}
