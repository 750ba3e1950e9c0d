#include "app/sync/sync_engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "app/exchange/exchange_module.h"
#include "app/exchange/journal_ical.h"
#include "app/model/date_text.h"
#include "app/model/month_file.h"
#include "app/model/program_state.h"
#include "app/sync/caldav_client.h"
#include "app/sync/sync_message.h"
#include "app/sync/sync_state.h"
#include "platform/net/digest.h"
#include "platform/system/cp932.h"
#include "platform/system/file_lock.h"
#include "platform/system/files.h"

namespace velmarl {
namespace {

constexpr char kCrLfBytes[] = "\r\n";
// The largest resource a day of at most kMaxDayBytes becomes: its text
// escaped in DESCRIPTION, its first line in SUMMARY, its bytes in base64
// and the folding of it all, with room to spare.
constexpr std::size_t kMaxDayResourceBytes = 4 * kMaxDayBytes;
// Resources asked for between two reports of progress (the client asks in batches of its own).
constexpr std::size_t kReceiveBatch = 500;

int Year(int key) {
    return key / 10000;
}
int Month(int key) {
    return key / 100 % 100;
}
int Day(int key) {
    return key % 100;
}
int MonthKey(int key) {
    return key / 100;
}

std::string DateText(int key) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", Year(key), Month(key), Day(key));
    return buf;
}

std::string ResourceName(int key) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08d.ics", key);
    return buf;
}

// The day a resource name like "20240131.ics" stands for; 0 for another name.
int KeyOfName(const std::string &name) {
    if (name.size() != 12 || name.substr(8) != ".ics")
        return 0;
    int key = 0;
    for (int i = 0; i < 8; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        key = key * 10 + (name[i] - '0');
    }
    const int y = Year(key), m = Month(key), d = Day(key);
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysOfMonth(y, m))
        return 0;
    return key;
}

// The bytes a day has in its month file: as read when not edited, every
// day ended by a line end as the file writes it.
std::string DayBytes(const MonthFile &m, int d) {
    std::string bytes;
    if (m.DayText[d] == m.ReadText[d] && !m.ReadBytes[d].empty())
        bytes = m.ReadBytes[d];
    else
        bytes = platform::Utf8ToCp932(m.DayText[d]).Bytes;
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
        bytes += kCrLfBytes;
    return bytes;
}

// "" stands for no text (no entry, or none synced).
std::string Hash(const std::string &bytes) {
    return bytes.empty() ? std::string() : platform::net::Sha256Hex(bytes);
}

struct LocalDay {
    std::string Bytes;
};

// One resource of the server's with an entry of a day.
struct RemoteJournal {
    std::string Href, ETag;
    std::string Uid; // another program's UID for the day
    bool Fetched = false;
    std::string Data;  // the resource as the server has it, when fetched
    int Index = 0;     // the day's entry among its VJOURNALs
    std::string Bytes; // the entry's text as the day's bytes ("" for none)
    std::time_t Modified = 0;
    std::u32string Unholdable; // characters of the server's text a month file cannot hold
    int Minutes = -1;          // the entry's time of day here; -1 for a whole day or not read
    std::string Title;         // another program's title of the entry
};

// Every entry the server has for a day, in the order the day shows them.
struct RemoteDay {
    std::vector<RemoteJournal> Journals;
    std::string Bytes; // the day's text: the entry's, or one block for each when several
    bool Fetched() const {
        for (const RemoteJournal &j : Journals)
            if (!j.Fetched)
                return false;
        return true;
    }
};

// A month file write the sync has to make, and what the state becomes on success.
struct LocalWrite {
    int Key = 0;
    std::string Bytes; // "" empties the day
    SyncedDay OnSuccess;
    std::optional<SyncedDay> OnFailure; // nothing: the state stays as it was
    bool Erase = false;                 // on success the day leaves the state
    // The server's text this write brings ("" for none) and when it was
    // written there: what is put after a text written here meanwhile.
    std::string Theirs;
    std::time_t TheirTime = 0;
    // This side's text of entries deleted on the server that the write
    // removes from a day keeping others: kept beside the month, as a day
    // deleted there is.
    std::string Dropped;
};

// A name from the server as a message may show it: no control characters.
std::string Shown(std::string name) {
    for (char &c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return name;
}

bool HoldsJournal(std::string_view data) {
    for (std::size_t at = 0; (at = data.find_first_of("vV", at)) != std::string_view::npos; ++at) {
        static constexpr char kName[] = "VJOURNAL";
        std::size_t i = 0;
        while (i < 8 && at + i < data.size() &&
               (data[at + i] == kName[i] || data[at + i] == kName[i] + 32))
            ++i;
        if (i == 8)
            return true;
    }
    return false;
}

// Whether theirs is mine followed by a separator line and more: a day put
// together here and sent.
bool StartsWithOwnMerge(const std::string &theirs, const std::string &mine) {
    static const std::string separator =
        platform::Utf8ToCp932(ConflictSeparator(0).substr(0, ConflictSeparator(0).find('('))).Bytes;
    return !mine.empty() && theirs.size() > mine.size() + separator.size() &&
           theirs.compare(0, mine.size(), mine) == 0 &&
           theirs.compare(mine.size(), separator.size(), separator) == 0;
}

// A day with entries of several resources shows each as a block under a
// line that names it ("◆ 09:30 title 〔j:1a2b3c4d〕"), but the diary's own
// entry, which comes first and has no such line: so a day of one entry, the
// diary's or another program's, reads as it always did. A line is a block's
// only when it ends with the code of an entry the day has, which text a
// user writes will not: the code is a hash of the entry's UID.

// Which entry of a day a resource holds: "" for the diary's own, else its
// UID, or its href when it has none.
std::string Identity(int key, const std::string &href, const std::string &uid) {
    if (!uid.empty())
        return "uid:" + uid;
    return KeyOfName(CalDavClient::NameOf(href)) == key ? std::string() : "href:" + href;
}

std::string BlockCode(const std::string &identity) {
    return platform::net::Sha256Hex(identity).substr(0, 8);
}

const std::string &BlockMark() {
    static const std::string mark = platform::Utf8ToCp932("◆ ").Bytes;
    return mark;
}

std::string CodeEnd(const std::string &code) {
    return platform::Utf8ToCp932(" 〔j:" + code + "〕").Bytes;
}

// The line above an entry's block, in CP932 with its line end.
std::string BlockLine(const std::string &identity, int minutes, const std::string &title) {
    std::string line = BlockMark();
    if (minutes >= 0) {
        char time[8];
        std::snprintf(time, sizeof time, "%02d:%02d", minutes / 60 % 24, minutes % 60);
        line += time;
    }
    std::string shown;
    for (const char c : title) // one line, whatever the title holds
        shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    if (!shown.empty())
        line += (minutes >= 0 ? " " : "") + platform::Utf8ToCp932(shown).Bytes;
    return line + CodeEnd(BlockCode(identity)) + kCrLfBytes;
}

// A day's bytes cut into the blocks of the entries named (identity by
// code): what comes before the first block's line, and each block that has
// its line. The first line naming an entry starts its block; any other
// line is text.
struct DayBlocks {
    std::string Lead;
    bool Marked = false;                       // some line started a block
    std::map<std::string, std::string> Blocks; // identity → its text
};

DayBlocks SplitDay(const std::string &bytes, const std::map<std::string, std::string> &byCode) {
    DayBlocks out;
    std::string *into = &out.Lead;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        end = end == std::string::npos ? bytes.size() : end + 1;
        const std::string line = bytes.substr(at, end - at);
        at = end;
        std::string bare = line;
        while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r'))
            bare.pop_back();
        const std::string probe = CodeEnd("00000000");
        if (bare.size() >= BlockMark().size() + probe.size() &&
            bare.compare(0, BlockMark().size(), BlockMark()) == 0) {
            const std::string tail = bare.substr(bare.size() - probe.size());
            const std::size_t codeAt = tail.find(":") + 1;
            const auto named = byCode.find(tail.substr(codeAt, 8));
            if (named != byCode.end() && tail == CodeEnd(named->first) &&
                !out.Blocks.count(named->second)) {
                out.Marked = true;
                into = &out.Blocks[named->second];
                continue;
            }
        }
        *into += line;
    }
    return out;
}

// The diary's own entry first, then by time of day (whole days first), then by href.
void OrderJournals(int key, std::vector<RemoteJournal> &journals) {
    std::stable_sort(journals.begin(), journals.end(),
                     [key](const RemoteJournal &a, const RemoteJournal &b) {
                         const bool ownA = Identity(key, a.Href, a.Uid).empty();
                         const bool ownB = Identity(key, b.Href, b.Uid).empty();
                         if (ownA != ownB)
                             return ownA;
                         return std::tie(a.Minutes, a.Href) < std::tie(b.Minutes, b.Href);
                     });
}

