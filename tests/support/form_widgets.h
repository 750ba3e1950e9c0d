// The toolkit's widgets behind a program's forms, found as a test looks for
// them: a form's window by the form's name, a text box by its control's name.
#pragma once

#include <QApplication>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <string_view>

namespace testsupport {

enum class Shown { Any, Only };

// The top-level window of the form of that name; with Shown::Only, only while
// it is shown (another form of that name may be loaded and hidden).
inline QWidget *WindowOf(std::string_view form, Shown shown = Shown::Any) {
    const QString name = QString::fromUtf8(form.data(), static_cast<qsizetype>(form.size()));
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && (shown == Shown::Any || w->isVisible()))
            return w;
    return nullptr;
}

// A multi-line text box of a form's window, by its control's name.
inline QPlainTextEdit *TextBoxView(QWidget *window, std::string_view control) {
    return window ? window->findChild<QPlainTextEdit *>(
                        QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size())))
                  : nullptr;
}

} // namespace testsupport
