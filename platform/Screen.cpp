#include "platform/Screen.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/Backend.h"

namespace platform {
namespace {

struct ScreenState {
    std::map<WindowId, ScreenPicture> pictures;
    int frameDepth = 0;
    bool changed = false;
    bool fullScreen = false;
    uint64_t frames = 0;
    std::vector<ScreenPlacement> placements;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

bool Is555() {
    uint32_t masks[3];
    CurrentBackend().PresentationMasks(masks);
    return masks[0] == 0x7c00;
}

uint16_t To565(uint16_t p) {
    uint16_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    return uint16_t(r << 11 | ((g << 1) | (g >> 4)) << 5 | b);
}

uint16_t To555(uint16_t p) { return uint16_t(((p >> 11) & 31) << 10 | ((p >> 6) & 31) << 5 | (p & 31)); }

// The picture of a window, made or resized (and cleared) to its client size.
ScreenPicture& PictureOf(WindowId window) {
    Rect r = WindowRect(window);
    Size size{std::max(r.w, 0), std::max(r.h, 0)};
    ScreenPicture& p = State().pictures[window];
    if (p.size != size) {
        p.size = size;
        p.pixels.assign(size_t(size.w) * size_t(size.h), 0);
    }
    return p;
}

// Cuts `to` to the picture and `from` along with it, in proportion when the sizes differ.
bool CutRects(Size bounds, Rect& from, Rect& to) {
    if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return false;
    int64_t x0 = std::max(to.x, 0), y0 = std::max(to.y, 0);
    int64_t x1 = std::min<int64_t>(int64_t(to.x) + to.w, bounds.w);
    int64_t y1 = std::min<int64_t>(int64_t(to.y) + to.h, bounds.h);
    if (x1 <= x0 || y1 <= y0) return false;
    Rect f{int32_t(from.x + (x0 - to.x) * from.w / to.w), int32_t(from.y + (y0 - to.y) * from.h / to.h), 0,
           0};
    f.w = int32_t(std::max<int64_t>(1, (x1 - x0) * from.w / to.w));
    f.h = int32_t(std::max<int64_t>(1, (y1 - y0) * from.h / to.h));
    from = f;
    to = {int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
    return true;
}

void CopyRows(ScreenPicture& p, const uint16_t* pixels, int strideBytes, int format, Rect from, Rect to) {
    const bool want555 = Is555();
    const bool same = (format == kPixels555) == want555;
    const bool scaled = from.w != to.w || from.h != to.h;
    const auto* base = reinterpret_cast<const uint8_t*>(pixels);
    if (!scaled && same) {
        // Rows copied as they are, the pointers stepped by the two strides.
        const uint8_t* s = base + int64_t(from.y) * strideBytes + int64_t(from.x) * 2;
        uint16_t* d = p.pixels.data() + size_t(to.y) * p.size.w + to.x;
        for (int y = 0; y < to.h; ++y, s += strideBytes, d += p.size.w) std::memcpy(d, s, size_t(to.w) * 2);
        return;
    }
    for (int y = 0; y < to.h; ++y) {
        int sy = scaled ? from.y + int(int64_t(y) * from.h / to.h) : from.y + y;
        const uint16_t* s = reinterpret_cast<const uint16_t*>(base + int64_t(sy) * strideBytes) + from.x;
        uint16_t* d = p.pixels.data() + size_t(to.y + y) * p.size.w + to.x;
        if (!scaled) {
            for (int x = 0; x < to.w; ++x) d[x] = want555 ? To555(s[x]) : To565(s[x]);
        } else {
            for (int x = 0; x < to.w; ++x) {
                uint16_t v = s[int64_t(x) * from.w / to.w];
                d[x] = same ? v : want555 ? To555(v) : To565(v);
            }
        }
    }
}

int64_t Area(const Rect& r) { return int64_t(r.w) * r.h; }

Rect Union(const Rect& a, const Rect& b) {
    const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int64_t x1 = std::max(int64_t(a.x) + a.w, int64_t(b.x) + b.w);
    const int64_t y1 = std::max(int64_t(a.y) + a.h, int64_t(b.y) + b.h);
    return {x0, y0, int32_t(x1 - x0), int32_t(y1 - y0)};
}

// Joins, in two sorted sweeps, rectangles of one row that meet side by side and then rectangles of
// one column span that meet top to bottom. Neither join adds a pixel, and a tiled present of many
// small pieces (a wallpaper) shrinks to a few rectangles in n log n before the pairwise merge.
// Rows by top, height, left, width; columns by left, width, top, height. Compared field by field
// rather than as tuples, which an unoptimised build compares through many calls: a tiled present
// sorts thousands of rectangles.
bool RowOrder(const Rect& a, const Rect& b) {
    if (a.y != b.y) return a.y < b.y;
    if (a.h != b.h) return a.h < b.h;
    if (a.x != b.x) return a.x < b.x;
    return a.w < b.w;
}
bool ColumnOrder(const Rect& a, const Rect& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.w != b.w) return a.w < b.w;
    if (a.y != b.y) return a.y < b.y;
    return a.h < b.h;
}

void JoinNeighbours(std::vector<Rect>& rects) {
    auto sweep = [&rects](bool (*order)(const Rect&, const Rect&), auto meets) {
        std::sort(rects.begin(), rects.end(), order);
        size_t kept = 0;
        for (size_t i = 1; i < rects.size(); ++i) {
            if (meets(rects[kept], rects[i])) {
                rects[kept] = Union(rects[kept], rects[i]);
            } else {
                rects[++kept] = rects[i];
            }
        }
        rects.resize(kept + 1);
    };
    if (rects.size() < 2) return;
    sweep(RowOrder,
          [](const Rect& a, const Rect& b) { return a.y == b.y && a.h == b.h && int64_t(a.x) + a.w >= b.x; });
    sweep(ColumnOrder,
          [](const Rect& a, const Rect& b) { return a.x == b.x && a.w == b.w && int64_t(a.y) + a.h >= b.y; });
}

// Whether a gap parts the two rectangles along either axis. Then their union covers more than
// both: it is longer than the two together that way, and at least as deep as either the other.
bool Apart(const Rect& a, const Rect& b) {
    return int64_t(a.x) + a.w < b.x || int64_t(b.x) + b.w < a.x || int64_t(a.y) + a.h < b.y ||
           int64_t(b.y) + b.h < a.y;
}

// Past this many rectangles after the joins, the pairwise merge would cost more than uploading
// their bounding box.
constexpr size_t kPairwiseMergeLimit = 256;

// Merges rectangles that overlap or touch into their union wherever the union covers no more
// than the two did apart (repeated presents of one place, neighbours, a rectangle inside
// another), so that no pixel is uploaded twice and none is added; past the limit above, one
// bounding box goes up instead.
void MergeRects(std::vector<Rect>& rects) {
    JoinNeighbours(rects);
    if (rects.size() > kPairwiseMergeLimit) {
        Rect box = rects[0];
        for (const Rect& r : rects) box = Union(box, r);
        rects.assign(1, box);
        return;
    }
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            if (Apart(rects[i], rects[j])) continue;
            const Rect u = Union(rects[i], rects[j]);
            if (Area(u) > Area(rects[i]) + Area(rects[j])) continue;
            rects[i] = u;
            rects.erase(rects.begin() + int64_t(j));
            j = i;  // the grown rectangle may now take others
        }
    }
}

void Place(WindowId window, Point topOrigin, std::vector<ScreenPlacement>& out) {
    if (!IsWindowShown(window)) return;
    auto it = State().pictures.find(window);
    if (it != State().pictures.end()) {
        Point o = ClientToScreen(window, {0, 0});
        out.push_back({window, &it->second, {o.x - topOrigin.x, o.y - topOrigin.y}});
    }
    std::vector<WindowId> children = ChildrenOf(window);
    for (auto c = children.rbegin(); c != children.rend(); ++c) Place(*c, topOrigin, out);
}

}  // namespace

