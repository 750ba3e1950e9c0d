// FrmMain's items over the whole diary: the search window and the export.
#include <ctime>

#include "app/exchange/diary_export.h"
#include "app/sync/sync_settings.h"
#include "app/window/main_window.h"
#include "platform/forms/services.h"

namespace velmarl {
namespace {

const std::vector<std::string> kExportFilters = {"iCalendar (*.ics)", "テキスト (*.txt)"};
constexpr int kTextFilter = 1;

bool EndsWith(const std::string &s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

} // namespace

void MainWindow::SearchCommand() {
    if (!searchWindow_) {
        SearchWindowHost host;
        host.DataPath = [this] { return state_.DataPath; };
        host.ShownMonth = [this]() -> const MonthFile * { return &month_; };
        host.GoToDate = [this](int year, int month, int day) {
            GoToDate(year, month, day); // saves first; on a failure the user was told
        };
        std::string error;
        searchWindow_ = SearchWindow::Create(std::move(host), &error);
        if (!searchWindow_) {
            forms::MsgBox("検索ウィンドウを作れませんでした: " + error, forms::kCritical);
            return;
        }
    }
    searchWindow_->Show();
}

void MainWindow::ExportCommand() {
    const std::optional<forms::SaveFileAnswer> answer =
        forms::SaveFileBox("エクスポート", forms::DocumentsFolder() + "diary.ics", kExportFilters);
    if (!answer || answer->Path.empty())
        return;
    std::string path = answer->Path;
    const bool text =
        EndsWith(path, ".txt") || (answer->Filter == kTextFilter && !EndsWith(path, ".ics"));
    const std::string_view extension = text ? ".txt" : ".ics";
    if (path.find('.', path.rfind('/') + 1) == std::string::npos)
        path += extension;
    const DiaryOwnFiles own = DiaryAndSyncFiles(state_.DataPath);
    const ExportStatus status =
        text ? ExportTextFile(state_.DataPath, &month_, path, own)
             : ExportCalendarFile(state_.DataPath, &month_, path, own, std::time(nullptr));
    if (!status.Ok) {
        forms::MsgBox(status.Message, forms::kExclamation);
        return;
    }
    std::string message =
        std::to_string(status.Days) + " 日分の日記を " + path + " に書き出しました。";
    if (!status.Message.empty())
        message += "\r\n" + status.Message;
    forms::MsgBox(message, status.Message.empty() ? forms::kInformation : forms::kExclamation);
    Grid().SetFocus();
}

} // namespace velmarl
