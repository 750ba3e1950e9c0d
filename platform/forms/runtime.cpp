// The forms runtime: forms, the common part of every control, event delivery,
// twips and the event loop.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <set>

#include "base/ascii.h"
#include "platform/forms/custom_control.h"
#include "platform/forms/runtime_p.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/application.h"

namespace forms {

Control::~Control() = default;

int64_t Control::SendControlMessage(uint32_t, uint64_t, int64_t) {
    return 0;
}

Value Control::Get(std::string_view property, int index) const {
    Value out;
    if (!Get(property, index, out))
        return Value{};
    return out;
}

Result Control::Move(int32_t left, int32_t top, int32_t width, int32_t height) {
    for (const auto &[name, value] : {std::pair{"Left", left}, std::pair{"Top", top},
                                      std::pair{"Width", width}, std::pair{"Height", height}})
        if (Result r = Set(name, Value(value)); !r)
            return r;
    return {};
}

Control &Form::operator()(std::string_view name, int index) {
    Control *c = Find(name, index);
    if (!c) {
        std::fprintf(stderr, "forms: %s has no control %.*s(%d)\n", Name().c_str(),
                     static_cast<int>(name.size()), name.data(), index);
        std::abort();
    }
    return *c;
}

namespace {

std::set<detail::FormImpl *> g_forms; // every form object, loaded or not
bool g_running = false;

class FormWindow : public QWidget {
public:
    explicit FormWindow(detail::FormImpl *form) : form_(form) {}

protected:
    // A key sent to the window itself, with no control to take it.
    void keyPressEvent(QKeyEvent *event) override {
        if (!form_->AlreadyPreviewed(event) && form_->PreviewKey(event, nullptr))
            return;
        QWidget::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override {
        if (form_->IsLoaded() && !form_->UnloadWithMode(kFormControlMenu))
            event->ignore();
        else
            event->accept();
    }
    void changeEvent(QEvent *event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange) {
            form_->WindowGeometryChanged();
            form_->ClientResized();
        }
    }
    void moveEvent(QMoveEvent *event) override {
        QWidget::moveEvent(event);
        form_->WindowGeometryChanged();
    }
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        form_->WindowGeometryChanged();
    }
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        form_->WindowGeometryChanged();
    }

private:
    detail::FormImpl *form_;
};

class ClientArea : public QWidget {
public:
    ClientArea(detail::FormImpl *form, QWidget *parent) : QWidget(parent), form_(form) {}

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        form_->ClientResized();
    }

private:
    detail::FormImpl *form_;
};

class Bridge : public QObject {
public:
    Bridge(detail::ControlBase *control) : control_(control) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        return control_->Filter(watched, event);
    }

private:
    detail::ControlBase *control_;
};

bool Normal(const QWidget *window) {
    return !(window->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

bool SameName(std::string_view a, std::string_view b) {
    return base::EqualNoCaseAscii(a, b);
}

} // namespace

namespace detail {

double TwipsPerPixelXF() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}
double TwipsPerPixelYF() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}
int ToPixelsX(double twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixelXF()));
}
int ToPixelsY(double twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixelYF()));
}
int32_t ToTwipsX(int pixels) {
    return static_cast<int32_t>(std::lround(pixels * TwipsPerPixelXF()));
}
int32_t ToTwipsY(int pixels) {
    return static_cast<int32_t>(std::lround(pixels * TwipsPerPixelYF()));
}

QString Q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
std::string U(const QString &text) {
    return text.toStdString();
}

// Faces the forms name ("ＭＳ 明朝") are drawn with the installed family the
// platform's aliases give; the control keeps the name it was given.
void SetFontFamily(QFont &font, std::string_view face) {
    const QString name = Q(face);
    static std::set<QString> substituted;
    if (!name.isEmpty() && substituted.insert(name).second) {
        char family[128] = {};
        const std::string faceText(face);
        if (platform::ResolveFontFamily(faceText.c_str(), family, sizeof family) &&
            name != QString::fromUtf8(family))
            QFont::insertSubstitution(name, QString::fromUtf8(family));
    }
    font.setFamily(name);
}