// Each entry's identity (ordered journals): "" for the diary's own, the
// first only; another that would repeat one is known by its href.
std::vector<std::string> IdentitiesOf(int key, const std::vector<RemoteJournal> &journals) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const RemoteJournal &j : journals) {
        std::string identity = Identity(key, j.Href, j.Uid);
        if (seen.count(identity))
            identity = "href:" + j.Href;
        seen.insert(identity);
        out.push_back(identity);
    }
    return out;
}

// The day's text from its entries (ordered): one entry's text as it is;
// several, as blocks.
std::string ComposeDay(int key, const std::vector<RemoteJournal> &journals) {
    if (journals.size() == 1)
        return journals.front().Bytes;
    const std::vector<std::string> identities = IdentitiesOf(key, journals);
    std::string out;
    for (std::size_t i = 0; i < journals.size(); ++i) {
        if (!identities[i].empty())
            out += BlockLine(identities[i], journals[i].Minutes, journals[i].Title);
        out += journals[i].Bytes;
    }
    return out;
}

class Sync {
public:
    explicit Sync(const SyncRun &run)
        : run_(run), now_(run.Now ? run.Now : std::time(nullptr)),
          dav_(*run.Http, run.Settings.Url, run.Settings.User, run.Password, run.Settings.CaFile,
               run.TimeoutMs) {
        if (run.DeadlineMs > 0)
            dav_.SetDeadline(std::chrono::steady_clock::now() +
                             std::chrono::milliseconds(run.DeadlineMs));
        dav_.SetCancel(run.Stop);
    }

    SyncReport Run() {
        if (const Status url = CheckSyncUrl(run_.Settings.Url); !url.Ok()) {
            Fail(url.Message());
            return report_;
        }
        Tell({SyncStep::Reading, 0, 0});
        if (!LoadState() || !ReadLocal() || !SettleTaking() || !ReadRemote() || !SettleSending() ||
            !DeclareSending())
            return Finish();
        // One request at a time: the servers measured (Radicale, Xandikos)
        // take writes to a collection one after another, so parallel PUTs
        // gained nothing, and each day's record follows its answer in order.
        const int toSend = static_cast<int>(state_.Sending.size());
        int sent = 0;
        Tell({SyncStep::Sending, 0, toSend});
        for (const int key : AllKeys()) {
            if (stopped_)
                break;
            if (Stopping()) {
                Interrupt();
                break;
            }
            const bool declared = state_.Sending.count(key) != 0;
            SyncDay(key);
            if (declared)
                Tell({SyncStep::Sending, ++sent, toSend});
        }
        if (!writes_.empty())
            Tell({SyncStep::Writing, 0, 0});
        WriteLocal();
        ConfirmToken();
        if (!unreadable_.empty()) {
            for (const auto &[key, note] : unreadable_)
                report_.Notes.push_back(note);
            Fail("同期できない日があります (サーバーに日記として読み取れない内容や返されない内容"
                 "があるか、大きすぎる日です)。その日はどちらの側も変えずに残しました "
                 "(ほかの日は同期しました)。");
        }
        return Finish();
    }

private:
    void Fail(const std::string &message) {
        if (report_.Error.empty())
            report_.Error = message;
        report_.Outcome = SyncOutcome::Failed;
    }
    void Stop(const DavResult &result, const std::string &what) {
        // Stopped by the user: the days that remain stay for the next sync,
        // and what came in is still written here.
        if (result.Net == platform::net::HttpFailure::Cancelled)
            return Interrupt();
        Fail(what + SyncFaultMessage(result));
        stopped_ = true;
    }
    bool Stopping() const { return run_.Stop && run_.Stop->load(); }
    void Interrupt() {
        report_.Stopped = true;
        report_.Error.clear();
        Fail("同期を途中で止めました。送った日は記録してあり、残りは次の同期で送ります。");
    }
    void Tell(const SyncProgress &progress) const {
        if (run_.Progress)
            run_.Progress(progress);
    }

    bool LoadState() {
        Result<SyncState> loaded = LoadSyncState(run_.DataPath);
        if (!loaded.Ok()) {
            Fail(loaded.Message());
            return false;
        }
        state_ = std::move(loaded).Value();
        // A state of another collection or user says nothing about this one.
        // A file of the first format is written anew in the second, and one
        // whose last line was cut off anew without it, never appended to.
        onDisk_ = !state_.Url.empty() && !state_.OldHrefs && !state_.Torn;
        state_.Torn = false;
        if (state_.Url != run_.Settings.Url || state_.User != run_.Settings.User) {
            onDisk_ = false;
            state_ = SyncState{};
            state_.Url = run_.Settings.Url;
            state_.User = run_.Settings.User;
        }
        loaded_ = state_;
        return true;
    }

    bool ReadLocal() {
        std::error_code ec;
        std::filesystem::directory_iterator it(run_.DataPath, ec), end;
        if (ec) {
            Fail("データディレクトリ " + run_.DataPath + " を読めません。");
            return false;
        }
        for (; it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            int year = 0, month = 0;
            if (!MonthOfFileName(name, year, month))
                continue;
            MonthFile m;
            const MonthFileStatus status = LoadMonthFile(m, run_.DataPath, year, month);
            // A month that cannot be read must not look empty: that would
            // remove its days from the server.
            if (!status.Ok()) {
                Fail(status.Message() + "同期を中止しました。");
                return false;
            }
            for (int d = 1; d <= m.Days; ++d)
                if (HasEntry(m.DayText[d]))
                    local_[DayKey(year, month, d)] = {DayBytes(m, d)};
        }
        if (ec) {
            Fail("データディレクトリ " + run_.DataPath + " を読めません。");
            return false;
        }
        return true;
    }

    static bool MonthOfFileName(const std::string &name, int &year, int &month) {
        if (name.size() != 12)
            return false;
        auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
        if (upper(name[0]) != 'N' || upper(name[1]) != 'I' || name[8] != '.' ||
            upper(name[9]) != 'V' || upper(name[10]) != 'L' || upper(name[11]) != 'M')
            return false;
        int value = 0;
        for (int i = 2; i < 8; ++i) {
            if (name[i] < '0' || name[i] > '9')
                return false;
            value = value * 10 + (name[i] - '0');
        }
        year = value / 100;
        month = value % 100;
        return year >= 1 && month >= 1 && month <= 12;
    }

    bool ReadRemote() {
        const DavProbe probe = dav_.Probe();
        if (!probe.Result.Ok()) {
            Stop(probe.Result, "");
            return false;
        }
        std::map<std::string, std::string> present; // href → ETag
        std::string token = probe.SyncToken;
        bool listed = false;
        // Hrefs recorded decoded are matched only against a whole listing.
        if (!state_.SyncToken.empty() && probe.SyncCollection && !state_.OldHrefs) {
            const DavListing changes = dav_.ChangesSince(state_.SyncToken);
            if (!changes.TokenRefused && !changes.Result.Ok()) {
                Stop(changes.Result, "");
                return false;
            }
            if (!changes.TokenRefused) {
                AdoptServerHrefs(changes.Present);
                for (const auto &[key, day] : state_.Days)
                    for (const SyncedResource &r : day.Resources)
                        if (!r.Href.empty())
                            present[r.Href] = r.ETag;
                for (const std::string &href : changes.Removed)
                    present.erase(href);
                for (const auto &[href, etag] : changes.Present)
                    present[href] = etag;
                if (!changes.SyncToken.empty())
                    token = changes.SyncToken;
                listed = true;
            }
        }
        if (!listed) {
            const DavListing all = dav_.ListJournals();
            if (!all.Result.Ok()) {
                Stop(all.Result, "");
                return false;
            }
            AdoptServerHrefs(all.Present);
            present = all.Present;
        }
        newToken_ = token;
        syncReports_ = probe.SyncCollection;

        // Which day each resource is, and which ones must be read: a
        // resource is the day of its DTSTART whatever its name, so only one
        // read before and unchanged since is known without reading it.
        std::map<std::string, std::pair<int, const SyncedResource *>> known; // href → day, record
        for (const auto &[key, day] : state_.Days)
            for (const SyncedResource &r : day.Resources)
                if (!r.Href.empty())
                    known[r.Href] = {key, &r};
        std::vector<std::string> fetch;
        for (const auto &[href, etag] : present) {
            const auto was = known.find(href);
            if (was == known.end() || etag.empty() || was->second.second->ETag != etag) {
                fetch.push_back(href);
                continue;
            }
            RemoteJournal j;
            j.Href = href;
            j.ETag = etag;
            j.Uid = was->second.second->Uid;
            remote_[was->second.first].Journals.push_back(std::move(j));
        }
        if (!FetchAndTake(fetch))
            return false;
        AdoptReadHrefs(present);
        // A day going to the server is written into the server's own text of
        // its resources, so that what other programs keep there stays; a day
        // of several entries shows them all, so all are read when one changed.
        std::vector<std::string> more;
        for (const auto &[key, r] : remote_) {
            if (r.Fetched() || (!LocalChanged(key) && !RemoteChanged(key)))
                continue;
            for (const RemoteJournal &j : r.Journals)
                if (!j.Fetched)
                    more.push_back(j.Href);
        }
        if (!FetchAndTake(more))
            return false;
        for (auto &[key, r] : remote_) {
            OrderJournals(key, r.Journals);
            if (!r.Fetched())
                continue;
            r.Bytes = ComposeDay(key, r.Journals);
            // A day the month file would not read back (nor search, export or
            // print) is not written there.
            const std::size_t size = platform::Cp932ToUtf8(r.Bytes).size();
            if (size > kMaxDayBytes)
                TooLarge(r.Journals.front().Href, key, size);
        }
        return true;
    }

