#include "platform/sdl/X11Present.h"

#include <SDL.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/SharedLibrary.h"
#include "platform/sdl/SdlWindowManager.h"

namespace platform {
namespace {

// The display's client libraries are opened when a window first shows a frame this way: the
// program does not link them, so that it starts (and runs on a display of another kind) without.
// clang-format off
#define GK_XCB_FUNCTIONS(X) \
    X(xcb_connect) X(xcb_disconnect) X(xcb_connection_has_error) X(xcb_get_setup) \
    X(xcb_setup_roots_iterator) X(xcb_screen_next) X(xcb_screen_allowed_depths_iterator) \
    X(xcb_depth_next) X(xcb_depth_visuals_iterator) X(xcb_visualtype_next) \
    X(xcb_setup_pixmap_formats_iterator) X(xcb_format_next) X(xcb_generate_id) X(xcb_flush) \
    X(xcb_poll_for_event) X(xcb_wait_for_event) X(xcb_request_check) X(xcb_get_extension_data) \
    X(xcb_get_geometry) X(xcb_get_geometry_reply) X(xcb_get_window_attributes) \
    X(xcb_get_window_attributes_reply) X(xcb_create_gc) X(xcb_free_gc) X(xcb_get_image) \
    X(xcb_get_image_reply) X(xcb_get_image_data) X(xcb_get_image_data_length)
#define GK_XCB_SHM_FUNCTIONS(X) \
    X(xcb_shm_query_version) X(xcb_shm_query_version_reply) X(xcb_shm_attach_checked) \
    X(xcb_shm_detach) X(xcb_shm_put_image)
// clang-format on

struct XcbLibrary {
#define GK_XCB_FIELD(name) decltype(&::name) name = nullptr;
    GK_XCB_FUNCTIONS(GK_XCB_FIELD)
    GK_XCB_SHM_FUNCTIONS(GK_XCB_FIELD)
#undef GK_XCB_FIELD
    xcb_extension_t* shmExtension = nullptr;
};

// The libraries' functions, loaded once; null when they (or one of their functions) cannot be had.
const XcbLibrary* Xcb() {
    static const XcbLibrary* const xcb = []() -> const XcbLibrary* {
        static XcbLibrary functions;
        void* core = OpenSharedLibrary("libxcb.so.1", nullptr);
        void* shm = core ? OpenSharedLibrary("libxcb-shm.so.0", nullptr) : nullptr;
        bool bound = shm != nullptr;
#define GK_XCB_BIND(name) bound = bound && BindFunction(core, #name, functions.name);
        GK_XCB_FUNCTIONS(GK_XCB_BIND)
#undef GK_XCB_BIND
#define GK_XCB_SHM_BIND(name) bound = bound && BindFunction(shm, #name, functions.name);
        GK_XCB_SHM_FUNCTIONS(GK_XCB_SHM_BIND)
#undef GK_XCB_SHM_BIND
        if (!bound) return nullptr;
        functions.shmExtension = static_cast<xcb_extension_t*>(SharedLibrarySymbol(shm, "xcb_shm_id"));
        return functions.shmExtension ? &functions : nullptr;
    }();
    return xcb;
}

// Whether the display takes an image of `depth` from 32-bit little-endian words 0x00RRGGBB, the
// words the screen widens pictures into. A direct-colour window shows the words through its
// colour map, which the video system keeps as it is for the window surface's own frames, which
// are made of the same words.
bool TakesScreenWords(const XcbLibrary& x, const xcb_setup_t* setup, xcb_window_t root, uint8_t depth,
                      xcb_visualid_t visual) {
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    bool wordPerPixel = false;
    for (auto f = x.xcb_setup_pixmap_formats_iterator(setup); f.rem; x.xcb_format_next(&f))
        if (f.data->depth == depth) wordPerPixel = f.data->bits_per_pixel == 32;
    if (!wordPerPixel) return false;
    for (auto s = x.xcb_setup_roots_iterator(setup); s.rem; x.xcb_screen_next(&s)) {
        if (s.data->root != root) continue;
        for (auto d = x.xcb_screen_allowed_depths_iterator(s.data); d.rem; x.xcb_depth_next(&d)) {
            if (d.data->depth != depth) continue;
            for (auto v = x.xcb_depth_visuals_iterator(d.data); v.rem; x.xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                            v.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR) &&
                           v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                           v.data->blue_mask == 0xff;
        }
    }
    return false;
}

// A request's reply (freed by the caller); null when the display refused the request. The
// refusal is dropped here, where otherwise it would come among the events as a failure of the link.
template <class Reply, class Cookie>
Reply* ReplyOf(Reply* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
               xcb_connection_t* connection, Cookie cookie) {
    xcb_generic_error_t* error = nullptr;
    Reply* answer = reply(connection, cookie, &error);
    std::free(error);
    return answer;
}

}  // namespace

struct X11Present::Link {
    const XcbLibrary& x;
    SDL_Window* window = nullptr;
    xcb_window_t xwindow = 0;
    Size size;
    xcb_connection_t* connection = nullptr;
    xcb_gcontext_t gc = 0;
    uint8_t depth = 0;
    uint8_t completion = 0;  // the event type by which the display says it has read an image
    bool failed = false;     // nothing more is sent on this link
    bool sending = false;    // the last frame went this way