QString FromCrLf(std::string_view text) {
    QString s = Q(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}
std::string ToCrLf(const QString &text) {
    QString s = text;
    s.replace(QChar(0x2029), QChar('\n')); // paragraph separators of a text document
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return U(s);
}

int VirtualKey(const QKeyEvent &event) {
    const int k = event.key();
    if (event.modifiers() & Qt::KeypadModifier && k >= Qt::Key_0 && k <= Qt::Key_9)
        return 96 + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return kKeyF1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kKeyReturn;
    case Qt::Key_Escape:
        return kKeyEscape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return kKeyTab;
    case Qt::Key_Backspace:
        return kKeyBack;
    case Qt::Key_Space:
        return kKeySpace;
    case Qt::Key_PageUp:
        return kKeyPageUp;
    case Qt::Key_PageDown:
        return kKeyPageDown;
    case Qt::Key_End:
        return kKeyEnd;
    case Qt::Key_Home:
        return kKeyHome;
    case Qt::Key_Left:
        return kKeyLeft;
    case Qt::Key_Up:
        return kKeyUp;
    case Qt::Key_Right:
        return kKeyRight;
    case Qt::Key_Down:
        return kKeyDown;
    case Qt::Key_Insert:
        return kKeyInsert;
    case Qt::Key_Delete:
        return kKeyDelete;
    case Qt::Key_Shift:
        return kKeyShiftKey;
    case Qt::Key_Control:
        return kKeyControlKey;
    case Qt::Key_Alt:
        return kKeyMenu;
    case Qt::Key_Semicolon:
        return 186;
    case Qt::Key_Equal:
        return 187;
    case Qt::Key_Comma:
        return 188;
    case Qt::Key_Minus:
        return 189;
    case Qt::Key_Period:
        return 190;
    case Qt::Key_Slash:
        return 191;
    case Qt::Key_QuoteLeft:
        return 192;
    case Qt::Key_BracketLeft:
        return 219;
    case Qt::Key_Backslash:
        return 220;
    case Qt::Key_BracketRight:
        return 221;
    case Qt::Key_Apostrophe:
        return 222;
    default:
        return 0;
    }
}

int ShiftState(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= kShiftMask;
    if (modifiers & Qt::ControlModifier)
        shift |= kCtrlMask;
    if (modifiers & Qt::AltModifier)
        shift |= kAltMask;
    return shift;
}

// ---------------------------------------------------------------- controls

ControlBase::ControlBase(FormImpl *form, std::string type, std::string name, int index)
    : form_(form), type_(std::move(type)), name_(std::move(name)), index_(index) {}

ControlBase::~ControlBase() {
    delete bridge_;
}

Form &ControlBase::Parent() {
    return *form_;
}

void ControlBase::SetWidget(QWidget *w, bool keysAndMouse) {
    widget_ = w;
    if (w->objectName().isEmpty())
        w->setObjectName(Q(name_)); // findable by the control's name, as the grid is
    Watch(w, keysAndMouse);
    ApplyGeometry();
}

QObject *ControlBase::Context() {
    if (!bridge_)
        bridge_ = new Bridge(this);
    return bridge_;
}

void ControlBase::Watch(QWidget *w, bool keysAndMouse) {
    Context();
    w->installEventFilter(bridge_);
    w->setProperty("qmxKeysAndMouse", keysAndMouse);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
        area->viewport()->installEventFilter(bridge_);
        area->viewport()->setProperty("qmxKeysAndMouse", keysAndMouse);
    }
}

Event ControlBase::MakeEvent(const char *name) const {
    Event e;
    e.control = name_;
    e.name = name;
    e.index = index_;
    return e;
}

namespace {
std::mutex bindingFaultsLock;
std::vector<std::string> bindingFaults;

void RecordBindingFault(const std::string &fault) {
    std::lock_guard lock(bindingFaultsLock);
    bindingFaults.push_back(fault);
}
} // namespace

bool ControlBase::RaisesEvent(std::string_view event) const {
    static constexpr std::string_view kInputEvents[] = {"Click",     "DblClick",  "GotFocus",
                                                        "LostFocus", "KeyDown",   "KeyPress",
                                                        "KeyUp",     "MouseDown", "MouseUp"};
    return widget_ != nullptr && std::ranges::find(kInputEvents, event) != std::end(kInputEvents);
}

void ControlBase::Raise(Event &event) {
    event.control = name_;
    event.index = index_;
    form_->Dispatch(event);
}

