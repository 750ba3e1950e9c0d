// The application object, the display check and the message loop.
#include <QApplication>
#include <QFont>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/gdi/gdi.h"
#include "platform/windows/application.h"
#include "platform/windows/window_image.h"

namespace platform::windows_internal {
int PendingEvents();
void SystemColorsChanged();
} // namespace platform::windows_internal
namespace platform::application_internal {
void DeferStandardIcons(QApplication &app);
void UseScreenColormap(QGuiApplication &app);
bool LoadToolkitTranslations(QApplication &app);
} // namespace platform::application_internal

namespace {

const char NoDisplayMessage[] = "画面（ディスプレイ）に接続できないため、起動できません。"
                                "環境変数 DISPLAY を確かめてください。";
const char RefusedDisplayMessage[] =
    "画面（ディスプレイ）が接続を拒みました（この画面を使う許可がありません）。"
    "ほかのユーザーの画面や sudo から起動していないか、環境変数 DISPLAY と XAUTHORITY "
    "を確かめてください。";
const char NoWaylandMessage[] = "画面（Wayland ディスプレイ）に接続できないため、起動できません。"
                                "環境変数 WAYLAND_DISPLAY を確かめてください。";

bool ConnectUnix(const std::string &path, bool abstract) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof addr.sun_path) {
        close(fd);
        return false;
    }
    std::memcpy(addr.sun_path + offset, path.data(), path.size());
    socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() +
                                           (abstract ? 0 : 1));
    bool ok = connect(fd, reinterpret_cast<sockaddr *>(&addr), len) == 0;
    close(fd);
    return ok;
}

bool ConnectTcp(const std::string &host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool ok = false;
    for (addrinfo *a = found; a != nullptr && !ok; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0)
            continue;
        ok = connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        close(fd);
    }
    freeaddrinfo(found);
    return ok;
}

// An X display "[host]:number[.screen]" (or a socket path, as some systems set it).
bool XDisplayReachable(const char *display) {
    if (display == nullptr || display[0] == '\0')
        return false;
    std::string d = display;
    if (d[0] == '/')
        return ConnectUnix(d.substr(0, d.rfind(':')), false) || ConnectUnix(d, false);
    size_t colon = d.rfind(':');
    if (colon == std::string::npos)
        return false;
    std::string host = d.substr(0, colon);
    int number = std::atoi(d.c_str() + colon + 1);
    if (host.empty() || host == "unix") {
        std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        return ConnectUnix(path, false) || ConnectUnix(path, true);
    }
    return ConnectTcp(host, 6000 + number);
}

// A display whose socket answers may still refuse the client (no authority:
// another user's session, sudo). The toolkit would then abort; a real
// connection tells first. The library writes the server's reason to stderr:
// it is held back, as the program gives its own.
bool XDisplayAccepts(const char *display) {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0)
        dup2(null, STDERR_FILENO);
    xcb_connection_t *connection = xcb_connect(display, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (saved >= 0 && null >= 0)
        dup2(saved, STDERR_FILENO);
    if (saved >= 0)
        close(saved);
    if (null >= 0)
        close(null);
    return ok;
}

bool WaylandReachable() {
    const char *name = std::getenv("WAYLAND_DISPLAY");
    std::string socket = name != nullptr && name[0] != '\0' ? name : "wayland-0";
    if (socket[0] != '/') {
        const char *runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr)
            return false;
        socket = std::string(runtime) + "/" + socket;
    }
    return ConnectUnix(socket, false);
}

// A change of the desktop's palette reaches the windows as the original
// platform's change of system colours.
class PaletteWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == QCoreApplication::instance() &&
            event->type() == QEvent::ApplicationPaletteChange)
            platform::windows_internal::SystemColorsChanged();
        return false;
    }
};

// The top-level window last active, for the dialogs opened while none is
// (between two windows, or from a timer).
QPointer<QWidget> &LastActive() {
    static QPointer<QWidget> last;
    return last;
}

// For start-up benchmarks (QMX_EXIT_AFTER_FIRST_PAINT set): the program
// ends as soon as a top-level window has been painted once.
class ExitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow() && !done_) {
            done_ = true;
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    bool done_ = false;
};