    // What the server's entries of a day are now and were at the last sync,
    // each href with its ETag.
    static std::string Version(const RemoteDay *remote) {
        std::set<std::string> parts;
        if (remote)
            for (const RemoteJournal &j : remote->Journals)
                parts.insert(j.Href + '\n' + j.ETag + '\n');
        std::string out;
        for (const std::string &p : parts)
            out += p;
        return out;
    }
    static std::string Version(const SyncedDay *synced) {
        std::set<std::string> parts;
        if (synced)
            for (const SyncedResource &r : synced->Resources)
                if (!r.Href.empty())
                    parts.insert(r.Href + '\n' + r.ETag + '\n');
        std::string out;
        for (const std::string &p : parts)
            out += p;
        return out;
    }
    bool RemoteChanged(int key) const {
        const auto r = remote_.find(key);
        const auto s = state_.Days.find(key);
        const RemoteDay *remote = r != remote_.end() ? &r->second : nullptr;
        if (remote)
            for (const RemoteJournal &j : remote->Journals)
                if (j.ETag.empty())
                    return true;
        return Version(remote) != Version(s != state_.Days.end() ? &s->second : nullptr);
    }

    bool FetchAndTake(const std::vector<std::string> &hrefs) {
        if (hrefs.empty())
            return true;
        const int total = static_cast<int>(hrefs.size());
        Tell({SyncStep::Receiving, 0, total});
        // A batch at a time, so that a first sync of years shows how far it is.
        std::vector<DavFetched> fetched;
        for (std::size_t start = 0; start < hrefs.size(); start += kReceiveBatch) {
            const std::size_t end = std::min(hrefs.size(), start + kReceiveBatch);
            const DavResult got = dav_.Fetch({hrefs.begin() + start, hrefs.begin() + end}, fetched);
            if (!got.Ok()) {
                Stop(got, "");
                return false;
            }
            Tell({SyncStep::Receiving, static_cast<int>(end), total});
        }
        std::set<std::string> answered;
        for (const DavFetched &f : fetched) {
            answered.insert(f.Href);
            answered.insert(CalDavClient::Decoded(f.Href));
            TakeFetched(f.Href, f);
        }
        // Listed but not given: nothing is known of it now, which is no
        // deletion (a server that lost track, an answer cut short).
        for (const std::string &href : hrefs)
            if (!answered.count(href) && !answered.count(CalDavClient::Decoded(href)))
                NotGiven(href);
        return true;
    }

    bool LocalChanged(int key) const {
        const auto l = local_.find(key);
        const auto s = state_.Days.find(key);
        return (l != local_.end() ? Hash(l->second.Bytes) : std::string()) !=
               (s != state_.Days.end() ? s->second.Hash : std::string());
    }

    // The recorded token stands for the collection before this sync's
    // writes: a sync cut off after writing must leave none (the next one
    // lists everything), for the reason ConfirmToken says.
    bool BeforeServerWrite() {
        serverWritten_ = true; // a request the server may have done, answered or not
        if (state_.SyncToken.empty() || !syncReports_)
            return true;
        state_.SyncToken.clear();
        if (const Status saved = SaveSyncState(run_.DataPath, state_); !saved.Ok()) {
            Fail(saved.Message());
            stopped_ = true;
            return false;
        }
        onDisk_ = true;
        recorded_ = true;
        return true;
    }

    // The token of the listing stands for the collection before this sync's
    // own writes. A server that tells changes as the difference between two
    // states never reports a resource made after it and since removed (a
    // day sent here, then deleted by a phone): so after writing, the token
    // moves on past the writes, when the changes since are this sync's own;
    // else the next sync lists everything.
    void ConfirmToken() {
        if (!serverWritten_ || !syncReports_ || newToken_.empty() ||
            report_.Outcome == SyncOutcome::Failed)
            return;
        const DavListing after = dav_.ChangesSince(newToken_);
        bool own = after.Result.Ok() && !after.TokenRefused && !after.SyncToken.empty();
        std::map<std::string, std::string> recorded; // href → ETag
        for (const auto &[key, day] : state_.Days)
            for (const SyncedResource &r : day.Resources)
                if (!r.Href.empty())
                    recorded[r.Href] = r.ETag;
        for (const auto &[href, etag] : after.Present) {
            const auto found = recorded.find(href);
            own = own && found != recorded.end() && !etag.empty() && found->second == etag;
        }
        for (const std::string &href : after.Removed)
            own = own && !recorded.count(href);
        newToken_ = own ? after.SyncToken : std::string();
    }

    // The oldest versions recorded hrefs percent-decoded, in files of the
    // first format; later ones as the server wrote them. A recorded href the
    // server does not list is matched the other way: the listed href that
    // decodes to it. A name with a literal "%" is no danger then ("a%41.ics"
    // is recorded so for "a%2541.ics", never taken for "aA.ics"); when
    // several listed hrefs decode to it, the one with its ETag is it, else
    // the one that turns out to hold its entry (AdoptReadHrefs).
    void AdoptServerHrefs(const std::map<std::string, std::string> &listed) {
        if (!state_.OldHrefs)
            return;
        std::map<std::string, std::vector<std::string>> byDecoded;
        for (const auto &[href, _] : listed)
            byDecoded[CalDavClient::Decoded(href)].push_back(href);
        for (auto &[key, day] : state_.Days)
            for (SyncedResource &r : day.Resources) {
                if (r.Href.empty() || listed.count(r.Href))
                    continue;
                const auto found = byDecoded.find(r.Href);
                if (found == byDecoded.end())
                    continue;
                std::vector<std::string> same;
                for (const std::string &href : found->second)
                    if (!r.ETag.empty() && listed.at(href) == r.ETag)
                        same.push_back(href);
                if (found->second.size() == 1)
                    r.Href = found->second.front();
                else if (same.size() == 1)
                    r.Href = same.front();
            }
    }

    // A recorded href still unmatched whose entry was read from a listed
    // href that decodes to it, on its day and with its UID: that resource.
    void AdoptReadHrefs(const std::map<std::string, std::string> &listed) {
        if (!state_.OldHrefs)
            return;
        for (auto &[key, day] : state_.Days) {
            const auto there = remote_.find(key);
            if (there == remote_.end())
                continue;
            for (SyncedResource &r : day.Resources) {
                if (r.Href.empty() || listed.count(r.Href))
                    continue;
                for (const RemoteJournal &j : there->second.Journals)
                    if (j.Fetched && j.Uid == r.Uid && CalDavClient::Decoded(j.Href) == r.Href)
                        r.Href = j.Href;
            }
        }
    }

