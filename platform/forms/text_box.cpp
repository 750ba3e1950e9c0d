// The text box: one line or many, with the program's CR LF positions.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <utility>

#include "platform/forms/controls_p.h"
#include "platform/forms/property_table.h"

namespace forms::detail {
namespace {

// Positions in the program's text count a line break as two characters (CR LF).
int ToProgramPosition(const QString &text, int position) {
    // Clamping first lets a caller pass any number; each '\n' before the position then adds one
    // for its CR. In "ab\ncd" position 3, just after the break, becomes 4, while position 2,
    // before it, stays 2.
    position = std::clamp(position, 0, static_cast<int>(text.size()));
    return position + static_cast<int>(QStringView(text).left(position).count('\n'));
}
// Walks the text, paying two for a line break and one for any other character, until the count is
// used up: in "ab\ncd" 4 gives 3, the start of the second line. A negative position gives 0, one
// beyond the end the text's length.
int FromProgramPosition(const QString &text, int64_t position) {
    int64_t remaining = std::max<int64_t>(0, position);
    int i = 0;
    while (i < text.size() && remaining > 0) {
        remaining -= text[i] == '\n' ? 2 : 1;
        // In "ab\ncd" position 3 lies between CR and LF: the count goes 3, 2, 1, -1, and i stays
        // 2, in front of the break.
        if (remaining < 0)
            break; // inside a CR LF: the break's start
        ++i;
    }
    return i;
}

// Wraps one of two widgets, edit_ for many lines or line_ for one. The constructor chooses once,
// the other pointer stays null, and the methods branch on it. Inside, positions are the toolkit's,
// with a break as one character; the Sel properties convert them on the way in and out.
class TextBoxControl : public TableControl<TextBoxControl> {
public:
    bool RaisesEvent(std::string_view e) const override {
        return e == "Change" || ControlBase::RaisesEvent(e);
    }
    TextBoxControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : TableControl(form, d.type, d.name, d.index) {
        int scrollBars = 0;
        // MultiLine decides which widget is made and neither property has a setter, so both are
        // picked out of the description before anything is built.
        for (const PropertySetting &s : d.properties) {
            if (s.name == "MultiLine")
                multiLine_ = s.value.AsBool();
            else if (s.name == "ScrollBars")
                scrollBars = static_cast<int>(s.value.AsInt());
        }
        // Used as two bits from here on: 1 is the horizontal bar, 2 the vertical, 3 both. An
        // out-of-range number goes to the nearest end, so 7 shows both bars and -1 none.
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

    // Runs on the widgets' textChanged, which Qt also emits for changes made by code, so assigning
    // Text or SelText can raise Change just as typing does.
    void Changed() {
        if (quiet_)
            return;
        Event e = MakeEvent("Change");
        Raise(e);
    }
    int CursorPos() const {
        return edit_ ? edit_->textCursor().position() : line_->cursorPosition();
    }
    // QLineEdit has no call for the anchor, so it is taken as the end of the selection where the
    // caret is not: with 2 to 5 selected and the caret at 2 it is 5. With nothing selected it is
    // the caret itself.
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
            // The first call moves caret and anchor together, the second only the caret.
            // textCursor() returned a copy, so nothing shows until setTextCursor hands it back.
            c.setPosition(start);
            c.setPosition(end, QTextCursor::KeepAnchor);
            edit_->setTextCursor(c);
        } else {
            line_->setSelection(start, end - start);
        }
    }

