// The yardstick of the start-up benchmark: a Qt Widgets program showing one
// empty main window, ending as soon as it has been painted once.
#include <QApplication>
#include <QMainWindow>

#include "tests/bench/exit_after_first_paint.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    app.installEventFilter(new bench::ExitAfterFirstPaint(&app));
    QMainWindow window;
    window.resize(1024, 640);
    window.show();
    return QApplication::exec();
}
