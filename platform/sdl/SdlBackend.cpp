// The real back-end: one SDL window, its events, cursors and message boxes.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/CursorFile.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/Messages.h"
#include "platform/WindowReports.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlParts.h"
#include "platform/sdl/SdlProcessGuards.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SdlWindowManager.h"

namespace platform {
namespace {

bool DiagnosticsWanted() { return std::getenv("FANGLERATORS_DEBUG") != nullptr; }

// Waits on the system are cut into slices this long, so that requests from a second copy of
// the program (served between waits) are not held up by an idle window.
constexpr uint32_t kWaitSliceMs = 250;

// The video system waits up to a tenth of a second for the window manager to follow a move or a
// resize, and waits it out whole when the window already has that place or size: only a change
// is asked for.
void PlaceSdlWindow(SDL_Window* window, int x, int y) {
    int atX = 0, atY = 0;
    SDL_GetWindowPosition(window, &atX, &atY);
    if (atX != x || atY != y) SDL_SetWindowPosition(window, x, y);
}
void SizeSdlWindow(SDL_Window* window, int w, int h) {
    int nowW = 0, nowH = 0;
    SDL_GetWindowSize(window, &nowW, &nowH);
    if (nowW != w || nowH != h) SDL_SetWindowSize(window, w, h);
}

class SdlBackend final : public Backend {
public:
    void Shutdown() override {
        CloseWindow();
        if (videoOn_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoOn_ = false;
        // The last subsystem gone, SDL lets go of what it holds for the whole process.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }

    SDL_Window* Window() const { return window_; }

    // Desktop full screen. Going full screen, the window is first moved to its display's corner:
    // without a window manager nobody else moves it there. Nor does anything keep a full-screen
    // state then, and the video system's request would only wait a tenth of a second for a
    // window manager to act on it: the state is the program's own. The window covers the
    // display while it lasts, the moves asked meanwhile are kept for its end, as the video
    // system keeps them for its own full screen.
    bool SetWindowFullScreen(bool fullScreen) {
        if (!window_) return true;
        const bool isFull = ownFullScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                                  SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (isFull == fullScreen) return true;
        SDL_Rect bounds;
        const bool bounded =
            SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) == 0;
        if (!ownFullScreen_ && WindowManagerRuns(window_)) {
            if (fullScreen && bounded) PlaceSdlWindow(window_, bounds.x, bounds.y);
            return SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
        }
        ownFullScreen_ = false;
        if (fullScreen) {
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            if (bounded) PlaceAndSize(bounds);
        } else {
            PlaceAndSize(windowed_);
        }
        ownFullScreen_ = fullScreen;
        return true;
    }

    bool OpenWindow(const std::string& title, Rect rect, bool shown, bool borderless) override {
        if (!EnsureVideo()) return false;
        const int w = std::max(rect.w, 1), h = std::max(rect.h, 1);
        const Uint32 showing = shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
        borderless_ = borderless;
        if (borderless) {
            // A borderless window is made shapeable where the system can shape windows; the video
            // system makes it off the screen, so it is put in its place at once.
            window_ = SDL_CreateShapedWindow(title.c_str(), 0, 0, unsigned(w), unsigned(h), showing);
            if (window_) {
                SDL_SetWindowPosition(window_, rect.x, rect.y);
            } else {
                if (DiagnosticsWanted())
                    std::fprintf(stderr,
                                 "the desktop cannot shape windows (%s): the window stays rectangular\n",
                                 SDL_GetError());
                window_ =
                    SDL_CreateWindow(title.c_str(), rect.x, rect.y, w, h, showing | SDL_WINDOW_BORDERLESS);
            }
        } else {
            // Resizable, so that a window manager may maximise it: the program keeps its own layout.
            window_ = SDL_CreateWindow(title.c_str(), rect.x, rect.y, w, h, showing | SDL_WINDOW_RESIZABLE);
        }
        if (!window_) {
            SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "cannot open the window: %s", SDL_GetError());
            return false;
        }
        SetProgramIcon();
        SDL_StartTextInput();
        return true;
    }