    void TakeFetched(const std::string &href, const DavFetched &f) {
        const int byName = KeyOfName(CalDavClient::NameOf(href));
        // libical takes time by the square of a line's length: a resource
        // larger than any day's text makes is not parsed at all.
        if (f.Data.size() > kMaxDayResourceBytes)
            return TooLarge(href, KnownKey(href, byName, f.Data), f.Data.size());
        const Result<JournalParse> read = ParseJournalCalendar(f.Data);
        if (!read.Ok() || read.Value().Days.empty())
            return Unreadable(href, byName, f.Data, read.Message());
        const JournalParse &parsed = read.Value();
        // The entry itself, not an override of one of its occurrences: a
        // recurring entry stands on its first day.
        std::size_t entry = 0;
        while (entry + 1 < parsed.Days.size() && !parsed.Extras[entry].RecurrenceId.empty())
            ++entry;
        const JournalDay &day = parsed.Days[entry];
        const JournalExtra &extra = parsed.Extras[entry];
        if (!JournalDateWritable(day.Year, day.Month, day.Day))
            return Unreadable(href, byName, f.Data, "");
        // The day is the entry's own (DTSTART), whatever the resource's name.
        const int key = DayKey(day.Year, day.Month, day.Day);
        RemoteJournal r;
        r.Href = href;
        r.ETag = f.ETag;
        r.Fetched = true;
        r.Data = f.Data;
        r.Index = extra.Index;
        r.Minutes = extra.Minutes;
        r.Modified = extra.Modified;
        r.Title = extra.Title;
        if (extra.Uid != JournalUid(day.Year, day.Month, day.Day))
            r.Uid = extra.Uid;
        std::u32string unholdable;
        r.Bytes = JournalDayBytes(day, extra, &unholdable);
        if (!unholdable.empty()) {
            JournalDay coded = day;
            coded.Text = WithCharacterCodes(day.Text, unholdable);
            r.Bytes = JournalDayBytes(coded, {}, nullptr);
            r.Unholdable = unholdable;
        }
        const std::string text = platform::Cp932ToUtf8(r.Bytes);
        if (text.size() > kMaxDayBytes)
            return TooLarge(href, key, text.size());
        if (!HasEntry(text))
            r.Bytes.clear();
        // Read now in place of what was known of it unread.
        std::vector<RemoteJournal> &journals = remote_[key].Journals;
        const auto same = std::find_if(journals.begin(), journals.end(),
                                       [&](const RemoteJournal &j) { return j.Href == href; });
        if (same != journals.end())
            *same = std::move(r);
        else
            journals.push_back(std::move(r));
    }

    // The day a resource that cannot be taken stands for: the one it was
    // synced as, else the one it is named after when it holds a journal; 0.
    int KnownKey(const std::string &href, int byName, std::string_view data) const {
        if (const int key = StateKeyOf(href))
            return key;
        return byName && HoldsJournal(data) ? byName : 0;
    }

    // The day a resource was synced as; 0 for none.
    int StateKeyOf(const std::string &href) const {
        for (const auto &[key, day] : state_.Days)
            for (const SyncedResource &r : day.Resources)
                if (r.Href == href)
                    return key;
        return 0;
    }

    // Told, and the day (when known) left as it is on both sides.
    void TooLarge(const std::string &href, int key, std::size_t size) {
        const std::string what = "サーバーの " + Shown(CalDavClient::NameOf(href)) +
                                 " は大きすぎるため (" + std::to_string(size) +
                                 " バイト、1 日の上限は " + std::to_string(kMaxDayBytes) +
                                 " バイト) 取り込みませんでした。";
        if (key)
            unreadable_[key] =
                DateText(key) + ": " + what + "この日はこの端末でもサーバーでも変えていません。";
        else
            unreadable_[-static_cast<int>(unreadable_.size()) - 1] = what;
    }

    // Both sides' texts of a day, put together, would be more than the month
    // file reads back: both stay where they are, and the user is told.
    void TooLongJoined(int key) {
        unreadable_[key] = DateText(key) +
                           ": 両方の端末で変更されていますが、つなげると 1 日の上限 (" +
                           std::to_string(kMaxDayBytes) +
                           " バイト) を超えるため、どちらの内容も変えていません。どちらかを"
                           "短くしてから同期してください。";
    }

    // A resource that cannot be read as a day. When it is a day's (synced
    // before, or named after the day and a journal), taking it for a deletion
    // would empty the day here: neither side of that day changes, and the user
    // is told. Anything else (an event, another program's entry) is left alone.
    void Unreadable(const std::string &href, int byName, std::string_view data,
                    const std::string &why) {
        int key = StateKeyOf(href);
        if (!key && byName && HoldsJournal(data))
            key = byName;
        if (!key)
            return;
        unreadable_[key] =
            DateText(key) + ": サーバーの " + Shown(CalDavClient::NameOf(href)) +
            " は日記として読み取れません (" +
            (why.empty() ? std::string("日付 (DTSTART) がないか、扱えない日付です") : why) +
            ")。この日はこの端末でもサーバーでも変えていません。";
    }

    void NotGiven(const std::string &href) {
        const std::string what = "サーバーの " + Shown(CalDavClient::NameOf(href)) +
                                 " は一覧にありますが、内容を求めても返されませんでした。";
        int key = StateKeyOf(href);
        for (const auto &[k, r] : remote_)
            for (const RemoteJournal &j : r.Journals)
                if (!key && j.Href == href)
                    key = k;
        if (key)
            unreadable_[key] =
                DateText(key) + ": " + what + "この日はこの端末でもサーバーでも変えていません。";
        else
            unreadable_[-static_cast<int>(unreadable_.size()) - 1] = what;
    }

    // Days an earlier sync was writing to their month files when it was cut
    // off: those that hold what it wrote have the state it would have
    // recorded; the others, the one on record.
    bool SettleTaking() {
        std::vector<SyncedDayChange> taken;
        for (const auto &[key, pending] : state_.Pending) {
            const auto l = local_.find(key);
            const std::string bytes = l != local_.end() ? l->second.Bytes : std::string();
            if (Hash(bytes) != pending.Written) {
                // Written and edited since, or never written: of a day of
                // several entries, each block that holds what the write gave
                // it is known as synced so, the others as on record.
                if (const std::optional<SyncedDay> known = BlocksTaken(key, bytes, pending)) {
                    state_.Days[key] = *known;
                    taken.push_back({key, known, std::nullopt});
                }
                continue;
            }
            if (pending.Day)
                state_.Days[key] = *pending.Day;
            else
                state_.Days.erase(key);
            state_.Sending.erase(key);
            state_.SendingEntries.erase(key);
            taken.push_back({key, pending.Day, std::nullopt});
        }
        state_.Pending.clear();
        return taken.empty() || Persist(taken);
    }

    std::optional<SyncedDay> BlocksTaken(int key, const std::string &bytes,
                                         const PendingDay &pending) const {
        const auto was = state_.Days.find(key);
        if (!pending.Day || pending.Day->Resources.size() < 2 || was == state_.Days.end())
            return std::nullopt;
        std::map<std::string, std::string> byCode;
        for (const SyncedResource &r : pending.Day->Resources)
            if (const std::string identity = Identity(key, r.Href, r.Uid); !identity.empty())
                byCode[BlockCode(identity)] = identity;
        const DayBlocks split = SplitDay(bytes, byCode);
        SyncedDay day = was->second;
        bool changed = false;
        for (const SyncedResource &r : pending.Day->Resources) {
            const std::string identity = Identity(key, r.Href, r.Uid);
            const auto block = split.Blocks.find(identity);
            const std::optional<std::string> text = identity.empty() ? std::optional(split.Lead)
                                                    : block != split.Blocks.end()
                                                        ? std::optional(block->second)
                                                        : std::nullopt;
            if (!text || Hash(*text) != r.Hash)
                continue;
            const auto same =
                std::find_if(day.Resources.begin(), day.Resources.end(),
                             [&](const SyncedResource &o) { return o.Href == r.Href; });
            if (same != day.Resources.end() && *same == r)
                continue;
            if (same != day.Resources.end())
                *same = r;
            else
                day.Resources.push_back(r);
            changed = true;
        }
        return changed ? std::optional(day) : std::nullopt;
    }

    // PUTs and DELETEs of an earlier sync whose answers were never recorded
    // (cut off, or no answer came): a server holding exactly the bytes one
    // sent, or nothing for a DELETE, took it. Settled before this sync
    // declares its own, which take their place.
    bool SettleSending() {
        std::vector<SyncedDayChange> taken;
        for (auto it = state_.Sending.begin(); it != state_.Sending.end();) {
            const auto r = remote_.find(it->first);
            const RemoteDay *there = r != remote_.end() ? &r->second : nullptr;
            const std::string hash = there ? Hash(there->Bytes) : std::string();
            if (unreadable_.count(it->first)) {
                ++it; // nothing known of it now: asked again next time
                continue;
            }
            // Not read again (its ETag is the one on record): not taken.
            if ((!there || there->Fetched()) && hash == it->second) {
                std::optional<SyncedDay> day;
                if (there)
                    day = StateOf(*there, hash);
                if (day)
                    state_.Days[it->first] = *day;
                else
                    state_.Days.erase(it->first);
                state_.SendingEntries.erase(it->first);
                taken.push_back({it->first, day, std::nullopt});
            }
            it = state_.Sending.erase(it);
        }
        return taken.empty() || Persist(taken, true);
    }

    // What this sync is about to send or delete, on disk in one piece before
    // the first request.
    bool DeclareSending() {
        std::vector<SyncedDayChange> declared;
        for (const int key : AllKeys()) {
            if (unreadable_.count(key))
                continue;
            const auto l = local_.find(key);
            const auto s = state_.Days.find(key);
            const std::string localHash = l != local_.end() ? Hash(l->second.Bytes) : std::string();
            const std::string syncedHash = s != state_.Days.end() ? s->second.Hash : std::string();
            if (localHash == syncedHash || (localHash.empty() && s == state_.Days.end()))
                continue;
            state_.Sending[key] = localHash;
            declared.push_back({key, std::nullopt, localHash});
        }
        return declared.empty() || Persist(declared, true);
    }

