#include "app/window/search_window.h"

#include <algorithm>

#include "app/model/date_text.h"

namespace velmarl {
namespace {

constexpr int32_t kMargin = 120; // twips
constexpr int32_t kDateColumn = 1800;
constexpr std::size_t kMaxRows = 16000; // the grid holds at most 16352

} // namespace

std::string SearchResultDate(int year, int month, int day) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d/", year);
    return buf + GridDate(year, month, day);
}

std::unique_ptr<SearchWindow> SearchWindow::Create(SearchWindowHost host, std::string *error) {
    std::unique_ptr<forms::Form> form = forms::LoadForm("frmSearch", error);
    if (!form)
        return nullptr;
    std::unique_ptr<SearchWindow> window(new SearchWindow(std::move(form), std::move(host)));
    window->Bind();
    return window;
}

SearchWindow::SearchWindow(std::unique_ptr<forms::Form> form, SearchWindowHost host)
    : form_(std::move(form)), host_(std::move(host)) {}

SearchWindow::~SearchWindow() {
    if (form_ && form_->IsLoaded())
        form_->Unload();
}

void SearchWindow::Bind() {
    forms::Form &f = *form_;
    f.On("Form", "Load", [this](forms::Event &) { Layout(); });
    f.On("Form", "Resize", [this](forms::Event &) { Layout(); });
    f.On("TxtFind", "Change", [this](forms::Event &) { OnTextChange(); });
    f.On("TmrSearch", "Timer", [this](forms::Event &) { SearchNow(); });
    f.On("TxtFind", "KeyDown", [this](forms::Event &e) {
        if (e.keyCode == forms::kKeyReturn) {
            e.keyCode = 0;
            SearchNow(); // without waiting for the pause
            if (!hits_.empty())
                (*form_)("GrdResults").SetFocus();
        } else if (e.keyCode == forms::kKeyDown && !hits_.empty()) {
            e.keyCode = 0;
            (*form_)("GrdResults").SetFocus();
        }
    });
    f.On("GrdResults", "KeyDown", [this](forms::Event &e) {
        if (e.keyCode == forms::kKeyReturn) {
            e.keyCode = 0;
            GoToRow(static_cast<int>((*form_)("GrdResults").Int("Row")));
        }
    });
    f.On("GrdResults", "DblClick",
         [this](forms::Event &) { GoToRow(static_cast<int>((*form_)("GrdResults").Int("Row"))); });
}

void SearchWindow::Show() {
    form_->Show();
    (*form_)("TxtFind").SetFocus();
}

void SearchWindow::Layout() {
    forms::Form &f = *form_;
    const int32_t width = std::max<int32_t>(f.Int("ScaleWidth"), 2400);
    const int32_t height = std::max<int32_t>(f.Int("ScaleHeight"), 2400);
    const int32_t line = f.TextHeight("あ") + 120;
    forms::Control &label = f("LblFind");
    label.Move(kMargin, kMargin + 60, label.Width(), line);
    const int32_t boxLeft = kMargin * 2 + label.Width();
    f("TxtFind").Move(boxLeft, kMargin, std::max<int32_t>(width - boxLeft - kMargin, 600), line);
    f("LblCount").Move(kMargin, kMargin * 2 + line, width - kMargin * 2, line);
    const int32_t gridTop = kMargin * 3 + line * 2;
    forms::Control &grid = f("GrdResults");
    grid.Move(kMargin, gridTop, width - kMargin * 2,
              std::max<int32_t>(height - gridTop - kMargin, 600));
    grid.Set("ColWidth", 0, kDateColumn);
    grid.Set("ColWidth", 1, std::max<int32_t>(width - kMargin * 2 - kDateColumn - 400, 600));
}

void SearchWindow::OnTextChange() {
    // Restarted at every change: the search runs once the user pauses.
    forms::Control &timer = (*form_)("TmrSearch");
    timer.Set("Enabled", false);
    timer.Set("Interval", kSearchPauseMs);
    timer.Set("Enabled", true);
}

void SearchWindow::SearchNow() {
    forms::Form &f = *form_;
    f("TmrSearch").Set("Enabled", false);
    const std::string text = f("TxtFind").Text("Text");
    forms::Control &grid = f("GrdResults");
    hits_.clear();
    std::vector<std::string> unreadable;
    std::string count;
    if (!text.empty()) {
        SearchResult result = SearchDiary(host_.DataPath(), text, host_.ShownMonth());
        hits_ = std::move(result.Hits);
        unreadable = std::move(result.UnreadableFiles);
        count = result.DirectoryUnreadable ? "データディレクトリを読み取れませんでした"
                                           : std::to_string(hits_.size()) + " 件見つかりました";
        if (hits_.size() > kMaxRows)
            count += "（最初の " + std::to_string(kMaxRows) + " 件を表示）";
        if (!unreadable.empty())
            count += "（読み込めなかったファイル " + std::to_string(unreadable.size()) + " 個）";
    }
    f("LblCount").Set("Caption", count);
    if (hits_.size() > kMaxRows)
        hits_.resize(kMaxRows);
    const std::size_t rows = std::min(hits_.size() + unreadable.size(), kMaxRows);
    grid.Set("Rows", static_cast<int64_t>(rows));
    int cell = 0;
    for (const SearchHit &hit : hits_) {
        if (static_cast<std::size_t>(cell / 2) >= rows)
            break;
        grid.Set("TextArray", cell++, SearchResultDate(hit.Year, hit.Month, hit.Day));
        grid.Set("TextArray", cell++, hit.Line);
    }
    for (const std::string &path : unreadable) {
        if (static_cast<std::size_t>(cell / 2) >= rows)
            break;
        grid.Set("TextArray", cell++, "読込不可");
        grid.Set("TextArray", cell++, path + " を読み込めませんでした");
    }
    if (rows > 0) {
        grid.Set("Row", 0);
        grid.Set("SelStartRow", 0);
        grid.Set("SelEndRow", 0);
        grid.Set("TopRow", 0);
    }
}

void SearchWindow::GoToRow(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= hits_.size())
        return;
    const SearchHit hit = hits_[static_cast<std::size_t>(row)];
    host_.GoToDate(hit.Year, hit.Month, hit.Day);
}

} // namespace velmarl