    // The shape as a mask of opaque and clear pixels, binarised by its alpha.
    bool SetWindowShape(const WindowShape& shape) override {
        if (!window_ || !SDL_IsShapedWindow(window_) || shape.size.w <= 0 || shape.size.h <= 0) {
            if (DiagnosticsWanted())
                std::fprintf(stderr, "the window cannot be shaped: it stays rectangular\n");
            return false;
        }
        SDL_Surface* mask =
            SDL_CreateRGBSurfaceWithFormat(0, shape.size.w, shape.size.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!mask) return false;
        for (int y = 0; y < shape.size.h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(mask->pixels) + y * mask->pitch);
            const uint8_t* inside = shape.inside.data() + size_t(y) * size_t(shape.size.w);
            for (int x = 0; x < shape.size.w; ++x) row[x] = inside[x] ? 0xFFFFFFFFu : 0;
        }
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_WindowShapeMode mode{};
        mode.mode = ShapeModeBinarizeAlpha;
        mode.parameters.binarizationCutoff = 1;
        const bool shaped = SDL_SetWindowShape(window_, mask, &mode) == 0;
        SDL_FreeSurface(mask);
        // The first shape puts the window where it was made; it keeps the place it has now.
        PlaceSdlWindow(window_, x, y);
        if (!shaped && DiagnosticsWanted())
            std::fprintf(stderr, "the window's shape was refused (%s): it stays rectangular\n",
                         SDL_GetError());
        return shaped;
    }

    bool PointerOnDesktop(Point& out) override {
        if (!videoOn_ || !window_) return false;
        if (ReadPointerOnDesktop(window_, out.x, out.y)) return true;
        SDL_GetGlobalMouseState(&out.x, &out.y);
        return true;
    }

    void CloseWindow() override {
        if (!window_) return;
        SdlScreenWindowClosing();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        ownFullScreen_ = false;
    }

    void SetWindowTitle(const std::string& title) override {
        if (window_) SDL_SetWindowTitle(window_, title.c_str());
    }

    void ShowWindow(int command) override {
        if (!window_) return;
        switch (command) {
            case SW_HIDE:
                SDL_HideWindow(window_);
                break;
            case SW_SHOWMINIMIZED:
            case SW_MINIMIZE:
            case SW_SHOWMINNOACTIVE:
                SDL_MinimizeWindow(window_);
                break;
            case SW_SHOWMAXIMIZED:
                SDL_ShowWindow(window_);
                SDL_MaximizeWindow(window_);
                break;
            case SW_SHOWNORMAL:
            case SW_RESTORE:
                SDL_ShowWindow(window_);
                SDL_RestoreWindow(window_);
                break;
            default:
                SDL_ShowWindow(window_);
                break;
        }
    }

    void MoveWindow(Rect rect) override {
        if (!window_) return;
        // A place is the decoration's corner, as a move is told; the video system places the
        // picture, less the decoration it knows of (none before the window manager says).
        int top = 0, left = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) top = left = 0;
        const SDL_Rect to{rect.x + left, rect.y + top, std::max(rect.w, 1), std::max(rect.h, 1)};
        if (ownFullScreen_) {
            windowed_ = to;
        } else if (borderless_) {
            // A borderless window follows the pointer that drags it: every place is asked for,
            // since the video system's record of the place runs ahead of the display's.
            SDL_SetWindowPosition(window_, to.x, to.y);
        } else {
            PlaceAndSize(to);
        }
    }

    void RaiseWindow() override {
        if (window_) SDL_RaiseWindow(window_);
    }

    Size ScreenSize() override {
        SDL_DisplayMode mode;
        if (!EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
        return {mode.w, mode.h};
    }

    void PollEvents(std::vector<InputEvent>& out) override {
        if (!videoOn_) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) Convert(e, out);
        if (TakeTerminationRequest()) {
            InputEvent close;
            close.kind = InputEventKind::CloseRequested;
            close.bySystem = true;
            out.push_back(close);
        }
    }

    void WaitEvents(uint64_t deadlineMs) override {
        uint64_t now = NowMs64();
        if (deadlineMs <= now) return;
        uint32_t ms = static_cast<uint32_t>(std::min<uint64_t>(deadlineMs - now, kWaitSliceMs));
        if (videoOn_)
            SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
        else
            SDL_Delay(ms);
    }

    void WaitAnyEvent() override { WaitEvents(NowMs64() + kWaitSliceMs); }

