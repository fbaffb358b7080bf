/*
 * MainMenuRun switches to the menu interface while holding the three sign-in bitmap tables, then
 * shows the loading dialog, which runs once a run, sets the menu mode, starts the music and greets
 * the player. MainMenuInit gives the wheel, walkers, sign, mouth and menu buttons their message
 * callbacks, and on the first run times a full draw to decide whether the machine is slow. The
 * menu buttons test hits against a mask picture, loaded on the first hit and released when a
 * button fires. MainMenuProcessLogic routes each button, sending a player who is not signed in to
 * sign in before any of the four play buttons. One file-level record carries the walker, wheel,
 * sign and greeting state between calls.
 */
#include "game/screens/MainMenu.h"

#include <algorithm>
#include <string>

#include "core/GKConfig.h"
#include "core/GKFileSource.h"
#include "core/GKInputState.h"
#include "core/GKRandom.h"
#include "game/ConfirmQuit.h"
#include "game/FrontEndSteps.h"
#include "game/GameText.h"
#include "game/LoopSteps.h"
#include "game/MainWindow.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/ShowHelp.h"
#include "game/VoiceQueue.h"
#include "game/screens/LoadingParts.h"
#include "game/screens/PlayfieldScreens.h"
#include "game/screens/SignIn.h"
#include "game/screens/SignIn2Play.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBitmapTable.h"
#include "platform/Clock.h"
#include "platform/Launch.h"
#include "platform/MessageBox.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKIButton.h"
#include "ui/GKInterface.h"

