// The search window and the export item, driven as a user drives them: Ctrl+S
// from the day grid, typing into the text box, the results after the pause,
// Enter on a result; the export through its file dialog.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

#include <libical/ical.h>

#include <filesystem>

#include "app/model/settings.h"
#include "app/window/search_window.h"
#include "platform/forms/services.h"
#include "tests/app/main_window_fixture.h"

namespace {

class SearchWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        program.Write("NI199505.VLM", Cp932("<1995/05/03> (水)\r\n朝は雨\r\n"));
        program.Write(
            "ni199412.vlm",
            Cp932("<1994/12/24> (土)\r\nＡＢＣの集まり\r\n<1994/12/25> (日)\r\n雨のち晴れ\r\n"));
        program.Write("NI199601.VLM", Cp932("<1996/01/02> (火)\r\nabc の初売り\r\n"));
    }
    void TearDown() override {
        platform::SetSaveFileBoxHook({});
        MainWindowTest::TearDown();
    }

    velmarl::SearchWindow &Search() {
        velmarl::SearchWindow *s = window->Search();
        EXPECT_TRUE(s);
        return *s;
    }
    QWidget *SearchWidget() { return testsupport::WindowOf("frmSearch"); }
    // Types into the text box and waits out the pause.
    void Type(const QString &text) {
        QLineEdit *box = SearchWidget()->findChild<QLineEdit *>("TxtFind");
        ASSERT_TRUE(box);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        // Keys for ASCII; other characters arrive as input-method text does.
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(box, text);
        else
            box->insert(text);
        // The search runs once the pause is over (it stops the timer); a
        // loaded machine may hold the timer back well past the pause.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !Search().Form()("TmrSearch").Bool("Enabled"); }, 60000))
            << "the search never ran";
    }
    std::vector<std::string> Rows() {
        forms::Control &grid = Search().Form()("GrdResults");
        std::vector<std::string> rows;
        for (int r = 0; r < grid.Int("Rows"); ++r)
            rows.push_back(grid.Get("TextArray", r * 2).AsString() + " " +
                           grid.Get("TextArray", r * 2 + 1).AsString());
        return rows;
    }
};

TEST_F(SearchWindowTest, TypedTextFindsLinesAndEnterGoesToTheDay) {
    Start(At(1995, 5, 3));
    QTest::keyClick(GridView(), Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(window->Search());
    ASSERT_TRUE(SearchWidget() && SearchWidget()->isVisible());
    EXPECT_EQ(Search().Form().Text("Caption"), "検索");

    Type("abc");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1994/12/24(土) ＡＢＣの集まり",
                                                "1996/01/02(火) abc の初売り"}));
    EXPECT_EQ(Search().Form()("LblCount").Text("Caption"), "2 件見つかりました");

    // The shown month is searched as edited, not as its file holds it.
    window->Shown().Model().DayText[3] = "雨が上がった\r\n";
    window->Shown().Model().Dirty = true;
    Type("雨");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1994/12/25(日) 雨のち晴れ",
                                                "1995/05/03(水) 雨が上がった"}));

    // Enter on the first result: the edited month is saved, December 1994 shown, the 25th selected.
    QTableWidget *results = SearchWidget()->findChild<QTableWidget *>("GrdResults");
    ASSERT_TRUE(results);
    QLineEdit *box = SearchWidget()->findChild<QLineEdit *>("TxtFind");
    QTest::keyClick(box, Qt::Key_Return); // searches at once, into the results
    QTest::keyClick(results, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(CurYear(), 1994);
    EXPECT_EQ(CurMonth(), 12);
    EXPECT_EQ(CurDay(), 25);
    EXPECT_EQ(Grid().Int("Row"), 24);
    EXPECT_EQ(Grid().Int("SelStartRow"), 24);
    EXPECT_NE(program.Read("NI199505.VLM").find(Cp932("雨が上がった")), std::string::npos);
    EXPECT_TRUE(boxes.empty());

    // A double-click on the second result: back to 1995/5/3.
    const QRect second = results->visualItemRect(results->item(1, 1));
    QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, second.center());
    QApplication::processEvents();
    EXPECT_EQ(CurYear() * 10000 + CurMonth() * 100 + CurDay(), 19950503);
    EXPECT_EQ(Grid().Int("Row"), 2);
}

