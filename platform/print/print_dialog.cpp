// The diary's print dialog, then the toolkit's print dialog or preview.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

#include "platform/print/print_p.h"

namespace platform::print {
namespace {

// The values are the button ids in range_, which checkedId() gives back to the constructor's
// lambda and to Choice. They must not be negative: the group uses -1 for no checked button.
enum RangeKind { ShownMonth, Months, WholeYear };

constexpr int kFirstYear = 1, kLastYear = 9999;

// A static inside the function, so it is built on first use, whatever the order in which other
// files' globals are set up.
std::function<std::string(const PrintRequest &)> &Hook() {
    static std::function<std::string(const PrintRequest &)> hook;
    return hook;
}

// The range must be set before the value: a new spin box ends at 99 and clamps, so 1995 set first
// would be kept as 99. The box has no parent until a layout places it in a widget.
QSpinBox *NewSpin(int low, int high, int value, const QString &suffix) {
    auto *spin = new QSpinBox;
    spin->setRange(low, high);
    spin->setValue(value);
    spin->setSuffix(suffix);
    return spin;
}

QString MonthText(int year, int month) {
    return QStringLiteral("%1年%2月").arg(year).arg(month);
}

} // namespace

// Builds the form from the request's initial choice. The request is kept by reference and read
// again in Choice, so it must outlive the dialog.
DiaryPrintDialog::DiaryPrintDialog(const PrintRequest &request, QWidget *parent)
    : QDialog(parent), request_(request) {
    setObjectName(QStringLiteral("DiaryPrintDialog"));
    setWindowTitle(QStringLiteral("印刷"));
    const PrintChoice &c = request.Initial;

    auto *rangeBox = new QGroupBox(QStringLiteral("範囲"));
    auto *rangeGrid = new QGridLayout(rangeBox);
    range_ = new QButtonGroup(this);
    auto *shown = new QRadioButton(QStringLiteral("表示中の月 (&M): ") +
                                   MonthText(request.ShownYear, request.ShownMonth));
    auto *months = new QRadioButton(QStringLiteral("月を指定 (&R):"));
    auto *year = new QRadioButton(QStringLiteral("年全体 (&Y):"));
    range_->addButton(shown, ShownMonth);
    range_->addButton(months, Months);
    range_->addButton(year, WholeYear);
    fromYear_ = NewSpin(kFirstYear, kLastYear, c.FromYear, QStringLiteral(" 年"));
    fromMonth_ = NewSpin(1, 12, c.FromMonth, QStringLiteral(" 月"));
    toYear_ = NewSpin(kFirstYear, kLastYear, c.ToYear, QStringLiteral(" 年"));
    toMonth_ = NewSpin(1, 12, c.ToMonth, QStringLiteral(" 月"));
    year_ = NewSpin(kFirstYear, kLastYear, request.ShownYear, QStringLiteral(" 年"));
    auto *monthsRow = new QHBoxLayout;
    monthsRow->addWidget(fromYear_);
    monthsRow->addWidget(fromMonth_);
    monthsRow->addWidget(new QLabel(QStringLiteral("から")));
    monthsRow->addWidget(toYear_);
    monthsRow->addWidget(toMonth_);
    monthsRow->addWidget(new QLabel(QStringLiteral("まで")));
    monthsRow->addStretch();
    rangeGrid->addWidget(shown, 0, 0, 1, 2);
    rangeGrid->addWidget(months, 1, 0);
    rangeGrid->addLayout(monthsRow, 1, 1);
    rangeGrid->addWidget(year, 2, 0);
    rangeGrid->addWidget(year_, 2, 1, Qt::AlignLeft);
    // The first button is checked only when the initial range is exactly the shown month. With
    // 1995/5 shown, 1995/5 to 1995/5 checks it, while 1995/5 to 1995/6 checks the month range,
    // whose boxes already hold those values.
    const bool oneShownMonth = c.FromYear == request.ShownYear &&
                               c.FromMonth == request.ShownMonth && c.ToYear == c.FromYear &&
                               c.ToMonth == c.FromMonth;
    (oneShownMonth ? shown : months)->setChecked(true);
    // Enables only the boxes of the checked range. It asks the group instead of using the signal's
    // arguments, because a change of button signals twice, once for the button going off and once
    // for the one coming on.
    const auto follow = [this] {
        const int kind = range_->checkedId();
        for (QSpinBox *spin : {fromYear_, fromMonth_, toYear_, toMonth_})
            spin->setEnabled(kind == Months);
        year_->setEnabled(kind == WholeYear);
    };
    connect(range_, &QButtonGroup::idToggled, this, follow);
    // Run once by hand, since the initial button was checked before the signal was connected.
    follow();

    paper_ = new QComboBox;
    // Each entry carries its Paper value as data, and both the preselection and Choice go by that,
    // so the entries can be reordered freely.
    paper_->addItem(QStringLiteral("A4 縦"), static_cast<int>(Paper::A4));
    paper_->addItem(QStringLiteral("B5 縦"), static_cast<int>(Paper::B5));
    paper_->addItem(QStringLiteral("A4 横"), static_cast<int>(Paper::A4Landscape));
    paper_->setCurrentIndex(paper_->findData(static_cast<int>(c.PaperSize)));
    emptyDays_ = new QCheckBox(QStringLiteral("日記のない日も 1 行ずつ印刷する (&E)"));
    emptyDays_->setChecked(c.EmptyDays);
    auto *form = new QFormLayout;
    auto *paperLabel = new QLabel(QStringLiteral("用紙 (&S):"));
    paperLabel->setBuddy(paper_);
    form->addRow(paperLabel, paper_);
    form->addRow(emptyDays_);

    auto *buttons = new QDialogButtonBox;
    QPushButton *print =
        buttons->addButton(QStringLiteral("印刷 (&P)..."), QDialogButtonBox::AcceptRole);
    QPushButton *preview =
        buttons->addButton(QStringLiteral("プレビュー (&V)..."), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    print->setDefault(true);
    // The outcome is set before accept() because RunPrintDialog reads it once exec() has returned.
    // Preview needs its own accept() too: a button with ActionRole does not close a dialog.
    // Cancelling leaves outcome_ at its initial Cancelled.
    connect(print, &QPushButton::clicked, this, [this] {
        outcome_ = Print;
        accept();
    });
    connect(preview, &QPushButton::clicked, this, [this] {
        outcome_ = Preview;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rangeBox);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Starts from the initial choice and overwrites it with what the widgets hold; a whole year of
// 1996 becomes 1996/1 to 1996/12. The two ends of a month range are passed on as entered.
PrintChoice DiaryPrintDialog::Choice() const {
    PrintChoice c = request_.Initial;
    switch (range_->checkedId()) {
    case ShownMonth:
        c.FromYear = c.ToYear = request_.ShownYear;
        c.FromMonth = c.ToMonth = request_.ShownMonth;
        break;
    case Months:
        c.FromYear = fromYear_->value();
        c.FromMonth = fromMonth_->value();
        c.ToYear = toYear_->value();
        c.ToMonth = toMonth_->value();
        break;
    case WholeYear:
        c.FromYear = c.ToYear = year_->value();
        c.FromMonth = 1;
        c.ToMonth = 12;
        break;
    }
    c.PaperSize = static_cast<Paper>(paper_->currentData().toInt());
    c.EmptyDays = emptyDays_->isChecked();
    return c;
}

QPrintPreviewDialog *NewPrintPreview(const PrintDocument &document, QPrinter *printer,
                                     QWidget *parent) {
    // The paper and name are set before the dialog is made, so that it opens with them.
    printer->setPageLayout(PageLayoutOf(document.PaperSize));
    printer->setDocName(QString::fromStdString(document.Title));
    auto *preview = new QPrintPreviewDialog(printer, parent);
    preview->setWindowTitle(QStringLiteral("印刷プレビュー"));
    // The lambda holds its own copy of the document, as the preview asks for painting again
    // whenever its settings change, possibly after the caller's document is gone. The printer is
    // not copied and must outlive the preview.
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                     [document](QPrinter *p) { PaintDocument(document, p); });
    return preview;
}

void SetPrintDialogHook(std::function<std::string(const PrintRequest &)> hook) {
    Hook() = std::move(hook);
}

// The hook comes first, so a test gets its answer even off screen. Then the dialog's choice goes
// through the request's Make to a document, which is previewed or printed.
std::string RunPrintDialog(const PrintRequest &request) {
    if (Hook())
        return Hook()(request);
    // Nobody can answer on the off-screen platform: the dialog is cancelled.
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        return {};
    DiaryPrintDialog dialog(request, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted || dialog.Chosen() == DiaryPrintDialog::Cancelled)
        return {};
    std::string problem;
    // The widgets can still be read here: exec() has only hidden the dialog, which lives until the
    // function returns. The document counts only if problem stayed empty.
    const PrintDocument document = request.Make(dialog.Choice(), problem);
    if (!problem.empty())
        return problem;
    QPrinter printer(QPrinter::HighResolution);
    if (dialog.Chosen() == DiaryPrintDialog::Preview) {
        // Declared after the printer, so it is destroyed before the printer it points to.
        std::unique_ptr<QPrintPreviewDialog> preview(
            NewPrintPreview(document, &printer, QApplication::activeWindow()));
        preview->exec();
        return {};
    }
    // Set before the print dialog so that it starts from the chosen paper. PaintDocument takes its
    // page area from the printer, not from the document, so a paper changed in that dialog is
    // followed.
    printer.setPageLayout(PageLayoutOf(document.PaperSize));
    printer.setDocName(QString::fromStdString(document.Title));
    QPrintDialog print(&printer, QApplication::activeWindow());
    print.setWindowTitle(QStringLiteral("印刷"));
    if (print.exec() != QDialog::Accepted)
        return {};
    return PaintDocument(document, &printer);
}

} // namespace platform::print