    void SetText(const std::string &value) {
        QString text = FromCrLf(value);
        if (line_ && line_->maxLength() < text.size())
            text.truncate(line_->maxLength());
        if (edit_)
            edit_->setPlainText(text); // raises Change, caret to the start
        else {
            line_->setText(text);
            // setText leaves the caret at the end; moving it makes both kinds of box start at 0.
            line_->setCursorPosition(0);
        }
    }
    // The selection in toolkit positions, start before end.
    std::pair<int, int> Selection() const { return std::minmax({CursorPos(), AnchorPos()}); }
    // Collapses the selection to a caret, so a program that wants a range sets SelStart first and
    // SelLength after it.
    void SetSelStart(int64_t start) {
        const int at = FromProgramPosition(Plain(), start);
        Select(at, at);
    }
    void SetSelLength(int64_t length) {
        const QString text = Plain();
        const int start = Selection().first;
        // The length is in program characters, so it is added in program positions and the sum
        // converted back. In "ab\ncd" with start 1, length 3 gives 4, toolkit end 3: "b" and the
        // break. A negative length ends before start, which the max below turns into an empty
        // selection.
        const int end = FromProgramPosition(text, ToProgramPosition(text, start) + length);
        Select(start, std::max(start, end));
    }
    void ReplaceSelection(const std::string &value) {
        const QString replacement = FromCrLf(value);
        // Edits through a copy of the cursor, yet the change lands in the document the widget
        // shows. With nothing selected, both branches insert at the caret.
        if (edit_)
            edit_->textCursor().insertText(replacement);
        else
            line_->insert(replacement);
    }
    Result SetMaxLength(int64_t n) {
        if (n < 0)
            return Error(kErrInvalidValue);
        // Capped while still 64 bits wide, so the cast cannot overflow: 40000 is kept as 32767. 0
        // means no limit of the program's own; the line edit then gets 32767, but the property
        // still reads 0.
        maxLength_ = static_cast<int>(std::min<int64_t>(n, 32767));
        if (line_)
            line_->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
        return {};
    }
    void SetPasswordChar(const std::string &value) {
        // A single-line box shows the toolkit's own mask for any character given.
        passwordChar_ = value.substr(0, 1);
        if (line_)
            line_->setEchoMode(passwordChar_.empty() ? QLineEdit::Normal : QLineEdit::Password);
    }
    void SetBorderStyle(int64_t style) {
        if (line_)
            line_->setFrame(style != 0);
        else
            edit_->setFrameStyle(style ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
    }
    void SetAlignment(int64_t alignment) {
        if (line_)
            line_->setAlignment(alignment == 1   ? Qt::AlignRight
                                : alignment == 2 ? Qt::AlignHCenter
                                                 : Qt::AlignLeft);
    }

public:
    // MultiLine and ScrollBars are fixed when the form is made.
    static PropertyTable<TextBoxControl> Properties() {
        using B = TextBoxControl;
        using T = PropertyType;
        // Built once for all text boxes: the functions capture nothing and get the box as b.
        static const Property<B> kTable[] = {
            {"Text", T::Text, [](const B &b, int) -> Value { return ToCrLf(b.Plain()); },
             [](B &b, int, const Value &v) {
                 b.SetText(v.AsString());
                 return Result{};
             }},
            {"SelStart", T::Integer,
             [](const B &b, int) -> Value {
                 return ToProgramPosition(b.Plain(), b.Selection().first);
             },
             [](B &b, int, const Value &v) {
                 b.SetSelStart(v.AsInt());
                 return Result{};
             }},
            {"SelLength", T::Integer,
             [](const B &b, int) -> Value {
                 const QString text = b.Plain();
                 const auto [start, end] = b.Selection();
                 // Converting both ends before subtracting counts a selected break as two: toolkit
                 // 1 to 3 in "ab\ncd" is 4 - 1 = 3.
                 return ToProgramPosition(text, end) - ToProgramPosition(text, start);
             },
             [](B &b, int, const Value &v) {
                 b.SetSelLength(v.AsInt());
                 return Result{};
             }},
            {"SelText", T::Text,
             [](const B &b, int) -> Value {
                 const auto [start, end] = b.Selection();
                 return ToCrLf(b.Plain().mid(start, end - start));
             },
             [](B &b, int, const Value &v) {
                 b.ReplaceSelection(v.AsString());
                 return Result{};
             }},
            {"Locked", T::Boolean,
             [](const B &b, int) -> Value {
                 return b.edit_ ? b.edit_->isReadOnly() : b.line_->isReadOnly();
             },
             [](B &b, int, const Value &v) {
                 b.edit_ ? b.edit_->setReadOnly(v.AsBool()) : b.line_->setReadOnly(v.AsBool());
                 return Result{};
             }},
            {"MaxLength", T::Integer, [](const B &b, int) -> Value { return b.maxLength_; },
             [](B &b, int, const Value &v) { return b.SetMaxLength(v.AsInt()); }},
            {"MultiLine", T::Boolean, [](const B &b, int) -> Value { return b.multiLine_; },
             nullptr},
            {"ScrollBars", T::Integer, [](const B &b, int) -> Value { return b.scrollBars_; },
             nullptr},
            {"PasswordChar", T::Text, [](const B &b, int) -> Value { return b.passwordChar_; },
             [](B &b, int, const Value &v) {
                 b.SetPasswordChar(v.AsString());
                 return Result{};
             }},
            {"BorderStyle", T::Integer,
             [](const B &b, int) -> Value {
                 return b.line_ ? b.line_->hasFrame() : b.edit_->frameStyle() != QFrame::NoFrame;
             },
             [](B &b, int, const Value &v) {
                 b.SetBorderStyle(v.AsInt());
                 return Result{};
             }},
            // A multi-line box is always left-aligned.
            {"Alignment", T::Integer,
             [](const B &b, int) -> Value {
                 // alignment() may carry a vertical flag as well, so the bits are tested instead
                 // of comparing the whole value.
                 const Qt::Alignment a = b.line_ ? b.line_->alignment() : Qt::AlignLeft;
                 return a & Qt::AlignRight ? 1 : a & Qt::AlignHCenter ? 2 : 0;
             },
             [](B &b, int, const Value &v) {
                 b.SetAlignment(v.AsInt());
                 return Result{};
             }},
        };
        return kTable;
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