// A found line too long for its row shows its head on the row's one line and
// nothing of a second line under it.
TEST_F(SearchWindowTest, ALongLineShowsNothingOfASecondLine) {
    std::string longLine = "長い行";
    for (int i = 0; i < 40; ++i)
        longLine += "、雨の日の記録が続く";
    program.Write("NI199506.VLM", Cp932("<1995/06/01> (木)\r\n" + longLine + "\r\n"));
    Start(At(1995, 5, 3));
    window->SearchCommand();
    Type("長い行");
    ASSERT_EQ(Rows().size(), 1u);
    QTableWidget *results = SearchWidget()->findChild<QTableWidget *>("GrdResults");
    ASSERT_TRUE(results);
    QApplication::processEvents();
    const QRect cell = results->visualRect(results->model()->index(0, 1));
    const QImage image = results->viewport()->grab(cell).toImage();
    const QRgb back = results->palette().color(QPalette::Base).rgb();
    const QRgb selected = results->palette().color(QPalette::Highlight).rgb();
    // Rows of the cell with any text on them, from the top.
    std::vector<int> inked;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QRgb p = image.pixel(x, y); p != back && p != selected) {
                inked.push_back(y);
                break;
            }
    ASSERT_FALSE(inked.empty());
    const int lineHeight = qCeil(QFontMetricsF(results->font()).height());
    EXPECT_LT(inked.back(), lineHeight)
        << "ink below the first line, at row " << inked.back() << " of " << image.height();
}

TEST_F(SearchWindowTest, ClosedAndOpenedAgain) {
    Start(At(1995, 5, 3));
    window->SearchCommand();
    Type("abc");
    ASSERT_EQ(Rows().size(), 2u);
    ASSERT_TRUE(Search().Form().Unload()); // its close button
    QApplication::processEvents();
    window->SearchCommand();
    QApplication::processEvents();
    ASSERT_TRUE(SearchWidget() && SearchWidget()->isVisible());
    Type("tokyo");
    EXPECT_EQ(Search().Form()("LblCount").Text("Caption"), "0 件見つかりました");
}

// A long search goes on behind the window: its rows and count grow, a new
// text stops it, and the rows are then the new text's alone.
TEST_F(SearchWindowTest, ANewTextStopsTheSearchOfTheOldOne) {
    for (int year = 1900; year < 1990; ++year)
        for (int month = 1; month <= 12; ++month)
            program.Write(velmarl::MonthFileName(year, month),
                          Cp932(velmarl::DayHeader(year, month, 1) + "\r\n雨の日\r\n"));
    Start(At(1995, 5, 3));
    window->SearchCommand();
    QLineEdit *box = SearchWidget()->findChild<QLineEdit *>("TxtFind");
    ASSERT_TRUE(box);
    box->insert("雨");
    Search().SearchNow();
    EXPECT_TRUE(Search().Searching());
    Type("abc");
    EXPECT_FALSE(Search().Searching());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1994/12/24(土) ＡＢＣの集まり",
                                                "1996/01/02(火) abc の初売り"}));
    EXPECT_EQ(Search().Form()("LblCount").Text("Caption"), "2 件見つかりました");

    Type("雨の日");
    EXPECT_EQ(Rows().size(), 90u * 12);
    EXPECT_EQ(Rows().front(), "1900/01/01(月) 雨の日");
    EXPECT_EQ(Search().Form()("LblCount").Text("Caption"), "1080 件見つかりました");
}

TEST_F(SearchWindowTest, UnreadableMonthIsListed) {
    ASSERT_EQ(::mkfifo((program / "NI199506.VLM").c_str(), 0600), 0);
    Start(At(1995, 5, 3));
    window->SearchCommand();
    Type("ａｂｃ");
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "1994/12/24(土) ＡＢＣの集まり", "1996/01/02(火) abc の初売り",
                          "読込不可 " + program.Path() + "/NI199506.VLM を読み込めませんでした"}));
    EXPECT_EQ(Search().Form()("LblCount").Text("Caption"),
              "2 件見つかりました（読み込めなかったファイル 1 個）");
}

// With an entry open, a click into the search window gives it the keyboard:
// Ctrl+A, the typing and Enter go to its box, not into the entry; back in the
// main window the entry has the keyboard again, its text as it was.
TEST_F(SearchWindowTest, AnOpenEntryLetsTheSearchWindowHaveTheKeyboard) {
    Start(At(1995, 5, 3));
    window->SearchCommand();
    QWidget *search = SearchWidget();
    ASSERT_TRUE(search);
    QLineEdit *box = search->findChild<QLineEdit *>("TxtFind");
    Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    QTest::keyClick(GridView(), Qt::Key_Return); // the entry of 5/3 opens
    QApplication::processEvents();
    QPlainTextEdit *editor = Window()->findChild<QPlainTextEdit *>("TxtEditor");
    ASSERT_TRUE(editor && editor->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClicks(editor, "x");
    const QString typed = editor->toPlainText();

    QTest::mouseClick(box, Qt::LeftButton);
    search->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(search));
    QTest::qWait(50); // the main window's answer to losing the focus, if any
    EXPECT_EQ(QApplication::activeWindow(), search);
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(box->text(), "abc");
    EXPECT_EQ(editor->toPlainText(), typed);

    Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->toPlainText(), typed);
    // A click elsewhere in the main window leaves the keyboard in the entry.
    QTest::mouseClick(Window()->findChild<QPlainTextEdit *>("TxtToDo"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), editor);
}

