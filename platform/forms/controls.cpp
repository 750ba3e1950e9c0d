// The standard controls of forms: label, text box, command button, check box,
// picture box, image, timer, drive list, directory list, menu items; and the
// frame around custom controls.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <map>

#include "base/ascii.h"
#include "platform/forms/runtime_p.h"

namespace forms {
namespace detail {
namespace {

// ---------------------------------------------------------------- label

class LabelControl : public ControlBase {
public:
    LabelControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {
        label_ = new QLabel(parent);
        label_->setMargin(0);
        label_->setIndent(0);
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label_->setTextFormat(Qt::PlainText);
        tabStop_ = false;
        SetWidget(label_);
        label_->setFocusPolicy(Qt::NoFocus);
    }

protected:
    Result SetOwn(std::string_view p, int, const Value &v) override {
        if (p == "Caption") {
            label_->setText(FromCrLf(v.AsString()));
            Fit();
            return {};
        }
        if (p == "AutoSize") {
            autoSize_ = v.AsBool();
            Fit();
            return {};
        }
        if (p == "Alignment") {
            const int64_t a = v.AsInt();
            if (a < 0 || a > 2)
                return Error(kErrInvalidValue);
            alignment_ = static_cast<int>(a);
            label_->setAlignment(Qt::AlignTop | (a == 1   ? Qt::AlignRight
                                                 : a == 2 ? Qt::AlignHCenter
                                                          : Qt::AlignLeft));
            return {};
        }
        if (p == "WordWrap") {
            label_->setWordWrap(v.AsBool());
            return {};
        }
        if (p == "BorderStyle") {
            label_->setFrameStyle(v.AsInt() ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
            return {};
        }
        if (p == "BackStyle") {
            label_->setAutoFillBackground(v.AsInt() != 0);
            return {};
        }
        return Error(kErrNotSupported);
    }
    Result GetOwn(std::string_view p, int, Value &out) const override {
        if (p == "Caption")
            out = Value(ToCrLf(label_->text()));
        else if (p == "AutoSize")
            out = Value(autoSize_);
        else if (p == "Alignment")
            out = Value(alignment_);
        else if (p == "WordWrap")
            out = Value(label_->wordWrap());
        else
            return Error(kErrNotSupported);
        return {};
    }
    void FontChanged() override { Fit(); }
    void DeferredWork() override {
        if (fitPending_) {
            fitPending_ = false;
            Fit();
        }
    }

private:
    // AutoSize: the label is exactly as large as its caption in its font.
    void Fit() {
        if (!autoSize_)
            return;
        if (Deferring()) {
            fitPending_ = true;
            return;
        }
        const QFontMetrics fm(label_->font());
        int w = 0;
        const QStringList lines = label_->text().split('\n');
        for (const QString &line : lines)
            w = std::max(w, fm.horizontalAdvance(line));
        width_ = ToTwipsX(w);
        height_ = ToTwipsY(fm.height() * static_cast<int>(lines.size()));
        ApplyGeometry();
    }
    QLabel *label_;
    bool autoSize_ = false;
    bool fitPending_ = false;
    int alignment_ = 0;
};

// ---------------------------------------------------------------- text box

// Positions in the program's text count a line break as two characters (CR LF).
int ToProgramPosition(const QString &text, int position) {
    position = std::clamp(position, 0, static_cast<int>(text.size()));
    return position + static_cast<int>(QStringView(text).left(position).count('\n'));
}
int FromProgramPosition(const QString &text, int64_t position) {
    int64_t remaining = std::max<int64_t>(0, position);
    int i = 0;
    while (i < text.size() && remaining > 0) {
        remaining -= text[i] == '\n' ? 2 : 1;
        if (remaining < 0)
            break; // inside a CR LF: the break's start
        ++i;
    }
    return i;
}

class TextBoxControl : public ControlBase {
public:
    bool RaisesEvent(std::string_view e) const override {
        return e == "Change" || ControlBase::RaisesEvent(e);
    }
    TextBoxControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {
        int scrollBars = 0;
        for (const PropertySetting &s : d.properties) {
            if (s.name == "MultiLine")
                multiLine_ = s.value.AsBool();
            else if (s.name == "ScrollBars")
                scrollBars = static_cast<int>(s.value.AsInt());
        }
        scrollBars_ = std::clamp(scrollBars, 0, 3);
        if (multiLine_) {
            edit_ = new QPlainTextEdit(parent);
            edit_->setTabChangesFocus(true);
            edit_->setHorizontalScrollBarPolicy(scrollBars_ & 1 ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
            edit_->setVerticalScrollBarPolicy(scrollBars_ & 2 ? Qt::ScrollBarAlwaysOn
                                                              : Qt::ScrollBarAlwaysOff);
            // Without a horizontal scroll bar long lines wrap at words.
            edit_->setLineWrapMode(scrollBars_ & 1 ? QPlainTextEdit::NoWrap
                                                   : QPlainTextEdit::WidgetWidth);
            QObject::connect(edit_, &QPlainTextEdit::textChanged, Context(), [this] { Changed(); });
            SetWidget(edit_);
        } else {
            line_ = new QLineEdit(parent);
            QObject::connect(line_, &QLineEdit::textChanged, Context(), [this] { Changed(); });
            SetWidget(line_);
        }
        widget_->setFocusPolicy(Qt::StrongFocus);
    }

protected:
    QString Plain() const { return edit_ ? edit_->toPlainText() : line_->text(); }

    void Changed() {
        if (quiet_)
            return;
        Event e = MakeEvent("Change");
        Raise(e);
    }
    int CursorPos() const {
        return edit_ ? edit_->textCursor().position() : line_->cursorPosition();
    }
    int AnchorPos() const {
        if (edit_)
            return edit_->textCursor().anchor();
        return line_->hasSelectedText()
                   ? (line_->selectionStart() == CursorPos() ? line_->selectionEnd()
                                                             : line_->selectionStart())
                   : CursorPos();
    }
    void Select(int start, int end) { // toolkit positions; caret at end
        if (edit_) {
            QTextCursor c = edit_->textCursor();
            c.setPosition(start);
            c.setPosition(end, QTextCursor::KeepAnchor);
            edit_->setTextCursor(c);
        } else {
            line_->setSelection(start, end - start);
        }
    }

    Result SetOwn(std::string_view p, int, const Value &v) override {
        if (p == "Text") {
            QString text = FromCrLf(v.AsString());
            if (line_ && line_->maxLength() < text.size())
                text.truncate(line_->maxLength());
            if (edit_)
                edit_->setPlainText(text); // raises Change, caret to the start
            else {
                line_->setText(text);
                line_->setCursorPosition(0);
            }
            return {};
        }
        if (p == "SelStart") {
            const QString text = Plain();
            const int at = FromProgramPosition(text, v.AsInt());
            Select(at, at);
            return {};
        }
        if (p == "SelLength") {
            const QString text = Plain();
            const int start = std::min(CursorPos(), AnchorPos());
            const int end = FromProgramPosition(text, ToProgramPosition(text, start) + v.AsInt());
            Select(start, std::max(start, end));
            return {};
        }
        if (p == "SelText") {
            const QString replacement = FromCrLf(v.AsString());
            if (edit_)
                edit_->textCursor().insertText(replacement);
            else
                line_->insert(replacement);
            return {};
        }
        if (p == "Locked") {
            edit_ ? edit_->setReadOnly(v.AsBool()) : line_->setReadOnly(v.AsBool());
            return {};
        }
        if (p == "MaxLength") {
            const int64_t n = v.AsInt();
            if (n < 0)
                return Error(kErrInvalidValue);
            maxLength_ = static_cast<int>(std::min<int64_t>(n, 32767));
            if (line_)
                line_->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
            return {};
        }
        if (p == "MultiLine" || p == "ScrollBars")
            return Error(kErrReadOnly); // fixed when the form is made
        if (p == "PasswordChar") {
            // A single-line box shows the toolkit's own mask for any character given.
            passwordChar_ = v.AsString().substr(0, 1);
            if (line_)
                line_->setEchoMode(passwordChar_.empty() ? QLineEdit::Normal : QLineEdit::Password);
            return {};
        }
        if (p == "BorderStyle") {
            if (line_)
                line_->setFrame(v.AsInt() != 0);
            else
                edit_->setFrameStyle(v.AsInt() ? QFrame::StyledPanel | QFrame::Sunken
                                               : QFrame::NoFrame);
            return {};
        }
        if (p == "Alignment") {
            if (line_)
                line_->setAlignment(v.AsInt() == 1   ? Qt::AlignRight
                                    : v.AsInt() == 2 ? Qt::AlignHCenter
                                                     : Qt::AlignLeft);
            return {};
        }
        return Error(kErrNotSupported);
    }

    Result GetOwn(std::string_view p, int, Value &out) const override {
        const QString text = Plain();
        const int start = std::min(CursorPos(), AnchorPos());
        const int end = std::max(CursorPos(), AnchorPos());
        if (p == "Text")
            out = Value(ToCrLf(text));
        else if (p == "SelStart")
            out = Value(ToProgramPosition(text, start));
        else if (p == "SelLength")
            out = Value(ToProgramPosition(text, end) - ToProgramPosition(text, start));
        else if (p == "SelText")
            out = Value(ToCrLf(text.mid(start, end - start)));
        else if (p == "Locked")
            out = Value(edit_ ? edit_->isReadOnly() : line_->isReadOnly());
        else if (p == "MaxLength")
            out = Value(maxLength_);
        else if (p == "MultiLine")
            out = Value(multiLine_);
        else if (p == "ScrollBars")
            out = Value(scrollBars_);
        else if (p == "PasswordChar")
            out = Value(passwordChar_);
        else
            return Error(kErrNotSupported);
        return {};
    }

private:
    QPlainTextEdit *edit_ = nullptr;
    QLineEdit *line_ = nullptr;
    bool multiLine_ = false;
    int scrollBars_ = 0;
    int maxLength_ = 0;
    bool quiet_ = false;
    std::string passwordChar_;
};

// ---------------------------------------------------------------- buttons

class CommandButtonControl : public ControlBase {
public:
    CommandButtonControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {
        button_ = new QPushButton(parent);
        button_->setAutoDefault(false);
        QObject::connect(button_, &QPushButton::clicked, Context(), [this] {
            Event e = MakeEvent("Click");
            Raise(e);
        });
        SetWidget(button_);
        button_->setFocusPolicy(Qt::StrongFocus);
    }
    ~CommandButtonControl() override {
        form_->SetDefaultButton(this, false);
        form_->SetCancelButton(this, false);
    }

protected:
    Result SetOwn(std::string_view p, int, const Value &v) override {
        if (p == "Caption")
            button_->setText(Q(v.AsString()));
        else if (p == "Default") {
            default_ = v.AsBool();
            button_->setDefault(default_); // drawn with the default button's frame
            form_->SetDefaultButton(this, default_);
        } else if (p == "Cancel") {
            cancel_ = v.AsBool();
            form_->SetCancelButton(this, cancel_);
        } else if (p == "Value") {
            if (v.AsBool())
                button_->click();
        } else
            return Error(kErrNotSupported);
        return {};
    }
    Result GetOwn(std::string_view p, int, Value &out) const override {
        if (p == "Caption")
            out = Value(U(button_->text()));
        else if (p == "Default")
            out = Value(default_);
        else if (p == "Cancel")
            out = Value(cancel_);
        else
            return Error(kErrNotSupported);
        return {};
    }

private:
    QPushButton *button_;
    bool default_ = false, cancel_ = false;
};

class CheckBoxControl : public ControlBase {
public:
    CheckBoxControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {
        box_ = new QCheckBox(parent);
        QObject::connect(box_, &QCheckBox::stateChanged, Context(), [this] {
            Event e = MakeEvent("Click");
            Raise(e);
        });
        SetWidget(box_);
    }

protected:
    Result SetOwn(std::string_view p, int, const Value &v) override {
        if (p == "Caption")
            box_->setText(Q(v.AsString()));
        else if (p == "Value") {
            const int64_t n = v.AsInt();
            if (n < 0 || n > 2)
                return Error(kErrInvalidValue);
            box_->setTristate(n == 2 || box_->isTristate());
            box_->setCheckState(n == 0   ? Qt::Unchecked
                                : n == 1 ? Qt::Checked
                                         : Qt::PartiallyChecked);
        } else
            return Error(kErrNotSupported);
        return {};
    }
    Result GetOwn(std::string_view p, int, Value &out) const override {
        if (p == "Caption")
            out = Value(U(box_->text()));
        else if (p == "Value")
            out = Value(box_->checkState() == Qt::Unchecked ? 0
                        : box_->checkState() == Qt::Checked ? 1
                                                            : 2);
        else
            return Error(kErrNotSupported);
        return {};
    }

private:
    QCheckBox *box_;
};

// ---------------------------------------------------------------- pictures

class PictureControl : public ControlBase {
public:
    PictureControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {
        label_ = new QLabel(parent);
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        image_ = d.type == "Image";
        if (!image_)
            label_->setFrameStyle(QFrame::Box | QFrame::Plain); // a picture box has a border
        tabStop_ = false;
        SetWidget(label_);
        label_->setFocusPolicy(image_ ? Qt::NoFocus : Qt::ClickFocus);
    }

protected:
    Result SetOwn(std::string_view p, int, const Value &v) override {
        if (p == "Picture") {
            picture_ = v.AsString();
            if (picture_.empty()) {
                label_->setPixmap(QPixmap());
                return {};
            }
            const QString path = QDir(Q(FormsDirectory())).absoluteFilePath(Q(picture_));
            const QPixmap pixmap(path);
            if (pixmap.isNull())
                return Error(kErrInvalidValue);
            label_->setPixmap(pixmap);
            return {};
        }
        if (p == "Stretch") {
            label_->setScaledContents(v.AsBool());
            return {};
        }
        if (p == "BorderStyle") {
            label_->setFrameStyle(v.AsInt() ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
            return {};
        }
        if (p == "AutoRedraw" || p == "ScaleMode")
            return {};
        return Error(kErrNotSupported);
    }
    Result GetOwn(std::string_view p, int, Value &out) const override {
        if (p == "Picture")
            out = Value(picture_);
        else
            return Error(kErrNotSupported);
        return {};
    }

private:
    QLabel *label_;
    bool image_;
    std::string picture_;
};

// ---------------------------------------------------------------- timer

class TimerControl : public ControlBase {
public:
    bool RaisesEvent(std::string_view e) const override { return e == "Timer"; }
    TimerControl(FormImpl *form, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {
        QObject::connect(&timer_, &QTimer::timeout, Context(), [this] {
            Event e = MakeEvent("Timer");
            Raise(e);
        });
    }

protected:
    void Apply() {
        if (enabled_ && interval_ > 0)
            timer_.start(interval_);
        else
            timer_.stop();
    }
    Result SetOwn(std::string_view p, int, const Value &v) override {
        if (p == "Interval") {
            const int64_t n = v.AsInt();
            if (n < 0 || n > 65535)
                return Error(kErrInvalidValue);
            interval_ = static_cast<int>(n);
        } else if (p == "Enabled")
            enabled_ = v.AsBool();
        else
            return Error(kErrNotSupported);
        Apply();
        return {};
    }
    Result GetOwn(std::string_view p, int, Value &out) const override {
        if (p == "Interval")
            out = Value(interval_);
        else if (p == "Enabled")
            out = Value(enabled_);
        else
            return Error(kErrNotSupported);
        return {};
    }

private:
    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
};

// ---------------------------------------------------------------- drive and directory lists

// The "drives" of this system: the root, the user's home directory and the
// mounted volumes of removable media, each named by its mount point.
QStringList Drives() {
    QStringList drives{QStringLiteral("/")};
    const QString home = QDir::cleanPath(QDir::homePath());
    if (home != "/" && QDir(home).exists())
        drives << home;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        const QString root = v.rootPath();
        if (root.startsWith("/media/") || root.startsWith("/mnt/") ||
            root.startsWith("/run/media/"))
            drives << root;
    }
    return drives;
}

// The drive a path lies on: the longest drive that starts it.
QString DriveOf(const QString &path, const QStringList &drives) {
    QString best = QStringLiteral("/");
    for (const QString &d : drives)
        if (d != "/" && (path == d || path.startsWith(d + '/')) && d.size() > best.size())
            best = d;
    return best;
}

class DriveListControl : public ControlBase {
public:
    bool RaisesEvent(std::string_view e) const override {
        return e == "Change" || ControlBase::RaisesEvent(e);
    }
    DriveListControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {
        combo_ = new QComboBox(parent);
        combo_->addItems(Drives());
        QObject::connect(combo_, &QComboBox::currentIndexChanged, Context(), [this] {
            Event e = MakeEvent("Change");
            Raise(e);
        });
        SetWidget(combo_);
    }

protected:
    Result SetOwn(std::string_view p, int index, const Value &v) override {
        if (p == "Drive") {
            const QString wanted = QDir::cleanPath(Q(v.AsString()));
            const QStringList drives = Drives();
            const QString drive = DriveOf(wanted.isEmpty() ? "/" : wanted, drives);
            if (!QDir(drive).isReadable())
                return Error(kErrDeviceUnavailable);
            const int at = combo_->findText(drive);
            if (at < 0)
                return Error(kErrDeviceUnavailable);
            combo_->setCurrentIndex(at);
            return {};
        }
        if (p == "ListIndex") {
            const int64_t i = v.AsInt();
            if (i < 0 || i >= combo_->count())
                return Error(kErrInvalidValue);
            if (!QDir(combo_->itemText(static_cast<int>(i))).isReadable())
                return Error(kErrDeviceUnavailable);
            combo_->setCurrentIndex(static_cast<int>(i));
            return {};
        }
        if (p == "List" || p == "ListCount")
            return Error(kErrReadOnly);
        (void)index;
        return Error(kErrNotSupported);
    }
    Result GetOwn(std::string_view p, int index, Value &out) const override {
        if (p == "Drive")
            out = Value(U(combo_->currentText()));
        else if (p == "ListIndex")
            out = Value(combo_->currentIndex());
        else if (p == "ListCount")
            out = Value(combo_->count());
        else if (p == "List") {
            if (index < 0 || index >= combo_->count())
                return Error(kErrInvalidValue);
            out = Value(U(combo_->itemText(index)));
        } else
            return Error(kErrNotSupported);
        return {};
    }

private:
    QComboBox *combo_;
};

// A directory list shows the path's ancestors from the root down, the path
// itself (index -1), then its subdirectories (indexes 0 .. ListCount - 1);
// List(-2) is the parent, List(-3) the grandparent and so on.
class DirListControl : public ControlBase {
public:
    bool RaisesEvent(std::string_view e) const override {
        return e == "Change" || ControlBase::RaisesEvent(e);
    }
    DirListControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {
        list_ = new QListWidget(parent);
        QObject::connect(list_, &QListWidget::itemDoubleClicked, Context(),
                         [this](QListWidgetItem *item) {
                             const int row = list_->row(item);
                             SetPath(EntryAt(row - static_cast<int>(chain_.size())));
                         });
        QObject::connect(list_, &QListWidget::currentRowChanged, Context(), [this](int) {
            if (filling_)
                return;
            Event e = MakeEvent("Click");
            Raise(e);
        });
        SetWidget(list_);
        SetPath(QDir::currentPath());
    }

protected:
    QString EntryAt(int index) const {
        if (index < 0) {
            const int at = static_cast<int>(chain_.size()) + index;
            return at >= 0 ? chain_[at] : QString();
        }
        return index < subdirs_.size() ? subdirs_[index] : QString();
    }