    std::set<int> AllKeys() const {
        std::set<int> keys;
        for (const auto &[key, _] : local_)
            keys.insert(key);
        for (const auto &[key, _] : remote_)
            keys.insert(key);
        for (const auto &[key, _] : state_.Days)
            keys.insert(key);
        return keys;
    }

    // What a PUT of the day's bytes sends: the server's text of its resource
    // with the day's entry changed, or a new resource of the day's own.
    std::string Body(int key, const std::string &bytes) const {
        return JournalBody(key, FirstJournal(key), bytes);
    }
    std::string JournalBody(int key, const RemoteJournal *j, const std::string &bytes) const {
        const JournalDay day{Year(key), Month(key), Day(key), platform::Cp932ToUtf8(bytes), {}};
        const std::string carried = CarriedCp932(bytes);
        if (j && j->Fetched) {
            const std::optional<std::string> edited =
                JournalEditedText(j->Data, {{j->Index, false, day.Text, carried}}, now_);
            if (edited && !edited->empty())
                return *edited;
        }
        return JournalSyncText(day, carried, now_, j ? j->Uid : std::string());
    }
    const RemoteJournal *FirstJournal(int key) const {
        const auto r = remote_.find(key);
        return r != remote_.end() && !r->second.Journals.empty() ? &r->second.Journals.front()
                                                                 : nullptr;
    }
    std::string UidOf(int key) const {
        const RemoteJournal *j = FirstJournal(key);
        return j ? j->Uid : std::string();
    }

    static SyncedDay SingleState(const std::string &href, const std::string &etag,
                                 const std::string &hash, const std::string &uid) {
        return SyncedDay{hash, {{href, etag, hash, uid}}};
    }
    static SyncedDay StateOf(const RemoteDay &r, const std::string &hash) {
        SyncedDay day{hash, {}};
        for (const RemoteJournal &j : r.Journals)
            day.Resources.push_back(
                {j.Href, j.ETag, r.Journals.size() == 1 ? hash : Hash(j.Bytes), j.Uid});
        return day;
    }

    // PUT of the day's bytes; true when the server took them (state then set).
    bool Send(int key, const std::string &href, const std::string &etag, const std::string &bytes) {
        if (!BeforeServerWrite())
            return false;
        requested_.insert(key);
        std::string newEtag;
        const DavResult result = dav_.Put(href, Body(key, bytes), etag, newEtag);
        if (!result.Ok()) {
            DayFailed(key, result);
            return false;
        }
        ++report_.Sent;
        serverWritten_ = true;
        return Record(key, SingleState(href, newEtag, Hash(bytes), UidOf(key)));
    }

    // The day's new state (nothing: it leaves the state), on disk at once: a
    // sync cut off after this knows what the server or the month file took.
    bool Record(int key, std::optional<SyncedDay> day) {
        state_.Sending.erase(key);
        state_.Pending.erase(key);
        state_.SendingEntries.erase(key);
        if (day)
            state_.Days[key] = *day;
        else
            state_.Days.erase(key);
        return Persist({{key, std::move(day), std::nullopt}});
    }

    // Records are written at once, which a killed process cannot undo; what
    // is about to be sent is flushed to disk too (durable), so that even a
    // crash of the system leaves the next sync to find what the server took.
    bool Persist(const std::vector<SyncedDayChange> &changes, bool durable = false) {
        // The first record of a run whose state is not on disk yet (a first
        // sync, another collection) writes the whole state; the rest append.
        const Status written = onDisk_ ? AppendSyncState(run_.DataPath, changes, durable)
                                       : SaveSyncState(run_.DataPath, state_);
        recorded_ = true;
        if (!written.Ok()) {
            Fail(written.Message());
            stopped_ = true; // what is not recorded would be taken again as changed
            return false;
        }
        onDisk_ = true;
        return true;
    }

    void DayFailed(int key, const DavResult &result) {
        if (result.Fault == DavFault::Precondition) {
            // Another writer got there between our listing and this request:
            // nothing was changed here, the next sync sees their version.
            Fail(DateText(key) + " は同期の途中で他の端末からも変更されました。"
                                 "どちらの内容も変えていません。もう一度同期してください。");
            return;
        }
        Stop(result, DateText(key) + " を同期できませんでした。");
    }

    void SyncDay(int key) {
        if (unreadable_.count(key))
            return;
        const auto r = remote_.find(key);
        const auto l = local_.find(key);
        const auto s = state_.Days.find(key);
        const LocalDay *local = l != local_.end() ? &l->second : nullptr;
        const SyncedDay *synced = s != state_.Days.end() ? &s->second : nullptr;
        const std::string localHash = local ? Hash(local->Bytes) : std::string();
        const bool localChanged = localHash != (synced ? synced->Hash : std::string());
        bool remoteChanged = RemoteChanged(key);
        if (!localChanged && !remoteChanged)
            return;
        // A day of several entries, or of one that the server has replaced
        // by another (deleted there, and another program's entry the same
        // day): each entry is a block of its own, so that neither's text
        // is taken for the other's.
        const bool replaced = r != remote_.end() && synced && synced->Resources.size() == 1 &&
                              r->second.Journals.front().Href != synced->Resources.front().Href;
        if ((r != remote_.end() && r->second.Journals.size() > 1) ||
            (synced && synced->Resources.size() > 1) || replaced)
            return SyncBlocks(key, local, synced, r != remote_.end() ? &r->second : nullptr);
        // A day of one entry, or none.
        RemoteJournal *remote = r != remote_.end() ? &r->second.Journals.front() : nullptr;
        // An entry emptied on the server has no text, though its resource stays.
        const bool remoteHasText = remote && (!remote->Fetched || !remote->Bytes.empty());
        const std::string href = remote ? remote->Href : dav_.HrefOf(ResourceName(key));
        // The server's resource read back holds what was synced, under a new
        // ETag or the first one known (a server that gave none on PUT): only
        // the ETag is new; nothing to take, tell or put together.
        if (remoteChanged && remote && remote->Fetched && synced && synced->Resources.size() == 1 &&
            remote->Href == synced->Resources.front().Href && !synced->Hash.empty() &&
            Hash(remote->Bytes) == synced->Hash) {
            remoteChanged = false;
            if (!localChanged) {
                Record(key, SingleState(remote->Href, remote->ETag, synced->Hash, remote->Uid));
                return;
            }
        }

        if (!localChanged && !remoteChanged)
            return;
        if (localChanged && !remoteChanged) {
            if (local) {
                Send(key, href, remote ? remote->ETag : std::string(), local->Bytes);
            } else if (remote) {
                requested_.insert(key);
                // Only the day's entry goes: what else its resource holds stays.
                const std::optional<std::string> rest =
                    remote->Fetched
                        ? JournalEditedText(remote->Data, {{remote->Index, true, {}, {}}}, now_)
                        : std::nullopt;
                if (!BeforeServerWrite())
                    return;
                std::string newEtag;
                const DavResult result = rest && !rest->empty()
                                             ? dav_.Put(remote->Href, *rest, remote->ETag, newEtag)
                                             : dav_.Delete(remote->Href, remote->ETag);
                if (!result.Ok())
                    return DayFailed(key, result);
                serverWritten_ = true;
                ++report_.Removed;
                report_.DeletedDays.push_back(key);
                report_.Notes.push_back(DateText(key) +
                                        ": この端末で削除されたため、サーバーからも削除しました。");
                Record(key, std::nullopt);
            } else {
                Record(key, std::nullopt);
            }
            return;
        }
        // The server's side changed: its text is known (fetched) or it is gone.
        const std::string remoteBytes = remoteHasText ? remote->Bytes : std::string();
        if (!localChanged) {
            if (remoteHasText)
                Pull(key, *remote);
            else
                Empty(key, remote);
            return;
        }
        // Both sides changed.
        const std::string localBytes = local ? local->Bytes : std::string();
        if (localBytes == remoteBytes) {
            if (remote)
                Record(key, SingleState(remote->Href, remote->ETag, Hash(localBytes), remote->Uid));
            else
                Record(key, std::nullopt);
            return;
        }
        if (!local) {
            // Emptied here, changed there: the server's text comes back.
            Pull(key, *remote);
            Conflict(key, "この端末では削除されましたが、他の端末で変更されていたため、その内容を戻"
                          "しました。");
            return;
        }
        if (StartsWithOwnMerge(remoteBytes, localBytes)) {
            // The server holds this side's text put together with another
            // already (a sync cut off before it could record that the server
            // took it): it is taken as it is, not put together again.
            Pull(key, *remote);
            Conflict(key,
                     "両方の端末で変更されていたため、この端末の内容の後に他の端末の内容をつなげ"
                     "ました。");
            return;
        }
        if (!remoteHasText) {
            // Removed there, changed here: this side's text stays and goes back.
            const std::string etag = remote ? remote->ETag : std::string();
            if (Send(key, href, etag, localBytes))
                Conflict(key,
                         "他の端末では削除されましたが、この端末で変更されていたため残しました。");
            return;
        }
        const std::string merged =
            localBytes +
            platform::Utf8ToCp932(ConflictSeparator(remote->Modified ? remote->Modified : now_))
                .Bytes +
            kCrLfBytes + remoteBytes;
        if (platform::Cp932ToUtf8(merged).size() > kMaxDayBytes) {
            TooLongJoined(key);
            return;
        }
        if (!BeforeServerWrite())
            return;
        std::string newEtag;
        const DavResult result = dav_.Put(href, Body(key, merged), remote->ETag, newEtag);
        if (!result.Ok())
            return DayFailed(key, result);
        ++report_.Sent;
        serverWritten_ = true;
        LocalWrite w;
        w.Key = key;
        w.Bytes = merged;
        w.OnSuccess = SingleState(href, newEtag, Hash(merged), remote->Uid);
        // The server has the merged text; until the month file takes it (or
        // if it cannot), the next sync reads it back from there (an unknown
        // ETag) instead of putting the two texts together again.
        w.OnFailure = SingleState(href, "", Hash(localBytes), remote->Uid);
        w.Theirs = remoteBytes;
        w.TheirTime = remote->Modified ? remote->Modified : now_;
        if (!Record(key, w.OnFailure))
            return;
        writes_.push_back(w);
        Conflict(
            key,
            "両方の端末で変更されていたため、この端末の内容の後に他の端末の内容をつなげました。");
    }

