// FrmMain from its real form description, started as the program starts on
// a given day, on the offscreen platform; message boxes are answered and kept.
#pragma once

#include <QApplication>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/model/program_state.h"
#include "app/model/startup.h"
#include "app/window/main_window.h"
#include "platform/forms/forms.h"
#include "platform/system/cp932.h"
#include "platform/windows/message_box.h"
#include "tests/app/app_fixture.h"
#include "tests/support/form_widgets.h"
#include "tests/support/local_time.h"

namespace {

// Mid-morning unless told: past any day-change hour, so that the day is the date.
LocalDateTime At(int y, int m, int d, int h = 10, int min = 0) {
    return testsupport::At(y, m, d, h, min);
}

// A menu caption without its access keys: "六曜を全年表示(&R&ｽ)" and the shown
// "六曜を全年表示(&Rｽ)" both give "六曜を全年表示".
[[maybe_unused]] QString WithoutAccessKeys(QString caption) {
    static const QRegularExpression group(QStringLiteral("\\(&[^)]*\\)"));
    return caption.remove(group).remove(QLatin1Char('&'));
}

[[maybe_unused]] std::string Cp932(const std::string &utf8) {
    return platform::Utf8ToCp932(utf8).Bytes;
}

class MainWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        setenv("QMX_FORMS_DIR", QMX_APP_FORMS_DIR, 1);
        platform::SetMessageBoxHook([this](const platform::MessageBoxCall &call) {
            boxes.push_back(call.text);
            return answer;
        });
    }
    void TearDown() override {
        // Every handler the program binds names a control and event its form has.
        EXPECT_EQ(forms::BindingFaults(), std::vector<std::string>{});
        window.reset();
        platform::SetMessageBoxHook({});
        AppTest::TearDown();
    }

    // Starts as the program does on the given day; the settings and files
    // the test wrote before are what the program finds.
    void Start(const LocalDateTime &now) {
        ASSERT_TRUE(platform::SetClock(now));
        ASSERT_EQ(velmarl::RunStartup(state, [this](const std::string &m) { boxes.push_back(m); }),
                  velmarl::StartupOutcome::Run);
        std::string error;
        window = velmarl::MainWindow::Create(state, &error);
        ASSERT_TRUE(window) << error;
        if (beforeShow)
            beforeShow(*window);
        window->Show();
        QWidget *w = Window();
        ASSERT_TRUE(w);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        ASSERT_TRUE(Grid().SetFocus());
    }

    // The shown month and the cursor day as the window holds them.
    int CurYear() const { return window->Shown().Model().Year; }
    int CurMonth() const { return window->Shown().Model().Month; }
    int CurDay() const { return window->CurDay(); }
    bool &Dirty() { return window->Shown().Model().Dirty; }

    forms::Form &Form() { return window->Form(); }
    forms::Control &Grid() { return Form()("Grid1"); }
    forms::Control &Calendar(int i) { return Form()("QMXlndr", i); }

    QWidget *Window() { return testsupport::WindowOf("FrmMain"); }
    QPlainTextEdit *EditorView() { return testsupport::TextBoxView(Window(), "TxtEditor"); }
    QTableWidget *GridView() { return Window()->findChild<QTableWidget *>("Grid1"); }

    // The widget lying where the control's twips say.
    QWidget *WidgetOf(forms::Control &c) {
        const auto px = [](int32_t twips, int32_t per) {
            return static_cast<int>(std::lround(static_cast<double>(twips) / per));
        };
        const int tx = forms::TwipsPerPixelX(), ty = forms::TwipsPerPixelY();
        const QRect want(px(c.Left(), tx), px(c.Top(), ty), px(c.Width(), tx), px(c.Height(), ty));
        for (QWidget *w : Window()->findChildren<QWidget *>())
            if (w->isVisible() && w->geometry() == want)
                return w;
        return nullptr;
    }

    void Key(Qt::Key key) {
        QTest::keyClick(GridView(), key);
        QApplication::processEvents();
    }

    // A click on a calendar. The control moves its cursor to the day clicked
    // (MoveCursor); a control that does not leaves the cursor the test set.
    // Returns the day the control's cursor stood on when the click came.
    int ClickCalendar(int index, const std::string &cursorPos) {
        EXPECT_TRUE(Calendar(index).Set("CursorPos", cursorPos));
        std::string clicked = cursorPos;
        bool moved = false; // the program's own assignments that follow raise it too
        Form().On("QMXlndr", "MoveCursor", [&](forms::Event &e) {
            if (e.index == index && !moved) {
                moved = true;
                clicked = Calendar(index).Text("CursorPos");
            }
        });
        QWidget *cal = WidgetOf(Calendar(index));
        EXPECT_TRUE(cal);
        if (!cal)
            return 0;
        const QPoint at(cal->width() / 2, cal->height() * 3 / 5);
        QTest::mouseClick(cal, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        Form().On("QMXlndr", "MoveCursor", {});
        return std::stoi(clicked.substr(clicked.rfind('/') + 1));
    }

    std::string CursorPos(int i) { return Calendar(i).Text("CursorPos"); }
    std::string DateCell(int row) {
        EXPECT_TRUE(Grid().Set("Col", 0));
        const int keep = static_cast<int>(Grid().Int("Row"));
        return keep == row ? Grid().Text("Text") : std::string();
    }

    std::unique_ptr<velmarl::MainWindow> window;
    // Runs between the window's making and its load (which may sync at once).
    std::function<void(velmarl::MainWindow &)> beforeShow;
    std::vector<std::string> boxes;
    int answer = IDNO;
};

} // namespace
