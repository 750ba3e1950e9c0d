// Finding text in the whole diary. A line matches when it holds the search
// text after both are brought to Unicode NFKC and case-folded (ICU's
// NFKC_Casefold: ＡＢＣ finds abc, ｶﾀｶﾅ finds カタカナ). Only days' lines are
// searched: not the header lines, not the lines before a file's first header.
// Characters carried from bytes that are not CP932 never match and are shown
// as U+FFFD.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/model/month_file.h"

namespace velmarl {

struct SearchHit {
    int Year = 0, Month = 0, Day = 0;
    std::string Line; // UTF-8, without its line end
    friend bool operator==(const SearchHit &, const SearchHit &) = default;
};

struct SearchResult {
    std::vector<SearchHit> Hits;              // dates ascending, a day's lines in order
    std::vector<std::string> UnreadableFiles; // paths of month files that could not be read
    Status Directory;                         // the data directory could not be read
};

// The search text prepared once; Matches tests one line.
class DiarySearch {
public:
    explicit DiarySearch(std::string_view text);
    // False when nothing can match (an empty text, or one with a line break
    // or a character that stands for bytes that are not CP932).
    bool CanMatch() const { return !needle_.empty(); }
    // Adds the matching lines of a month's days (not of its preamble).
    void SearchMonth(const MonthFile &month, std::vector<SearchHit> &hits) const;

private:
    std::string needle_; // NFKC_Casefold, UTF-8
};

// NFKC_Casefold of UTF-8 text (invalid bytes as U+FFFD).
std::string FoldForSearch(std::string_view text);

// Every month file of dataPath in date order; shown, when given, is searched in
// place of its file (as the user sees it, unsaved changes included).
SearchResult SearchDiary(const std::string &dataPath, std::string_view text,
                         const MonthFile *shown = nullptr);

// Gives back to the system the memory that searches freed: the search
// threads' own heaps would otherwise keep it for the rest of the run.
void ReleaseFreeMemory();

// The same search on threads of its own, for a window that must stay
// responsive: what is found comes out in date order, a month at a time, as
// soon as the months before it are done. Destroying it stops the search.
class BackgroundSearch {
public:
    // shown is copied: the window's month may change while the search runs.
    BackgroundSearch(std::string dataPath, std::string_view text, const MonthFile *shown);
    ~BackgroundSearch();
    BackgroundSearch(const BackgroundSearch &) = delete;
    BackgroundSearch &operator=(const BackgroundSearch &) = delete;

    // Appends to result what has come out since the last call (and sets its
    // directory fields); true once the search is over and everything taken.
    bool Take(SearchResult &result);

private:
    struct State;
    std::unique_ptr<State> state_;
    std::thread thread_;
};

} // namespace velmarl
