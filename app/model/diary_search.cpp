#include "app/model/diary_search.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "app/model/diary_files.h"
#include "app/model/diary_text.h"
#include "platform/system/cp932.h"

namespace velmarl {
namespace {

constexpr unsigned kSearchThreads = 4;

const icu::Normalizer2 *Folder() {
    static const icu::Normalizer2 *folder = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2 *n = icu::Normalizer2::getNFKCCasefoldInstance(status);
        return U_SUCCESS(status) ? n : nullptr;
    }();
    return folder;
}

// "EF 9E 80".."EF 9F BF": U+F780..U+F7FF, the codec's carriers of raw bytes.
bool HoldsCarrier(std::string_view s) {
    for (std::size_t i = s.find('\xEF'); i != std::string_view::npos; i = s.find('\xEF', i + 1))
        if (i + 2 < s.size() && (s[i + 1] == '\x9E' || s[i + 1] == '\x9F'))
            return true;
    return false;
}

// Calls line(text) for each line of text (ends at CR LF, LF or a lone CR).
// A plain scan: find_first_of would test every byte against the set in turn.
template <typename F> void ForEachLine(std::string_view text, F &&line) {
    const char *p = text.data(), *end = p + text.size();
    while (p < end) {
        const char *stop = p;
        while (stop < end && *stop != '\r' && *stop != '\n')
            ++stop;
        line(std::string_view(p, static_cast<std::size_t>(stop - p)));
        if (stop < end && *stop == '\r' && stop + 1 < end && stop[1] == '\n')
            ++stop;
        p = stop + 1;
    }
}

} // namespace

std::string FoldForSearch(std::string_view text) {
    const icu::Normalizer2 *folder = Folder();
    if (!folder)
        return std::string(text);
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    folder->normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                          nullptr, status);
    return U_SUCCESS(status) ? out : std::string();
}

DiarySearch::DiarySearch(std::string_view text) {
    std::string folded = FoldForSearch(text);
    // A carrier (or U+FFFD, as which carriers are shown) in the text would
    // otherwise find bytes that are not CP932.
    if (folded.find_first_of("\r\n") != std::string::npos || HoldsCarrier(folded) ||
        folded.find("\xEF\xBF\xBD") != std::string::npos)
        folded.clear();
    needle_ = std::move(folded);
}

void DiarySearch::SearchMonth(const MonthFile &month, std::vector<SearchHit> &hits) const {
    if (needle_.empty())
        return;
    const std::boyer_moore_horspool_searcher searcher(needle_.begin(), needle_.end());
    const auto contains = [&](std::string_view s) {
        return std::search(s.begin(), s.end(), searcher) != s.end();
    };
    for (int d = 1; d <= month.Days; ++d) {
        const std::string &text = month.DayText[d];
        if (text.empty())
            continue;
        // The day folded at once; line ends survive folding, so its lines
        // pair with the day's own. Most days hold no match at all.
        const std::string folded = FoldForSearch(text);
        if (!contains(folded))
            continue;
        std::vector<std::string_view> original;
        ForEachLine(text, [&](std::string_view line) { original.push_back(line); });
        std::size_t index = 0;
        ForEachLine(folded, [&](std::string_view line) {
            if (index < original.size() && contains(line))
                hits.push_back({month.Year, month.Month, d, ExternalText(original[index])});
            ++index;
        });
    }
}

namespace {

struct MonthHits {
    std::vector<SearchHit> Hits;
    std::string Unreadable;
};

// Months are read and searched on a few threads (files, codec and normaliser
// are independent per month); each month keeps its own hits in found[i], and
// finished(i) is called once month i is done. A set stop ends the work early.
void SearchMonths(const std::string &dataPath, const DiarySearch &search,
                  const std::vector<DiaryMonth> &months, const MonthFile *shown,
                  std::vector<MonthHits> &found, const std::function<void(std::size_t)> &finished,
                  const std::atomic<bool> &stop) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        MonthFile month;
        for (std::size_t i; !stop && (i = next.fetch_add(1)) < months.size();) {
            const DiaryMonth &m = months[i];
            if (IsShownMonth(m, shown)) {
                search.SearchMonth(*shown, found[i].Hits);
            } else {
                const MonthFileStatus status =
                    LoadMonthFile(month, dataPath, m.Year, m.Month, MonthUse::TextsOnly);
                if (!status.Ok())
                    found[i].Unreadable = dataPath + month.FileName;
                else
                    search.SearchMonth(month, found[i].Hits);
            }
            finished(i);
        }
    };
    const unsigned helpers =
        std::min<unsigned>(kSearchThreads, std::max(1u, std::thread::hardware_concurrency())) - 1;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < helpers && t + 1 < months.size(); ++t)
        threads.emplace_back(work);
    work();
    for (std::thread &t : threads)
        t.join();
}

