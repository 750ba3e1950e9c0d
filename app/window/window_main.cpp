// The window module's entry (app/cli/program_modules.h): velmarl without a
// mode opens the main window through it.
#include <memory>
#include <string>
#include <type_traits>

#include "app/cli/program_modules.h"
#include "app/model/startup.h"
#include "app/window/main_window.h"
#include "platform/forms/forms.h"
#include "platform/forms/services.h"

namespace {

int RunProgram(int argc, char **argv) {

    if (!forms::StartRuntime(argc, argv))
        return 1; // the runtime has said why
    forms::SetAppTitle(velmarl::kApplicationTitle);
    forms::SetDesktopFileName(VELMARL_DESKTOP_FILE_ID);
    const auto tell = [](const std::string &message) {
        forms::MsgBox(message, forms::kExclamation);
    };
    const auto ask = [](const std::string &question) {
        return forms::MsgBox(question, forms::kYesNo | forms::kExclamation) == forms::kYes;
    };
    velmarl::ProgramState state; // outlives the window
    if (velmarl::RunStartup(state, tell, ask) == velmarl::StartupOutcome::End)
        return 0;
    std::string error;
    std::unique_ptr<velmarl::MainWindow> window = velmarl::MainWindow::Create(state, &error);
    if (!window) {
        forms::MsgBox("メインウィンドウを作れませんでした: " + error, forms::kCritical);
        return 1;
    }
    velmarl::MainWindow *shown = window.get();
    forms::OnEndFromOutside([shown](forms::EndReason) { shown->EndFromOutside(); });
    window->Show();
    const int status = forms::Run();
    forms::OnEndFromOutside({});
    return status;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int velmarl_window_main_v1(int argc,
                                                                             char **argv) {
    // The entry's type is the one the program calls it by.
    static_assert(std::is_same_v<decltype(&velmarl_window_main_v1), velmarl::WindowMain>);
    return RunProgram(argc, argv);
}
