// The label: a caption, sized to it when AutoSize is set.
#include <QFontMetrics>
#include <QLabel>
#include <QShowEvent>

#include "platform/forms/controls_p.h"

namespace forms::detail {
namespace {

// A caption with an access key ("文字列(&F):") gives the focus to the control
// that follows the label in the form, found once the form is built and shown.
class MnemonicLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void showEvent(QShowEvent *event) override {
        QLabel::showEvent(event);
        // The search runs on each show until a buddy is set; after that the first one found stays.
        if (buddy() || !HasAccessKey(text()))
            return;
        // The focus chain is a ring, so coming back to this label ends the search. Widgets of
        // other windows, and those that take focus by click only, are passed over.
        for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
            if (w->window() == window() && (w->focusPolicy() & Qt::TabFocus)) {
                setBuddy(w);
                break;
            }
    }

private:
    // True if some "&" is followed by a character other than "&". A pair is skipped whole: "A&&B"
    // has no key, while "&&&F" skips the pair and finds "&F". A lone "&" at the end marks nothing.
    static bool HasAccessKey(const QString &t) {
        for (qsizetype i = 0; i + 1 < t.size(); ++i) {
            if (t[i] != QLatin1Char('&'))
                continue;
            if (t[i + 1] != QLatin1Char('&'))
                return true;
            ++i;
        }
        return false;
    }
};

// Caption, font and AutoSize changes all lead to Fit(), which measures the text and sets the
// control's size, or leaves a mark for DeferredWork() while the form defers.
class LabelControl : public TableControl<LabelControl> {
public:
    LabelControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : TableControl(form, d.type, d.name, d.index) {
        label_ = new MnemonicLabel(parent);
        // Fit() counts the bare text only, so margin and indent must stay 0 or a fitted caption
        // would be cut.
        label_->setMargin(0);
        label_->setIndent(0);
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Qt would otherwise guess the format, and a caption with tags in it would show as rich
        // text.
        label_->setTextFormat(Qt::PlainText);
        tabStop_ = false;
        SetWidget(label_);
        // This also keeps the label from being picked as the buddy of another label with an access
        // key.
        label_->setFocusPolicy(Qt::NoFocus);
    }

protected:
    void FontChanged() override { Fit(); }
    void DeferredWork() override {
        if (fitPending_) {
            // Cleared before the call, since Fit() sets it again if the form is still deferring.
            fitPending_ = false;
            Fit();
        }
    }

public:
    static PropertyTable<LabelControl> Properties() {
        using L = LabelControl;
        using T = PropertyType;
        static const Property<L> kTable[] = {
            {"Caption", T::Text, [](const L &l, int) -> Value { return ToCrLf(l.label_->text()); },
             [](L &l, int, const Value &v) {
                 l.label_->setText(FromCrLf(v.AsString()));
                 l.Fit();
                 return Result{};
             }},
            {"AutoSize", T::Boolean, [](const L &l, int) -> Value { return l.autoSize_; },
             [](L &l, int, const Value &v) {
                 // Switching it off leaves the last fitted size in place, as Fit() then returns at
                 // once.
                 l.autoSize_ = v.AsBool();
                 l.Fit();
                 return Result{};
             }},
            {"Alignment", T::Integer, [](const L &l, int) -> Value { return l.alignment_; },
             [](L &l, int, const Value &v) { return l.SetAlignment(v.AsInt()); }},
            {"WordWrap", T::Boolean, [](const L &l, int) -> Value { return l.label_->wordWrap(); },
             [](L &l, int, const Value &v) {
                 l.label_->setWordWrap(v.AsBool());
                 return Result{};
             }},
            {"BorderStyle", T::Integer,
             [](const L &l, int) -> Value {
                 return l.label_->frameStyle() == QFrame::NoFrame ? 0 : 1;
             },
             [](L &l, int, const Value &v) {
                 l.label_->setFrameStyle(v.AsInt() ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
                 return Result{};
             }},
            {"BackStyle", T::Integer,
             [](const L &l, int) -> Value { return l.label_->autoFillBackground() ? 1 : 0; },
             [](L &l, int, const Value &v) {
                 // Any nonzero value fills the background and reads back as 1.
                 l.label_->setAutoFillBackground(v.AsInt() != 0);
                 return Result{};
             }},
        };
        return kTable;
    }

private:
    // 0 is left, 1 right, 2 centred; anything else is refused before the stored value or the label
    // changes.
    Result SetAlignment(int64_t a) {
        if (a < 0 || a > 2)
            return Error(kErrInvalidValue);
        alignment_ = static_cast<int>(a);
        label_->setAlignment(Qt::AlignTop | (a == 1   ? Qt::AlignRight
                                             : a == 2 ? Qt::AlignHCenter
                                                      : Qt::AlignLeft));
        return {};
    }
    // AutoSize: the label is exactly as large as its caption in its font.
    void Fit() {
        if (!autoSize_)
            return;
        // Measuring waits for DeferredWork(), so several changes made meanwhile cost one fit.
        if (Deferring()) {
            fitPending_ = true;
            return;
        }
        const QFontMetrics fm(label_->font());
        int w = 0;
        // As shown: an access key's "&" takes no room.
        QString shown = label_->text();
        // Pairs are set aside first, or removing the single marks would take them too: "A&&B" and
        // "&C" on two lines become "A&B" and "C".
        shown.replace(QLatin1String("&&"), QLatin1String("\x01"));
        shown.remove(QLatin1Char('&'));
        shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        // An empty caption still splits into one empty line, so it gets width 0 and the height of
        // one line.
        const QStringList lines = shown.split('\n');
        for (const QString &line : lines)
            w = std::max(w, fm.horizontalAdvance(line));
        // The widest line and the line count give the size in pixels, kept in twips like the
        // control's other geometry.
        width_ = ToTwipsX(w);
        height_ = ToTwipsY(fm.height() * static_cast<int>(lines.size()));
        ApplyGeometry();
    }
    QLabel *label_;
    bool autoSize_ = false;
    bool fitPending_ = false;
    int alignment_ = 0;
};

} // namespace

std::unique_ptr<ControlBase> MakeLabel(FormImpl *form, QWidget *parent,
                                       const ControlDescription &d) {
    return std::make_unique<LabelControl>(form, parent, d);
}

} // namespace forms::detail