bool ControlBase::Filter(QObject *watched, QEvent *event) {
    const bool keysAndMouse = watched->property("qmxKeysAndMouse").toBool();
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // An open menu takes the toolkit's keyboard focus, not a control's.
        if (watched == widget_ &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            Event e = MakeEvent(event->type() == QEvent::FocusIn ? "GotFocus" : "LostFocus");
            Raise(e);
        }
        return false;
    case QEvent::ShortcutOverride:
        // The menus' shortcuts come before a text box's own keys (Ctrl+C).
        if (auto *key = static_cast<QKeyEvent *>(event); form_->IsMenuShortcut(key)) {
            OpenMenusOfShortcut(form_, QKeySequence(key->modifiers() | key->key()));
            event->ignore();
            return true;
        }
        return false;
    case QEvent::InputMethod:
        if (keysAndMouse)
            return InputMethodCommit(watched, static_cast<QInputMethodEvent *>(event));
        return false;
    default:
        break;
    }
    if (!keysAndMouse)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (form_->PreviewKey(key, this))
            return true;
        Event down = MakeEvent("KeyDown");
        down.keyCode = VirtualKey(*key);
        down.shift = ShiftState(key->modifiers());
        if (down.keyCode != 0) {
            Raise(down);
            if (down.keyCode == 0)
                return true;
        }
        const QString text = key->text();
        if (!text.isEmpty() && !(key->modifiers() & Qt::AltModifier) && !replacing_) {
            Event press = MakeEvent("KeyPress");
            const int original = static_cast<int>(text.toUcs4().value(0));
            press.keyAscii = original;
            Raise(press);
            if (press.keyAscii == 0)
                return true;
            if (press.keyAscii != original && press.keyAscii > 0 && press.keyAscii <= 0x10FFFF) {
                // The handler changed the character: the control gets that one.
                const char32_t c = static_cast<char32_t>(press.keyAscii);
                QKeyEvent replaced(QEvent::KeyPress, 0, key->modifiers(), QString::fromUcs4(&c, 1));
                replacing_ = true;
                QCoreApplication::sendEvent(watched, &replaced);
                replacing_ = false;
                return true;
            }
        }
        // The form's default and cancel buttons take Enter and Escape that no
        // control used.
        return false;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        Event up = MakeEvent("KeyUp");
        up.keyCode = VirtualKey(*key);
        up.shift = ShiftState(key->modifiers());
        if (up.keyCode != 0) {
            Raise(up);
            if (up.keyCode == 0)
                return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const char *name = event->type() == QEvent::MouseButtonPress     ? "MouseDown"
                           : event->type() == QEvent::MouseButtonRelease ? "MouseUp"
                                                                         : "DblClick";
        Event e = MakeEvent(name);
        e.button = mouse->button() == Qt::LeftButton    ? 1
                   : mouse->button() == Qt::RightButton ? 2
                                                        : 4;
        e.shift = ShiftState(mouse->modifiers());
        const QPoint p = widget_ ? widget_->mapFromGlobal(mouse->globalPosition().toPoint())
                                 : mouse->position().toPoint();
        e.x = ToTwipsX(p.x());
        e.y = ToTwipsY(p.y());
        Raise(e);
        // Labels, pictures and text boxes click on the release of the left
        // button over them; buttons and lists raise their own Click.
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
            widget_ && widget_->rect().contains(p) &&
            (widget_->inherits("QLabel") || widget_->inherits("QLineEdit") ||
             widget_->inherits("QPlainTextEdit"))) {
            Event click = MakeEvent("Click");
            Raise(click);
        }
        return false;
    }
    default:
        return false;
    }
}

// The characters an input method commits reach the program as typed ones do,
// one KeyPress each; a handler may swallow or change them.
bool ControlBase::InputMethodCommit(QObject *watched, QInputMethodEvent *event) {
    if (replacing_ || event->commitString().isEmpty())
        return false;
    const QList<uint> typed = event->commitString().toUcs4();
    QList<uint> kept;
    for (const uint c : typed) {
        Event press = MakeEvent("KeyPress");
        press.keyAscii = static_cast<int>(c);
        Raise(press);
        if (press.keyAscii > 0 && press.keyAscii <= 0x10FFFF)
            kept.push_back(static_cast<uint>(press.keyAscii));
    }
    if (kept == typed)
        return false;
    QInputMethodEvent replaced(event->preeditString(), event->attributes());
    replaced.setCommitString(
        QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.data()), kept.size()),
        event->replacementStart(), event->replacementLength());
    replacing_ = true;
    QCoreApplication::sendEvent(watched, &replaced);
    replacing_ = false;
    return true;
}

void ControlBase::ApplyGeometry() {
    if (widget_)
        widget_->setGeometry(ToPixelsX(left_), ToPixelsY(top_), std::max(0, ToPixelsX(width_)),
                             std::max(0, ToPixelsY(height_)));
}