    uintptr_t MakeCursor(const CursorImage& image) override {
        if (!EnsureVideo()) return 0;
        SDL_Cursor* cursor = nullptr;
        if (image.standardId) {
            cursor = SDL_CreateSystemCursor(SystemCursorOf(image.standardId));
        } else {
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint32_t*>(image.argb.data()), image.width, image.height, 32, image.width * 4,
                SDL_PIXELFORMAT_ARGB8888);
            if (surface) {
                cursor = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
                SDL_FreeSurface(surface);
            }
        }
        return reinterpret_cast<uintptr_t>(cursor);
    }

    void FreeCursor(uintptr_t handle) override {
        if (handle) SDL_FreeCursor(reinterpret_cast<SDL_Cursor*>(handle));
    }

    void SetCursor(uintptr_t handle) override {
        if (!videoOn_) return;
        if (!handle) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_Cursor* cursor = reinterpret_cast<SDL_Cursor*>(handle);
        // Chosen again on every move of the pointer: only a change goes to the system.
        if (cursor == SDL_GetCursor() && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE) return;
        SDL_SetCursor(cursor);
        SDL_ShowCursor(SDL_ENABLE);
    }

    bool WarpPointer(Point client) override {
        if (!window_) return false;
        const Point at = SdlLetterbox().ToWindow(client);
        SDL_WarpMouseInWindow(window_, at.x, at.y);
        return true;
    }

    void ConfinePointer(const Rect* client) override {
        if (!window_) return;
        const Rect on = client ? SdlLetterbox().ToWindow(*client) : Rect{};
        SDL_Rect r{on.x, on.y, on.w, on.h};
        SDL_SetWindowMouseRect(window_, client ? &r : nullptr);
    }

    // A desktop program keeps the mouse beyond its window only while a button is held, so the
    // system capture follows the buttons; the logical capture is the window table's.
    void CaptureMouse(bool on) override {
        captureWanted_ = on;
        UpdateSystemCapture();
    }

    int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) override {
        std::vector<int> ids = MessageBoxButtons(flags);
        int enter = MessageBoxDefaultButton(flags);
        int escape = MessageBoxCancelButton(flags);
        std::vector<SDL_MessageBoxButtonData> buttons;
        for (int id : ids) {
            SDL_MessageBoxButtonData b{};
            b.buttonid = id;
            b.text = ButtonText(id);
            if (id == enter) b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (id == escape) b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            buttons.push_back(b);
        }
        SDL_MessageBoxData data{};
        uint32_t icon = flags & MB_ICONMASK;
        data.flags = icon == MB_ICONHAND          ? SDL_MESSAGEBOX_ERROR
                     : icon == MB_ICONEXCLAMATION ? SDL_MESSAGEBOX_WARNING
                                                  : SDL_MESSAGEBOX_INFORMATION;
        data.window = window_;
        data.title = caption.c_str();
        data.message = text.c_str();
        data.numbuttons = static_cast<int>(buttons.size());
        data.buttons = buttons.data();
        int chosen = -1;
        BeginSystemBox();
        int shown = SDL_ShowMessageBox(&data, &chosen);
        // Ended by the system asking the program to end: the box takes its default answer, so
        // that the quit question it was is answered yes.
        if (EndSystemBox()) return enter;
        if (shown != 0) {
            // Without a display the text would be lost; the terminal still gets it.
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
            return 0;
        }
        return chosen < 0 ? escape : chosen;
    }

    ProcessId Spawn(const std::string& program, const std::vector<std::string>& argv,
                    const std::string& workDir, bool searchPath) override {
        return PosixSpawn(program, argv, workDir, searchPath);
    }
    bool IsRunning(ProcessId process) override { return PosixIsRunning(process); }

    MemoryStatus Memory() override { return SystemMemoryStatus(); }

    void NoteScriptedEvent(const InputEvent&) override {}
    void NoteScriptedMessageBox(const std::string& text, const std::string& caption, uint32_t,
                                int answer) override {
        std::fprintf(stderr, "message box \"%s\": %s -> %d\n", caption.c_str(), text.c_str(), answer);
    }
    std::optional<std::string> ChooseFile(const FileChoice& request) override {
        return DesktopFileChooser(request);
    }
    bool GetClipboardText(std::string& text) override { return SdlGetClipboardText(text); }
    bool SetClipboardText(std::string_view text) override { return SdlSetClipboardText(text); }

    // The screen and the sound device have their own files.
    bool ScreenAvailable() override { return SdlScreenAvailable(); }
    DisplayMode DesktopMode() override { return SdlDesktopMode(); }
    bool SetFullScreen(bool fullScreen) override { return SdlScreenSetFullScreen(fullScreen); }
    void PresentationMasks(uint32_t masks[3]) override { SdlPresentationMasks(masks); }
    void UploadPicture(WindowId window, const ScreenPicture& picture, Rect changed) override {
        SdlUploadPicture(window, picture, changed);
    }
    void ShowPictures(const std::vector<ScreenPlacement>& placements, Size logical) override {
        SdlShowPictures(placements, logical);
    }
    void ForgetPicture(WindowId window) override { SdlForgetPicture(window); }
    void ResetScreen() override { SdlResetScreen(); }
    void Reset() override {}
    bool PullsAudio() override { return false; }
    std::shared_ptr<AudioMixer> OpenAudioDevice() override { return OpenSdlOutput(); }

