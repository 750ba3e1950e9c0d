// Forms of the program shown without blocking, their toolkit widgets for keys
// and clicks, message boxes logged, and screenshots under the build tree.
#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "platform/forms/forms.h"
#include "platform/windows/message_box.h"
#include "tests/app/app_fixture.h"
#include "tests/support/form_widgets.h"

class DialogTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        platform::SetMessageBoxHook({});
        platform::ClearMessageBoxLog();
        state.AppDir = program.Path() + "/";
    }
    void TearDown() override {
        // Every handler the program binds names a control and event its form has.
        EXPECT_EQ(forms::BindingFaults(), std::vector<std::string>{});
        platform::SetMessageBoxHook({});
        AppTest::TearDown();
    }

    static std::unique_ptr<forms::Form> Load(const char *name) {
        std::string error;
        auto form = forms::LoadForm(name, &error);
        EXPECT_TRUE(form) << error;
        return form;
    }

    static QWidget *WindowOf(const std::string &name) {
        return testsupport::WindowOf(name, testsupport::Shown::Only);
    }

    static QPushButton *Button(const std::string &form, const QString &caption) {
        QWidget *w = WindowOf(form);
        if (!w)
            return nullptr;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }

    // Texts of the message boxes shown since the last call.
    static std::vector<std::string> TakeMessages() {
        std::vector<std::string> texts;
        for (const platform::MessageBoxCall &c : platform::MessageBoxLog())
            texts.push_back(c.text);
        platform::ClearMessageBoxLog();
        return texts;
    }

    // Every control of the form lies inside its client area.
    static void ExpectInsideClient(forms::Form &form, std::initializer_list<const char *> names) {
        const int64_t width = form.Int("ScaleWidth"), height = form.Int("ScaleHeight");
        for (const char *name : names) {
            const forms::Control &c = form(name);
            EXPECT_GE(c.Left(), 0) << name;
            EXPECT_GE(c.Top(), 0) << name;
            EXPECT_LE(c.Left() + c.Width(), width + forms::TwipsPerPixelX()) << name;
            EXPECT_LE(c.Top() + c.Height(), height + forms::TwipsPerPixelY()) << name;
        }
    }

    // The window as shown, to build/.../screenshots/NAME.png (not checked in).
    static void Screenshot(const std::string &form, const std::string &file) {
        QWidget *w = WindowOf(form);
        ASSERT_TRUE(w);
        QApplication::processEvents();
        std::filesystem::create_directories(QMX_SCREENSHOT_DIR);
        const std::string path = std::string(QMX_SCREENSHOT_DIR) + "/" + file;
        EXPECT_TRUE(w->grab().save(QString::fromStdString(path)));
    }
};
