// Our windows on an X display take the screen's default colormap. The toolkit
// gives each window a colormap of its own, even for the screen's own visual;
// the pixels are the same, but a capture of the screen that goes by colormaps
// (xwd and the tools built like it) then reads the area of a window from the
// lowest window of the same colormap under it, where the X server has
// nothing: a dialog over the main window comes out black.
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

namespace platform::application_internal {
namespace {

void TakeDefaultColormap(xcb_connection_t *connection, xcb_window_t window) {
    const xcb_get_window_attributes_cookie_t attributesAsked =
        xcb_get_window_attributes(connection, window);
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(connection, window);
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(connection, attributesAsked, nullptr);
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection, geometryAsked, nullptr);
    if (attributes && geometry) {
        for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(xcb_get_setup(connection)); s.rem;
             xcb_screen_next(&s)) {
            const xcb_screen_t *screen = s.data;
            // Only a window of the screen's own visual can share its colormap
            // (not one with an alpha channel, say).
            if (screen->root != geometry->root || attributes->visual != screen->root_visual ||
                attributes->colormap == screen->default_colormap)
                continue;
            const uint32_t colormap = screen->default_colormap;
            xcb_change_window_attributes(connection, window, XCB_CW_COLORMAP, &colormap);
            xcb_flush(connection);
        }
    }
    std::free(attributes);
    std::free(geometry);
}

class ScreenColormap : public QObject {
public:
    ScreenColormap(QObject *parent, xcb_connection_t *connection)
        : QObject(parent), connection_(connection) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Each time the toolkit makes a native window (again: some changes of
        // a window's flags make it anew).
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated &&
            watched->isWindowType())
            TakeDefaultColormap(
                connection_, static_cast<xcb_window_t>(static_cast<QWindow *>(watched)->winId()));
        return false;
    }

private:
    xcb_connection_t *connection_;
};

} // namespace

void UseScreenColormap(QGuiApplication &app) {
    auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return; // another window system, or none (off-screen)
    app.installEventFilter(new ScreenColormap(&app, x11->connection()));
}

} // namespace platform::application_internal