    // A block of a day of several entries: what each side has of its entry
    // and what becomes of it.
    struct Block {
        std::string Identity;
        const RemoteJournal *There = nullptr; // the server's entry
        const SyncedResource *Was = nullptr;  // the entry as last synced
        std::optional<std::string> Here;      // this side's text of it
        enum Step { Keep, Take, Put, Remove } Do = Keep;
        std::string Text;    // what its text becomes (Put)
        std::string Told;    // what is told of it, when both sides changed it
        RemoteJournal Now;   // the entry as it is after this sync
        bool Gone = false;   // no entry after this sync
        bool Merged = false; // Text holds both sides' texts
        bool Sent = false;   // the server took its request
    };

    // A day of several entries, or that had several: each block of the
    // day's text is synced with its own entry as a day of one would be, and
    // the day's text is made again from them.
    void SyncBlocks(int key, const LocalDay *local, const SyncedDay *record,
                    const RemoteDay *remote) {
        // A copy: the record in state_ is replaced as the entries are taken.
        const std::optional<SyncedDay> copy = record ? std::optional(*record) : std::nullopt;
        const SyncedDay *synced = copy ? &*copy : nullptr;
        if (remote && !remote->Fetched()) { // not read: nothing is decided on it
            unreadable_[key] =
                DateText(key) +
                ": サーバーのこの日の日記を読み取れませんでした。この日はこの端末でも"
                "サーバーでも変えていません。";
            return;
        }
        std::vector<Block> blocks = BlocksOf(key, local, synced, remote);
        const auto sentBefore = state_.SendingEntries.find(key);
        const std::map<std::string, std::string> declared =
            sentBefore != state_.SendingEntries.end() ? sentBefore->second
                                                      : std::map<std::string, std::string>();
        for (Block &b : blocks)
            Decide(key, b, declared);
        std::vector<RemoteJournal> after;
        for (const Block &b : blocks)
            if (!b.Gone)
                after.push_back(b.Now);
        OrderJournals(key, after);
        const std::string composed = after.empty() ? std::string() : ComposeDay(key, after);
        if (platform::Cp932ToUtf8(composed).size() > kMaxDayBytes) {
            TooLongJoined(key);
            return;
        }
        bool sent = false, removed = false;
        for (Block &b : blocks) {
            if (b.Do != Block::Put && b.Do != Block::Remove)
                continue;
            if (!SendBlock(key, b)) {
                Record(key, DoneState(synced, blocks));
                return;
            }
            (b.Do == Block::Put ? sent : removed) = true;
            if (!Record(key, DoneState(synced, blocks)))
                return;
        }
        std::string told;
        for (const Block &b : blocks) {
            if (told.empty())
                told = b.Told;
            if (b.Do == Block::Take && b.There && !b.There->Unholdable.empty())
                report_.Notes.push_back(
                    DateText(key) +
                    ": 日記のファイルに保存できない文字を [U+コード] の形で書きました。");
        }
        if (!told.empty())
            Conflict(key, told);
        std::optional<SyncedDay> final;
        if (!after.empty()) {
            RemoteDay day{after, composed};
            final = StateOf(day, Hash(composed));
        }
        const std::string here = local ? local->Bytes : std::string();
        if (removed && after.empty() && here.empty()) {
            ++report_.Removed;
            report_.DeletedDays.push_back(key);
            report_.Notes.push_back(DateText(key) +
                                    ": この端末で削除されたため、サーバーからも削除しました。");
        } else if (sent || removed) {
            ++report_.Sent;
        }
        if (composed == here) {
            Record(key, final);
            return;
        }
        LocalWrite w;
        w.Key = key;
        w.Bytes = composed;
        w.Erase = !final;
        if (final)
            w.OnSuccess = *final;
        // Until the month file takes the day, what the server took of this
        // side's is on record, and the rest as it was.
        w.OnFailure = DoneState(synced, blocks);
        w.Theirs = composed;
        w.TheirTime = now_;
        for (const RemoteJournal &j : after)
            w.TheirTime = std::max(w.TheirTime, j.Modified);
        // (A day left empty is kept whole when it is written.)
        for (const Block &b : blocks)
            if (!composed.empty() && b.Do == Block::Take && !b.There && b.Here &&
                HasEntry(platform::Cp932ToUtf8(*b.Here)))
                w.Dropped += *b.Here;
        if (!Record(key, w.OnFailure))
            return;
        writes_.push_back(w);
    }

    // Every entry of the day from the server, from the last sync and from
    // this side's text, each with what the others have of it.
    std::vector<Block> BlocksOf(int key, const LocalDay *local, const SyncedDay *synced,
                                const RemoteDay *remote) const {
        std::vector<Block> blocks;
        if (remote) {
            const std::vector<std::string> identities = IdentitiesOf(key, remote->Journals);
            for (std::size_t i = 0; i < identities.size(); ++i) {
                Block b;
                b.Identity = identities[i];
                b.There = &remote->Journals[i];
                blocks.push_back(b);
            }
        }
        if (synced)
            for (const SyncedResource &r : synced->Resources) {
                std::string identity = Identity(key, r.Href, r.Uid);
                auto same = std::find_if(blocks.begin(), blocks.end(), [&](const Block &b) {
                    return (b.There && b.There->Href == r.Href) ||
                           (b.Identity == identity && !b.Was);
                });
                if (same == blocks.end()) {
                    Block b;
                    b.Identity = identity;
                    for (const Block &other : blocks)
                        if (other.Identity == identity)
                            b.Identity = "href:" + r.Href;
                    blocks.push_back(b);
                    same = blocks.end() - 1;
                }
                same->Was = &r;
            }
        std::map<std::string, std::string> byCode;
        for (const Block &b : blocks)
            if (!b.Identity.empty())
                byCode[BlockCode(b.Identity)] = b.Identity;
        const DayBlocks split = SplitDay(local ? local->Bytes : std::string(), byCode);
        // Text before any block's line: the diary's own entry's, but where
        // the day showed one entry without its line, that one's.
        std::string leadOwner;
        if (!split.Marked && synced && synced->Resources.size() == 1)
            for (const Block &b : blocks)
                if (b.Was == &synced->Resources.front())
                    leadOwner = b.Identity;
        const auto owner = std::find_if(blocks.begin(), blocks.end(),
                                        [&](const Block &b) { return b.Identity == leadOwner; });
        if (owner == blocks.end() && leadOwner.empty() &&
            HasEntry(platform::Cp932ToUtf8(split.Lead))) {
            Block b; // a new entry of the diary's own
            blocks.insert(blocks.begin(), b);
        }
        for (Block &b : blocks) {
            if (b.Identity == leadOwner) {
                // No text there is no entry, unless there was one to empty.
                if (HasEntry(platform::Cp932ToUtf8(split.Lead)) || b.Was)
                    b.Here = split.Lead;
            } else if (const auto found = split.Blocks.find(b.Identity);
                       found != split.Blocks.end()) {
                b.Here = found->second;
            }
        }
        return blocks;
    }

