// The search window (forms/frmSearch.frm): the text box searches the whole
// diary a short pause after the user stops typing; each matching line is a
// row (the date as the day grid writes it, with its year in front, then the
// line). Enter or a double-click on a row goes to that day through the main
// window. Month files that could not be read are listed after the results.
// The search runs on threads of its own (BackgroundSearch): rows and their
// count grow as months are done, typing goes on meanwhile, and a changed text
// stops the search of the old one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/model/diary_search.h"
#include "app/model/month_file.h"
#include "platform/forms/forms.h"

namespace velmarl {

// What the window needs of the program.
struct SearchWindowHost {
    std::function<std::string()> DataPath;         // with a trailing separator
    std::function<const MonthFile *()> ShownMonth; // searched in place of its file
    std::function<void(int year, int month, int day)> GoToDate;
};

// Milliseconds after the last change of the text before it is searched.
inline constexpr int kSearchPauseMs = 300;

// "1995/05/03(水)": the grid's date column, its year in front (results span years).
std::string SearchResultDate(int year, int month, int day);

class SearchWindow {
public:
    static std::unique_ptr<SearchWindow> Create(SearchWindowHost host,
                                                std::string *error = nullptr);
    ~SearchWindow();

    forms::Form &Form() { return *form_; }
    void Show(); // shown (again) with the text box focused
    // Starts the search of the text box's text now (the pause skipped).
    void SearchNow();
    bool Searching() const { return search_ != nullptr; }
    // The hits shown (at most the grid's rows), as far as the search has come.
    const std::vector<SearchHit> &Hits() const { return hits_; }

private:
    SearchWindow(std::unique_ptr<forms::Form> form, SearchWindowHost host);
    void Bind();
    void Layout();
    void OnTextChange();
    void OnTimer();
    void Poll();
    void ShowRows();
    void ShowCount(bool over);
    void Finish();
    void Clear();
    void FocusResults();
    void GoToRow(int row);

    std::unique_ptr<forms::Form> form_;
    SearchWindowHost host_;
    std::unique_ptr<BackgroundSearch> search_; // while one runs
    std::string searched_;                     // the text of the search shown
    std::vector<SearchHit> hits_;
    std::size_t found_ = 0;     // hits found, beyond those kept too
    std::size_t rowsShown_ = 0; // rows of hits_ in the grid
    std::vector<std::string> unreadable_;
    bool directoryUnreadable_ = false;
    bool focusWhenFound_ = false; // Enter came before the first hit
};

} // namespace velmarl