private:
    void PlaceAndSize(const SDL_Rect& r) {
        PlaceSdlWindow(window_, r.x, r.y);
        SizeSdlWindow(window_, r.w, r.h);
    }

    bool EnsureVideo() {
        if (videoOn_) return true;
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "cannot start the video system: %s", SDL_GetError());
            return false;
        }
        videoOn_ = true;
        InstallTerminationHandlers();
        InstallDisplayLossHandler();
        return true;
    }

    // The program's icon, from its icon file beside the executable; without one the system's.
    void SetProgramIcon() {
        std::vector<CursorArt> art;
        const GKLastErrorKept kept;
        if (!LoadCursorFile(ProgramDirectory() + "/" + kProgramIconFile, art) || art.empty()) return;
        const CursorArt& icon = art.front();
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.argb.data()), icon.width,
                                               icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return;
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }

    void UpdateSystemCapture() {
        bool on = captureWanted_ && buttonsHeld_ > 0;
        if (on != systemCapture_ && videoOn_) {
            SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
            systemCapture_ = on;
        }
    }

    static SDL_SystemCursor SystemCursorOf(int id) {
        switch (id) {
            case IDC_IBEAM:
                return SDL_SYSTEM_CURSOR_IBEAM;
            case IDC_WAIT:
                return SDL_SYSTEM_CURSOR_WAIT;
            case IDC_CROSS:
                return SDL_SYSTEM_CURSOR_CROSSHAIR;
            case IDC_SIZEWE:
                return SDL_SYSTEM_CURSOR_SIZEWE;
            case IDC_SIZENS:
                return SDL_SYSTEM_CURSOR_SIZENS;
            case IDC_NO:
                return SDL_SYSTEM_CURSOR_NO;
            case IDC_HAND:
                return SDL_SYSTEM_CURSOR_HAND;
            default:
                return SDL_SYSTEM_CURSOR_ARROW;
        }
    }

    static const char* ButtonText(int id) {
        switch (id) {
            case IDCANCEL:
                return "Cancel";
            case IDABORT:
                return "Abort";
            case IDRETRY:
                return "Retry";
            case IDIGNORE:
                return "Ignore";
            case IDYES:
                return "Yes";
            case IDNO:
                return "No";
            default:
                return "OK";
        }
    }

    static bool ButtonOf(Uint8 sdl, MouseButton& out) {
        switch (sdl) {
            case SDL_BUTTON_LEFT:
                out = MouseButton::Left;
                return true;
            case SDL_BUTTON_RIGHT:
                out = MouseButton::Right;
                return true;
            case SDL_BUTTON_MIDDLE:
                out = MouseButton::Middle;
                return true;
            default:
                return false;
        }
    }

    // The system reports the pointer in window pixels; the program hears it on its picture.
    static void SetPointer(InputEvent& ev, int x, int y) {
        const Point p = SdlLetterbox().ToPicture({x, y});
        ev.x = p.x;
        ev.y = p.y;
    }

    void Convert(const SDL_Event& e, std::vector<InputEvent>& out) {
        InputEvent ev;
        switch (e.type) {
            case SDL_MOUSEMOTION:
                ev.kind = InputEventKind::MouseMove;
                SetPointer(ev, e.motion.x, e.motion.y);
                out.push_back(ev);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (!ButtonOf(e.button.button, ev.button)) break;
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                ev.kind = down ? InputEventKind::MouseDown : InputEventKind::MouseUp;
                SetPointer(ev, e.button.x, e.button.y);
                ev.clicks = std::max<int>(e.button.clicks, 1);
                buttonsHeld_ = std::max(0, buttonsHeld_ + (down ? 1 : -1));
                UpdateSystemCapture();
                out.push_back(ev);
                break;
            }
            case SDL_MOUSEWHEEL:
                ev.kind = InputEventKind::Wheel;
                ev.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                if (ev.wheel != 0) out.push_back(ev);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
                ev.virtualKey = VirtualKeyFromSdl(e.key.keysym.sym, ctrl, ev.extended);
                if (!ev.virtualKey) break;
                ev.kind = e.type == SDL_KEYDOWN ? InputEventKind::KeyDown : InputEventKind::KeyUp;
                ev.repeat = e.key.repeat != 0;
                out.push_back(ev);
                break;
            }
            case SDL_TEXTINPUT:
                ev.kind = InputEventKind::Text;
                ev.text = e.text.text;
                out.push_back(ev);
                break;
            case SDL_WINDOWEVENT:
                ConvertWindowEvent(e.window, out);
                break;
            case SDL_QUIT:
                ev.kind = InputEventKind::CloseRequested;
                out.push_back(ev);
                break;
            default:
                break;
        }
    }

    void ConvertWindowEvent(const SDL_WindowEvent& w, std::vector<InputEvent>& out) {
        InputEvent ev;
        switch (w.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                ev.kind = InputEventKind::FocusGained;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                ev.kind = InputEventKind::FocusLost;
                // A release that never arrives must not leave the pointer held by the program.
                buttonsHeld_ = 0;
                UpdateSystemCapture();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                TakeWindowReport({WindowReportKind::Minimised}, out);
                return;
            case SDL_WINDOWEVENT_MAXIMIZED:
                TakeWindowReport({WindowReportKind::Maximised}, out);
                return;
            case SDL_WINDOWEVENT_RESTORED:
                TakeWindowReport({WindowReportKind::Restored}, out);
                return;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                TakeWindowReport({WindowReportKind::Resized, 0, 0, w.data1, w.data2}, out);
                return;
            case SDL_WINDOWEVENT_MOVED: {
                // The system reports where the picture went, but places a window by its
                // decoration's corner: the move is told in the terms it is asked in, so that a
                // placement read back is the placement given.
                int top = 0, left = 0;
                if (!window_ || SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0)
                    top = left = 0;
                TakeWindowReport({WindowReportKind::Moved, w.data1 - left, w.data2 - top}, out);
                return;
            }
            case SDL_WINDOWEVENT_EXPOSED:
                ev.kind = InputEventKind::Exposed;
                break;
            case SDL_WINDOWEVENT_CLOSE:
                ev.kind = InputEventKind::CloseRequested;
                break;
            default:
                return;
        }
        out.push_back(ev);
    }

    // A report of the window's place or state, with the window manager's state as it is now.
    void TakeWindowReport(const WindowReport& report, std::vector<InputEvent>& out) {
        std::optional<ManagedState> managed;
        if (ManagedWindowState state; ReadManagedWindowState(window_, state))
            managed = ManagedState{state.maximised, state.minimised};
        const bool flagged = window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED);
        const size_t first = out.size();
        windowReports_.Take(report, managed, flagged, out);
        for (size_t i = first; i < out.size(); ++i) {
            InputEvent& e = out[i];
            if ((e.kind == InputEventKind::Maximised || e.kind == InputEventKind::Restored) && window_)
                SDL_GetWindowSize(window_, &e.width, &e.height);
        }
        if (DiagnosticsWanted())
            std::fprintf(stderr, "window report %d (%d, %d, %d x %d), manager %s: %zu events\n",
                         int(report.kind), report.x, report.y, report.width, report.height,
                         !managed             ? "unknown"
                         : managed->minimised ? "minimised"
                         : managed->maximised ? "maximised"
                                              : "normal",
                         out.size() - first);
    }

    SDL_Window* window_ = nullptr;
    bool borderless_ = false;
    bool videoOn_ = false;
    bool ownFullScreen_ = false;  // full screen kept by the program, with no window manager
    SDL_Rect windowed_{};         // where that full screen puts the window back
    WindowReports windowReports_;
    bool captureWanted_ = false;
    bool systemCapture_ = false;
    int buttonsHeld_ = 0;
};

// Never destroyed: the window system is let go by Shutdown in the exit order, never by an
// exit-time destructor that may run after the display is gone or after what it uses.
SdlBackend& Impl() {
    static SdlBackend* backend = new SdlBackend;
    return *backend;
}

}  // namespace

void UseSdlBackend() { UseBackend(Impl()); }

SDL_Window* SdlMainWindow() { return Impl().Window(); }

bool SdlSetFullScreen(bool fullScreen) { return Impl().SetWindowFullScreen(fullScreen); }

}  // namespace platform
