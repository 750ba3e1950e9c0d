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
#include <optional>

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

// A width or height in twips as the outer size in pixels; nullopt for one
// out of range.
std::optional<int> OuterPixels(int64_t twips, double twipsPerPixel) {
    if (twips < 0 || twips > 10000000)
        return std::nullopt;
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(twips) / twipsPerPixel)));
}

} // namespace

QRect FormImpl::NormalFrameNow() const {
    return framePending_ || !NormalState(window_) ? normalFrame_ : FrameNow();
}

QRect FormImpl::ShownFrame() const {
    // What was asked for reads back while the window system has yet to
    // give the window its frame.
    return framePending_ && NormalState(window_) ? normalFrame_ : FrameNow();
}

void FormImpl::SetNormalFrame(const QRect &outer, bool placed) {
    if (placed)
        placeWanted_ = true;
    normalFrame_ = outer;
    framePending_ = true;
    fitTries_ = 0;
    ApplyWindowGeometry();
}

Result FormImpl::SetOuterSize(const Value &value, bool height) {
    const std::optional<int> pixels =
        OuterPixels(value.AsInt(), height ? TwipsPerPixelYF() : TwipsPerPixelXF());
    if (!pixels)
        return Error(kErrInvalidValue);
    QRect outer = NormalFrameNow();
    height ? outer.setHeight(*pixels) : outer.setWidth(*pixels);
    SetNormalFrame(outer, false);
    return {};
}

Result FormImpl::SetWindowState(int64_t state) {
    if (state < 0 || state > 2)
        return Error(kErrInvalidValue);
    const bool wasNormal = NormalState(window_);
    if (state == 0 && !wasNormal) {
        framePending_ = true; // the normal geometry stands while the state changes
        fitTries_ = 0;
    }
    window_->setWindowState(state == 1   ? Qt::WindowMinimized
                            : state == 2 ? Qt::WindowMaximized
                                         : Qt::WindowNoState);
    if (state == 0 && !wasNormal) {
        // The normal geometry at once, not when the window system gets
        // round to it: a program reads it straight after (to store it).
        ApplyWindowGeometry();
    }
    return {};
}

void FormImpl::SetBackColor(int64_t color) {
    backColor_ = color;
    QPalette pal = client_->palette();
    pal.setColor(QPalette::Window, ColorOf(backColor_));
    client_->setPalette(pal);
    client_->setAutoFillBackground(true);
}

Result FormImpl::SetFont(std::string_view property, const Value &value) {
    QFont f = window_->font();
    if (const Result r = SetFontProperty(f, fontName_, property, value); !r)
        return r;
    window_->setFont(f);
    return {};
}

Result FormImpl::SetBorderStyle(int64_t style) {
    // 3 is a fixed dialog frame: no resizing, no maximise button.
    if (style < 0 || style > 5)
        return Error(kErrInvalidValue);
    if (style == 3 || style == 1)
        window_->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    SetFormWindowIsDialog(window_, style == 3);
    borderStyle_ = static_cast<int>(style);
    return {};
}

