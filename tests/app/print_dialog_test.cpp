// The diary's print dialog and the toolkit's print preview over a document,
// on the offscreen platform: what each choice of the dialog gives, and the
// preview's pages; their screenshots go to the build tree's screenshots/.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/print/print_p.h"

namespace {

using platform::print::Paper;
using platform::print::PrintChoice;
using platform::print::PrintDocument;

// The directory is a macro that must expand to a string literal, since it is joined to "/" at
// compile time. It is created when absent.
void Screenshot(QWidget &widget, const char *name) {
    QDir().mkpath(QStringLiteral(QMX_SCREENSHOT_DIR));
    widget.grab().save(QStringLiteral(QMX_SCREENSHOT_DIR "/") + name);
}

// A request whose first choice is the shown month alone, May 1995 to May 1995, so each later range
// differs visibly from the start.
platform::print::PrintRequest Request() {
    platform::print::PrintRequest r;
    r.ShownYear = 1995;
    r.ShownMonth = 5;
    r.Initial = {1995, 5, 1995, 5, Paper::A4, true};
    return r;
}

// Matches the start of the label, so a button's text may go on after it. Gives null when no button
// fits, and the callers click the result directly.
QRadioButton *Radio(QWidget &dialog, const QString &start) {
    for (QRadioButton *b : dialog.findChildren<QRadioButton *>())
        if (b->text().startsWith(start))
            return b;
    return nullptr;
}

TEST(DiaryPrintDialog, EachRangeAndPaperAsChosen) {
    const platform::print::PrintRequest request = Request();
    platform::print::DiaryPrintDialog dialog(request);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Screenshot(dialog, "print-dialog.png");
    // Asks the dialog anew at each call, so it reflects the buttons and boxes as they stand then.
    const auto range = [&] {
        const PrintChoice c = dialog.Choice();
        return std::vector<int>{c.FromYear, c.FromMonth, c.ToYear, c.ToMonth};
    };
    EXPECT_EQ(range(), (std::vector<int>{1995, 5, 1995, 5}));
    // Used by position below: 0 and 1 are the first year and month, 2 and 3 the last, 4 the year
    // of the whole-year range. Adding or reordering boxes in the dialog shifts these.
    QList<QSpinBox *> spins = dialog.findChildren<QSpinBox *>();
    ASSERT_EQ(spins.size(), 5);
    // The months' spin boxes follow the month range's button.
    EXPECT_FALSE(spins[0]->isEnabled());
    Radio(dialog, QStringLiteral("月を指定"))->click();
    EXPECT_TRUE(spins[0]->isEnabled());
    spins[0]->setValue(1994);
    spins[1]->setValue(11);
    // Box 2 is left alone and keeps 1995 from the request, giving November 1994 to February 1995,
    // a range across the new year.
    spins[3]->setValue(2);
    EXPECT_EQ(range(), (std::vector<int>{1994, 11, 1995, 2}));
    // The whole year ignores the month boxes: 1996 gives months 1 to 12, not the 11 and 2 set
    // above.
    Radio(dialog, QStringLiteral("年全体"))->click();
    spins[4]->setValue(1996);
    EXPECT_EQ(range(), (std::vector<int>{1996, 1, 1996, 12}));
    QComboBox *paper = dialog.findChild<QComboBox *>();
    ASSERT_TRUE(paper);
    // The combo box's order is part of what is tested: the index must map to these papers.
    for (const auto &[index, expected] :
         {std::pair{0, Paper::A4}, std::pair{1, Paper::B5}, std::pair{2, Paper::A4Landscape}}) {
        paper->setCurrentIndex(index);
        EXPECT_EQ(dialog.Choice().PaperSize, expected);
    }
}

TEST(PrintPreview, ShowsEveryPageOfTheDocumentOnItsPaper) {
    PrintDocument document;
    document.Title = "日記";
    document.Footer = "印刷日: 2027年1月4日";
    document.PaperSize = Paper::A4Landscape;
    for (int month = 5; month <= 6; ++month) {
        platform::print::PrintedMonth m;
        m.Heading = "1995年" + std::to_string(month) + "月";
        for (int d = 1; d <= 30; ++d)
            m.Days.push_back({std::to_string(month) + "月" + std::to_string(d) + "日", "先勝",
                              d % 7 == 0,
                              d % 3 == 0 ? "朝は雨\n午後から晴れて、散歩をした。" : ""});
        document.Months.push_back(m);
    }
    // Declared before the preview, which holds a pointer to it, so that it is destroyed after the
    // preview.
    QPrinter printer(QPrinter::HighResolution);
    std::unique_ptr<QPrintPreviewDialog> preview(
        platform::print::NewPrintPreview(document, &printer));
    preview->resize(1000, 720);
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    QApplication::processEvents();
    QPrintPreviewWidget *pages = preview->findChild<QPrintPreviewWidget *>();
    ASSERT_TRUE(pages);
    // Each month starts a page; a landscape page holds less than a month.
    EXPECT_GE(pages->pageCount(), 4);
    // The printer was created without a paper; its orientation has to come from the document.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    Screenshot(*preview, "print-preview.png");
}

} // namespace

int main(int argc, char **argv) {
    // Must precede the QApplication, which picks its platform plugin when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