    Result SetPath(const QString &wanted) {
        if (wanted.isEmpty())
            return Error(kErrPathNotFound);
        const QString absolute =
            QDir::cleanPath(QDir::isAbsolutePath(wanted) ? wanted : QDir(path_).filePath(wanted));
        const QDir dir(absolute);
        if (!dir.exists() || !dir.isReadable())
            return Error(kErrPathNotFound);
        const bool changed = absolute != path_;
        path_ = absolute;
        chain_.clear();
        for (QString p = path_;; p = QFileInfo(p).path()) {
            chain_.prepend(p);
            if (p == "/" || QFileInfo(p).path() == p)
                break;
        }
        subdirs_.clear();
        for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            subdirs_ << QDir::cleanPath(path_ + '/' + name);
        filling_ = true;
        list_->clear();
        for (int i = 0; i < chain_.size(); ++i) {
            const QString name = i == 0 ? chain_[i] : QFileInfo(chain_[i]).fileName();
            list_->addItem(QString(i, ' ') + name);
        }
        for (const QString &s : subdirs_)
            list_->addItem(QString(chain_.size(), ' ') + QFileInfo(s).fileName());
        list_->setCurrentRow(static_cast<int>(chain_.size()) - 1);
        filling_ = false;
        if (changed) {
            Event e = MakeEvent("Change");
            Raise(e);
        }
        return {};
    }