void Append(SearchResult &result, MonthHits &month) {
    result.Hits.insert(result.Hits.end(), std::make_move_iterator(month.Hits.begin()),
                       std::make_move_iterator(month.Hits.end()));
    if (!month.Unreadable.empty())
        result.UnreadableFiles.push_back(std::move(month.Unreadable));
    month = MonthHits{};
}

} // namespace

void ReleaseFreeMemory() {
    malloc_trim(0);
}

SearchResult SearchDiary(const std::string &dataPath, std::string_view text,
                         const MonthFile *shown) {
    SearchResult result;
    const DiaryListing listing = ListDiaryMonths(dataPath);
    if (!listing.Ok()) {
        result.Directory = listing.Error();
        return result;
    }
    const DiarySearch search(text);
    if (!search.CanMatch())
        return result;
    const std::vector<DiaryMonth> months = WithShownMonth(listing.Value(), shown);
    std::vector<MonthHits> found(months.size());
    const std::atomic<bool> never{false};
    SearchMonths(
        dataPath, search, months, shown, found, [](std::size_t) {}, never);
    for (MonthHits &m : found)
        Append(result, m);
    return result;
}

struct BackgroundSearch::State {
    std::atomic<bool> Stop{false};
    std::mutex Lock;
    // Under Lock: the months done, their hits until taken, how many are taken.
    std::vector<MonthHits> Found;
    std::vector<bool> Finished;
    std::size_t Taken = 0;
    bool Over = false;
    Status Directory;
};

BackgroundSearch::BackgroundSearch(std::string dataPath, std::string_view text,
                                   const MonthFile *shown)
    : state_(std::make_unique<State>()) {
    std::optional<MonthFile> shownCopy; // the window's month may change meanwhile
    if (shown)
        shownCopy = *shown;
    thread_ = std::thread([state = state_.get(), dataPath = std::move(dataPath),
                           text = std::string(text), shownCopy = std::move(shownCopy)] {
        const MonthFile *shownMonth = shownCopy ? &*shownCopy : nullptr;
        const DiaryListing listing = ListDiaryMonths(dataPath);
        const DiarySearch search(text);
        std::vector<DiaryMonth> months;
        if (listing.Ok() && search.CanMatch())
            months = WithShownMonth(listing.Value(), shownMonth);
        {
            const std::lock_guard<std::mutex> hold(state->Lock);
            if (!listing.Ok())
                state->Directory = listing.Error();
            state->Found.resize(months.size());
            state->Finished.assign(months.size(), false);
        }
        // Each worker fills its own month; only the mark that it is done is shared.
        std::vector<MonthHits> found(months.size());
        SearchMonths(
            dataPath, search, months, shownMonth, found,
            [&](std::size_t i) {
                const std::lock_guard<std::mutex> hold(state->Lock);
                state->Found[i] = std::move(found[i]);
                state->Finished[i] = true;
            },
            state->Stop);
        // The threads' own heaps hold what the months were read into; a run
        // of the command line, which ends after its search, keeps them.
        ReleaseFreeMemory();
        const std::lock_guard<std::mutex> hold(state->Lock);
        state->Over = true;
    });
}

BackgroundSearch::~BackgroundSearch() {
    state_->Stop = true;
    thread_.join();
}

bool BackgroundSearch::Take(SearchResult &result) {
    const std::lock_guard<std::mutex> hold(state_->Lock);
    State &s = *state_;
    while (s.Taken < s.Found.size() && s.Finished[s.Taken])
        Append(result, s.Found[s.Taken++]);
    result.Directory = s.Directory;
    return s.Over && s.Taken == s.Found.size();
}

} // namespace velmarl
