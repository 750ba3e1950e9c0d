// The yardstick of the start-up benchmark: a Qt Widgets program showing one
// empty main window, ending as soon as it has been painted once.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

namespace {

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

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    app.installEventFilter(new ExitAfterFirstPaint(&app));
    QMainWindow window;
    window.resize(1024, 640);
    window.show();
    return QApplication::exec();
}
