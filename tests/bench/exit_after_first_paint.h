// For the benchmarks' plain Qt programs: with QMX_EXIT_AFTER_FIRST_PAINT set,
// the program ends as soon as a top-level window has been painted once, as
// velmarl does in its start-up benchmark.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace bench {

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

// Installs the filter on app when the variable is set.
inline void ExitAfterFirstPaintWhenAsked(QCoreApplication &app) {
    if (std::getenv("QMX_EXIT_AFTER_FIRST_PAINT"))
        app.installEventFilter(new ExitAfterFirstPaint(&app));
}

} // namespace bench