// The search window opens over the main window, transient for it, wherever
// that is; Alt+F is its field's access key; Escape and its close button close it.
TEST_F(SearchWindowTest, OpensOverTheMainWindowAndClosesWithEscape) {
    Start(At(1995, 5, 3));
    // Off the screen's centre, and wider than the dialogs.
    EXPECT_TRUE(Form().Move(0, 0, forms::ScreenWidth(), forms::ScreenHeight() * 2 / 3));
    QApplication::processEvents();
    for (const char *closeBy : {"button", "Escape"}) {
        window->SearchCommand();
        QWidget *search = SearchWidget();
        ASSERT_TRUE(search && search->isVisible()) << closeBy;
        ASSERT_TRUE(search->windowHandle());
        EXPECT_EQ(search->windowHandle()->transientParent(), Window()->windowHandle());
        const QPoint off = search->frameGeometry().center() - Window()->frameGeometry().center();
        EXPECT_LE(off.manhattanLength(), 8) << off.x() << "," << off.y();

        QLineEdit *box = search->findChild<QLineEdit *>("TxtFind");
        // The off-screen platform activates a window only the first time it shows.
        if (std::string(closeBy) == "button") {
            ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
            EXPECT_TRUE(Search().Form()("GrdResults").SetFocus());
            QApplication::processEvents();
            ASSERT_TRUE(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), box);
        }
        const QLabel *label = search->findChild<QLabel *>("LblFind");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->buddy(), box);

        if (std::string(closeBy) == "Escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            QTest::mouseClick(search->findChild<QPushButton *>("CmdClose"), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(search->isVisible()) << closeBy;
    }
}

// The sync settings open over the main window; Enter is OK, Escape Cancel.
TEST_F(SearchWindowTest, SyncSettingsTakeEnterAndEscape) {
    Start(At(1995, 5, 3));
    // Off the screen's centre, and wider than the dialogs.
    EXPECT_TRUE(Form().Move(0, 0, forms::ScreenWidth(), forms::ScreenHeight() * 2 / 3));
    QApplication::processEvents();
    struct Case {
        Qt::Key key;
        std::string stored;
    } cases[] = {{Qt::Key_Escape, ""}, {Qt::Key_Return, "https://127.0.0.1:9/cal/"}};
    for (const Case &c : cases) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = testsupport::WindowOf("frmSync", testsupport::Shown::Only);
            if (!dialog)
                return;
            seen = true;
            EXPECT_EQ(dialog->windowHandle()->transientParent(), Window()->windowHandle());
            const QPoint off =
                dialog->frameGeometry().center() - Window()->frameGeometry().center();
            EXPECT_LE(off.manhattanLength(), 8) << off.x() << "," << off.y();
            QLineEdit *url = dialog->findChild<QLineEdit *>("TxtUrl");
            url->setFocus();
            QTest::keyClicks(url, "https://127.0.0.1:9/cal/");
            QTest::keyClick(url, c.key);
        });
        window->SyncSettingsCommand();
        EXPECT_TRUE(seen);
        EXPECT_EQ(velmarl::ReadIni("VELMARL", "SyncUrl"), c.stored);
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// The results follow an entry committed while the window is open.
TEST_F(SearchWindowTest, ResultsFollowACommit) {
    Start(At(1995, 5, 3));
    window->SearchCommand();
    Type("abc");
    const auto days = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Search().Searching(); }, 60000));
        std::vector<int> found;
        for (const velmarl::SearchHit &h : Search().Hits())
            found.push_back(h.Year * 10000 + h.Month * 100 + h.Day);
        return found;
    };
    EXPECT_EQ(days(), (std::vector<int>{19941224, 19960102}));
    Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    QTest::keyClick(GridView(), Qt::Key_Return);
    QPlainTextEdit *editor = Window()->findChild<QPlainTextEdit *>("TxtEditor");
    ASSERT_TRUE(editor && editor->isVisible());
    QTest::keyClicks(editor, " abc");
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(days(), (std::vector<int>{19941224, 19950503, 19960102}));
}

