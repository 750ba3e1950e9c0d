// FrmMain's items over the whole diary: the search window, the export, the
// import and printing.
#include <cstdlib>
#include <ctime>

#include "app/exchange/diary_export.h"
#include "app/exchange/journal_import.h"
#include "app/print/diary_print.h"
#include "app/window/main_window.h"
#include "platform/forms/services.h"
#include "platform/system/clock.h"

namespace velmarl {

// A refused focus (the grid hidden or disabled) leaves the focus where it is:
// its result is dropped with (void).
namespace {

const std::vector<std::string> kExportFilters = {"iCalendar (*.ics)", "テキスト (*.txt)"};
const std::vector<std::string> kImportFilters = {"iCalendar (*.ics *.ical *.ifb)",
                                                 "すべてのファイル (*)"};
// Position of the text filter in kExportFilters, compared with the filter the save box returns;
// reordering that list means changing this too.
constexpr int kTextFilter = 1;

bool EndsWith(const std::string &s, std::string_view end) {
    // The size test comes first because the subtraction would wrap for a string shorter than the
    // ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Where a file from elsewhere is looked for first.
std::string HomeDirectory() {
    const char *home = std::getenv("HOME");
    return home != nullptr ? home : "";
}

} // namespace

void MainWindow::SearchCommand() {
    // The window is made at the first use and kept. When creation fails the pointer stays null, so
    // the next command tries again.
    if (!searchWindow_) {
        SearchWindowHost host;
        // The host asks through these functions at each call, so the search follows a changed data
        // path or shown month.
        host.DataPath = [this] { return state_.DataPath; };
        host.ShownMonth = [this]() -> const MonthFile * { return &shown_.Model(); };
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

void MainWindow::RefreshSearch() {
    // Repeats a search only in a loaded window whose search box has text; otherwise there are no
    // results to bring up to date.
    if (searchWindow_ && searchWindow_->Form().IsLoaded() &&
        !searchWindow_->Form()("TxtFind").Text("Text").empty())
        searchWindow_->SearchNow();
}

void MainWindow::ExportCommand() {
    const std::optional<forms::SaveFileAnswer> answer =
        forms::SaveFileBox("エクスポート", forms::DocumentsFolder() + "diary.ics", kExportFilters);
    if (!answer || answer->Path.empty())
        return;
    std::string path = answer->Path;
    // A typed ending wins over the chosen filter: "a.txt" is text under either filter, "a.ics" is
    // a calendar even under the text filter, and a bare "a" follows the filter.
    const bool text =
        EndsWith(path, ".txt") || (answer->Filter == kTextFilter && !EndsWith(path, ".ics"));
    const std::string_view extension = text ? ".txt" : ".ics";
    // Only the name after the last slash is searched, so a dot in a directory does not count:
    // "/x.d/diary" gets the extension, "notes.md" stays as typed. Without a slash, npos + 1 wraps
    // to 0 and the whole string is searched.
    if (path.find('.', path.rfind('/') + 1) == std::string::npos)
        path += extension;
    const DiaryOwnFiles own = DiaryOwnFilesOf(state_.DataPath);
    // The shown month is passed from memory beside the data path, as its file may lack the latest
    // edits.
    const ExportResult exported =
        text ? ExportTextFile(state_.DataPath, &shown_.Model(), path, own)
             : ExportCalendarFile(state_.DataPath, &shown_.Model(), path, own, std::time(nullptr));
    if (!exported.Ok()) {
        forms::MsgBox(exported.Message(), forms::kExclamation);
        return;
    }
    const ExportReport &report = exported.Value();
    std::string message =
        std::to_string(report.Days) + " 日分の日記を " + path + " に書き出しました。";
    if (!report.LeftOut.empty())
        message += "\r\n" + report.LeftOut;
    forms::MsgBox(message, report.LeftOut.empty() ? forms::kInformation : forms::kExclamation);
    (void)Grid().SetFocus();
}

void MainWindow::ImportCommand() {
    // Text in an open editor is not yet in the month, and the reload below would replace the month
    // beneath it.
    if (entryEditor_.Editing()) {
        forms::MsgBox("編集中の日記を確定してからインポートしてください。", forms::kExclamation);
        return;
    }
    const std::optional<std::string> file =
        forms::OpenFileBox("インポート", HomeDirectory(), kImportFilters);
    if (!file || file->empty())
        return;
    if (!shown_.Save())
        return; // the user was told; the import writes the month files themselves
    const LocalDateTime now = platform::CurrentLocalTime();
    const ImportResult imported =
        ImportJournalFile(*file, state_.DataPath, {now.Year, now.Month, now.Day});
    // A failed import counts as an empty report: it names no written month, so the shown month is
    // not reloaded.
    const ImportReport report = imported.Ok() ? imported.Value() : ImportReport{};
    // Months are keyed as year * 100 + month, so May 2024 is 202405.
    if (report.MonthsWritten.count(shown_.Model().Year * 100 + shown_.Model().Month) != 0)
        shown_.Load(); // saved just before, so nothing unsaved is dropped
    // Comes after the reload, because the marks of the shown month are taken from memory; the
    // other calendars may show months the import wrote.
    UpdateEntryMarks();
    // The plain information icon needs all three: the import succeeded, its report is complete and
    // nothing was unholdable.
    forms::MsgBox(ImportSummary(imported),
                  imported.Ok() && report.Complete() && report.Unholdable.empty()
                      ? forms::kInformation
                      : forms::kExclamation);
}

void MainWindow::PrintCommand() {
    if (entryEditor_.Editing()) {
        forms::MsgBox("編集中の日記を確定してから印刷してください。", forms::kExclamation);
        return;
    }
    platform::print::PrintRequest request;
    const MonthFile &shown = shown_.Model();
    request.ShownYear = shown.Year;
    request.ShownMonth = shown.Month;
    // The dialog opens with a range of one month, the shown one.
    request.Initial.FromYear = request.Initial.ToYear = shown.Year;
    request.Initial.FromMonth = request.Initial.ToMonth = shown.Month;
    // Makes the document for the range chosen in the dialog. A failure is handed back as text in
    // problem together with an empty document.
    request.Make = [this](const platform::print::PrintChoice &choice, std::string &problem) {
        // The ticks as the calendars show them now: the settings file has them
        // only from the last close.
        const PrintOptions options{state_.Options.PresentHolidays, state_.Options.RokuyoAllYears};
        Result<platform::print::PrintDocument> made = DiaryPrintDocument(
            state_.DataPath, &shown_.Model(), choice, options, platform::CurrentLocalTime());
        if (!made.Ok()) {
            problem = made.Message();
            return platform::print::PrintDocument{};
        }
        return std::move(made).Value();
    };
    const std::string problem = platform::print::RunPrintDialog(request);
    if (!problem.empty())
        forms::MsgBox(problem, forms::kExclamation);
    (void)Grid().SetFocus();
}

} // namespace velmarl
