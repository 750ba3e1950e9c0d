// The text box: one line or many, with the program's CR LF positions.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "platform/forms/controls_p.h"

namespace forms::detail {
namespace {

// Positions in the program's text count a line break as two characters (CR LF).
int ToProgramPosition(const QString &text, int position) {
    // Clamping lets a position outside the text count as its nearest end.
    position = std::clamp(position, 0, static_cast<int>(text.size()));
    // Each '\n' before the position adds one. In "ab\ncd" toolkit position 3, just before the c,
    // becomes 3 + 1 = 4.
    return position + static_cast<int>(QStringView(text).left(position).count('\n'));
}
int FromProgramPosition(const QString &text, int64_t position) {
    // The inverse of ToProgramPosition. In "ab\ncd", 4 is used up by a, b and the break (1 + 1 +
    // 2) and gives 3, while 3 falls inside the break and gives 2. Negative positions give 0 and
    // those past the end give the text's size.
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

// Puts one set of properties over two toolkit widgets. The constructor creates either edit_ (many
// lines) or line_ (one line) and the other stays null for good, so testing one pointer is enough
// to pick the branch. Positions inside the class are the toolkit's, with one character per line
// break; SetOwn and GetOwn convert them where the program's values come in or go out.
class TextBoxControl : public ControlBase {
public:
    bool RaisesEvent(std::string_view e) const override {
        return e == "Change" || ControlBase::RaisesEvent(e);
    }
    TextBoxControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {
        // These two properties are read before a widget exists because they decide which one is
        // made and how it wraps; SetOwn refuses them later. If one is listed twice, the last
        // setting counts.
        int scrollBars = 0;
        for (const PropertySetting &s : d.properties) {
            if (s.name == "MultiLine")
                multiLine_ = s.value.AsBool();
            else if (s.name == "ScrollBars")
                scrollBars = static_cast<int>(s.value.AsInt());
        }
        // Used as two bits below: 1 is the horizontal bar, 2 the vertical one, 3 both. Clamping
        // turns 7 into 3 and -1 into 0.
        scrollBars_ = std::clamp(scrollBars, 0, 3);
        if (multiLine_) {
            edit_ = new QPlainTextEdit(parent);
            // Tab moves on to the next control instead of entering a tab character.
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

    // Reached through textChanged, which the toolkit emits for typing and for text set by the
    // program alike, so assigning Text or SelText can raise Change as well.
    void Changed() {
        if (quiet_)
            return;
        Event e = MakeEvent("Change");
        Raise(e);
    }
    int CursorPos() const {
        return edit_ ? edit_->textCursor().position() : line_->cursorPosition();
    }
    // QLineEdit has no direct query for the anchor, so it is taken as the end of the selection
    // where the caret is not: with 2 to 5 selected and the caret at 2, the anchor is 5. Without a
    // selection it equals the caret.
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
            // The first call moves anchor and caret together, the second moves the caret alone.
            // Equal positions therefore clear the selection and just place the caret.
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
                // setText leaves the caret at the end, so it is moved to match the multi-line box.
                // Change has already been raised inside setText, so a caret position set by its
                // handler is replaced here.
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
            // The caret may stand before the anchor, so the smaller of the two is the selection's
            // start.
            const int start = std::min(CursorPos(), AnchorPos());
            // The length counts a break as two, so the sum is made in program positions and
            // converted back. In "ab\ncd" with start 1 and length 3, 1 + 3 = 4 converts to toolkit
            // position 3, which selects the b and the break.
            const int end = FromProgramPosition(text, ToProgramPosition(text, start) + v.AsInt());
            // A negative length would put the end before the start; max makes it an empty
            // selection.
            Select(start, std::max(start, end));
            return {};
        }
        // Both insert calls replace the selected text, or insert at the caret when nothing is
        // selected. textCursor() returns a copy, but inserting through it still edits the box's
        // document.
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
            // Limited before the cast, so a huge number cannot overflow int: 40000 is kept as
            // 32767. A stored 0 means no limit of the program's own and reads back as 0, though
            // the single-line widget is then given 32767.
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
            // 1 is right, 2 is centred and other values mean left. A multi-line box accepts the
            // property without changing anything.
            if (line_)
                line_->setAlignment(v.AsInt() == 1   ? Qt::AlignRight
                                    : v.AsInt() == 2 ? Qt::AlignHCenter
                                                     : Qt::AlignLeft);
            return {};
        }
        return Error(kErrNotSupported);
    }

    Result GetOwn(std::string_view p, int, Value &out) const override {
        if (p == "Text" || p == "SelStart" || p == "SelLength" || p == "SelText") {
            // The whole text only for the properties made from it (a large box
            // costs a copy for each).
            const QString text = Plain();
            // Ordered here because a selection made backwards has its caret first. SelLength is
            // then the difference of two converted positions, so "b" and the following break in
            // "ab\ncd" (toolkit 1 to 3) count as 4 - 1 = 3.
            const int start = std::min(CursorPos(), AnchorPos());
            const int end = std::max(CursorPos(), AnchorPos());
            if (p == "Text")
                out = Value(ToCrLf(text));
            else if (p == "SelStart")
                out = Value(ToProgramPosition(text, start));
            else if (p == "SelLength")
                out = Value(ToProgramPosition(text, end) - ToProgramPosition(text, start));
            else
                out = Value(ToCrLf(text.mid(start, end - start)));
        } else if (p == "Locked")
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

} // namespace

std::unique_ptr<ControlBase> MakeTextBox(FormImpl *form, QWidget *parent,
                                         const ControlDescription &d) {
    return std::make_unique<TextBoxControl>(form, parent, d);
}

} // namespace forms::detail