Result FormImpl::SetIcon(const std::string &file) {
    // A picture file beside the forms; the window manager shows it in the
    // title bar and the task list.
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

Result FormImpl::SetStartUpPosition(int64_t position) {
    // 0 where placed (or where the window system puts it), 1 centred over
    // the window it opens from, 2 centred on the screen.
    if (position < 0 || position > 3)
        return Error(kErrInvalidValue);
    startUpPosition_ = static_cast<int>(position);
    return {};
}

QSize FormImpl::ClientSize() const {
    // A form not shown yet has not laid out its client area: a program
    // laying out its controls in Load needs the size it will have.
    if (!window_->isVisible() && window_->layout())
        window_->layout()->activate();
    return client_->size();
}

PropertyTable<FormImpl> FormImpl::Properties() {
    using F = FormImpl;
    using T = PropertyType;
    // Taken and kept by the window system or the desktop, as the form
    // designer's own settings; a program reads none of them back.
    constexpr auto accepted = [](F &, int, const Value &) { return Result{}; };
    static const Property<F> kTable[] = {
        {"Caption", T::Text, [](const F &f, int) -> Value { return U(f.window_->windowTitle()); },
         [](F &f, int, const Value &v) {
             f.window_->setWindowTitle(Q(v.AsString()));
             return Result{};
         }},
        {"Left", T::Integer, [](const F &f, int) -> Value { return ToTwipsX(f.ShownFrame().x()); },
         [](F &f, int, const Value &v) {
             QRect outer = f.NormalFrameNow();
             outer.moveLeft(ToPixelsX(static_cast<double>(v.AsInt())));
             f.SetNormalFrame(outer, true);
             return Result{};
         }},
        {"Top", T::Integer, [](const F &f, int) -> Value { return ToTwipsY(f.ShownFrame().y()); },
         [](F &f, int, const Value &v) {
             QRect outer = f.NormalFrameNow();
             outer.moveTop(ToPixelsY(static_cast<double>(v.AsInt())));
             f.SetNormalFrame(outer, true);
             return Result{};
         }},
        {"Width", T::Integer,
         [](const F &f, int) -> Value { return ToTwipsX(f.ShownFrame().width()); },
         [](F &f, int, const Value &v) { return f.SetOuterSize(v, false); }},
        {"Height", T::Integer,
         [](const F &f, int) -> Value { return ToTwipsY(f.ShownFrame().height()); },
         [](F &f, int, const Value &v) { return f.SetOuterSize(v, true); }},
        // The outer rectangle the window has in the normal state, also while
        // it is maximised or minimised: read without asking the window
        // system for anything (a program ended from outside stores it).
        {"NormalLeft", T::Integer,
         [](const F &f, int) -> Value { return ToTwipsX(f.NormalFrameNow().x()); }, nullptr},
        {"NormalTop", T::Integer,
         [](const F &f, int) -> Value { return ToTwipsY(f.NormalFrameNow().y()); }, nullptr},
        {"NormalWidth", T::Integer,
         [](const F &f, int) -> Value { return ToTwipsX(f.NormalFrameNow().width()); }, nullptr},
        {"NormalHeight", T::Integer,
         [](const F &f, int) -> Value { return ToTwipsY(f.NormalFrameNow().height()); }, nullptr},
        {"ScaleWidth", T::Integer,
         [](const F &f, int) -> Value { return ToTwipsX(f.ClientSize().width()); }, nullptr},
        {"ScaleHeight", T::Integer,
         [](const F &f, int) -> Value { return ToTwipsY(f.ClientSize().height()); }, nullptr},
        {"WindowState", T::Integer,
         [](const F &f, int) -> Value {
             const Qt::WindowStates s = f.window_->windowState();
             return s & Qt::WindowMinimized ? 1 : s & Qt::WindowMaximized ? 2 : 0;
         },
         [](F &f, int, const Value &v) { return f.SetWindowState(v.AsInt()); }},
        {"Visible", T::Boolean, [](const F &f, int) -> Value { return f.window_->isVisible(); },
         [](F &f, int, const Value &v) {
             v.AsBool() ? f.Show() : f.Hide();
             return Result{};
         }},
        {"Enabled", T::Boolean, [](const F &f, int) -> Value { return f.window_->isEnabled(); },
         [](F &f, int, const Value &v) {
             f.window_->setEnabled(v.AsBool());
             return Result{};
         }},
        {"KeyPreview", T::Boolean, [](const F &f, int) -> Value { return f.keyPreview_; },
         [](F &f, int, const Value &v) {
             f.keyPreview_ = v.AsBool();
             return Result{};
         }},
        {"BackColor", T::Integer,
         [](const F &f, int) -> Value {
             if (f.backColor_ != -1)
                 return f.backColor_;
             const QColor q = f.client_->palette().color(QPalette::Window);
             return RGB(q.red(), q.green(), q.blue());
         },
         [](F &f, int, const Value &v) {
             f.SetBackColor(v.AsInt());
             return Result{};
         }},
        {"FontName", T::Text,
         [](const F &f, int) -> Value {
             return f.fontName_ ? *f.fontName_ : U(f.window_->font().family());
         },
         [](F &f, int, const Value &v) { return f.SetFont("FontName", v); }},
        {"FontSize", T::Number,
         [](const F &f, int) -> Value { return f.window_->font().pointSizeF(); },
         [](F &f, int, const Value &v) { return f.SetFont("FontSize", v); }},
        {"FontBold", T::Boolean, [](const F &f, int) -> Value { return f.window_->font().bold(); },
         [](F &f, int, const Value &v) { return f.SetFont("FontBold", v); }},
        {"FontItalic", T::Boolean,
         [](const F &f, int) -> Value { return f.window_->font().italic(); },
         [](F &f, int, const Value &v) { return f.SetFont("FontItalic", v); }},
        {"Tag", T::Text, [](const F &f, int) -> Value { return f.tag_; },
         [](F &f, int, const Value &v) {
             f.tag_ = v.AsString();
             return Result{};
         }},
        {"BorderStyle", T::Integer, [](const F &f, int) -> Value { return f.borderStyle_; },
         [](F &f, int, const Value &v) { return f.SetBorderStyle(v.AsInt()); }},
        {"Icon", T::Text, [](const F &f, int) -> Value { return f.icon_; },
         [](F &f, int, const Value &v) { return f.SetIcon(v.AsString()); }},
        {"StartUpPosition", T::Integer, [](const F &f, int) -> Value { return f.startUpPosition_; },
         [](F &f, int, const Value &v) { return f.SetStartUpPosition(v.AsInt()); }},
        {"Name", T::Text, [](const F &f, int) -> Value { return f.name_; }, nullptr},
        {"MaxButton", T::Boolean, nullptr, accepted},
        {"MinButton", T::Boolean, nullptr, accepted},
        {"ControlBox", T::Boolean, nullptr, accepted},
        {"ScaleMode", T::Integer, nullptr, accepted},
    };
    return kTable;
}

Result FormImpl::Set(std::string_view p, int index, const Value &value) {
    return NoteUnknownProperty(name_, p, SetFromTable(Properties(), *this, p, index, value));
}

Result FormImpl::Get(std::string_view p, int index, Value &out) const {
    return NoteUnknownProperty(name_, p, GetFromTable(Properties(), *this, p, index, out));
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