    struct Image {
        uint8_t* pixels = nullptr;
        xcb_shm_seg_t segment = 0;
        bool read = true;  // the display has read what was last sent from it
    };
    static constexpr int kImages = 4;
    Image images[kImages];
    int next = 0;  // the image the next frame is drawn into

    // The frame being drawn: its rectangles, where each one's pixels start in the image, and
    // whether they are packed (else at their places in the window).
    struct Piece {
        SDL_Rect at;
        uint32_t offset;
    };
    std::vector<Piece> pieces;
    bool packed = false;
    bool drawing = false;
    int64_t used = 0;  // pixels of the image the packed rectangles take

    explicit Link(const XcbLibrary& library) : x(library) {}
    ~Link() { Close(); }

    bool Open(const std::string& display, xcb_window_t target, Size pixels) {
        xwindow = target;
        size = pixels;
        connection = x.xcb_connect(display.c_str(), nullptr);
        if (x.xcb_connection_has_error(connection)) return false;
        xcb_shm_query_version_reply_t* version =
            ReplyOf(x.xcb_shm_query_version_reply, connection, x.xcb_shm_query_version(connection));
        if (!version) return false;
        std::free(version);
        const xcb_query_extension_reply_t* shm = x.xcb_get_extension_data(connection, x.shmExtension);
        if (!shm || !shm->present) return false;
        completion = uint8_t(shm->first_event + XCB_SHM_COMPLETION);

        xcb_get_geometry_reply_t* geometry =
            ReplyOf(x.xcb_get_geometry_reply, connection, x.xcb_get_geometry(connection, xwindow));
        xcb_get_window_attributes_reply_t* attributes = ReplyOf(
            x.xcb_get_window_attributes_reply, connection, x.xcb_get_window_attributes(connection, xwindow));
        const bool takes = geometry && attributes &&
                           TakesScreenWords(x, x.xcb_get_setup(connection), geometry->root, geometry->depth,
                                            attributes->visual);
        if (geometry) depth = geometry->depth;
        std::free(geometry);
        std::free(attributes);
        if (!takes || size.w <= 0 || size.h <= 0 || size.w > 0xffff || size.h > 0xffff) return false;

        gc = x.xcb_generate_id(connection);
        x.xcb_create_gc(connection, gc, xwindow, 0, nullptr);
        for (Image& image : images)
            if (!Share(image)) return false;
        return true;
    }

    // A segment of shared memory for one image, attached by the display read-only. It is marked
    // for removal as soon as the display holds it: the system frees it when both let go, however
    // the program ends.
    bool Share(Image& image) {
        const size_t bytes = size_t(size.w) * size_t(size.h) * 4;
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0) return false;
        void* at = shmat(id, nullptr, 0);
        if (at == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return false;
        }
        image.pixels = static_cast<uint8_t*>(at);
        image.segment = x.xcb_generate_id(connection);
        xcb_generic_error_t* error = x.xcb_request_check(
            connection, x.xcb_shm_attach_checked(connection, image.segment, uint32_t(id), 1));
        shmctl(id, IPC_RMID, nullptr);
        if (error) {
            std::free(error);
            image.segment = 0;
            return false;
        }
        return true;
    }

    // Takes the display's events until the image has been read; false when the link failed.
    bool AwaitRead(Image& image) {
        while (!image.read && !failed) {
            xcb_generic_event_t* event = x.xcb_poll_for_event(connection);
            if (!event) event = x.xcb_wait_for_event(connection);
            if (!event) {
                Fail();  // the connection is broken
                break;
            }
            if (event->response_type == 0) {
                Fail();  // a request refused: the window has gone or changed
            } else if ((event->response_type & 0x7f) == completion) {
                const auto* done = reinterpret_cast<const xcb_shm_completion_event_t*>(event);
                for (Image& i : images)
                    if (i.segment == done->shmseg) i.read = true;
            }
            std::free(event);
        }
        return !failed;
    }

    // After a failure nothing more is sent; the images may still be read by the display, so they
    // are not drawn into again.
    void Fail() {
        failed = true;
        sending = false;
        drawing = false;
        for (Image& i : images) i.read = true;
    }

    void Close() {
        if (connection) {
            if (!failed)
                for (Image& i : images) AwaitRead(i);
            for (Image& i : images)
                if (i.segment && !x.xcb_connection_has_error(connection))
                    x.xcb_shm_detach(connection, i.segment);
            if (gc && !x.xcb_connection_has_error(connection)) x.xcb_free_gc(connection, gc);
            x.xcb_flush(connection);
            x.xcb_disconnect(connection);
            connection = nullptr;
        }
        for (Image& i : images) {
            if (i.pixels) shmdt(i.pixels);
            i = {};
        }
    }
};

