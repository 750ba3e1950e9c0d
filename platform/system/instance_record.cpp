/*
 * Turns an instance record into lines of text and back. Tabs and line breaks separate fields and
 * lines, so they are escaped inside the values, and the parser can split a line before it
 * unescapes the parts. Parsing fills a local record and hands it over only once it has a usable
 * process id.
 */
#include "platform/system/instance_record.h"

#include <charconv>

namespace platform {
namespace {

constexpr std::string_view kMagic = "velmarl-instance 1";

std::string Escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reverses Escape in one pass, so an escaped backslash followed by t stays those two characters
// instead of becoming a tab. A lone backslash at the end is kept, and an unknown pair such as \x
// gives just x.
std::string Unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// "PID START": two decimal numbers; a start that is missing or unreadable is 0
// (unknown), as a process that could not read its own start writes it.
bool ReadPidLine(std::string_view text, int32_t &pid, uint64_t &start) {
    const char *end = text.data() + text.size();
    int32_t readPid = 0;
    const auto [afterPid, pidError] = std::from_chars(text.data(), end, readPid);
    // The process id must end the text or be followed by a space: "12 345" gives 12 and 345, "12x"
    // is refused.
    if (pidError != std::errc{} || (afterPid != end && *afterPid != ' '))
        return false;
    uint64_t readStart = 0;
    if (afterPid != end) {
        const auto [afterStart, startError] = std::from_chars(afterPid + 1, end, readStart);
        if (startError != std::errc{} || afterStart != end)
            readStart = 0;
    }
    pid = readPid;
    start = readStart;
    return true;
}

} // namespace

std::string FormatInstanceRecord(const InstanceRecord &record) {
    std::string out = std::string(kMagic) + "\n";
    out += "pid " + std::to_string(record.Pid) + " " + std::to_string(record.StartTime) + "\n";
    if (!record.Program.empty())
        out += "program " + Escape(record.Program) + "\n";
    for (const auto &[className, title] : record.Windows)
        out += "window\t" + Escape(className) + "\t" + Escape(title) + "\n";
    return out;
}

bool ParseInstanceRecord(std::string_view bytes, InstanceRecord &record) {
    InstanceRecord read;
    bool first = true;
    while (!bytes.empty() || first) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (first) {
            if (line != kMagic)
                return false;
            first = false;
        } else if (line.starts_with("pid ")) {
            // A later pid line replaces an earlier one; an unreadable one clears the id, which
            // fails the record unless a good line follows.
            if (!ReadPidLine(line.substr(4), read.Pid, read.StartTime))
                read.Pid = 0;
        } else if (line.starts_with("program ")) {
            read.Program = Unescape(line.substr(8));
        } else if (line.starts_with("window\t")) {
            // The class starts at 7, after the first tab. With class A and title B the second tab
            // is at 8, so the title starts at 9.
            const std::size_t tab = line.find('\t', 7);
            if (tab == std::string_view::npos)
                continue;
            read.Windows.emplace_back(Unescape(line.substr(7, tab - 7)),
                                      Unescape(line.substr(tab + 1)));
        }
    }
    if (read.Pid <= 0)
        return false;
    record = std::move(read);
    return true;
}

} // namespace platform
