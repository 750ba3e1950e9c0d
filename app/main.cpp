// velmarl: the diary program.
//   velmarl --print-month YEAR/MONTH [--data-dir DIR]   a month as the day grid shows it
//   velmarl [--now "YYYY/MM/DD HH:MM"]                   the program (clock set for trying it out)
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/calendar_options.h"
#include "app/main_window.h"
#include "app/month_file.h"
#include "app/rokuyo.h"
#include "app/settings.h"
#include "app/startup.h"
#include "platform/forms/forms.h"
#include "platform/forms/services.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"

namespace {

constexpr int kUsageExit = 2;
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

int Usage(const std::string &problem) {
    std::fprintf(stderr, "velmarl: %s\n", problem.c_str());
    std::fputs("使い方:\n"
               "  velmarl --print-month 年/月 [--data-dir フォルダー]  "
               "その月の日記を一覧表示します\n"
               "  velmarl [--now \"年/月/日 時:分\"]                  "
               "時計を指定して起動します\n",
               stderr);
    return kUsageExit;
}

std::optional<int> ReadInt(std::string_view text) {
    int value = 0;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end)
        return std::nullopt;
    return value;
}

// Each CR LF of an entry as the two characters \n, so a day stays on one line.
std::string OneLine(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

int PrintMonth(std::string_view yearMonth, const std::optional<std::string> &dataDir) {
    const std::size_t slash = yearMonth.find('/');
    const std::optional<int> year = ReadInt(yearMonth.substr(0, slash));
    const std::optional<int> month =
        slash == std::string_view::npos ? std::nullopt : ReadInt(yearMonth.substr(slash + 1));
    if (!year || !month)
        return Usage("年/月 の形で指定してください: " + std::string(yearMonth));
    if (*year < kFirstYear || *year > kLastYear || *month < 1 || *month > 12) {
        std::fprintf(stderr, "velmarl: 年は %d から %d、月は 1 から 12 で指定してください: %s\n",
                     kFirstYear, kLastYear, std::string(yearMonth).c_str());
        return kUsageExit;
    }
    // Reads only: the settings are neither upgraded nor written here.
    if (!dataDir) {
        const std::string configured = velmarl::ConfiguredDataPath();
        if (!configured.empty() && !platform::IsDirectory(configured)) {
            std::fprintf(stderr, "velmarl: 設定されている日記のフォルダー %s が見つかりません。\n",
                         configured.c_str());
            return 1;
        }
    }
    const std::string dataPath =
        dataDir ? platform::WithTrailingSeparator(*dataDir) : velmarl::StartupDataPath();
    velmarl::MonthFile model;
    const velmarl::MonthFileStatus status = velmarl::LoadMonthFile(model, dataPath, *year, *month);
    if (!status.Ok()) {
        std::fprintf(stderr, "velmarl: %s\n", velmarl::MonthFileMessage(status).c_str());
        return 1;
    }
    velmarl::RokuyoLabels labels;
    velmarl::FillShownRokuyo(*year, *month, model.Days, velmarl::ReadRokuyoAllYears(), labels);
    std::string out;
    for (int d = 1; d <= model.Days; ++d) {
        std::string date = velmarl::DateCellText(*year, *month, d, labels[d]);
        const std::size_t crlf = date.find("\r\n");
        date.replace(crlf, 2, " ");
        out += date + "\t" + OneLine(velmarl::EntryCellText(model.DayText[d])) + "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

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
    if (velmarl::RunStartup(tell, ask) == velmarl::StartupOutcome::End)
        return 0;
    std::string error;
    std::unique_ptr<velmarl::MainWindow> window = velmarl::MainWindow::Create(&error);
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
    std::optional<std::string> printMonth;
    std::optional<std::string> dataDir;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--print-month" && hasValue) {
            printMonth = argv[++i];
        } else if (arg == "--data-dir" && hasValue) {
            dataDir = argv[++i];
        } else if (arg == "--now" && hasValue) {
            const std::optional<LocalDateTime> now = platform::ParseClockText(argv[++i]);
            if (!now)
                return Usage("日時は \"年/月/日 時:分\" の形で指定してください: " +
                             std::string(argv[i]));
            platform::SetClock(*now, true);
        } else {
            return Usage("分からない引数です: " + std::string(arg));
        }
    }
    if (printMonth)
        return PrintMonth(*printMonth, dataDir);
    if (dataDir)
        return Usage("--data-dir は --print-month と一緒に指定してください");
    return RunProgram(argc, argv);
}