X11Present::X11Present() = default;
X11Present::~X11Present() = default;

bool X11Present::BeginFrame(SDL_Window* window, Size size, int64_t pixels) {
    // Another video driver is told apart first: asking it for the window's X11 address would
    // cost a formatted error message every frame.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string display;
    unsigned long xwindow = 0;
    if (!window || !driver || std::strcmp(driver, "x11") != 0 || !XWindowAddress(window, display, xwindow))
        return false;
    if (link_ && (link_->window != window || link_->xwindow != xwindow || link_->size != size)) link_.reset();
    if (!link_) {
        const XcbLibrary* x = Xcb();
        if (!x) return false;
        link_ = std::make_unique<Link>(*x);
        link_->window = window;
        if (!link_->Open(display, xcb_window_t(xwindow), size)) {
            link_->Close();
            link_->failed = true;
        }
    }
    Link& link = *link_;
    if (link.failed) return false;
    if (!link.AwaitRead(link.images[link.next])) return false;
    const int64_t capacity = int64_t(size.w) * size.h;
    link.packed = pixels <= capacity;
    link.used = 0;
    link.pieces.clear();
    link.drawing = true;
    return true;
}

X11Present::Place X11Present::Add(const SDL_Rect& at) {
    if (!link_ || !link_->drawing) return {};
    Link& link = *link_;
    const SDL_Rect bounds{0, 0, link.size.w, link.size.h};
    SDL_Rect inside;
    if (!SDL_IntersectRect(&at, &bounds, &inside) || inside.w != at.w || inside.h != at.h) return {};
    uint8_t* image = link.images[link.next].pixels;
    if (!link.packed) {
        link.pieces.push_back({at, 0});
        return {image + (int64_t(at.y) * link.size.w + at.x) * 4, link.size.w * 4};
    }
    const int64_t pixels = int64_t(at.w) * at.h;
    if (link.used + pixels > int64_t(link.size.w) * link.size.h) return {};
    link.pieces.push_back({at, uint32_t(link.used * 4)});
    link.used += pixels;
    return {image + link.pieces.back().offset, at.w * 4};
}

void X11Present::Send() {
    if (!link_ || !link_->drawing) return;
    Link& link = *link_;
    link.drawing = false;
    const XcbLibrary& x = link.x;
    Link::Image& image = link.images[link.next];
    for (size_t i = 0; i < link.pieces.size(); ++i) {
        const Link::Piece& piece = link.pieces[i];
        const SDL_Rect& r = piece.at;
        // A packed rectangle is an image of its own at its offset; the others are read from
        // their places in the window-sized image.
        const uint16_t imageW = uint16_t(link.packed ? r.w : link.size.w);
        const uint16_t imageH = uint16_t(link.packed ? r.h : link.size.h);
        const uint16_t fromX = uint16_t(link.packed ? 0 : r.x), fromY = uint16_t(link.packed ? 0 : r.y);
        // Only the last rectangle asks to be told when it was read: the display takes a
        // connection's requests in order.
        const uint8_t tell = i + 1 == link.pieces.size();
        x.xcb_shm_put_image(link.connection, link.xwindow, link.gc, imageW, imageH, fromX, fromY,
                            uint16_t(r.w), uint16_t(r.h), int16_t(r.x), int16_t(r.y), link.depth,
                            XCB_IMAGE_FORMAT_Z_PIXMAP, tell, image.segment, piece.offset);
    }
    if (!link.pieces.empty()) image.read = false;
    if (x.xcb_flush(link.connection) <= 0) {
        link.Fail();
        return;
    }
    link.next = (link.next + 1) % Link::kImages;
    link.sending = true;
    ++framesSent_;
}

void X11Present::Settle() {
    if (!link_ || link_->failed) return;
    for (Link::Image& image : link_->images) link_->AwaitRead(image);
    link_->sending = false;
}

bool X11Present::Sending() const { return link_ && link_->sending; }

bool X11Present::ReadWindow(std::vector<uint32_t>& argb, Size& size) {
    if (!Sending()) return false;
    Link& link = *link_;
    const XcbLibrary& x = link.x;
    xcb_get_image_reply_t* reply =
        ReplyOf(x.xcb_get_image_reply, link.connection,
                x.xcb_get_image(link.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, link.xwindow, 0, 0,
                                uint16_t(link.size.w), uint16_t(link.size.h), ~0u));
    if (!reply) return false;
    const size_t pixels = size_t(link.size.w) * size_t(link.size.h);
    const bool whole = size_t(x.xcb_get_image_data_length(reply)) >= pixels * 4;
    if (whole) {
        size = link.size;
        argb.resize(pixels);
        const uint8_t* data = x.xcb_get_image_data(reply);
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* p = data + i * 4;
            argb[i] = 0xff000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    }
    std::free(reply);
    return whole;
}

void X11Present::Release() { link_.reset(); }

}  // namespace platform
