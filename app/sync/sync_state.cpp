#include "app/sync/sync_state.h"

#include <cerrno>
#include <charconv>

#include "platform/system/files.h"

namespace velmarl {
namespace {

// The first format had one resource a day: "day KEY ETAG HASH HREF UID".
// The second has every resource of the day with its own hash:
// "day KEY HASH" and then "HREF ETAG HASH UID" for each; and what a day is
// about to become in its month file: "taking KEY WRITTEN" and the same; an
// entry's text about to be sent: "entry KEY HREF HASH".
constexpr char kHeader[] = "velmarl-sync 2";
constexpr char kFirstHeader[] = "velmarl-sync 1";

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return out;
        start = tab + 1;
    }
}

// A field must not break the line format; a value that would is not kept.
// Any other byte (a CR of a damaged file among them) is kept, so that what
// is read is written back as it was.
std::string Field(const std::string &value) {
    return value.find_first_of("\t\n") == std::string::npos ? value : std::string();
}

bool DayKeyOf(std::string_view field, int &key) {
    const auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), key);
    return ec == std::errc{} && p == field.data() + field.size() && key > 0;
}

std::string SendingLine(int key, const std::string &hash) {
    return "sending\t" + std::to_string(key) + "\t" + Field(hash) + "\n";
}

std::string DayLine(int key, const SyncedDay &day) {
    std::string line = "day\t" + std::to_string(key) + "\t" + Field(day.Hash);
    for (const SyncedResource &r : day.Resources)
        line += "\t" + Field(r.Href) + "\t" + Field(r.ETag) + "\t" + Field(r.Hash) + "\t" +
                Field(r.Uid);
    return line + "\n";
}

// "taking KEY WRITTEN" and the day's record as a day line has it, or
// nothing when the day leaves the state.
std::string PendingLine(int key, const PendingDay &pending) {
    std::string line = "taking\t" + std::to_string(key) + "\t" + Field(pending.Written);
    if (pending.Day)
        line +=
            "\t" + DayLine(key, *pending.Day).substr(("day\t" + std::to_string(key) + "\t").size());
    else
        line += "\n";
    return line;
}

std::string EntryLine(int key, const std::string &href, const std::string &hash) {
    return "entry\t" + std::to_string(key) + "\t" + Field(href) + "\t" + Field(hash) + "\n";
}

// A day's line of either format; false when it is none.
bool ReadDay(const std::vector<std::string_view> &f, bool first, SyncedDay &day) {
    day = SyncedDay{};
    if (first) {
        if (f.size() != 6)
            return false;
        day.Hash = f[3];
        if (!f[4].empty())
            day.Resources.push_back(
                {std::string(f[4]), std::string(f[2]), std::string(f[3]), std::string(f[5])});
        return true;
    }
    if (f.size() < 3 || (f.size() - 3) % 4 != 0)
        return false;
    day.Hash = f[2];
    for (std::size_t i = 3; i < f.size(); i += 4)
        day.Resources.push_back({std::string(f[i]), std::string(f[i + 1]), std::string(f[i + 2]),
                                 std::string(f[i + 3])});
    return true;
}

} // namespace