// The dialog opens in the documents folder; chosen there or not, the diary's
// own files are refused with a message and keep their bytes.
TEST_F(SearchWindowTest, ExportStartsInTheDocumentsAndRefusesTheDiarysOwnFiles) {
    testsupport::TempDir home;
    std::filesystem::create_directory(home / "Documents");
    testsupport::ScopedEnv homeEnv{"HOME", home.Path()};
    testsupport::ScopedEnv configEnv{"XDG_CONFIG_HOME", home / ".config"};
    program.Write("Todo.txt", Cp932("やること\r\n"));
    std::vector<platform::SaveFileCall> asked;
    std::string chosen;
    platform::SetSaveFileBoxHook([&](const platform::SaveFileCall &call) {
        asked.push_back(call);
        return forms::SaveFileAnswer{chosen, 1};
    });
    Start(At(1995, 5, 3));
    const std::string month = program.Read("NI199505.VLM"), todo = program.Read("Todo.txt");
    for (const std::string &own : {program / "Todo.txt", program / "ni199505.vlm",
                                   program / "./NI199505.VLM", program / "NI199507.VLM"}) {
        chosen = own;
        boxes.clear();
        window->ExportCommand();
        ASSERT_EQ(boxes.size(), 1u) << own;
        EXPECT_NE(boxes[0].find("日記自身が使うファイル"), std::string::npos) << boxes[0];
    }
    EXPECT_EQ(program.Read("NI199505.VLM"), month);
    EXPECT_EQ(program.Read("Todo.txt"), todo);
    EXPECT_FALSE(std::filesystem::exists(program / "NI199507.VLM"));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].defaultPath, home / "Documents/diary.ics");
}

TEST_F(SearchWindowTest, ExportThroughTheFileDialog) {
    std::vector<platform::SaveFileCall> asked;
    std::string chosen = program / "export";
    int filter = 0;
    platform::SetSaveFileBoxHook([&](const platform::SaveFileCall &call) {
        asked.push_back(call);
        return forms::SaveFileAnswer{chosen, filter};
    });
    Start(At(1995, 5, 3));
    window->Shown().Model().DayText[4] = "未保存の日\r\n";
    window->ExportCommand();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].filters,
              (std::vector<std::string>{"iCalendar (*.ics)", "テキスト (*.txt)"}));
    const std::string ics = program.Read("export.ics"); // the extension of the filter added
    icalcomponent *root = icalparser_parse_string(ics.c_str());
    ASSERT_TRUE(root);
    EXPECT_EQ(icalcomponent_count_components(root, ICAL_VJOURNAL_COMPONENT), 5);
    icalcomponent_free(root);
    EXPECT_NE(ics.find("DESCRIPTION:未保存の日"), std::string::npos);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("5 日分の日記を"), std::string::npos) << boxes[0];

    filter = 1;
    window->ExportCommand();
    const std::string start = "1994-12-24 (土)\nＡＢＣの集まり\n";
    EXPECT_EQ(program.Read("export.txt").substr(0, start.size()), start);
}

} // namespace

namespace {

// The marks of the days with an entry, as the three calendars draw them.
class EntryMarksTest : public MainWindowTest {
protected:
    // Pixels of a calendar in the mark colour (each mark is the same bar).
    int MarkPixels(int calendar) {
        QWidget *w = WidgetOf(Calendar(calendar));
        EXPECT_TRUE(w);
        if (!w)
            return -1;
        const QImage image = w->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += (image.pixel(x, y) & 0xFFFFFF) == 0xFF6000 ? 1 : 0;
        return count;
    }
    void ClickMarkItem() {
        for (QAction *a : Window()->findChildren<QAction *>())
            if (WithoutAccessKeys(a->text()) == QString::fromUtf8("日記のある日に印"))
                a->trigger();
        QApplication::processEvents();
    }
};

TEST_F(EntryMarksTest, TickedMarksFollowTheFilesAndCommits) {
    program.Write("NI199504.VLM", Cp932("<1995/04/10> (月)\r\n花見\r\n<1995/04/11> (火)\r\n\r\n"));
    program.Write("NI199505.VLM", Cp932("<1995/05/03> (水)\r\n朝は雨\r\n"));
    Start(At(1995, 5, 3));
    EXPECT_EQ(MarkPixels(0) + MarkPixels(1) + MarkPixels(2), 0); // unticked by default

    ClickMarkItem();
    const int one = MarkPixels(1);
    EXPECT_GT(one, 0);             // 5/3, on the cursor's highlight
    EXPECT_EQ(MarkPixels(0), one); // 4/10 only: 4/11 holds nothing but a line end
    EXPECT_EQ(MarkPixels(2), 0);   // June has no file

    // An entry committed on 5/20 is marked at once, before any save.
    Key(Qt::Key_Down);
    EXPECT_TRUE(Grid().Set("Row", 19));
    QApplication::processEvents();
    QTest::keyClick(GridView(), Qt::Key_Return);
    QPlainTextEdit *editor = Window()->findChild<QPlainTextEdit *>("TxtEditor");
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "walk");
    QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_EQ(window->Shown().Model().DayText[20], "walk");
    EXPECT_EQ(MarkPixels(1), 2 * one);

    ClickMarkItem();
    EXPECT_EQ(MarkPixels(0) + MarkPixels(1) + MarkPixels(2), 0);
}

} // namespace