    // declared: the entries' texts an earlier sync was sending (href → hash).
    void Decide(int key, Block &b, const std::map<std::string, std::string> &declared) const {
        static const std::string kNone = std::string(1, '\0');
        const auto hashOf = [](const std::optional<std::string> &text) {
            return text ? Hash(*text) : kNone;
        };
        const std::optional<std::string> there =
            b.There ? std::optional<std::string>(b.There->Bytes) : std::nullopt;
        std::string was = b.Was ? b.Was->Hash : kNone;
        // An entry that holds what an earlier sync cut off was sending took
        // it: that is its last synced text.
        if (b.There)
            if (const auto sent = declared.find(b.There->Href);
                sent != declared.end() && sent->second == Hash(b.There->Bytes))
                was = sent->second;
        if (b.There)
            b.Now = *b.There;
        b.Gone = !b.There;
        if (b.Here == there)
            return; // Keep
        const bool hereSame = hashOf(b.Here) == was;
        const bool thereSame = hashOf(there) == was;
        if (hereSame) {
            b.Do = Block::Take;
            return;
        }
        const bool emptied = !b.Here || !HasEntry(platform::Cp932ToUtf8(*b.Here));
        if (emptied && !b.There)
            return;       // nothing of it on either side
        if (!thereSame) { // both sides changed
            if (emptied) {
                b.Do = Block::Take;
                b.Told = "この端末では削除されましたが、他の端末で変更されていたため、その内容を"
                         "戻しました。";
                return;
            }
            if (!there)
                b.Told = "他の端末では削除されましたが、この端末で変更されていたため残しました。";
        }
        if (emptied) {
            b.Do = Block::Remove;
            b.Gone = true;
            return;
        }
        b.Do = Block::Put;
        b.Text = *b.Here;
        if (!thereSame && there && !StartsWithOwnMerge(*there, *b.Here)) {
            b.Text += platform::Utf8ToCp932(
                          ConflictSeparator(b.There->Modified ? b.There->Modified : now_))
                          .Bytes +
                      kCrLfBytes + *there;
            b.Merged = true;
            b.Told = "両方の端末で変更されていたため、この端末の内容の後に他の端末の内容をつなげ"
                     "ました。";
        } else if (!thereSame && there) {
            b.Do = Block::Take; // this side's text put together with theirs already
            b.Text.clear();
            return;
        }
        if (!b.There) {
            b.Now = RemoteJournal{};
            b.Now.Href = b.Was ? b.Was->Href : dav_.HrefOf(ResourceName(key));
            b.Now.Uid = b.Was ? b.Was->Uid : std::string();
        }
        b.Now.Bytes = b.Text;
        b.Gone = false;
    }

    // The request a block's entry needs; true when the server took it.
    bool SendBlock(int key, Block &b) {
        if (!BeforeServerWrite())
            return false;
        requested_.insert(key);
        std::string newEtag;
        DavResult result;
        if (b.Do == Block::Remove) {
            const std::optional<std::string> rest =
                JournalEditedText(b.There->Data, {{b.There->Index, true, {}, {}}}, now_);
            result = rest && !rest->empty() ? dav_.Put(b.There->Href, *rest, b.There->ETag, newEtag)
                                            : dav_.Delete(b.There->Href, b.There->ETag);
        } else {
            // Declared first, as a day's sending is, so that the next sync
            // knows the entry's new text for its own if no answer comes.
            const std::string hash = Hash(b.Text);
            state_.SendingEntries[key][b.Now.Href] = hash;
            if (!Persist(
                    {{key, std::nullopt, std::nullopt, std::nullopt, std::pair(b.Now.Href, hash)}},
                    true))
                return false;
            result = dav_.Put(b.Now.Href, JournalBody(key, b.There ? b.There : &b.Now, b.Text),
                              b.There ? b.There->ETag : std::string(), newEtag);
        }
        if (!result.Ok()) {
            DayFailed(key, result);
            return false;
        }
        serverWritten_ = true;
        b.Now.ETag = newEtag;
        b.Sent = true;
        return true;
    }

    // What is true of the day while this side's month file has not taken
    // it: the entries the server took from this side as this side has them,
    // the rest as last synced.
    static std::optional<SyncedDay> DoneState(const SyncedDay *synced,
                                              const std::vector<Block> &blocks) {
        SyncedDay day{synced ? synced->Hash : std::string(), {}};
        for (const Block &b : blocks) {
            if (b.Sent && b.Do == Block::Put)
                day.Resources.push_back(
                    {b.Now.Href, b.Merged ? std::string() : b.Now.ETag, Hash(*b.Here), b.Now.Uid});
            else if (b.Sent)
                continue; // removed
            else if (b.Do == Block::Keep && b.There)
                day.Resources.push_back(
                    {b.There->Href, b.There->ETag, Hash(b.There->Bytes), b.There->Uid});
            else if (b.Was)
                day.Resources.push_back(*b.Was);
        }
        if (day.Resources.empty() && !synced)
            return std::nullopt;
        return day;
    }

    void Conflict(int key, const std::string &what) {
        report_.ConflictDays.push_back(key);
        report_.Notes.push_back(DateText(key) + ": " + what);
    }

    void Pull(int key, const RemoteJournal &remote) {
        LocalWrite w;
        w.Key = key;
        w.Bytes = remote.Bytes;
        w.OnSuccess = SingleState(remote.Href, remote.ETag, Hash(remote.Bytes), remote.Uid);
        w.Theirs = remote.Bytes;
        w.TheirTime = remote.Modified ? remote.Modified : now_;
        writes_.push_back(w);
        if (!remote.Unholdable.empty())
            report_.Notes.push_back(
                DateText(key) +
                ": 日記のファイルに保存できない文字を [U+コード] の形で書きました。");
    }

    void Empty(int key, const RemoteJournal *remote) {
        LocalWrite w;
        w.Key = key;
        w.Erase = remote == nullptr;
        if (remote) // an entry emptied on the server: its resource stays known
            w.OnSuccess = SingleState(remote->Href, remote->ETag, std::string(), remote->Uid);
        writes_.push_back(w);
    }

    void WriteLocal() {
        std::map<int, std::vector<const LocalWrite *>> byMonth;
        for (const LocalWrite &w : writes_)
            byMonth[MonthKey(w.Key)].push_back(&w);
        for (const auto &[monthKey, writes] : byMonth) {
            if (stopped_)
                break;
            WriteMonth(monthKey / 100, monthKey % 100, writes);
        }
    }

    // What writing a month does, known before it is written and told after.
    struct MonthPlan {
        std::vector<SyncedDayChange> Changes;
        std::vector<std::pair<int, std::string>> Conflicts; // day, what happened
        std::vector<std::pair<int, std::string>> Deleted;   // day, its bytes before
        std::vector<std::pair<int, std::string>> Dropped;   // day keeping others, the text removed
        int Received = 0;
        std::vector<SyncedDayChange> Pending; // what the month file is about to take
    };

