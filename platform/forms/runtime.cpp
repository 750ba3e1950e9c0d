// The runtime's entry points: starting it, loading forms, the event loop,
// the screen.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QStyleHints>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/forms/accessibility_p.h"
#include "platform/forms/custom_control.h"
#include "platform/forms/runtime_p.h"
#include "platform/windows/application.h"

namespace forms {

namespace detail {

// Starts the forms runtime, turns form files into form objects and runs the event loop.
// StartRuntime has to succeed first, since the loop and the screen queries use the application
// object it sets up. LoadForm finds a file through FormsDirectory and hands its bytes to
// LoadFormFromText, which parses them and builds the form; Run then processes events until End.
// Run, End and the palette watcher reach the forms through the set g_forms.
std::set<detail::FormImpl *> g_forms; // every form object, loaded or not

} // namespace detail

namespace {

bool g_running = false;

} // namespace

namespace {

// The desktop's palette changed: every form's controls in system colours
// follow (Qt tells the widgets only while its event loop runs).
class PaletteWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A filter on the application sees the events of every object in its thread, so this test
        // lets only the application's own event through; returning false passes the event on.
        if (watched == QCoreApplication::instance() &&
            event->type() == QEvent::ApplicationPaletteChange)
            for (detail::FormImpl *form : detail::g_forms)
                form->SystemColorsChanged();
        return false;
    }
};

} // namespace

bool StartRuntime(int &argc, char **argv) {
    // The window layer's application object: one for the whole process.
    if (!platform::InitApplication(argc, argv))
        return false;
    // Otherwise Qt would leave the loop when the last window closes; here End does it, so a
    // program may hide one form before it shows the next.
    QApplication::setQuitOnLastWindowClosed(false);
    detail::RegisterBuiltinControls();
    detail::InstallAccessibility();
    static bool paletteWatched = false;
    // Guards against a second call: another filter would update the forms twice for one palette
    // change.
    if (!paletteWatched) {
        paletteWatched = true;
        QCoreApplication::instance()->installEventFilter(
            new PaletteWatch(QCoreApplication::instance()));
    }
    static bool loaderSet = false;
    if (!loaderSet) {
        loaderSet = true;
        SetCustomControlLibraryLoader(LoadHostedControlLibrary);
    }
    return true;
}

// QMX_FORMS_DIR wins and is not checked for existence. When no folder is found, the one beside the
// program is returned all the same, so LoadForm's error can name a path.
std::string FormsDirectory() {
    const QByteArray overridden = qgetenv("QMX_FORMS_DIR");
    if (!overridden.isEmpty())
        return overridden.toStdString();
    // The build tree keeps the forms beside the program; an installed program
    // finds them by the path from its own folder, so a moved tree still works.
    const QDir program(QCoreApplication::applicationDirPath());
    if (program.exists(QStringLiteral("forms")))
        return detail::U(program.filePath(QStringLiteral("forms")));
#ifdef QMX_FORMS_FROM_PROGRAM
    const QString installed =
        QDir::cleanPath(program.filePath(QStringLiteral(QMX_FORMS_FROM_PROGRAM)));
    if (QFileInfo(installed).isDir())
        return detail::U(installed);
#endif
    return detail::U(program.filePath(QStringLiteral("forms")));
}

std::unique_ptr<Form> LoadFormFromText(std::string_view text, std::string *error) {
    FormDescription description;
    FormReadError readError;
    if (!ReadFormDescription(text, description, readError)) {
        if (error)
            *error = "(" + std::to_string(readError.line) + "): " + readError.message;
        return nullptr;
    }
    auto form = std::make_unique<detail::FormImpl>(description.name);
    if (!form->Build(description, error))
        return nullptr;
    return form;
}

std::unique_ptr<Form> LoadForm(std::string_view name, std::string *error) {
    const QString path = detail::Q(FormsDirectory()) + '/' + detail::Q(name) + ".frm";
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "フォームのファイルを開けません: " + detail::U(path);
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    std::string why;
    auto form = LoadFormFromText(std::string_view(bytes.constData(), bytes.size()), &why);
    if (!form && error)
        *error = detail::U(path) + why;
    return form;
}

bool detail::EventLoopRunning() {
    return g_running;
}

int Run() {
    // With no form loaded the loop is not entered, as a lack of windows would not end it.
    if (std::none_of(detail::g_forms.begin(), detail::g_forms.end(),
                     [](detail::FormImpl *f) { return f->IsLoaded(); }))
        return 0;
    g_running = true;
    const int code = QCoreApplication::exec();
    g_running = false;
    return code;
}

void End(int exitCode) {
    // Walks a copy, so that a change to g_forms while a form hides does not invalidate the
    // iterators.
    for (detail::FormImpl *f :
         std::vector<detail::FormImpl *>(detail::g_forms.begin(), detail::g_forms.end()))
        f->Hide();
    // Makes exec return exitCode, which Run passes on; it has no effect when no loop is running.
    QCoreApplication::exit(exitCode);
}

void DoEvents() {
    QCoreApplication::processEvents();
}

int DoubleClickMilliseconds() {
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

int32_t ScreenWidth() {
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? detail::ToTwipsX(s->geometry().width()) : 0;
}
int32_t ScreenHeight() {
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? detail::ToTwipsY(s->geometry().height()) : 0;
}
int32_t TwipsPerPixelX() {
    // Rounded to a whole number: 14.4 twips per pixel gives 14, so 100 pixels reckoned with it
    // make 1400 twips, not 1440.
    return static_cast<int32_t>(std::lround(detail::TwipsPerPixelXF()));
}
int32_t TwipsPerPixelY() {
    return static_cast<int32_t>(std::lround(detail::TwipsPerPixelYF()));
}

} // namespace forms