namespace {

constexpr uint32_t kWalkerA = 10001, kWalkerB = 10002, kWheel = 10003, kLamp = 10004;
constexpr uint32_t kMouth = 10013, kSignIn = 10015;
constexpr uint32_t kAmbient = 3918, kSpeech = 9000;
constexpr uint32_t kSignInNormal = 15, kSignInHover = 16, kSignInPressed = 17;
constexpr uint32_t kTableFlags = 0x181;
constexpr uint32_t kSlowDrawMs = 450;
// These tables are held only while the interface switch runs and are removed after the greeting.
constexpr const char* kSignInTables[] = {"MainMenuSigninN.gkb", "MainMenuSigninR.gkb", "MainMenuSigninS.gkb"};
constexpr const char* kDefaultWebPage = "help/web.html";

struct MainMenuStatics {
    MainMenuStateRecord record;
    GKBitmapTable* mask = nullptr;  // loaded on the first hit, released when a button fires
};
MainMenuStatics statics;
MainMenuStateRecord& S() { return statics.record; }

// The right and bottom edges are outside: x == r.x + r.w misses.
bool Inside(const GKRect& r, int32_t x, int32_t y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// Whether mask value v names the button.
bool Names(uint8_t value, uint32_t id) { return value >= 1 && value <= 9 && kMenuButtons[value - 1] == id; }

void StopLevelMusic() { GKSoundStop(uint32_t(Sim().context.levelHeader.musicTrack)); }

// The web page: an address or a path as the INI gives it; a relative path lies beside the help.
std::string WebPage() {
    std::string page = GKGetProfileString(nullptr, "WebPage", kDefaultWebPage, nullptr);
    const bool address = page.find("://") != std::string::npos || page.rfind("mailto:", 0) == 0;
    // Addresses, absolute paths and an empty value are used unchanged.
    if (address || page.empty() || page[0] == '/') return page;
    std::string marker = GKLocateFile("Fanglerators.hlp");
    size_t cut = marker.find_last_of('/');
    // Example: the help file found as "data/x.hlp" makes "help/web.html" into
    // "data/help/web.html"; with no slash the base is ".".
    return (cut == std::string::npos ? std::string(".") : marker.substr(0, cut)) + "/" + page;
}

void OpenWebPage() {
    // A nonzero result means the page opened; otherwise game texts (5, 5) and (5, 6) explain it in
    // a message box, and missing texts become empty strings.
    if (platform::OpenDocument(WebPage()) != 0) return;
    const char* text = GameText::Get(5, 5);
    const char* caption = GameText::Get(5, 6);
    platform::ShowMessageBox(MainWindow::GameWindow(), text ? text : "", caption ? caption : "", 0);
}

void Greet(int32_t previousMode) {
    MainMenuStateRecord& m = S();
    if (m.visits == 0) {
        SayVoiceLine(10, 901, 1000);
        SayVoiceLine(10, 902, 200);
        m.visits = 1;
    } else if (m.visits == 1 && previousMode != kModeMenu) {
        SayVoiceLine(10, 903, 1000);
        m.visits = 2;
    }
}

// The slow-machine test: the whole first draw on the platform's clock.
void MeasureDrawing(GKInterface* interface) {
    // Every hotspot is marked for redraw first, so the time covers a whole draw; more than 450 ms
    // makes the machine slow.
    for (GKHotspot* h = GKHotspotFilter(GKHotspotList.head, interface->id, 0); h; h = h->filterNext)
        h->redrawCount = 1;
    const uint32_t start = platform::TimeGetTime();
    GKHotspotDrawAll(0, 0);
    RepaintAllBuffers();
    S().slow = platform::TimeGetTime() - start > kSlowDrawMs ? 1 : 0;
}

void Wheel(GKIButton* b, uint32_t message) {
    MainMenuStateRecord& m = S();
    // A press right of the wheel's centre adds 50 to its speed and a press left of it takes 50
    // away.
    if ((message & GKHM_INSIDE) && (GKInputState.left & GKButtonPressed)) {
        int32_t mx = 0, my = 0;
        GKGetMousePos(b->buffer, &mx, &my);
        m.wheelSpeed += mx > b->Bounds().x + b->Bounds().w / 2 ? 50 : -50;
    }
    // About one call in fifty nudges the speed by a random amount near ±50, before the speed is
    // held to 0..300.
    if (GKGlobalRandom.Next(50) == 0) m.wheelSpeed += int32_t(GKGlobalRandom.Range(0, 100)) - 50;
    m.wheelSpeed = std::clamp(m.wheelSpeed, 0, 300);
    // Below 50 the wheel stops turning and the walkers' direction is chosen again at random.
    if (m.wheelSpeed >= 50)
        m.wheelTurn += m.wheelSpeed;
    else
        m.direction = GKGlobalRandom.Next(2) ? -1 : 1;
    // A wheel without frames stays still; a turn past the last frame comes round again.
    if (!b->frameCount) return;
    // wheelTurn counts hundredths of a frame: with 8 frames, 850 wraps to 50 and shows the first
    // frame, and speed 300 moves 3 frames a call.
    m.wheelTurn %= int32_t(100 * b->frameCount);
    const uint32_t frame = b->firstFrame + uint32_t(m.wheelTurn / 100);
    if (frame != b->currentFrame) {
        b->currentFrame = frame;
        b->redrawCount = 1;
    }
}

void Walker(GKIButton* b) {
    MainMenuStateRecord& m = S();
    // Both walkers share one base, taken on the first call as the x and width plus 3.
    if (!m.baseWidth) {
        m.baseX = b->Bounds().x;
        m.baseWidth = b->Bounds().w + 3;
    }
    if (!b->frameCount) return;
    b->currentFrame =
        b->currentFrame + 1 >= b->firstFrame + b->frameCount ? b->firstFrame : b->currentFrame + 1;
    b->redrawCount = 1;
    // On a slow machine each walker's hidden state flips at every restart of its cycle.
    if (m.slow && b->currentFrame == b->firstFrame) {
        bool& hidden = m.walkerHidden[b->id == kWalkerA ? 0 : 1];
        hidden = !hidden;
        if (hidden) {
            GKRepaintUnder(b->id, b->Bounds(), 0);
            b->AddFlags(GKHS_HIDDEN);
        } else {
            b->RemoveFlags(GKHS_HIDDEN);
        }
    }
    const GKRect r = b->Bounds();
    // The cycle's first five frames keep the walker parked at the base.
    if (b->currentFrame - b->firstFrame < 5) {
        // Back to the start: what it leaves is repainted, or a copy would stay where it stopped.
        if (r.x != m.baseX || r.w != m.baseWidth) {
            GKRepaintUnder(b->id, r, 0);
            b->SetRect({m.baseX, r.y, m.baseWidth, r.h});
        }
        return;
    }
    GKRepaintUnder(b->id, r, 0);
    // Example: speed 130 heading right moves 2 pixels, and speed 210 heading left moves -2.
    const int32_t dx = m.direction == 1 ? m.wheelSpeed / 65 : -(m.wheelSpeed / 105);
    b->SetRect({r.x + dx, r.y, r.w, r.h});
}

// The sign's current frame on the screen.
GKRect SignRect(GKIButton* b) {
    GKRect r{};
    GKAnim* anim = b->OwnerAnim();
    // With no animation or no frame rectangle the rectangle is empty, so the sign cannot be
    // hovered.
    if (!anim || !anim->GetFrameRect(int32_t(b->currentFrame), &r)) return {};
    return {b->Bounds().x + b->imageOffsetX + r.x, b->Bounds().y + b->imageOffsetY + r.y, r.w, r.h};
}

}  // namespace

MainMenuStateRecord& MainMenuState() { return S(); }

void ResetMainMenu() {
    // The mask is released before the record is rebuilt.
    if (statics.mask) statics.mask->Remove();
    statics = MainMenuStatics{};
}

uint8_t MainMenuMaskValue(int32_t x, int32_t y) {
    if (!statics.mask) return 0;
    GKBitmap* bm = statics.mask->GetBitmap(0);
    // Only a one-byte bitmap that is not run encoded is read; anything else, and any point outside
    // it, gives 0.
    if (!bm || !bm->pixels || bm->bytesPerPixel != 1 || GKBitmapIsRunEncoded(*bm)) return 0;
    if (x < 0 || y < 0 || x >= bm->width || y >= bm->height) return 0;
    // Rows are stride bytes apart.
    return bm->pixels[size_t(y) * size_t(bm->stride) + size_t(x)];
}

void MainMenuRun() {
    const int32_t previousMode = GameMode();
    MountScreenVolume("MainMenu.gkv");
    GKBitmapTable* held[3] = {};
    for (int i = 0; i < 3; ++i) held[i] = GKBitmapTable::Load(kSignInTables[i], kTableFlags);
    SwitchInterface("MainMenu.gki", MainMenuProcessLogic, MainMenuInit, nullptr);
    LoadingPartsShow();
    SetGameMode(kModeMenu);
    MusicPlayTrackStep(1000);
    // The ambient sound starts only on a machine measured as not slow.
    if (S().slow == 0) GKSoundPlay(kAmbient, 0, 7, 43, 85, 0);
    Greet(previousMode);
    for (GKBitmapTable* table : held)
        if (table) table->Remove();
}

void MainMenuInit(ProgInterface* interface, const char*) {
    GKSetButtonFrameIndex(kWalkerA, 18);
    for (uint32_t id : {kWheel, kWalkerA, kWalkerB}) SetMessageCallback(id, MainMenuAnimate);
    SetMessageCallback(kSignIn, MainMenuSignInButtonUpdate);
    SetMessageCallback(kMouth, MainMenuProfessorMouth);
    for (uint32_t id : kMenuButtons) SetMessageCallback(id, MainMenuMaskHitTest);
    // These are the ambient sound and the random sounds, 3919 to 3925.
    for (uint32_t id = 3917; id <= 3925; ++id) GKSoundLoad(id);
    // Measuring sets slow to 0 or 1, so it happens only while slow is still -1.
    if (S().slow == -1 && interface) MeasureDrawing(interface);
    // On a slow machine the wheel and lamp get no messages, and walker A is hidden.
    if (S().slow == 1) {
        GKHotspotSetFlags(GKHS_NOMESSAGE, kWheel, 0);
        GKHotspotSetFlags(GKHS_NOMESSAGE, kLamp, 0);
        GKHotspotSetFlags(GKHS_NOMESSAGE | GKHS_HIDDEN, kWalkerA, 0);
    }
}

uint32_t MainMenuProcessLogic(uint32_t id, uint32_t flags) {
    const bool signedIn = Player.IsSignedIn();
    switch (id) {
        // On leaving the menu the ambient sound stops.
        case 0xFFFFFFFFu:
            GKSoundStop(kAmbient);
            break;
        case 10005:
            // Each play button passes its own number to the sign-in screen; once signed in, the
            // level's music stops before the playfield opens.
            if (!signedIn) {
                SignInRun(4);
                break;
            }
            StopLevelMusic();
            PlayfieldFanglerRun();
            break;
        case 10006:
            if (!signedIn) {
                SignInRun(5);
                break;
            }
            StopLevelMusic();
            PlayfieldBuildRun();
            break;
        case 10007:
            if (!signedIn) {
                SignInRun(7);
                break;
            }
            StopLevelMusic();
            PlayfieldHowToRun();
            break;
        case 10008:
            if (!signedIn)
                SignInRun(6);
            else
                SignIn2PlayGamesRun();
            break;
        case 10009:
            OpenWebPage();
            break;
        case 10010:
            PreferencesStep();
            break;
        case 10011:
            ConfirmQuit();
            break;
        case 10012:
            ShowHelp(66);
            break;
        case 10014:
            // replay goes 0 to 1, 1 to 2, 2 to 1: 1 replays the first greeting and 2 the second,
            // with the queue cleared first.
            S().replay = S().replay % 2 + 1;
            ClearVoiceQueue();
            if (S().replay == 1) {
                SayVoiceLine(10, 901, 0);
                SayVoiceLine(10, 902, 200);
            } else {
                SayVoiceLine(10, 903, 0);
            }
            break;
        case kSignIn:
            SignInRun(2);
            break;
        default:
            break;
    }
    return flags;
}

uint32_t MainMenuMaskHitTest(GKHotspot* hotspot, uint32_t message) {
    auto* b = dynamic_cast<GKIButton*>(hotspot);
    if (!b) return message;
    const bool down = GKInputState.left & GKButtonDown;
    // A hit is the mouse inside the button, or a press whose last click fell in its bounds on the
    // same buffer.
    const bool hit = (message & GKHM_INSIDE) || (down && GKLastClick.buffer == b->buffer &&
                                                 Inside(b->Bounds(), GKLastClick.x, GKLastClick.y));
    bool dropped = false;
    if (hit) {
        if (!statics.mask)
            statics.mask = GKBitmapTable::Load("MainMenuMask.gkb", GKBitmapTable::GetDefaultFlags());
        if (statics.mask) {
            int32_t mx = 0, my = 0;
            GKGetMousePos(b->buffer, &mx, &my);
            // The pixel under the mouse belongs to another button, so the hit is dropped.
            if (!Names(MainMenuMaskValue(mx, my), b->id)) {
                dropped = true;
            } else if (down && !Names(MainMenuMaskValue(GKLastClick.x, GKLastClick.y), b->id)) {
                dropped = true;
                // The click landed on another button's part, so the press is dropped, and this
                // zeroing stays after the handling below.
                GKInputState.left = 0;
            }
        }
    }
    if (!hit || !dropped) {
        const uint32_t result = b->HandleMessage(message);
        // A fired button releases the mask; the next hit loads it again.
        if ((result & GKHR_NOTIFY) && statics.mask) {
            statics.mask->Remove();
            statics.mask = nullptr;
        }
        return result;
    }
    // A dropped hit: the button hears the mouse as outside it, its buttons up, so that it neither
    // lights nor takes a click that landed on another button's part of the picture.
    const uint32_t left = GKInputState.left;
    GKBuffer* clicked = GKLastClick.buffer;
    GKInputState.left = 0;
    GKLastClick.buffer = nullptr;
    const uint32_t result = b->HandleMessage(message & ~uint32_t(GKHM_INSIDE));
    GKInputState.left = left;
    GKLastClick.buffer = clicked;
    return result;
}

uint32_t MainMenuAnimate(GKHotspot* hotspot, uint32_t message) {
    auto* b = dynamic_cast<GKIButton*>(hotspot);
    if (!b) return message;
    if (b->id == kWheel)
        Wheel(b, message);
    else
        Walker(b);
    return message;
}

uint32_t MainMenuSignInButtonUpdate(GKHotspot* hotspot, uint32_t message) {
    auto* b = dynamic_cast<GKIButton*>(hotspot);
    GKAnim* anim = b ? b->OwnerAnim() : nullptr;
    if (!anim) return message;
    MainMenuStateRecord& m = S();
    uint32_t result = message;
    int32_t mx = 0, my = 0;
    GKGetMousePos(b->buffer, &mx, &my);
    // Hover needs no captured hotspot, the input on the sign's buffer, and the mouse over the
    // sign's current frame.
    const bool hover = !GKCapturedHotspot && GKInputState.buffer == b->buffer && Inside(SignRect(b), mx, my);
    const uint32_t previous = b->sequence;
    const uint32_t wanted = !hover                               ? kSignInNormal
                            : (GKInputState.left & GKButtonDown) ? kSignInPressed
                                                                 : kSignInHover;
    const uint32_t before = b->currentFrame;
    if (wanted != previous) {
        // The sign keeps its place on the rail in the new look.
        const uint32_t index = b->currentFrame - b->firstFrame;
        GKSetButtonSequence(b->id, wanted);
        if (b->frameCount) b->currentFrame = b->firstFrame + index % b->frameCount;
    }
    // Only a machine that is not slow moves the sign along its rail each call.
    if (!m.slow && b->frameCount)
        b->currentFrame =
            b->currentFrame + 1 >= b->firstFrame + b->frameCount ? b->firstFrame : b->currentFrame + 1;
    if (b->currentFrame != before) {
        // The frame left, and any earlier remembered frame, are unloaded, and the new frame is
        // remembered.
        anim->UnloadFrame(int32_t(before));
        if (m.signInLoaded >= 0 && m.signInLoaded != int32_t(before)) anim->UnloadFrame(m.signInLoaded);
        m.signInLoaded = int32_t(b->currentFrame);
        b->redrawCount = 1;
    }
    // The sign fires when the button comes up over it after it was pressed, and its message is
    // consumed while it is held down.
    if (!(GKInputState.left & GKButtonDown) && previous == kSignInPressed && hover) result |= GKHR_NOTIFY;
    if (wanted == kSignInPressed) result |= GKHR_CONSUMED;
    if (!m.slow) {
        const GKRect r = SignRect(b);
        // Example: a right edge at 586 gives pan -20, and one at 801 gives -20 + 100 = 80.
        const int32_t pan = -20 + (r.x + r.w - 586) * 100 / 215;
        if (!GKSoundIsPlaying(kAmbient)) GKSoundPlay(kAmbient, 0, 7, pan, 85, 0);
        GKSoundSetPan(kAmbient, pan);
    }
    MainMenuRandomSound();
    return result;
}

void MainMenuRandomSound() {
    const uint32_t r = GKGlobalRandom.Raw();
    // Seven calls in a hundred play a sound while speech 9000 is silent: 3919 to 3925, at a pan
    // from -100 to 99.
    if (r % 100 < 7 && !GKSoundIsPlaying(kSpeech)) {
        const int32_t pan = int32_t(GKGlobalRandom.Raw() % 200) - 100;
        GKSoundPlay(3919 + r % 100, 0, 0, pan, -1, 0);
    }
}

uint32_t MainMenuProfessorMouth(GKHotspot* hotspot, uint32_t message) {
    static constexpr uint32_t kShapes[8] = {4, 4, 5, 0, 3, 1, 2, 2};
    auto* b = dynamic_cast<GKIButton*>(hotspot);
    if (!b) return message;
    uint32_t frame = b->firstFrame;
    const int32_t loudness = GKSoundIsPlaying(kSpeech) ? GetVoiceLoudness() : -1;
    // Example: loudness 255 gives shape index 7 and 128 gives index 3; when no speech plays the
    // mouth shows its first frame.
    if (loudness >= 0) frame = b->firstFrame + kShapes[std::min(loudness, 255) * 7 / 255];
    if (frame != b->currentFrame) {
        b->currentFrame = frame;
        b->redrawCount = 1;
    }
    return message;
}