    Result SetOwn(std::string_view p, int, const Value &v) override {
        if (p == "Path")
            return SetPath(Q(v.AsString()));
        if (p == "ListIndex") {
            const int64_t i = v.AsInt();
            if (i < -static_cast<int64_t>(chain_.size()) || i >= subdirs_.size())
                return Error(kErrInvalidValue);
            list_->setCurrentRow(static_cast<int>(i + chain_.size()));
            return {};
        }
        if (p == "List" || p == "ListCount")
            return Error(kErrReadOnly);
        return Error(kErrNotSupported);
    }
    Result GetOwn(std::string_view p, int index, Value &out) const override {
        if (p == "Path")
            out = Value(U(path_));
        else if (p == "ListIndex")
            out = Value(list_->currentRow() - static_cast<int>(chain_.size()));
        else if (p == "ListCount")
            out = Value(static_cast<int>(subdirs_.size()));
        else if (p == "List") {
            const QString entry = EntryAt(index);
            if (entry.isEmpty())
                return Error(kErrInvalidValue);
            out = Value(U(entry));
        } else
            return Error(kErrNotSupported);
        return {};
    }

private:
    QListWidget *list_;
    QString path_;
    QStringList chain_, subdirs_;
    bool filling_ = false;
};

// ---------------------------------------------------------------- menus

// A caption as the menu draws it: the first "&" marks the access key; a
// further one (a second key for kana keyboards) only drops out, so that the
// caption is measured and drawn whole with one access key. "&&" stays "&".
QString MenuText(const std::string &caption) {
    const QString text = Q(caption);
    QString out;
    bool marked = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&') || i + 1 == text.size()) {
            out += text[i];
        } else if (text[i + 1] == QLatin1Char('&')) {
            out += QStringLiteral("&&");
            ++i;
        } else if (!marked) {
            out += text[i];
            marked = true;
        }
    }
    return out;
}

class MenuControl : public ControlBase {
public:
    bool RaisesEvent(std::string_view e) const override { return e == "Click"; }
    MenuControl(FormImpl *form, QMenuBar *bar, MenuControl *parent, const ControlDescription &d)
        : ControlBase(form, "Menu", d.name, d.index), parent_(parent) {
        tabStop_ = false;
        if (!d.children.empty()) {
            menu_ = new QMenu(parent ? static_cast<QWidget *>(parent->menu_) : bar);
            action_ = menu_->menuAction();
            QObject::connect(menu_, &QMenu::aboutToShow, Context(), [this] {
                Event e = MakeEvent("Click");
                Raise(e);
            });
        } else {
            action_ = new QAction(parent ? static_cast<QObject *>(parent->menu_) : bar);
            QObject::connect(action_, &QAction::triggered, Context(), [this] {
                // A shortcut of an item under a disabled menu does nothing.
                for (MenuControl *m = this; m; m = m->parent_)
                    if (!m->enabled_ || !m->visible_)
                        return;
                Event e = MakeEvent("Click");
                Raise(e);
            });
        }
        if (parent && parent->menu_)
            parent->menu_->addAction(action_);
        else
            bar->addAction(action_);
    }
    MenuControl *parentMenu() const { return parent_; }
    QAction *action() const { return action_; }
    void RaiseClick() {
        Event e = MakeEvent("Click");
        Raise(e);
    }

protected:
    void ApplyGeometry() override {}
    Result SetOwn(std::string_view p, int, const Value &v) override {
        if (p == "Caption") {
            caption_ = v.AsString();
            // A separator is drawn as a line only: a style draws the text of
            // a separator that has one.
            action_->setSeparator(caption_ == "-");
            action_->setText(caption_ == "-" ? QString() : MenuText(caption_));
        } else if (p == "Enabled") {
            enabled_ = v.AsBool();
            action_->setEnabled(enabled_);
            if (menu_)
                menu_->setEnabled(enabled_);
        } else if (p == "Visible") {
            visible_ = v.AsBool();
            action_->setVisible(visible_);
        } else if (p == "Checked") {
            checked_ = v.AsBool();
            action_->setCheckable(checked_ || action_->isCheckable());
            action_->setChecked(checked_);
        } else if (p == "Shortcut") {
            const int64_t n = v.AsInt();
            if (n < 0 || n > 26)
                return Error(kErrInvalidValue);
            shortcut_ = static_cast<int>(n);
            action_->setShortcut(
                n == 0 ? QKeySequence()
                       : QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_A + n - 1)));
        } else if (p == "WindowList" || p == "HelpContextID" || p == "NegotiatePosition")
            return {};
        else
            return Error(kErrNotSupported);
        return {};
    }
    Result GetOwn(std::string_view p, int, Value &out) const override {
        if (p == "Caption")
            out = Value(caption_);
        else if (p == "Enabled")
            out = Value(enabled_);
        else if (p == "Visible")
            out = Value(visible_);
        else if (p == "Checked")
            out = Value(checked_);
        else if (p == "Shortcut")
            out = Value(shortcut_);
        else
            return Error(kErrNotSupported);
        return {};
    }

public:
    Result SetFocus() override { return Error(kErrInvalidCall); }

private:
    MenuControl *parent_;
    QMenu *menu_ = nullptr;
    QAction *action_ = nullptr;
    std::string caption_;
    bool enabled_ = true, checked_ = false;
    int shortcut_ = 0;
};

// ---------------------------------------------------------------- custom controls

struct ClassKey {
    std::string library, className;
    bool operator<(const ClassKey &o) const {
        return std::tie(library, className) < std::tie(o.library, o.className);
    }
};
std::map<ClassKey, CustomControlFactory> &Registry() {
    static std::map<ClassKey, CustomControlFactory> registry;
    return registry;
}
CustomControlLibraryLoader &Loader() {
    static CustomControlLibraryLoader loader;
    return loader;
}
std::string LibraryKey(std::string_view library) {
    std::string s(library);
    const std::size_t slash = s.find_last_of("/\\");
    if (slash != std::string::npos)
        s.erase(0, slash + 1);
    return base::UpperAscii(s);
}

class CustomFrame : public ControlBase {
public:
    // The control raises its own key and mouse events; focus comes from the frame.
    bool RaisesEvent(std::string_view e) const override {
        return e == "GotFocus" || e == "LostFocus" || (control_ && control_->RaisesEvent(e));
    }
    CustomFrame(FormImpl *form, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {}
    bool Make(QWidget *parent, const CustomControlFactory &factory) {
        CustomControlSite site;
        site.parent = parent;
        site.name = name_;
        site.index = index_;
        site.raise = [this](Event &e) { Raise(e); };
        control_ = factory(site);
        if (!control_ || !control_->Widget())
            return false;
        widget_ = control_->Widget();
        Watch(widget_, false); // the control raises its own key and mouse events
        ApplyGeometry();
        return true;
    }
    ~CustomFrame() override { control_.reset(); }
    static bool IsControlColor(std::string_view p) { return p == "BackColor" || p == "ForeColor"; }

protected:
    void ApplyGeometry() override {
        if (control_)
            control_->Move(ToPixelsX(left_), ToPixelsY(top_), std::max(0, ToPixelsX(width_)),
                           std::max(0, ToPixelsY(height_)));
    }
    Result SetOwn(std::string_view p, int index, const Value &v) override {
        return control_->SetProperty(p, index, v);
    }

public:
    int64_t SendControlMessage(uint32_t message, uint64_t wparam, int64_t lparam) override {
        return control_ ? control_->SendControlMessage(message, wparam, lparam) : 0;
    }
    using ControlBase::Set;
    Result Set(std::string_view p, int index, const Value &v) override {
        if (index == -1 && (p == "Visible" || p == "Enabled")) {
            if (p == "Visible") {
                visible_ = v.AsBool();
                control_->SetVisible(visible_);
            } else {
                enabled_ = v.AsBool();
                control_->SetEnabled(enabled_);
            }
            return {};
        }
        // A control library's colours are its own properties, not the frame's palette.
        if (IsControlColor(p))
            return control_->SetProperty(p, index, v);
        return ControlBase::Set(p, index, v);
    }
    Result Get(std::string_view p, int index, Value &out) const override {
        if (index == -1 && p == "Enabled") {
            out = Value(enabled_);
            return {};
        }
        if (IsControlColor(p))
            return control_->GetProperty(p, index, out);
        return ControlBase::Get(p, index, out);
    }
    Result SetFocus() override {
        if (!visible_ || !enabled_ || !form_->window()->isVisible())
            return Error(kErrInvalidCall);
        form_->window()->activateWindow();
        control_->TakeFocus();
        return {};
    }

protected:
    Result GetOwn(std::string_view p, int index, Value &out) const override {
        return control_->GetProperty(p, index, out);
    }

private:
    std::unique_ptr<CustomControl> control_;
    bool enabled_ = true;
};

} // namespace

std::unique_ptr<ControlBase> CreateStandardControl(FormImpl *form, QWidget *parent,
                                                   const ControlDescription &d,
                                                   std::string *error) {
    std::unique_ptr<ControlBase> c;
    const std::string &t = d.type;
    if (t == "Label")
        c = std::make_unique<LabelControl>(form, parent, d);
    else if (t == "TextBox")
        c = std::make_unique<TextBoxControl>(form, parent, d);
    else if (t == "CommandButton")
        c = std::make_unique<CommandButtonControl>(form, parent, d);
    else if (t == "CheckBox")
        c = std::make_unique<CheckBoxControl>(form, parent, d);
    else if (t == "PictureBox" || t == "Image")
        c = std::make_unique<PictureControl>(form, parent, d);
    else if (t == "Timer")
        c = std::make_unique<TimerControl>(form, d);
    else if (t == "DriveListBox")
        c = std::make_unique<DriveListControl>(form, parent, d);
    else if (t == "DirListBox")
        c = std::make_unique<DirListControl>(form, parent, d);
    if (!c) {
        *error = "コントロールの種類がわかりません: " + t;
        return nullptr;
    }
    form->ApplySettings(*c, d.properties);
    return c;
}

std::unique_ptr<ControlBase> CreateCustomControl(FormImpl *form, QWidget *parent,
                                                 const ControlDescription &d, std::string *error) {
    const ClassKey key{LibraryKey(d.library), d.type};
    auto it = Registry().find(key);
    if (it == Registry().end() && Loader() && Loader()(d.library))
        it = Registry().find(key);
    if (it == Registry().end()) {
        *error = "カスタムコントロール " + d.library + " の " + d.type + " を読み込めません。";
        return nullptr;
    }
    auto c = std::make_unique<CustomFrame>(form, d);
    if (!c->Make(parent, it->second)) {
        *error = "カスタムコントロール " + d.type + " を作れません。";
        return nullptr;
    }
    form->ApplySettings(*c, d.properties);
    return c;
}

void OpenMenusOfShortcut(FormImpl *form, const QKeySequence &pressed) {
    for (ControlBase *c : form->Menus()) {
        auto *item = static_cast<MenuControl *>(c);
        if (item->action()->shortcut().isEmpty() || item->action()->shortcut() != pressed)
            continue;
        std::vector<MenuControl *> above;
        for (MenuControl *m = item->parentMenu(); m; m = m->parentMenu())
            above.push_back(m);
        for (auto m = above.rbegin(); m != above.rend(); ++m)
            (*m)->RaiseClick();
        return;
    }
}

std::unique_ptr<ControlBase> CreateMenu(FormImpl *form, QMenuBar *bar, ControlBase *parentMenu,
                                        const ControlDescription &d) {
    auto m = std::make_unique<MenuControl>(form, bar, static_cast<MenuControl *>(parentMenu), d);
    form->ApplySettings(*m, d.properties);
    return m;
}

void RegisterBuiltinControls() {
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterGrid();
}

} // namespace detail

void CustomControl::Move(int x, int y, int width, int height) {
    if (QWidget *w = Widget())
        w->setGeometry(x, y, width, height);
}
void CustomControl::SetVisible(bool visible) {
    if (QWidget *w = Widget())
        w->setVisible(visible);
}
void CustomControl::SetEnabled(bool enabled) {
    if (QWidget *w = Widget())
        w->setEnabled(enabled);
}
void CustomControl::TakeFocus() {
    if (QWidget *w = Widget())
        w->setFocus(Qt::OtherFocusReason);
}

void RegisterCustomControlClass(std::string_view library, std::string_view className,
                                CustomControlFactory factory) {
    detail::Registry()[{detail::LibraryKey(library), std::string(className)}] = std::move(factory);
}

void SetCustomControlLibraryLoader(CustomControlLibraryLoader loader) {
    detail::Loader() = std::move(loader);
}

} // namespace forms