DisplayMode DesktopMode() { return CurrentBackend().DesktopMode(); }

bool ScreenAvailable() { return CurrentBackend().ScreenAvailable(); }

void PresentationMasks(uint32_t masks[3]) { CurrentBackend().PresentationMasks(masks); }

bool SetScreenFullScreen(bool fullScreen) {
    if (!CurrentBackend().SetFullScreen(fullScreen)) return false;
    State().fullScreen = fullScreen;
    return true;
}

bool ScreenFullScreen() { return State().fullScreen; }

void PresentPixels(WindowId window, const uint16_t* pixels, int strideBytes, int format, Rect source,
                   Rect target) {
    if (!pixels || !IsWindowAlive(window)) return;
    ScreenPicture& p = PictureOf(window);
    if (!CutRects(p.size, source, target)) return;
    CopyRows(p, pixels, strideBytes, format, source, target);
    p.changed.push_back(target);
    State().changed = true;
    if (State().frameDepth == 0) ShowFrame();
}

void BeginFrame() { ++State().frameDepth; }

void EndFrame() {
    ScreenState& s = State();
    if (s.frameDepth > 0 && --s.frameDepth == 0 && s.changed) ShowFrame();
}

void ShowFrame() {
    ScreenState& s = State();
    // Pictures of windows that are gone are dropped here, once per frame.
    for (auto it = s.pictures.begin(); it != s.pictures.end();) {
        if (IsWindowAlive(it->first)) {
            ++it;
        } else {
            CurrentBackend().ForgetPicture(it->first);
            it = s.pictures.erase(it);
        }
    }
    // What was presented since the last frame is uploaded now, merged, once per rectangle.
    for (auto& [window, picture] : s.pictures) {
        MergeRects(picture.changed);
        for (const Rect& r : picture.changed) CurrentBackend().UploadPicture(window, picture, r);
    }
    WindowId top = TopLevelWindow();
    s.placements.clear();
    Size logical;
    if (top) {
        Rect r = WindowRect(top);
        logical = {r.w, r.h};
        Place(top, ClientToScreen(top, {0, 0}), s.placements);
    }
    CurrentBackend().ShowPictures(s.placements, logical);
    for (auto& [window, picture] : s.pictures) picture.changed.clear();
    s.changed = false;
    ++s.frames;
}

void ForgetWindowPicture(WindowId window) {
    if (State().pictures.erase(window)) CurrentBackend().ForgetPicture(window);
}

const ScreenPicture* FindScreenPicture(WindowId window) {
    auto it = State().pictures.find(window);
    return it == State().pictures.end() ? nullptr : &it->second;
}

uint64_t FramesShown() { return State().frames; }

void ResetScreenForTest() {
    ScreenState& s = State();
    for (auto& [window, picture] : s.pictures) CurrentBackend().ForgetPicture(window);
    s.pictures.clear();
    s.placements.clear();
    s.frameDepth = 0;
    s.changed = false;
    s.fullScreen = false;
    s.frames = 0;
    CurrentBackend().ResetScreen();
}

}  // namespace platform
