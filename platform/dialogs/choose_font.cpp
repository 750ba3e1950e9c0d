// The system font dialog over Qt widgets: a face list of the fonts the drawing
// layer knows, a style, a size that takes halves of a point, the two effects
// and the sixteen colours of the classic palette.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

#include "base/utf8.h"
#include "platform/dialogs/choose_font.h"
#include "platform/dialogs/font_size.h"
#include "platform/windows/window_image.h"

namespace platform {
namespace {

// Runs a modal font dialog for a caller that hands over a request record, and fills in the choice
// only when the user confirms. ChooseFont turns the logical font into a FontChoice, builds a
// FontDialog from it, and turns what the dialog shows at the end back into a logical font. Inside
// the dialog the widgets hold the state, except the weight, which has a field of its own; Update
// brings the sample and the OK button in line after a change. A hook, kept in one static for the
// process, can drive the same dialog through ChooseFontDriver.
QLabel *BuddyLabel(const char *text, QWidget *buddy) {
    auto *label = new QLabel(QString::fromUtf8(text));
    label->setBuddy(buddy);
    return label;
}

// A function-local static is built at its first use, so a hook can be set even while other statics
// are still being initialised. An empty function means that no hook is set.
ChooseFontHook &Hook() {
    static ChooseFontHook hook;
    return hook;
}

struct NamedColour {
    COLORREF Value;
    const char *Name;
};
// The order here is the order of the colour list. Each value also becomes its item's data, by
// which Set finds a colour again and Shown reads it.
constexpr NamedColour kColours[] = {
    {RGB(0, 0, 0), "黒"},           {RGB(128, 0, 0), "茶"},       {RGB(0, 128, 0), "緑"},
    {RGB(128, 128, 0), "オリーブ"}, {RGB(0, 0, 128), "紺"},       {RGB(128, 0, 128), "紫"},
    {RGB(0, 128, 128), "青緑"},     {RGB(128, 128, 128), "灰色"}, {RGB(192, 192, 192), "銀色"},
    {RGB(255, 0, 0), "赤"},         {RGB(0, 255, 0), "黄緑"},     {RGB(255, 255, 0), "黄"},
    {RGB(0, 0, 255), "青"},         {RGB(255, 0, 255), "赤紫"},   {RGB(0, 255, 255), "水色"},
    {RGB(255, 255, 255), "白"},
};

// Whole points only: 10.5 is slipped in after 10 while the list is filled, so taking 10 out of
// this table would lose 10.5 as well.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// data carries the QStringList to append to. Returning 1 keeps the enumeration going; 0 would end
// the list at this face.
int EnumFace(const LOGFONT *font, const TEXTMETRIC *, int, LPARAM data) {
    reinterpret_cast<QStringList *>(data)->append(QString::fromUtf8(font->lfFaceName));
    return 1;
}

QString SizeText(int tenths) {
    return QString::fromStdString(FontSizeText(tenths));
}

int ParseSize(const QString &text) {
    return FontSizeTenths(text.toStdString());
}

// A COLORREF is 0x00BBGGRR with red in the lowest byte: RGB(128, 0, 0) is 0x00000080 and gives red
// 128.
QColor ToQColor(COLORREF c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

class FontDialog : public QDialog, public ChooseFontDriver {
public:
    FontDialog(QWidget *parent, const FontChoice &start, bool effects) : QDialog(parent) {
        setWindowTitle(QString::fromUtf8("フォントの指定"));
        setModal(true);
        auto *grid = new QGridLayout;
        face_ = new QComboBox;
        face_->setEditable(true);
        QStringList faces;
        EnumFontFamilies(nullptr, nullptr, &EnumFace, reinterpret_cast<LPARAM>(&faces));
        faces.removeDuplicates();
        faces.sort(Qt::CaseInsensitive);
        face_->addItems(faces);
        style_ = new QComboBox;
        // The index carries meaning: bold counts 2 and italic 1, so 3 is bold italic. Shown, Set
        // and the style handler all depend on this order.
        for (const char *s : {"標準", "斜体", "太字", "太字 斜体"})
            style_->addItem(QString::fromUtf8(s));
        size_ = new QComboBox;
        size_->setEditable(true);
        for (int s : kSizes) {
            size_->addItem(QString::number(s));
            if (s == 10)
                size_->addItem("10.5");
        }
        // A label shows its access key, and Alt+key reaches the field, only with a buddy.
        grid->addWidget(BuddyLabel("フォント名(&F):", face_), 0, 0);
        grid->addWidget(BuddyLabel("スタイル(&Y):", style_), 0, 1);
        grid->addWidget(BuddyLabel("サイズ(&S):", size_), 0, 2);
        grid->addWidget(face_, 1, 0);
        grid->addWidget(style_, 1, 1);
        grid->addWidget(size_, 1, 2);

        auto *effectsBox = new QGroupBox(QString::fromUtf8("文字飾り"));
        auto *effectsLayout = new QVBoxLayout(effectsBox);
        strikeOut_ = new QCheckBox(QString::fromUtf8("取り消し線(&K)"));
        underline_ = new QCheckBox(QString::fromUtf8("下線(&U)"));
        colour_ = new QComboBox;
        for (const NamedColour &c : kColours) {
            QPixmap swatch(16, 12);
            swatch.fill(ToQColor(c.Value));
            colour_->addItem(QIcon(swatch), QString::fromUtf8(c.Name),
                             QVariant::fromValue(c.Value));
        }
        effectsLayout->addWidget(strikeOut_);
        effectsLayout->addWidget(underline_);
        effectsLayout->addWidget(BuddyLabel("色(&C):", colour_));
        effectsLayout->addWidget(colour_);
        // Without effects the box is hidden, not left out, because Shown and Set use its widgets
        // in either case.
        effectsBox->setVisible(effects);
        grid->addWidget(effectsBox, 2, 0);

        auto *sampleBox = new QGroupBox(QString::fromUtf8("サンプル"));
        sample_ = new QLabel(QString::fromUtf8("AaBbYyZz あア亜"));
        sample_->setAlignment(Qt::AlignCenter);
        sample_->setMinimumSize(180, 60);
        (new QVBoxLayout(sampleBox))->addWidget(sample_);
        grid->addWidget(sampleBox, 2, 1, 1, 2);

        buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        buttons_->button(QDialogButtonBox::Ok)->setText("OK");
        buttons_->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("キャンセル"));
        connect(buttons_, &QDialogButtonBox::accepted, this, [this] { Accept(); });
        connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(grid);
        layout->addWidget(buttons_);

        // Set ends in Update, which touches the sample and the OK button, so both must exist by
        // now. The change handlers are connected afterwards, so filling in the start values does
        // not trigger them.
        Set(start);
        connect(face_, &QComboBox::currentTextChanged, this, [this] { Update(); });
        connect(size_, &QComboBox::currentTextChanged, this, [this] { Update(); });
        connect(style_, &QComboBox::currentIndexChanged, this, [this](int index) {
            // A style chosen here replaces an in-between weight given at the start.
            weight_ = index >= 2 ? FW_BOLD : FW_NORMAL;
            Update();
        });
        connect(strikeOut_, &QCheckBox::toggled, this, [this] { Update(); });
        connect(underline_, &QCheckBox::toggled, this, [this] { Update(); });
        connect(colour_, &QComboBox::currentIndexChanged, this, [this] { Update(); });
        Update();
    }

    // Reads the fields as they stand, complete or not; an empty face or a size of 0 is for Update
    // and Accept to judge.
    FontChoice Shown() const override {
        FontChoice c;
        c.Face = face_->currentText().trimmed().toStdString();
        c.Weight = weight_;
        c.Italic = style_->currentIndex() == 1 || style_->currentIndex() == 3;
        c.Underline = underline_->isChecked();
        c.StrikeOut = strikeOut_->isChecked();
        c.PointSizeTenths = ParseSize(size_->currentText());
        c.Color = colour_->currentData().value<COLORREF>();
        return c;
    }

    void Set(const FontChoice &c) override {
        // Were style_ not blocked, its handler would put FW_NORMAL or FW_BOLD into weight_ and a
        // weight of 600 would be lost. The check boxes are not blocked, so a toggle below can run
        // Update with some fields still old; the Update at the end shows the full state.
        QSignalBlocker b1(face_), b2(style_), b3(size_), b4(colour_);
        QString face = QString::fromStdString(c.Face);
        if (!face.isEmpty() && face_->findText(face) < 0)
            face_->insertItem(0, face); // an alias the list does not show by itself
        face_->setCurrentIndex(face_->findText(face));
        face_->setEditText(face);
        weight_ = c.Weight;
        // A weight of 600 lies below FW_BOLD (700) and shows as index 0, or 1 with italic, while
        // weight_ keeps the 600. Weight 700 with italic gives 2 + 1 = 3.
        style_->setCurrentIndex((c.Weight >= FW_BOLD ? 2 : 0) + (c.Italic ? 1 : 0));
        size_->setEditText(SizeText(c.PointSizeTenths));
        size_->setCurrentIndex(size_->findText(SizeText(c.PointSizeTenths)));
        if (c.PointSizeTenths <= 0)
            size_->setEditText(QString());
        underline_->setChecked(c.Underline);
        strikeOut_->setChecked(c.StrikeOut);
        // An entry added below carries its colour as data, so setting the same colour again finds
        // it here and adds no second one.
        int colour = colour_->findData(QVariant::fromValue(c.Color));
        if (colour < 0) {
            // A colour outside the palette (a system colour among them) is kept
            // as it is unless another is chosen.
            colour_->addItem(QString::fromUtf8("現在の色"), QVariant::fromValue(c.Color));
            colour = colour_->count() - 1;
        }
        colour_->setCurrentIndex(colour);
        Update();
    }

    // Serves both the OK button and the hook. A refusal leaves the dialog open, so a hook that
    // gets false can set other values and try again.
    bool Accept() override {
        FontChoice c = Shown();
        if (c.Face.empty() || c.PointSizeTenths <= 0)
            return false;
        accept();
        return true;
    }

    void Cancel() override { reject(); }

private:
    // The condition for enabling OK is the one Accept tests; the two have to change together.
    void Update() {
        FontChoice c = Shown();
        buttons_->button(QDialogButtonBox::Ok)
            ->setEnabled(!c.Face.empty() && c.PointSizeTenths > 0);
        char family[128] = {};
        QFont font = sample_->font();
        // A name that does not resolve, such as one half typed, leaves the sample in the family it
        // had.
        if (ResolveFontFamily(c.Face.c_str(), family, sizeof family))
            font.setFamily(QString::fromUtf8(family));
        // 720 is 72 points an inch times 10 tenths, and adding 360 rounds to the nearest pixel. At
        // 96 pixels an inch, 105 tenths give (10080 + 360) / 720 = 14. Qt does not accept a pixel
        // size of 0, hence the lower bound of 1.
        if (c.PointSizeTenths > 0)
            font.setPixelSize(std::max(1, (c.PointSizeTenths * kPixelsPerInch + 360) / 720));
        font.setWeight(static_cast<QFont::Weight>(std::clamp(c.Weight, 100, 900)));
        font.setItalic(c.Italic);
        font.setUnderline(c.Underline);
        font.setStrikeOut(c.StrikeOut);
        sample_->setFont(font);
        QPalette palette = sample_->palette();
        // With the top bit set the value is not a plain red, green and blue triple, so the sample
        // keeps the text colour it had.
        if ((c.Color & 0x80000000u) == 0)
            palette.setColor(QPalette::WindowText, ToQColor(c.Color));
        sample_->setPalette(palette);
    }

    QComboBox *face_, *style_, *size_, *colour_;
    QCheckBox *strikeOut_, *underline_;
    QLabel *sample_;
    QDialogButtonBox *buttons_;
    // Kept apart from the style list, which can express only normal and bold, so that a weight
    // between or beyond them survives until a style is chosen.
    int weight_ = FW_NORMAL;
};

// Holds back the window system's activation changes of the owner while the
// dialog is open: the owner hears of its activation only after ChooseFont has
// returned, so that what it does then sees the request's final state.
class ActivationHold : public QObject {
public:
    explicit ActivationHold(QWidget *owner) : owner_(owner) {
        if (owner_ != nullptr)
            owner_->installEventFilter(this);
    }
    ~ActivationHold() override {
        if (owner_ != nullptr)
            owner_->removeEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override {
        // True swallows the event. Only activation changes stop here; the owner still gets its
        // other events.
        return event->type() == QEvent::ActivationChange;
    }

private:
    // Turns null by itself if the owner is destroyed while the dialog is open, so the destructor
    // does not touch a dead widget.
    QPointer<QWidget> owner_;
};

int PointsFromHeight(int height) {
    if (height == 0)
        return 0;
    // A negative height is the character height, a positive one the cell;
    // both are read as the size in points here, in halves.
    int pixels = height < 0 ? -height : height;
    // Counts half points, rounds, and multiplies by 5 to get tenths. At 96 pixels an inch, a
    // height of -14 gives 14 * 144 / 96 = 21 halves, which is 105 tenths or 10.5 points.
    return static_cast<int>(std::lround(pixels * 72.0 * 2 / kPixelsPerInch)) * 5;
}

} // namespace

void SetChooseFontHook(ChooseFontHook hook) {
    Hook() = std::move(hook);
}

} // namespace platform

BOOL ChooseFont(CHOOSEFONT *request) {
    using namespace platform;
    if (request == nullptr || request->lStructSize != sizeof(CHOOSEFONT) ||
        request->lpLogFont == nullptr)
        return FALSE;
    EnsureApplication();
    FontChoice start;
    if ((request->Flags & CF_INITTOLOGFONTSTRUCT) != 0) {
        const LOGFONT &lf = *request->lpLogFont;
        // A face that fills the whole array has no terminating zero, so the length is bounded by
        // the array size.
        start.Face = std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
        // In a logical font a weight of 0 means no preference; the dialog needs a definite weight
        // to show and return.
        start.Weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
        start.Italic = lf.lfItalic != 0;
        start.Underline = lf.lfUnderline != 0;
        start.StrikeOut = lf.lfStrikeOut != 0;
        start.PointSizeTenths = PointsFromHeight(lf.lfHeight);
    }
    const bool effects = (request->Flags & CF_EFFECTS) != 0;
    if (effects)
        start.Color = request->rgbColors;

    HWND owner = request->hwndOwner;
    // Remembered so that an owner that was already disabled stays disabled afterwards.
    bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    if (owner != nullptr)
        SendMessage(owner, WM_ACTIVATE, WA_INACTIVE, 0);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);