Result<SyncState> LoadSyncState(const std::string &dataPath) {
    SyncState state;
    const std::string path = dataPath + kSyncStateFile;
    std::string bytes;
    if (int error = 0; !platform::ReadWholeFile(path, bytes, &error)) {
        if (error == ENOENT)
            return state;
        return Fail("同期の記録 " + path + " を読めません (" + platform::FileErrorText(error) +
                        ")。",
                    error);
    }
    std::size_t pos = 0;
    bool first = true, damaged = false;
    while (pos < bytes.size() && !damaged) {
        std::size_t end = bytes.find('\n', pos);
        // A last line without its end is an append that was cut off: the
        // change it would record was not made known, so it is not taken.
        if (end == std::string::npos && !first) {
            state.Torn = true;
            break;
        }
        if (end == std::string::npos)
            end = bytes.size();
        const std::string_view line(bytes.data() + pos, end - pos);
        pos = end + 1;
        if (first) {
            first = false;
            state.OldHrefs = line == kFirstHeader;
            damaged = line != kHeader && !state.OldHrefs;
            continue;
        }
        const std::vector<std::string_view> f = Fields(line);
        if (f[0] == "url" && f.size() == 2) {
            state.Url = f[1];
        } else if (f[0] == "user" && f.size() == 2) {
            state.User = f[1];
        } else if (f[0] == "token" && f.size() == 2) {
            state.SyncToken = f[1];
        } else if (f[0] == "day" && f.size() >= 3) {
            int key = 0;
            SyncedDay day;
            damaged = !DayKeyOf(f[1], key) || !ReadDay(f, state.OldHrefs, day);
            if (!damaged)
                state.Days[key] = std::move(day);
            state.Sending.erase(key); // what became of the day is known
            state.Pending.erase(key);
            state.SendingEntries.erase(key);
        } else if (f[0] == "taking" && f.size() >= 3 && !state.OldHrefs) {
            int key = 0;
            PendingDay pending{std::string(f[2]), std::nullopt};
            if (f.size() > 3) {
                std::vector<std::string_view> day = f; // read as a day line without WRITTEN
                day.erase(day.begin() + 2);
                SyncedDay record;
                damaged = !ReadDay(day, false, record);
                pending.Day = record;
            }
            damaged = damaged || !DayKeyOf(f[1], key);
            if (!damaged)
                state.Pending[key] = std::move(pending);
        } else if (f[0] == "entry" && f.size() == 4 && !state.OldHrefs) {
            int key = 0;
            damaged = !DayKeyOf(f[1], key);
            if (!damaged)
                state.SendingEntries[key][std::string(f[2])] = f[3];
        } else if (f[0] == "sending" && f.size() == 3) {
            int key = 0;
            damaged = !DayKeyOf(f[1], key);
            if (!damaged)
                state.Sending[key] = f[2];
        } else if (f[0] == "gone" && f.size() == 2) {
            int key = 0;
            damaged = !DayKeyOf(f[1], key);
            state.Days.erase(key);
            state.Sending.erase(key);
            state.Pending.erase(key);
            state.SendingEntries.erase(key);
        } else {
            damaged = !line.empty(); // a line of no kind
        }
    }
    if (first || damaged)
        return Fail(
            "同期の記録 " + path +
            " が壊れています。このファイルを削除すると、次の同期で両方の内容が突き合わされます。");
    return state;
}

Status SaveSyncState(const std::string &dataPath, const SyncState &state) {
    std::string out = std::string(kHeader) + "\n";
    out += "url\t" + Field(state.Url) + "\n";
    out += "user\t" + Field(state.User) + "\n";
    out += "token\t" + Field(state.SyncToken) + "\n";
    for (const auto &[key, day] : state.Days)
        out += DayLine(key, day);
    for (const auto &[key, hash] : state.Sending)
        out += SendingLine(key, hash);
    for (const auto &[key, pending] : state.Pending)
        out += PendingLine(key, pending);
    for (const auto &[key, entries] : state.SendingEntries)
        for (const auto &[href, hash] : entries)
            out += EntryLine(key, href, hash);
    const std::string path = dataPath + kSyncStateFile;
    if (int error = 0; !platform::ReplaceFileAtomically(path, out, &error))
        return Fail("同期の記録 " + path + " を保存できませんでした (" +
                        platform::FileErrorText(error) + ")。",
                    error);
    return {};
}

Status AppendSyncState(const std::string &dataPath, const std::vector<SyncedDayChange> &changes,
                       bool durable) {
    std::string out;
    for (const SyncedDayChange &c : changes)
        out += c.Entry     ? EntryLine(c.Key, c.Entry->first, c.Entry->second)
               : c.Pending ? PendingLine(c.Key, *c.Pending)
               : c.Sending ? SendingLine(c.Key, *c.Sending)
               : c.Day     ? DayLine(c.Key, *c.Day)
                           : "gone\t" + std::to_string(c.Key) + "\n";
    const std::string path = dataPath + kSyncStateFile;
    if (int error = 0; !out.empty() && !platform::AppendToFile(path, out, durable, &error))
        return Fail("同期の記録 " + path + " に書き込めませんでした (" +
                        platform::FileErrorText(error) + ")。",
                    error);
    return {};
}

} // namespace velmarl
