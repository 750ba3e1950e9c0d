#include "app/window/search_window.h"

#include <algorithm>

#include "app/model/date_text.h"

namespace velmarl {

// The search window's settings of its own controls drop their forms::Result
// with (void): its layout's sizes are kept positive, its grid's rows and
// cells are within the rows it has just set, its timer's interval is a
// constant, and a refused focus leaves the focus where it is.
namespace {

constexpr int32_t kMargin = 120; // twips
constexpr int32_t kDateColumn = 1800;
constexpr std::size_t kMaxRows = 16000; // the grid holds at most 16352
// A running search is looked at this often, and each look puts at most this
// many rows into the grid, so that keys typed meanwhile never wait long.
constexpr int kPollMs = 30;
constexpr std::size_t kRowsPerPoll = 1000;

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
    f.On("TmrSearch", "Timer", [this](forms::Event &) { OnTimer(); });
    f.On("Form", "Unload", [this](forms::Event &) { Clear(); });
    f.On("TxtFind", "KeyDown", [this](forms::Event &e) {
        if (e.keyCode == forms::kKeyReturn) {
            e.keyCode = 0;
            // Without waiting for the pause; the results of this very text,
            // complete, are taken as they are.
            const bool shown = !search_ && !(*form_)("TmrSearch").Bool("Enabled") &&
                               searched_ == (*form_)("TxtFind").Text("Text");
            if (!shown)
                SearchNow();
            if (!hits_.empty())
                FocusResults();
            else
                focusWhenFound_ = search_ != nullptr;
        } else if (e.keyCode == forms::kKeyDown && !hits_.empty()) {
            e.keyCode = 0;
            (void)(*form_)("GrdResults").SetFocus();
        }
    });
    f.On("GrdResults", "KeyDown", [this](forms::Event &e) {
        if (e.keyCode == forms::kKeyReturn) {
            e.keyCode = 0;
            GoToRow(static_cast<int>((*form_)("GrdResults").Int("Row")));
        }
    });
    // Escape (the button is the form's cancel button) closes the window too.
    f.On("CmdClose", "Click", [this](forms::Event &) { form_->Unload(); });
    f.On("GrdResults", "DblClick",
         [this](forms::Event &) { GoToRow(static_cast<int>((*form_)("GrdResults").Int("Row"))); });
}

void SearchWindow::Show() {
    form_->Show();
    (void)(*form_)("TxtFind").SetFocus();
}

void SearchWindow::Layout() {
    forms::Form &f = *form_;
    const int32_t width = std::max<int32_t>(f.Int("ScaleWidth"), 2400);
    const int32_t height = std::max<int32_t>(f.Int("ScaleHeight"), 2400);
    const int32_t line = f.TextHeight("あ") + 120;
    forms::Control &label = f("LblFind");
    (void)label.Move(kMargin, kMargin + 60, label.Width(), line);
    const int32_t boxLeft = kMargin * 2 + label.Width();
    (void)f("TxtFind").Move(boxLeft, kMargin, std::max<int32_t>(width - boxLeft - kMargin, 600),
                            line);
    (void)f("LblCount").Move(kMargin, kMargin * 2 + line, width - kMargin * 2, line);
    const int32_t gridTop = kMargin * 3 + line * 2;
    // The close button in the bottom right corner, under the results.
    forms::Control &close = f("CmdClose");
    const int32_t buttonWidth = std::max<int32_t>(f.TextWidth("閉じる") + 480, 1200);
    const int32_t buttonHeight = line + 60;
    const int32_t buttonTop = std::max<int32_t>(height - kMargin - buttonHeight, gridTop + 600);
    (void)close.Move(width - kMargin - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    forms::Control &grid = f("GrdResults");
    (void)grid.Move(kMargin, gridTop, width - kMargin * 2,
                    std::max<int32_t>(buttonTop - gridTop - kMargin, 600));
    (void)grid.Set("ColWidth", 0, kDateColumn);
    (void)grid.Set("ColWidth", 1, std::max<int32_t>(width - kMargin * 2 - kDateColumn - 400, 600));
}

void SearchWindow::OnTextChange() {
    // Restarted at every change: the search runs once the user pauses, and
    // the search of the text before stops at once.
    search_.reset();
    focusWhenFound_ = false;
    forms::Control &timer = (*form_)("TmrSearch");
    (void)timer.Set("Enabled", false);
    (void)timer.Set("Interval", kSearchPauseMs);
    (void)timer.Set("Enabled", true);
}

void SearchWindow::OnTimer() {
    if (search_)
        Poll();
    else
        SearchNow();
}

void SearchWindow::SearchNow() {
    forms::Form &f = *form_;
    forms::Control &timer = f("TmrSearch");
    (void)timer.Set("Enabled", false);
    search_.reset();
    hits_.clear();
    unreadable_.clear();
    found_ = rowsShown_ = 0;
    directoryUnreadable_ = false;
    searched_ = f("TxtFind").Text("Text");
    (void)f("GrdResults").Set("Rows", 0);
    if (searched_.empty()) {
        (void)f("LblCount").Set("Caption", "");
        return;
    }
    search_ = std::make_unique<BackgroundSearch>(host_.DataPath(), searched_, host_.ShownMonth());
    // The timer now looks at the search until it is over (and is off then).
    (void)timer.Set("Interval", kPollMs);
    (void)timer.Set("Enabled", true);
    Poll();
}

void SearchWindow::Poll() {
    SearchResult result;
    const bool over = search_->Take(result);
    found_ += result.Hits.size();
    for (SearchHit &hit : result.Hits) {
        if (hits_.size() + unreadable_.size() >= kMaxRows)
            break;
        hits_.push_back(std::move(hit));
    }
    for (std::string &path : result.UnreadableFiles)
        unreadable_.push_back(std::move(path));
    directoryUnreadable_ = !result.Directory.Ok();
    ShowRows();
    if (over && rowsShown_ == hits_.size())
        Finish();
    else
        ShowCount(false);
}

void SearchWindow::ShowRows() {
    forms::Control &grid = (*form_)("GrdResults");
    const std::size_t first = rowsShown_;
    const std::size_t rows = std::min(hits_.size(), first + kRowsPerPoll);
    if (rows == first)
        return;
    (void)grid.Set("Rows", static_cast<int64_t>(rows));
    for (std::size_t r = first; r < rows; ++r) {
        const SearchHit &hit = hits_[r];
        (void)grid.Set("TextArray", static_cast<int64_t>(r * 2),
                       SearchResultDate(hit.Year, hit.Month, hit.Day));
        (void)grid.Set("TextArray", static_cast<int64_t>(r * 2 + 1), hit.Line);
    }
    rowsShown_ = rows;
    if (first == 0) {
        (void)grid.Set("Row", 0);
        (void)grid.Set("SelStartRow", 0);
        (void)grid.Set("SelEndRow", 0);
        (void)grid.Set("TopRow", 0);
        if (focusWhenFound_)
            FocusResults();
    }
}

void SearchWindow::ShowCount(bool over) {
    std::string count = directoryUnreadable_ ? "データディレクトリを読み取れませんでした"
                                             : std::to_string(found_) + " 件見つかりました";
    if (!over)
        count += "（検索中）";
    else if (found_ > hits_.size())
        count += "（最初の " + std::to_string(hits_.size()) + " 件を表示）";
    if (!unreadable_.empty())
        count += "（読み込めなかったファイル " + std::to_string(unreadable_.size()) + " 個）";
    (void)(*form_)("LblCount").Set("Caption", count);
}

// The search is over: the files it could not read after its hits, the count
// as it stands, the timer off.
void SearchWindow::Finish() {
    search_.reset();
    focusWhenFound_ = false;
    (void)(*form_)("TmrSearch").Set("Enabled", false);
    forms::Control &grid = (*form_)("GrdResults");
    const std::size_t rows = std::min(hits_.size() + unreadable_.size(), kMaxRows);
    (void)grid.Set("Rows", static_cast<int64_t>(rows));
    for (std::size_t r = hits_.size(); r < rows; ++r) {
        (void)grid.Set("TextArray", static_cast<int64_t>(r * 2), "読込不可");
        (void)grid.Set("TextArray", static_cast<int64_t>(r * 2 + 1),
                       unreadable_[r - hits_.size()] + " を読み込めませんでした");
    }
    if (hits_.empty() && rows > 0) {
        (void)grid.Set("Row", 0);
        (void)grid.Set("SelStartRow", 0);
        (void)grid.Set("SelEndRow", 0);
        (void)grid.Set("TopRow", 0);
    }
    ShowCount(true);
}

// A closed window keeps no search and no results: what they held goes back.
void SearchWindow::Clear() {
    search_.reset();
    (void)(*form_)("TmrSearch").Set("Enabled", false);
    std::vector<SearchHit>().swap(hits_);
    std::vector<std::string>().swap(unreadable_);
    found_ = rowsShown_ = 0;
    searched_.clear();
    (void)(*form_)("GrdResults").Set("Rows", 0);
    ReleaseFreeMemory();
}

void SearchWindow::FocusResults() {
    focusWhenFound_ = false;
    (void)(*form_)("GrdResults").SetFocus();
}

void SearchWindow::GoToRow(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= hits_.size())
        return;
    const SearchHit hit = hits_[static_cast<std::size_t>(row)];
    host_.GoToDate(hit.Year, hit.Month, hit.Day);
}

} // namespace velmarl
