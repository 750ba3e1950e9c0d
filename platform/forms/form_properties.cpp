// A form's own properties (caption, geometry, window state, colour, font,
// icon), its focus and its text measures.
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QLayout>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/forms/accessibility_p.h"
#include "platform/forms/runtime_p.h"

namespace forms::detail {
namespace {

// A picture file read by the reader of its suffix when that reads it: letting
// Qt decide by content asks every image plugin installed (each one loaded)
// before the reader built in for the suffix. Anything else is decided by content.
QPixmap PictureFile(const QString &path) {
    QImageReader bySuffix(path, QFileInfo(path).suffix().toLatin1());
    bySuffix.setAutoDetectImageFormat(false);
    QImage image = bySuffix.read();
    if (image.isNull())
        image = QImageReader(path).read();
    return QPixmap::fromImage(std::move(image));
}

} // namespace

Result FormImpl::SetFormProperty(std::string_view p, int, const Value &value) {
    const double tx = TwipsPerPixelXF(), ty = TwipsPerPixelYF();
    if (p == "Caption") {
        window_->setWindowTitle(Q(value.AsString()));
        return {};
    }
    if (p == "Left" || p == "Top" || p == "Width" || p == "Height") {
        const int64_t v = value.AsInt();
        if ((p == "Width" || p == "Height") && (v < 0 || v > 10000000))
            return Error(kErrInvalidValue);
        QRect outer = framePending_ || !NormalState(window_) ? normalFrame_ : FrameNow();
        if (p == "Left")
            outer.moveLeft(ToPixelsX(static_cast<double>(v)));
        else if (p == "Top")
            outer.moveTop(ToPixelsY(static_cast<double>(v)));
        else if (p == "Width")
            outer.setWidth(std::max(1, static_cast<int>(std::lround(static_cast<double>(v) / tx))));
        else
            outer.setHeight(
                std::max(1, static_cast<int>(std::lround(static_cast<double>(v) / ty))));
        if (p == "Left" || p == "Top")
            placeWanted_ = true;
        normalFrame_ = outer;
        framePending_ = true;
        fitTries_ = 0;
        ApplyWindowGeometry();
        return {};
    }
    if (p == "WindowState") {
        const int64_t v = value.AsInt();
        if (v < 0 || v > 2)
            return Error(kErrInvalidValue);
        const bool wasNormal = NormalState(window_);
        if (v == 0 && !wasNormal) {
            framePending_ = true; // the normal geometry stands while the state changes
            fitTries_ = 0;
        }
        window_->setWindowState(v == 1   ? Qt::WindowMinimized
                                : v == 2 ? Qt::WindowMaximized
                                         : Qt::WindowNoState);
        if (v == 0 && !wasNormal) {
            // The normal geometry at once, not when the window system gets
            // round to it: a program reads it straight after (to store it).
            ApplyWindowGeometry();
        }
        return {};
    }
    if (p == "Visible") {
        if (value.AsBool())
            Show();
        else
            Hide();
        return {};
    }
    if (p == "Enabled") {
        window_->setEnabled(value.AsBool());
        return {};
    }
    if (p == "KeyPreview") {
        keyPreview_ = value.AsBool();
        return {};
    }
    if (p == "BackColor") {
        backColor_ = value.AsInt();
        QPalette pal = client_->palette();
        pal.setColor(QPalette::Window, ColorOf(backColor_));
        client_->setPalette(pal);
        client_->setAutoFillBackground(true);
        return {};
    }
    if (p == "FontName" || p == "FontSize" || p == "FontBold" || p == "FontItalic") {
        QFont f = window_->font();
        if (const Result r = SetFontProperty(f, fontName_, p, value); !r)
            return r;
        window_->setFont(f);
        return {};
    }
    if (p == "Tag") {
        tag_ = value.AsString();
        return {};
    }
    if (p == "BorderStyle") {
        // 3 is a fixed dialog frame: no resizing, no maximise button.
        const int64_t v = value.AsInt();
        if (v < 0 || v > 5)
            return Error(kErrInvalidValue);
        if (v == 3 || v == 1)
            window_->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        SetFormWindowIsDialog(window_, v == 3);
        return {};
    }
    if (p == "Icon") {
        // A picture file beside the forms; the window manager shows it in the
        // title bar and the task list.
        const std::string file = value.AsString();
        if (file.empty()) {
            window_->setWindowIcon(QIcon());
            icon_.clear();
            return {};
        }
        const QPixmap pixmap = PictureFile(QDir(Q(FormsDirectory())).absoluteFilePath(Q(file)));
        if (pixmap.isNull())
            return Error(kErrInvalidValue);
        window_->setWindowIcon(QIcon(pixmap));
        icon_ = file;
        return {};
    }
    if (p == "StartUpPosition") {
        // 0 where placed (or where the window system puts it), 1 centred over
        // the window it opens from, 2 centred on the screen.
        const int64_t v = value.AsInt();
        if (v < 0 || v > 3)
            return Error(kErrInvalidValue);
        startUpPosition_ = static_cast<int>(v);
        return {};
    }
    if (p == "MaxButton" || p == "MinButton" || p == "ControlBox" || p == "ScaleMode")
        return {};
    if (p == "ScaleWidth" || p == "ScaleHeight" || p == "Name" || p == "NormalLeft" ||
        p == "NormalTop" || p == "NormalWidth" || p == "NormalHeight")
        return Error(kErrReadOnly);
    return Error(kErrNotSupported);
}

Result FormImpl::Set(std::string_view p, int index, const Value &value) {
    return NoteUnknownProperty(name_, p, SetFormProperty(p, index, value));
}

Result FormImpl::Get(std::string_view p, int index, Value &out) const {
    return NoteUnknownProperty(name_, p, GetFormProperty(p, index, out));
}

Result FormImpl::GetFormProperty(std::string_view p, int, Value &out) const {
    // What was asked for reads back while the window system has yet to
    // give the window its frame.
    const QRect frame = framePending_ && NormalState(window_) ? normalFrame_ : FrameNow();
    if (p == "Caption")
        out = Value(U(window_->windowTitle()));
    else if (p == "Left")
        out = Value(ToTwipsX(frame.x()));
    else if (p == "Top")
        out = Value(ToTwipsY(frame.y()));
    else if (p == "Width")
        out = Value(ToTwipsX(frame.width()));
    else if (p == "Height")
        out = Value(ToTwipsY(frame.height()));
    else if (p == "NormalLeft" || p == "NormalTop" || p == "NormalWidth" || p == "NormalHeight") {
        // The outer rectangle the window has in the normal state, also while
        // it is maximised or minimised: read without asking the window
        // system for anything (a program ended from outside stores it).
        const QRect normal = framePending_ || !NormalState(window_) ? normalFrame_ : FrameNow();
        out = Value(p == "NormalLeft"    ? ToTwipsX(normal.x())
                    : p == "NormalTop"   ? ToTwipsY(normal.y())
                    : p == "NormalWidth" ? ToTwipsX(normal.width())
                                         : ToTwipsY(normal.height()));
    } else if (p == "ScaleWidth" || p == "ScaleHeight") {
        // A form not shown yet has not laid out its client area: a program
        // laying out its controls in Load needs the size it will have.
        if (!window_->isVisible() && window_->layout())
            window_->layout()->activate();
        out = Value(p == "ScaleWidth" ? ToTwipsX(client_->width()) : ToTwipsY(client_->height()));
    } else if (p == "WindowState") {
        const Qt::WindowStates s = window_->windowState();
        out = Value(s & Qt::WindowMinimized ? 1 : s & Qt::WindowMaximized ? 2 : 0);
    } else if (p == "Visible")
        out = Value(window_->isVisible());
    else if (p == "Enabled")
        out = Value(window_->isEnabled());
    else if (p == "KeyPreview")
        out = Value(keyPreview_);
    else if (p == "StartUpPosition")
        out = Value(startUpPosition_);
    else if (p == "Name")
        out = Value(name_);
    else if (p == "Tag")
        out = Value(tag_);
    else if (p == "Icon")
        out = Value(icon_);
    else if (p == "FontName")
        out = Value(fontName_ ? *fontName_ : U(window_->font().family()));
    else if (p == "FontSize")
        out = Value(window_->font().pointSizeF());
    else
        return Error(kErrNotSupported);
    return {};
}

Result FormImpl::SetFocus() {
    if (!window_->isVisible())
        return Error(kErrInvalidCall);
    window_->activateWindow();
    return {};
}
bool FormImpl::HasFocus() const {
    return window_->isActiveWindow();
}
void FormImpl::SystemColorsChanged() {
    for (const auto &control : controls_)
        control->SystemColorsChanged();
}

void FormImpl::SetAccessibleName(std::string_view name) {
    window_->setAccessibleName(Q(name));
}

void FormImpl::Refresh() {
    window_->repaint();
}

int32_t FormImpl::TextWidth(std::string_view text) const {
    const QFontMetrics fm(window_->font());
    int widest = 0;
    for (const QString &line : FromCrLf(text).split('\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return ToTwipsX(widest);
}

int32_t FormImpl::TextHeight(std::string_view text) const {
    const QFontMetrics fm(window_->font());
    return ToTwipsY(fm.height() * static_cast<int>(FromCrLf(text).count('\n') + 1));
}

} // namespace forms::detail