static QColor ColorOf(int64_t c) {
    const auto v = static_cast<uint32_t>(c);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

Result ControlBase::Set(std::string_view p, int index, const Value &value) {
    if (!widget_) {
        // A timer or a menu keeps Visible and Enabled itself.
        const Result r = SetOwn(p, index, value);
        if (r.number != kErrNotSupported)
            return r;
    }
    if (index != -1 && p != "List" && p != "ColWidth" && p != "RowHeight" && p != "ColAlignment")
        return SetOwn(p, index, value);
    if (p == "Left" || p == "Top" || p == "Width" || p == "Height") {
        const auto v = static_cast<int32_t>(std::clamp<int64_t>(value.AsInt(), -2000000, 2000000));
        if ((p == "Width" || p == "Height") && v < 0)
            return Error(kErrInvalidValue);
        ApplyDeferred(); // a size given after AutoSize overrides the fitted one
        (p == "Left" ? left_ : p == "Top" ? top_ : p == "Width" ? width_ : height_) = v;
        ApplyGeometry();
        return {};
    }
    if (p == "Visible") {
        visible_ = value.AsBool();
        if (widget_)
            widget_->setVisible(visible_);
        return {};
    }
    if (p == "Enabled") {
        if (widget_)
            widget_->setEnabled(value.AsBool());
        const Result r = SetOwn(p, index, value);
        return r.number == kErrNotSupported ? Result{} : r;
    }
    if (p == "TabStop") {
        tabStop_ = value.AsBool();
        if (widget_)
            widget_->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
        return {};
    }
    if (p == "TabIndex") {
        tabIndex_ = static_cast<int>(value.AsInt());
        return {};
    }
    if (p == "Tag") {
        tag_ = value.AsString();
        return {};
    }
    if (p == "Name" || p == "Index")
        return Error(kErrReadOnly);
    if (widget_ && (p == "FontName" || p == "FontSize" || p == "FontBold" || p == "FontItalic" ||
                    p == "FontUnderline" || p == "FontStrikethru")) {
        QFont f = pendingFont_ ? *pendingFont_ : widget_->font();
        if (p == "FontName")
            SetFontFamily(f, value.AsString());
        else if (p == "FontSize") {
            const double size = value.AsDouble();
            if (!(size > 0 && size < 2048))
                return Error(kErrInvalidValue);
            f.setPointSizeF(size);
        } else if (p == "FontBold")
            f.setBold(value.AsBool());
        else if (p == "FontItalic")
            f.setItalic(value.AsBool());
        else if (p == "FontUnderline")
            f.setUnderline(value.AsBool());
        else
            f.setStrikeOut(value.AsBool());
        if (deferring_) {
            pendingFont_ = f;
            return {};
        }
        widget_->setFont(f);
        FontChanged();
        return {};
    }
    if (widget_ && (p == "BackColor" || p == "ForeColor")) {
        (p == "BackColor" ? backColor_ : foreColor_) = value.AsInt();
        QPalette pal = widget_->palette();
        const QColor color = ColorOf(value.AsInt());
        if (p == "BackColor") {
            pal.setColor(QPalette::Window, color);
            pal.setColor(QPalette::Base, color);
            pal.setColor(QPalette::Button, color);
            widget_->setAutoFillBackground(true);
        } else {
            pal.setColor(QPalette::WindowText, color);
            pal.setColor(QPalette::Text, color);
            pal.setColor(QPalette::ButtonText, color);
        }
        widget_->setPalette(pal);
        return {};
    }
    return SetOwn(p, index, value);
}

Result ControlBase::Get(std::string_view p, int index, Value &out) const {
    if (!widget_) {
        const Result r = GetOwn(p, index, out);
        if (r.number != kErrNotSupported)
            return r;
    }
    if (index != -1 && p != "List" && p != "ColWidth" && p != "RowHeight" && p != "ColAlignment")
        return GetOwn(p, index, out);
    if (p == "Left" || p == "Top" || p == "Width" || p == "Height") {
        out = Value(p == "Left" ? left_ : p == "Top" ? top_ : p == "Width" ? width_ : height_);
        return {};
    }
    if (p == "Visible") {
        out = Value(visible_);
        return {};
    }
    if (p == "Enabled" && widget_) {
        out = Value(widget_->isEnabled());
        return {};
    }
    if (p == "TabStop") {
        out = Value(tabStop_);
        return {};
    }
    if (p == "TabIndex") {
        out = Value(tabIndex_);
        return {};
    }
    if (p == "Tag") {
        out = Value(tag_);
        return {};
    }
    if (p == "Name") {
        out = Value(name_);
        return {};
    }
    if (p == "Index") {
        out = Value(index_);
        return {};
    }
    if (widget_ && (p == "FontName" || p == "FontSize" || p == "FontBold" || p == "FontItalic" ||
                    p == "FontUnderline" || p == "FontStrikethru")) {
        const QFont f = pendingFont_ ? *pendingFont_ : widget_->font();
        if (p == "FontName")
            out = Value(U(f.family()));
        else if (p == "FontSize")
            out = Value(f.pointSizeF());
        else if (p == "FontBold")
            out = Value(f.bold());
        else if (p == "FontItalic")
            out = Value(f.italic());
        else if (p == "FontUnderline")
            out = Value(f.underline());
        else
            out = Value(f.strikeOut());
        return {};
    }
    if (widget_ && (p == "BackColor" || p == "ForeColor")) {
        int64_t c = p == "BackColor" ? backColor_ : foreColor_;
        if (c == -1) {
            const QColor q = widget_->palette().color(p == "BackColor" ? QPalette::Window
                                                                       : QPalette::WindowText);
            c = RGB(q.red(), q.green(), q.blue());
        }
        out = Value(c);
        return {};
    }
    return GetOwn(p, index, out);
}

void ControlBase::ApplyDeferred() {
    if (!deferring_)
        return;
    deferring_ = false;
    if (pendingFont_) {
        widget_->setFont(*pendingFont_);
        pendingFont_.reset();
        FontChanged();
    }
    DeferredWork();
    deferring_ = true;
}

void ControlBase::EndDesignedSettings() {
    ApplyDeferred();
    deferring_ = false;
}

Result ControlBase::SetOwn(std::string_view, int, const Value &) {
    return Error(kErrNotSupported);
}
Result ControlBase::GetOwn(std::string_view, int, Value &) const {
    return Error(kErrNotSupported);
}

Result ControlBase::SetFocus() {
    if (!widget_ || !visible_ || !widget_->isEnabled() || !form_->window()->isVisible())
        return Error(kErrInvalidCall);
    form_->window()->activateWindow();
    widget_->setFocus(Qt::OtherFocusReason);
    return {};
}

bool ControlBase::HasFocus() const {
    return widget_ && widget_->hasFocus();
}

void ControlBase::Refresh() {
    if (widget_)
        widget_->repaint();
}

// ---------------------------------------------------------------- forms

FormImpl::FormImpl(std::string name) : name_(std::move(name)) {
    window_ = new FormWindow(this);
    window_->setObjectName(Q(name_));
    auto *layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    client_ = new ClientArea(this, window_);
    layout->addWidget(client_, 1);
    window_->resize(ToPixelsX(4800), ToPixelsY(3600));
    normalFrame_ = window_->geometry();
    g_forms.insert(this);
}

FormImpl::~FormImpl() {
    g_forms.erase(this);
    if (modalLoop_)
        modalLoop_->exit();
    controls_.clear(); // widgets first go with their window, the rest here
    delete window_;
}

void FormImpl::Report(int line, const std::string &what, const Result &result) const {
    std::cerr << name_ << ".frm(" << line << "): " << what << ": エラー " << result.number << ": "
              << result.text << std::endl;
}

void FormImpl::ApplySettings(ControlBase &control, const std::vector<PropertySetting> &settings) {
    control.BeginDesignedSettings();
    for (const PropertySetting &s : settings) {
        if (s.name == "MultiLine" || s.name == "ScrollBars")
            continue; // taken when the control was made
        const Result r = control.Set(s.name, s.index, s.value);
        if (!r) {
            std::string what = control.Name();
            if (control.Index() != -1)
                what += "(" + std::to_string(control.Index()) + ")";
            Report(s.line, what + "." + s.name, r);
        }
    }
    control.EndDesignedSettings();
}

bool FormImpl::Build(const FormDescription &description, std::string *error) {
    name_ = description.name;
    window_->setObjectName(Q(name_));
    for (const PropertySetting &s : description.properties) {
        const Result r = Set(s.name, s.index, s.value);
        if (!r)
            Report(s.line, name_ + "." + s.name, r);
    }
    for (const ControlDescription &c : description.controls) {
        std::string why;
        std::unique_ptr<ControlBase> control = c.kind == ControlDescription::Kind::Custom
                                                   ? CreateCustomControl(this, client_, c, &why)
                                                   : CreateStandardControl(this, client_, c, &why);
        if (!control) {
            if (error)
                *error = name_ + ".frm(" + std::to_string(c.line) + "): " + why;
            return false;
        }
        if (c.index != -1 && !arrayTemplates_.contains(c.name))
            arrayTemplates_.emplace(c.name, c);
        if (control->widget())
            control->widget()->raise(); // later controls lie above earlier ones
        controls_.push_back(std::move(control));
    }
    if (!description.menus.empty()) {
        menuBar_ = new QMenuBar(window_);
        static_cast<QVBoxLayout *>(window_->layout())->setMenuBar(menuBar_);
        std::function<void(const ControlDescription &, ControlBase *)> add =
            [&](const ControlDescription &m, ControlBase *parent) {
                std::unique_ptr<ControlBase> menu = CreateMenu(this, menuBar_, parent, m);
                ControlBase *raw = menu.get();
                controls_.push_back(std::move(menu));
                for (const ControlDescription &child : m.children)
                    add(child, raw);
            };
        for (const ControlDescription &m : description.menus)
            add(m, nullptr);
    }
    return true;
}

std::vector<ControlBase *> FormImpl::Menus() const {
    std::vector<ControlBase *> out;
    for (const auto &c : controls_)
        if (c->TypeName() == "Menu")
            out.push_back(c.get());
    return out;
}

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
        QRect outer = framePending_ || !Normal(window_) ? normalFrame_ : FrameNow();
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
        const bool wasNormal = Normal(window_);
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
        const auto v = static_cast<uint32_t>(backColor_);
        pal.setColor(QPalette::Window, QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF));
        client_->setPalette(pal);
        client_->setAutoFillBackground(true);
        return {};
    }
    if (p == "FontName" || p == "FontSize" || p == "FontBold" || p == "FontItalic") {
        QFont f = window_->font();
        if (p == "FontName")
            SetFontFamily(f, value.AsString());
        else if (p == "FontSize") {
            const double size = value.AsDouble();
            if (!(size > 0 && size < 2048))
                return Error(kErrInvalidValue);
            f.setPointSizeF(size);
        } else if (p == "FontBold")
            f.setBold(value.AsBool());
        else
            f.setItalic(value.AsBool());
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
        const QPixmap pixmap(QDir(Q(FormsDirectory())).absoluteFilePath(Q(file)));
        if (pixmap.isNull())
            return Error(kErrInvalidValue);
        window_->setWindowIcon(QIcon(pixmap));
        icon_ = file;
        return {};
    }
    if (p == "MaxButton" || p == "MinButton" || p == "ControlBox" || p == "ScaleMode")
        return {};
    if (p == "ScaleWidth" || p == "ScaleHeight" || p == "Name")
        return Error(kErrReadOnly);
    return Error(kErrNotSupported);
}

