#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Backend.h"
#include "platform/Letterbox.h"

// The pieces of the SDL back-end kept in their own files, which its Backend hands calls to.
namespace platform {

// The screen (SdlScreen.cpp).
bool SdlScreenAvailable();
DisplayMode SdlDesktopMode();
bool SdlScreenSetFullScreen(bool fullScreen);
void SdlPresentationMasks(uint32_t masks[3]);
void SdlUploadPicture(WindowId window, const ScreenPicture& picture, Rect changed);
void SdlShowPictures(const std::vector<ScreenPlacement>& placements, Size logical);
void SdlForgetPicture(WindowId window);
// The frame last shown, read back from the renderer's output (tests): 0xAARRGGBB, rows top-down.
bool SdlReadShownFrame(std::vector<uint32_t>& argb, Size& size);
void SdlResetScreen();
// Where the pictures were last shown in the real window's pixels (the identity before the first
// frame): pointer events, warps and pointer clips go through it.
Letterbox SdlLetterbox();
// The screen lets go of what it drew with before the real window is destroyed.
void SdlScreenWindowClosing();

// The sound device (AudioSdl.cpp): plays a new mixer from the SDL audio callback; null when
// SDL has no audio device. The returned pointer owns the device.
std::shared_ptr<AudioMixer> OpenSdlOutput();

// The clipboard (Clipboard.cpp), in the program's 8-bit text.
bool SdlGetClipboardText(std::string& text);
bool SdlSetClipboardText(std::string_view text);

}  // namespace platform