    // Declared before the dialog and so destroyed after it: the owner's activation changes are
    // still held back while the dialog's widgets go away.
    ActivationHold hold(WindowWidget(owner));
    FontDialog dialog(owner != nullptr ? WindowWidget(owner) : DialogOwner(), start, effects);
    int answer = QDialog::Rejected;
    if (Hook()) {
        // The timer works on its own copy, so the hook may call SetChooseFontHook without
        // destroying the function that is running. The timer fires inside exec, when the dialog is
        // already open.
        ChooseFontHook hook = Hook();
        QTimer::singleShot(0, &dialog, [&dialog, hook] {
            hook(dialog);
            if (dialog.isVisible())
                dialog.Cancel();
        });
        answer = dialog.exec();
    } else if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        answer = dialog.exec();
    }
    FontChoice chosen = dialog.Shown();
    dialog.hide();
    QCoreApplication::processEvents(); // the window system's activation changes, held back

    if (ownerWasEnabled)
        EnableWindow(owner, TRUE);
    // Posted ahead of the test of the answer, so a cancelled dialog gives the activation back too.
    if (owner != nullptr)
        PostMessage(owner, WM_ACTIVATE, WA_ACTIVE, 0);
    if (answer != QDialog::Accepted)
        return FALSE;

    LOGFONT &lf = *request->lpLogFont;
    // Zeroed first, so the face stays terminated: at most LF_FACESIZE - 1 of its bytes are copied
    // in.
    LOGFONT out{};
    // Negative means character height. At 96 pixels an inch a start of -13 is read as 100 tenths
    // and comes back as -((9600 + 360) / 720) = -13, so an untouched size survives the round trip.
    out.lfHeight = static_cast<int16_t>(-((chosen.PointSizeTenths * kPixelsPerInch + 360) / 720));
    out.lfWeight = static_cast<int16_t>(chosen.Weight);
    out.lfItalic = chosen.Italic ? 1 : 0;
    out.lfUnderline = effects && chosen.Underline ? 1 : 0;
    out.lfStrikeOut = effects && chosen.StrikeOut ? 1 : 0;
    // The dialog offers no character set, so the caller's value is carried over before the record
    // is overwritten.
    out.lfCharSet = lf.lfCharSet;
    // The face is cut at a character boundary to fit the record.
    std::memcpy(out.lfFaceName, chosen.Face.data(),
                base::Utf8HeadBytes(chosen.Face, LF_FACESIZE - 1));
    lf = out;
    request->iPointSize = chosen.PointSizeTenths;
    if (effects)
        request->rgbColors = chosen.Color;
    request->nFontType = static_cast<WORD>(
        SCREEN_FONTTYPE | (chosen.Weight >= FW_BOLD ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
        (chosen.Italic ? ITALIC_FONTTYPE : 0));
    return TRUE;
}