    // The writes of one month go into its file as it is now, compared day by
    // day with what the sync read: a day written here since (the editor saved
    // meanwhile) is a day changed on both sides.
    void WriteMonth(int year, int month, const std::vector<const LocalWrite *> &writes) {
        MonthFileStatus status;
        MonthPlan plan;
        std::string kept;
        // The file changed between its reading here and its writing: read again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            MonthFile m;
            status = LoadMonthFile(m, run_.DataPath, year, month);
            if (!status.Ok())
                break;
            plan = Apply(m, writes);
            if (!(plan.Deleted.empty() && plan.Dropped.empty()) && kept.empty()) {
                std::vector<std::pair<int, std::string>> removed = plan.Deleted;
                removed.insert(removed.end(), plan.Dropped.begin(), plan.Dropped.end());
                std::sort(removed.begin(), removed.end());
                kept = KeepDeleted(m, removed);
                if (kept.empty())
                    break;
            }
            // A sync cut off after the file took these days and before
            // their state was recorded finds them so next time. Flushed,
            // as the month file's rename is: after a crash of the system the
            // rename must not survive without this record, or the day would
            // come back as changed on both sides.
            for (const SyncedDayChange &c : plan.Pending)
                state_.Pending[c.Key] = *c.Pending;
            if (!Persist(plan.Pending, true))
                return;
            m.Dirty = true;
            status = SaveMonthFile(m, run_.DataPath);
            if (status.Why() != MonthFileError::ChangedOnDisk)
                break;
        }
        for (const LocalWrite *w : writes)
            state_.Pending.erase(w->Key);
        if (!status.Ok() || (!(plan.Deleted.empty() && plan.Dropped.empty()) && kept.empty())) {
            if (!status.Ok())
                Fail(status.Message());
            for (const LocalWrite *w : writes)
                if (w->OnFailure)
                    Record(w->Key, w->OnFailure);
            return;
        }
        report_.MonthsWritten.insert(year * 100 + month);
        report_.Received += plan.Received;
        for (const auto &[key, what] : plan.Conflicts)
            Conflict(key, what);
        for (const auto &[key, bytes] : plan.Deleted) {
            ++report_.Removed;
            report_.DeletedDays.push_back(key);
            report_.Notes.push_back(
                DateText(key) +
                ": 他の端末で削除されたため、この端末でも削除しました (元の内容は " + kept +
                " に残しました)。");
        }
        for (const auto &[key, bytes] : plan.Dropped)
            report_.Notes.push_back(DateText(key) +
                                    ": 他の端末で削除された日記をこの端末でも消し、この日の残りの"
                                    "日記を表示しました (元の内容は " +
                                    kept + " に残しました)。");
        if (!kept.empty())
            report_.KeptFiles.push_back(kept);
        for (const SyncedDayChange &c : plan.Changes) {
            if (c.Day)
                state_.Days[c.Key] = *c.Day;
            else
                state_.Days.erase(c.Key);
        }
        Persist(plan.Changes);
    }

    MonthPlan Apply(MonthFile &m, const std::vector<const LocalWrite *> &writes) {
        MonthPlan plan;
        for (const LocalWrite *w : writes) {
            const int d = Day(w->Key);
            const std::string now = HasEntry(m.DayText[d]) ? DayBytes(m, d) : std::string();
            const auto read = local_.find(w->Key);
            const std::string &was = read != local_.end() ? read->second.Bytes : std::string();
            std::string bytes = w->Bytes;
            if (now != was && now != bytes && !now.empty()) {
                // Written here while the sync ran: kept, and the server's text
                // put after it as for any day changed on both sides; the next
                // sync sends the whole.
                if (w->Theirs.empty()) {
                    bytes = now;
                    plan.Conflicts.emplace_back(
                        w->Key, "他の端末では削除されましたが、同期の途中でこの端末で変更されたため"
                                "残しました。");
                } else {
                    bytes = now + platform::Utf8ToCp932(ConflictSeparator(w->TheirTime)).Bytes +
                            kCrLfBytes + w->Theirs;
                    plan.Conflicts.emplace_back(
                        w->Key,
                        "同期の途中でこの端末でも変更されたため、この端末の内容の後に他の端末"
                        "の内容をつなげました。次の同期でサーバーに送ります。");
                }
            } else if (now != was && now != bytes && !bytes.empty()) {
                plan.Conflicts.emplace_back(
                    w->Key, "同期の途中でこの端末では削除されましたが、他の端末で変更されていたため"
                            "、その内容を戻しました。");
            }
            if (bytes.empty() && !now.empty())
                plan.Deleted.emplace_back(w->Key, now);
            else if (!bytes.empty() && bytes != now)
                ++plan.Received;
            // Only what this side still has as the sync read it is removed.
            if (!bytes.empty() && now == was && !w->Dropped.empty())
                plan.Dropped.emplace_back(w->Key, w->Dropped);
            m.DayText[d] = platform::Cp932ToUtf8(bytes);
            // Written back exactly as the server's side had them.
            m.ReadBytes[d] = bytes;
            m.ReadText[d] = m.DayText[d];
            if (w->Erase)
                plan.Changes.push_back({w->Key, std::nullopt, std::nullopt});
            else
                plan.Changes.push_back({w->Key, w->OnSuccess, std::nullopt});
            plan.Pending.push_back({w->Key, std::nullopt, std::nullopt,
                                    PendingDay{Hash(bytes), plan.Changes.back().Day}});
        }
        return plan;
    }

    // The text of days about to be removed here, kept beside their month
    // file as a month file of those days; its path, or "" when it could not be kept.
    std::string KeepDeleted(const MonthFile &m,
                            const std::vector<std::pair<int, std::string>> &days) {
        std::string bytes;
        for (const auto &[key, text] : days)
            bytes += platform::Utf8ToCp932(DayHeader(m.Year, m.Month, Day(key))).Bytes +
                     kCrLfBytes + text;
        const std::string path = KeptCopyPath(run_.DataPath + m.FileName, "deleted");
        int error = 0;
        if (platform::ReplaceFileAtomically(path, bytes, &error))
            return path;
        Fail(path +
             " に書き込めなかったため、他の端末で削除された日をこの端末では消していません (" +
             platform::FileErrorText(error) + ")。");
        return {};
    }

    SyncReport Finish() {
        // What was declared and never asked for stays no longer.
        for (auto it = state_.Sending.begin(); it != state_.Sending.end();)
            it = requested_.count(it->first) ? std::next(it) : state_.Sending.erase(it);
        for (auto it = state_.SendingEntries.begin(); it != state_.SendingEntries.end();)
            it = requested_.count(it->first) ? std::next(it) : state_.SendingEntries.erase(it);
        // The new token stands only for a listing fully taken in; after a
        // failure the next sync asks again from the old one, or lists
        // everything when this one wrote after it (see ConfirmToken).
        state_.SyncToken = report_.Outcome != SyncOutcome::Failed ? newToken_
                           : serverWritten_                       ? std::string()
                                                                  : loaded_.SyncToken;
        // Nothing is written when nothing was learnt (a refused login, a server
        // away); what was appended while the sync ran is written as one state.
        if (stateLoaded() && (!(state_ == loaded_) || recorded_)) {
            if (const Status saved = SaveSyncState(run_.DataPath, state_); !saved.Ok())
                Fail(saved.Message());
        }
        if (report_.Outcome != SyncOutcome::Failed && !report_.ConflictDays.empty())
            report_.Outcome = SyncOutcome::Conflicts;
        return report_;
    }

    bool stateLoaded() const { return !state_.Url.empty(); }

    const SyncRun &run_;
    std::time_t now_;
    CalDavClient dav_;
    SyncState state_, loaded_;
    std::string newToken_;
    bool syncReports_ = false;   // the server offers sync-collection
    bool serverWritten_ = false; // a PUT or DELETE of this sync was sent
    std::map<int, LocalDay> local_;
    std::map<int, RemoteDay> remote_;
    std::vector<LocalWrite> writes_;
    std::map<int, std::string> unreadable_; // day → what is told about it
    std::set<int> requested_;               // days sent or deleted on the server
    SyncReport report_;
    bool stopped_ = false;
    bool onDisk_ = false;   // the state file holds state_ as it was loaded, so changes append
    bool recorded_ = false; // changes were recorded while the sync ran
};

} // namespace

std::string ConflictSeparator(std::time_t otherSide) {
    std::tm local{};
    localtime_r(&otherSide, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    return std::string("――――― 他の端末の内容 (") + when + ") ―――――";
}

SyncReport RunSync(const SyncRun &run) {
    SyncReport refused;
    refused.Outcome = SyncOutcome::Failed;
    if (const Status module = ExchangeLoaded(); !module.Ok()) {
        refused.Error = module.Message();
        return refused;
    }
    // One sync of a data directory at a time, whichever program runs it: two
    // would each take the other's changes for the server's.
    const platform::FileLock lock(run.DataPath + kSyncLockFile, run.LockWaitMs);
    if (!lock.Held()) {
        if (lock.Error() != 0) {
            refused.Error = "データディレクトリ " + run.DataPath + " に " + kSyncLockFile +
                            " を作れません (" + platform::FileErrorText(lock.Error()) + ")。";
        } else {
            refused.Outcome = SyncOutcome::Busy;
            refused.Error = kSyncBusyMessage;
        }
        return refused;
    }
    return Sync(run).Run();
}

std::string SyncProgressText(const SyncProgress &progress) {
    const std::string counts =
        std::to_string(progress.Done) + " / " + std::to_string(progress.Total);
    switch (progress.Step) {
    case SyncStep::Reading:
        return "同期中: サーバーの日記を確かめています";
    case SyncStep::Receiving:
        return "同期中: 受信 " + counts + " 件";
    case SyncStep::Sending:
        return "同期中: 送信 " + counts + " 日";
    case SyncStep::Writing:
        return "同期中: 日記のファイルに書き込んでいます";
    }
    return {};
}

std::string SyncReportText(const SyncReport &report) {
    std::string text;
    if (report.Outcome == SyncOutcome::Busy)
        text = report.Error;
    else if (report.Outcome == SyncOutcome::Failed)
        text = "同期できませんでした。" + report.Error;
    else if (report.Outcome == SyncOutcome::Conflicts)
        text = "同期しました。両方の端末で変更された日があります:";
    else
        text = "同期しました (送信 " + std::to_string(report.Sent) + " 日、受信 " +
               std::to_string(report.Received) + " 日、削除 " + std::to_string(report.Removed) +
               " 日)。";
    for (const std::string &note : report.Notes)
        text += CrLf + note;
    return text;
}

} // namespace velmarl