Result FormImpl::Set(std::string_view p, int index, const Value &value) {
    return SetFormProperty(p, index, value);
}

Result FormImpl::Get(std::string_view p, int, Value &out) const {
    // What was asked for reads back while the window system has yet to
    // give the window its frame.
    const QRect frame = framePending_ ? normalFrame_ : FrameNow();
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
    else if (p == "ScaleWidth" || p == "ScaleHeight") {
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
    else if (p == "Name")
        out = Value(name_);
    else if (p == "Tag")
        out = Value(tag_);
    else if (p == "Icon")
        out = Value(icon_);
    else if (p == "FontName")
        out = Value(U(window_->font().family()));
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
void FormImpl::Refresh() {
    window_->repaint();
}

void FormImpl::On(std::string_view control, std::string_view event, Handler handler) {
    std::string c(control);
    if (SameName(c, "Form") || c == name_)
        c = name_;
    if (!CanRaise(c, event)) {
        // A misspelt name would bind nothing and fail silently.
        const std::string fault = name_ + ": " + c + " " + std::string(event) +
                                  ": このコントロールにこのイベントはありません";
        std::fprintf(stderr, "forms: %s\n", fault.c_str());
        RecordBindingFault(fault);
    }
    handlers_[{c, std::string(event)}] = std::move(handler);
}

} // namespace detail

std::vector<std::string> BindingFaults() {
    std::lock_guard lock(detail::bindingFaultsLock);
    return detail::bindingFaults;
}

namespace detail {

bool FormImpl::CanRaise(std::string_view control, std::string_view event) const {
    if (control == name_) {
        static constexpr std::string_view kFormEvents[] = {
            "Load",  "Unload",   "QueryUnload", "Activate", "Deactivate", "Resize",
            "Click", "DblClick", "KeyDown",     "KeyPress", "KeyUp",      "Paint"};
        return std::ranges::find(kFormEvents, event) != std::end(kFormEvents);
    }
    bool named = false;
    for (const auto &c : controls_) {
        if (c->Name() != control)
            continue;
        named = true;
        if (c->RaisesEvent(event))
            return true;
    }
    // Elements of an array made later take their events from its template.
    return !named && arrayTemplates_.contains(std::string(control));
}

void FormImpl::Dispatch(Event &event) {
    const auto it = handlers_.find({event.control, event.name});
    if (it == handlers_.end() || !it->second)
        return;
    Handler handler = it->second; // a handler may rebind itself
    handler(event);
}

Control *FormImpl::Find(std::string_view name, int index) {
    if (name == name_ || SameName(name, "Form"))
        return this;
    for (const auto &c : controls_)
        if (c->Name() == name && c->Index() == index)
            return c.get();
    return nullptr;
}

Result FormImpl::LoadElement(std::string_view name, int index) {
    const auto it = arrayTemplates_.find(std::string(name));
    if (it == arrayTemplates_.end() || index < 0 || index > 32767)
        return Error(kErrNoSuchElement);
    if (Find(name, index))
        return Error(kErrAlreadyLoaded);
    ControlDescription copy = it->second;
    copy.index = index;
    std::string why;
    std::unique_ptr<ControlBase> control = copy.kind == ControlDescription::Kind::Custom
                                               ? CreateCustomControl(this, client_, copy, &why)
                                               : CreateStandardControl(this, client_, copy, &why);
    if (!control)
        return Result{kErrInvalidCall, why};
    control->Set("Visible", Value(false));
    if (control->widget())
        control->widget()->raise();
    controls_.push_back(std::move(control));
    return {};
}

Result FormImpl::UnloadElement(std::string_view name, int index) {
    if (arrayTemplates_.contains(std::string(name)) &&
        arrayTemplates_[std::string(name)].index == index)
        return Error(kErrInvalidCall); // a designed element stays
    for (auto it = controls_.begin(); it != controls_.end(); ++it)
        if ((*it)->Name() == name && (*it)->Index() == index) {
            QPointer<QWidget> w = (*it)->widget(); // a custom control may take its own
            controls_.erase(it);
            delete w.data();
            return {};
        }
    return Error(kErrNoSuchElement);
}

void FormImpl::Load() {
    if (loadRaised_ && loaded_)
        return;
    loaded_ = true;
    loadRaised_ = true;
    Event e;
    e.control = name_;
    e.name = "Load";
    Dispatch(e);
}

void FormImpl::Show() {
    if (!loaded_)
        Load();
    if (window_->isVisible() || !loaded_)
        return;
    window_->show();
    Event e;
    e.control = name_;
    e.name = "Activate";
    Dispatch(e);
}

void FormImpl::ShowModal() {
    window_->setWindowModality(Qt::ApplicationModal);
    Show();
    if (!window_->isVisible())
        return;
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec();
    modalLoop_ = nullptr;
    window_->setWindowModality(Qt::NonModal);
}

void FormImpl::Hide() {
    window_->hide();
    if (modalLoop_)
        modalLoop_->exit();
}

bool FormImpl::Unload() {
    return UnloadWithMode(kFormCode);
}

bool FormImpl::UnloadWithMode(int mode) {
    if (!loaded_)
        return true;
    Event query;
    query.control = name_;
    query.name = "QueryUnload";
    query.unloadMode = mode;
    Dispatch(query);
    if (query.cancel)
        return false;
    Event unload;
    unload.control = name_;
    unload.name = "Unload";
    Dispatch(unload);
    if (unload.cancel)
        return false;
    loaded_ = false;
    loadRaised_ = false;
    Hide();
    if (g_running &&
        std::none_of(g_forms.begin(), g_forms.end(), [](FormImpl *f) { return f->IsLoaded(); }))
        QCoreApplication::exit(0);
    return true;
}

QMargins FormImpl::FrameMargins() const {
    // Asked of the window itself: the widget's copy is not told when a
    // window manager changes the frame (borders that come back with the
    // normal state).
    const QWindow *handle = window_->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QRect FormImpl::FrameNow() const {
    return window_->geometry().marginsAdded(FrameMargins());
}

QRect FormImpl::OnScreen(const QRect &outer) const {
    // The screen the window is mostly on, else the primary one (a place
    // stored on a larger or another monitor).
    const QScreen *screen = nullptr;
    int64_t most = 0;
    for (const QScreen *s : QGuiApplication::screens()) {
        const QRect common = s->geometry().intersected(outer);
        const int64_t area = static_cast<int64_t>(common.width()) * common.height();
        if (area > most) {
            most = area;
            screen = s;
        }
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return outer;
    const QRect room = screen->availableGeometry();
    QRect fitted(outer.topLeft(), outer.size().boundedTo(room.size()));
    if (!placeWanted_)
        return fitted; // the window system places it
    fitted.moveLeft(std::clamp(fitted.left(), room.left(), room.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), room.top(), room.bottom() + 1 - fitted.height()));
    return fitted;
}

void FormImpl::ApplyWindowGeometry() {
    if (!Normal(window_))
        return; // fitted when the window is normal again
    if (window_->isVisible())
        normalFrame_ = OnScreen(normalFrame_);
    const QMargins m = FrameMargins();
    fittedMargins_ = m;
    fittedFrame_ = normalFrame_;
    const QSize client(std::max(1, normalFrame_.width() - m.left() - m.right()),
                       std::max(1, normalFrame_.height() - m.top() - m.bottom()));
    // The window's own move and resize events say nothing new meanwhile (a
    // program's Resize handler may still set the geometry again).
    const bool nested = applying_;
    applying_ = true;
    if (!window_->isVisible()) {
        // The window system puts the frame's corner where it is moved to.
        window_->resize(client);
        if (placeWanted_)
            window_->move(normalFrame_.topLeft());
    } else {
        const QPoint corner = placeWanted_ ? normalFrame_.topLeft() : FrameNow().topLeft();
        const QRect wanted(corner + QPoint(m.left(), m.top()), client);
        if (window_->geometry() != wanted)
            window_->setGeometry(wanted);
    }
    applying_ = nested;
}

void FormImpl::WindowGeometryChanged() {
    if (applying_ || !window_->isVisible() || !Normal(window_))
        return;
    const QMargins m = FrameMargins();
    if (!framePending_) {
        normalFrame_ = FrameNow(); // moved or sized by the user
        return;
    }
    if (m == fittedMargins_ && FrameNow() == fittedFrame_) {
        // The window system has it so, with a frame (without one, a window
        // manager may yet put one round it).
        if (!m.isNull())
            framePending_ = false;
        return;
    }
    if (++fitTries_ > kFitTries) {
        framePending_ = false; // the window system will have it otherwise
        normalFrame_ = FrameNow();
        return;
    }
    ApplyWindowGeometry(); // the frame is known now, or changed
    // A window manager may change the frame without a move or resize of
    // the window (borders back with the normal state): look again.
    for (int ms : {100, 300, 1000})
        QTimer::singleShot(ms, window_, [this] { WindowGeometryChanged(); });
}

void FormImpl::ClientResized() {
    if (!loaded_)
        return;
    Event e;
    e.control = name_;
    e.name = "Resize";
    Dispatch(e);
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

bool FormImpl::IsMenuShortcut(QKeyEvent *event) const {
    if (!menuBar_)
        return false;
    const QKeySequence pressed(event->modifiers() | event->key());
    for (QAction *a : window_->findChildren<QAction *>())
        if (!a->shortcut().isEmpty() && a->shortcut() == pressed)
            return true;
    return false;
}

bool FormImpl::PreviewKey(QKeyEvent *key, ControlBase *from) {
    previewed_ = key;
    if (keyPreview_) {
        Event down;
        down.control = name_;
        down.name = "KeyDown";
        down.keyCode = VirtualKey(*key);
        down.shift = ShiftState(key->modifiers());
        if (down.keyCode != 0) {
            Dispatch(down);
            if (down.keyCode == 0)
                return true;
        }
        const QString text = key->text();
        if (!text.isEmpty()) {
            Event press;
            press.control = name_;
            press.name = "KeyPress";
            press.keyAscii = static_cast<int>(text.toUcs4().value(0));
            Dispatch(press);
            if (press.keyAscii == 0)
                return true;
        }
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool escape = key->key() == Qt::Key_Escape;
    // Enter presses the command button that has the focus, else the default
    // one; a multi-line box and a list keep their Enter (a line break, the
    // entry opened).
    const QWidget *focused = from ? from->widget() : nullptr;
    const bool focusedButton = focused && from->TypeName() == "CommandButton";
    const bool keepsEnter =
        focused && (focused->inherits("QPlainTextEdit") || focused->inherits("QAbstractItemView") ||
                    focused->inherits("QComboBox"));
    ControlBase *button = enter && focusedButton ? from
                          : enter && !keepsEnter ? defaultButton_
                          : escape               ? cancelButton_
                                                 : nullptr;
    if (button && (button != from || focusedButton) && key->modifiers() == Qt::NoModifier &&
        button->widget() && button->widget()->isEnabled()) {
        static_cast<QPushButton *>(button->widget())->click();
        return true;
    }
    return false;
}

void FormImpl::SetDefaultButton(ControlBase *button, bool on) {
    if (on)
        defaultButton_ = button;
    else if (defaultButton_ == button)
        defaultButton_ = nullptr;
}
void FormImpl::SetCancelButton(ControlBase *button, bool on) {
    if (on)
        cancelButton_ = button;
    else if (cancelButton_ == button)
        cancelButton_ = nullptr;
}

} // namespace detail

// ---------------------------------------------------------------- the runtime

bool StartRuntime(int &argc, char **argv) {
    // The window layer's application object: one for the whole process.
    if (!platform::InitApplication(argc, argv))
        return false;
    QApplication::setQuitOnLastWindowClosed(false);
    detail::RegisterBuiltinControls();
    static bool loaderSet = false;
    if (!loaderSet) {
        loaderSet = true;
        SetCustomControlLibraryLoader(LoadHostedControlLibrary);
    }
    return true;
}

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
    if (std::none_of(g_forms.begin(), g_forms.end(),
                     [](detail::FormImpl *f) { return f->IsLoaded(); }))
        return 0;
    g_running = true;
    const int code = QCoreApplication::exec();
    g_running = false;
    return code;
}

void End(int exitCode) {
    for (detail::FormImpl *f : std::vector<detail::FormImpl *>(g_forms.begin(), g_forms.end()))
        f->Hide();
    QCoreApplication::exit(exitCode);
}

void DoEvents() {
    QCoreApplication::processEvents();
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
    return static_cast<int32_t>(std::lround(detail::TwipsPerPixelXF()));
}
int32_t TwipsPerPixelY() {
    return static_cast<int32_t>(std::lround(detail::TwipsPerPixelYF()));
}

} // namespace forms