// Qt's D-Bus (the accessibility bridge, the desktop's services) asks for the
// session bus at start, and with none named libdbus starts one of its own
// (dbus-launch --autolaunch) that outlives the program. A running bus is
// used, the one named or the user's at XDG_RUNTIME_DIR/bus; none is started.
void UseOnlyARunningSessionBus() {
    const char *named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (named != nullptr && named[0] != '\0')
        return;
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && runtime[0] != '\0') {
        struct stat bus {};
        const std::string path = std::string(runtime) + "/bus";
        if (stat(path.c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode) && bus.st_uid == getuid())
            return; // libdbus finds it there itself
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

void CreateApplication(int &argc, char **argv) {
    UseOnlyARunningSessionBus();
    auto *app = new QApplication(argc, argv);
    // The program ends by PostQuitMessage, not when its last window closes.
    app->setQuitOnLastWindowClosed(false);
    platform::application_internal::DeferStandardIcons(*app);
    platform::application_internal::UseScreenColormap(*app);
    platform::application_internal::LoadToolkitTranslations(*app);
    // The raster engine hands tall fills (a scroll bar) to the global pool in
    // pieces; our windows are small, and a thread per piece costs more to
    // start than it saves, so one worker takes them all.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // Menus and every widget without a font of its own draw with the system's
    // Japanese face, as on the original platform: one font for all of them, and
    // no search through other families for the kana and kanji of the captions.
    // They use the fonts' own hinting, as the original platform's text does and
    // as our drawing layer does: the light automatic hinting Qt would pick
    // instead must first survey all of a Japanese face's glyphs and load dozens
    // of its ideographs, megabytes of the font file, before the first caption.
    QFont font = QApplication::font();
    font.setHintingPreference(QFont::PreferFullHinting);
    char family[128] = {};
    if (platform::ResolveFontFamily("System", family, sizeof family))
        font.setFamily(QString::fromUtf8(family));
    QApplication::setFont(font);
    app->installEventFilter(new PaletteWatch(app));
    QObject::connect(app, &QApplication::focusChanged, app, [](QWidget *, QWidget *now) {
        if (now != nullptr && now->window() != nullptr)
            LastActive() = now->window();
    });
    if (std::getenv("QMX_EXIT_AFTER_FIRST_PAINT"))
        app->installEventFilter(new ExitAfterFirstPaint(app));
}

} // namespace

namespace platform {

bool DisplayAvailable(const char **reason) {
    std::string chosen;
    if (const char *p = std::getenv("QT_QPA_PLATFORM"))
        chosen = p;
    // "name:options" and "first;fallback" lists: the first name decides.
    chosen = chosen.substr(0, chosen.find_first_of(":;"));
    if (chosen == "offscreen" || chosen == "minimal" || chosen == "vnc" || chosen == "eglfs" ||
        chosen == "linuxfb" || chosen == "vkkhrdisplay")
        return true;
    if (chosen.rfind("wayland", 0) == 0) {
        if (WaylandReachable())
            return true;
        if (reason != nullptr)
            *reason = NoWaylandMessage;
        return false;
    }
    const char *display = std::getenv("DISPLAY");
    if (!XDisplayReachable(display)) {
        if (reason != nullptr)
            *reason = NoDisplayMessage;
        return false;
    }
    if (XDisplayAccepts(display))
        return true;
    if (reason != nullptr)
        *reason = RefusedDisplayMessage;
    return false;
}

bool InitApplication(int &argc, char **argv) {
    if (QApplication::instance() != nullptr)
        return true;
    const char *reason = nullptr;
    if (!DisplayAvailable(&reason)) {
        std::fprintf(stderr, "%s\n", reason);
        return false;
    }
    CreateApplication(argc, argv);
    return true;
}

void EnsureApplication() {
    if (QApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "qmxplatform";
    static char *argv[] = {name, nullptr};
    if (!InitApplication(argc, argv))
        std::exit(1);
}

int RunMessageLoop() {
    EnsureApplication();
    return QApplication::exec();
}

void PumpMessages() {
    EnsureApplication();
    // Bounded, so that a window that keeps posting to itself cannot hang a test.
    for (int round = 0; round < 1000; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (windows_internal::PendingEvents() == 0)
            break;
    }
}

} // namespace platform

namespace platform {

QWidget *DialogOwner() {
    if (QApplication::instance() == nullptr)
        return nullptr;
    if (QWidget *active = QApplication::activeWindow(); active != nullptr && active->isVisible())
        return active;
    QWidget *last = LastActive();
    return last != nullptr && last->isVisible() ? last : nullptr;
}

void MakeDialogOf(QWidget *dialog, QWidget *owner) {
    if (dialog == nullptr || !dialog->isWindow())
        return;
    if (owner == nullptr)
        owner = DialogOwner();
    if (owner == nullptr || owner->window() == dialog)
        return;
    owner = owner->window();
    if (!dialog->isVisible() && dialog->windowType() != Qt::Dialog)
        dialog->setWindowFlags(dialog->windowFlags() | Qt::Dialog);
    // A native window of its own first: the transient parent is the window
    // system's, set on it.
    dialog->winId();
    if (QWindow *handle = dialog->windowHandle();
        handle != nullptr && owner->windowHandle() != nullptr)
        handle->setTransientParent(owner->windowHandle());
}

} // namespace platform

void PostQuitMessage(int exitCode) {
    platform::EnsureApplication();
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [exitCode] { QCoreApplication::exit(exitCode); });
}
