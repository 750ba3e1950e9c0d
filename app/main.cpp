// velmarl: the diary program. A command line naming a mode runs it without a
// window (command_line_modes.h lists them); otherwise the main window opens.
#include <memory>
#include <string>

#include "app/cli/command_line_modes.h"
#include "app/model/startup.h"
#include "app/window/main_window.h"
#include "platform/forms/forms.h"
#include "platform/forms/services.h"

namespace {

int RunProgram(int argc, char **argv) {
    if (!forms::StartRuntime(argc, argv))
        return 1; // the runtime has said why
    forms::SetAppTitle(velmarl::kApplicationTitle);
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

int main(int argc, char **argv) {
    if (const std::optional<int> status = velmarl::RunCommandLine(argc, argv))
        return *status;
    return RunProgram(argc, argv);
}
