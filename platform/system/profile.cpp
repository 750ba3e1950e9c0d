/*
 * Keeps a settings file in memory as a list of lines, each with its raw text, its own line end and
 * what was recognised in it. Parsing splits the bytes and Bytes joins the same pieces again, so a
 * line that no edit touches goes out byte for byte. Lookups convert the caller's names to CP932
 * first and compare them with the stored names, section header first, then the entries below it.
 * The two global functions at the end load the file afresh on each call; the writing one then
 * edits the document and replaces the file.
 */
#include "platform/system/profile.h"

#include <cerrno>
#include <cstring>

#include "base/ascii.h"
#include "platform/system/cp932.h"
#include "platform/system/files.h"
#include "platform/system/places.h"

namespace platform {
namespace {

constexpr char kCrLf[] = "\r\n";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The gap from 0xA0 to 0xDF matters: half-width katakana lie there and are single bytes, so the
// byte after one of them must be looked at on its own.
bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// ASCII case folded, but never inside a double-byte character: its second
// byte may look like an ASCII letter.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        // The pair must match exactly: 83 41 and 83 61 stay different, though 41 and 61 alone are
        // "A" and "a". A lead byte at the very end has no partner and is compared as a single byte
        // below.
        if (IsLeadByte(x) && i + 1 < a.size()) {
            if (x != y || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (base::UpperAscii(static_cast<char>(x)) != base::UpperAscii(static_cast<char>(y)))
            return false;
    }
    return true;
}

// First position of c outside double-byte characters, or npos.
std::size_t FindSingle(std::string_view s, char c, std::size_t from = 0) {
    for (std::size_t i = from; i < s.size(); ++i) {
        if (s[i] == c)
            return i;
        if (IsLeadByte(static_cast<unsigned char>(s[i])))
            ++i;
    }
    return std::string_view::npos;
}

// Gives nothing unless the whole text converts, so a damaged name or value is neither searched for
// nor stored.
std::optional<std::string> ToCp932(std::string_view utf8) {
    Cp932Text t = Utf8ToCp932(utf8);
    if (!t.Complete())
        return std::nullopt;
    return std::move(t.Bytes);
}

bool HasLineEnd(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// A name the reader finds again: not empty after trimming, no line end, and
// nothing that the reader takes for the end of the name.
std::optional<std::string> SectionName(std::string_view utf8) {
    std::optional<std::string> name = ToCp932(Trim(utf8));
    if (!name || name->empty() || HasLineEnd(*name) || FindSingle(*name, ']') != std::string::npos)
        return std::nullopt;
    return name;
}

// Refuses the names that ParseLine would read back differently: a leading '[' makes a section, a
// leading ';' a comment, and an '=' would end the key early. Blanks around the name are dropped
// first, as the parser drops them.
std::optional<std::string> KeyName(std::string_view utf8) {
    std::optional<std::string> name = ToCp932(Trim(utf8));
    if (!name || name->empty() || HasLineEnd(*name) || name->find('=') != std::string::npos ||
        (*name)[0] == '[' || (*name)[0] == ';')
        return std::nullopt;
    return name;
}

} // namespace

// Classifies one line without changing its text. Blank lines, comments and lines without '=' stay
// Kind::Other, which lookups pass over but Bytes still writes.
ProfileDocument::Line ProfileDocument::ParseLine(std::string text, std::string end) {
    Line line;
    line.Text = std::move(text);
    line.End = std::move(end);
    // The view must be on line.Text, as the parameter has been moved from by now.
    const std::string_view t = line.Text;
    std::size_t start = 0;
    while (start < t.size() && IsBlank(t[start]))
        ++start;
    if (start == t.size() || t[start] == ';')
        return line;
    if (t[start] == '[') {
        // Without a closing bracket the rest of the line is the name; text after the bracket is
        // kept in Text but has no meaning here.
        const std::size_t close = FindSingle(t, ']', start + 1);
        line.Type = Kind::Section;
        line.Name = std::string(Trim(t.substr(
            start + 1, close == std::string::npos ? std::string::npos : close - start - 1)));
        return line;
    }
    const std::size_t eq = t.find('='); // '=' is never the second byte of a character
    if (eq == std::string::npos)
        return line;
    line.Type = Kind::Entry;
    line.Name = std::string(Trim(t.substr(0, eq)));
    std::size_t vs = eq + 1, ve = t.size();
    while (vs < ve && IsBlank(t[vs]))
        ++vs;
    while (ve > vs && IsBlank(t[ve - 1]))
        --ve;
    // Offsets rather than a view, so that they stay right when the Line is moved within the
    // vector. For "key =  a b " the '=' is at 4, the value starts at 7 and its length is 3.
    line.ValueStart = vs;
    line.ValueLength = ve - vs;
    return line;
}

// Splits at CR LF, LF or CR and remembers which it was. "a=1\r\n\nb" gives three lines: "a=1"
// ended by CR LF, an empty one ended by LF, and "b" with no end. A line end at the end of the file
// adds no empty line after it.
ProfileDocument ProfileDocument::Parse(std::string_view bytes) {
    ProfileDocument doc;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t stop = bytes.find_first_of("\r\n", pos);
        if (stop == std::string_view::npos) {
            doc.lines_.push_back(ParseLine(std::string(bytes.substr(pos)), ""));
            break;
        }
        std::size_t next = stop + 1;
        if (bytes[stop] == '\r' && next < bytes.size() && bytes[next] == '\n')
            ++next;
        doc.lines_.push_back(ParseLine(std::string(bytes.substr(pos, stop - pos)),
                                       std::string(bytes.substr(stop, next - stop))));
        pos = next;
    }
    return doc;
}

std::string ProfileDocument::Bytes() const {
    std::string out;
    for (const Line &line : lines_) {
        out += line.Text;
        out += line.End;
    }
    return out;
}

// The first match wins when a section name occurs twice; entries under the second header are not
// reached through this search.
std::size_t ProfileDocument::FindSection(std::string_view name) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].Type == Kind::Section && EqualNoCase(lines_[i].Name, name))
            return i;
    return std::string::npos;
}

std::size_t ProfileDocument::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].Type != Kind::Section)
        ++i;
    return i;
}

// The search starts below a header, so entries above the first section of a file cannot be found.
// Of duplicate keys the first one counts.
std::size_t ProfileDocument::FindEntry(std::size_t header, std::string_view key) const {
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines_[i].Type == Kind::Entry && EqualNoCase(lines_[i].Name, key))
            return i;
    return std::string::npos;
}

std::optional<std::string> ProfileDocument::Get(std::string_view section,
                                                std::string_view key) const {
    const std::optional<std::string> s = ToCp932(Trim(section));
    const std::optional<std::string> k = ToCp932(Trim(key));
    // A name that CP932 cannot hold cannot be in the file either, so it counts as not found.
    if (!s || !k)
        return std::nullopt;
    const std::size_t header = FindSection(*s);
    if (header == std::string::npos)
        return std::nullopt;
    const std::size_t entry = FindEntry(header, *k);
    if (entry == std::string::npos)
        return std::nullopt;
    // An entry with nothing after '=' gives an empty string, which differs from the nullopt of a
    // missing key.
    const Line &line = lines_[entry];
    return Cp932ToUtf8(std::string_view(line.Text).substr(line.ValueStart, line.ValueLength));
}

bool ProfileDocument::HasSection(std::string_view section) const {
    const std::optional<std::string> s = ToCp932(Trim(section));
    return s && FindSection(*s) != std::string::npos;
}

std::vector<std::string> ProfileDocument::Sections() const {
    std::vector<std::string> out;
    for (const Line &line : lines_)
        if (line.Type == Kind::Section)
            out.push_back(Cp932ToUtf8(line.Name));
    return out;
}

std::vector<std::string> ProfileDocument::Keys(std::string_view section) const {
    std::vector<std::string> out;
    const std::optional<std::string> s = ToCp932(Trim(section));
    const std::size_t header = s ? FindSection(*s) : std::string::npos;
    if (header == std::string::npos)
        return out;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines_[i].Type == Kind::Entry)
            out.push_back(Cp932ToUtf8(lines_[i].Name));
    return out;
}

// All three texts are checked and converted before the first change to lines_, so a refusal leaves
// the document as it was.
bool ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::optional<std::string> s = SectionName(section);
    const std::optional<std::string> k = KeyName(key);
    const std::size_t lineEnd = value.find_first_of("\r\n");
    const std::optional<std::string> v = ToCp932(value.substr(0, lineEnd));
    if (!s || !k || !v)
        return false;

    std::size_t header = FindSection(*s);
    if (header == std::string::npos) {
        if (!lines_.empty()) {
            // A last line without a line end would otherwise run together with the new header.
            if (lines_.back().End.empty())
                lines_.back().End = kCrLf;
            if (!Trim(lines_.back().Text).empty()) // one blank line between sections
                lines_.push_back(ParseLine("", kCrLf));
        }
        lines_.push_back(ParseLine("[" + *s + "]", kCrLf));
        header = lines_.size() - 1;
    }
    const std::size_t entry = FindEntry(header, *k);
    if (entry != std::string::npos) {
        Line &line = lines_[entry];
        // The key keeps the file's spelling and the line its own line end, but blanks around '='
        // go: "Key = 1" set to 2 becomes "Key=2". ParseLine takes its arguments by value, so
        // assigning over their source is fine.
        line = ParseLine(line.Name + "=" + *v, line.End);
        return true;
    }
    // After the section's last entry, so blank lines and comments that end the
    // section stay between it and the next one.
    std::size_t at = header + 1;
    const std::size_t end = SectionEnd(header);
    // With the header at 3, entries at 4 and 5 and a blank line at 6, at becomes 6 and the new
    // entry goes before the blank line. In a section without entries it follows the header.
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines_[i].Type == Kind::Entry)
            at = i + 1;
    // This happens when the line before the new one is the last of the file and was read without a
    // line end.
    if (lines_[at - 1].End.empty())
        lines_[at - 1].End = kCrLf;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  ParseLine(*k + "=" + *v, kCrLf));
    return true;
}

void ProfileDocument::RemoveKey(std::string_view section, std::string_view key) {
    const std::optional<std::string> s = ToCp932(Trim(section));
    const std::optional<std::string> k = ToCp932(Trim(key));
    const std::size_t header = s ? FindSection(*s) : std::string::npos;
    if (!k || header == std::string::npos)
        return;
    const std::size_t entry = FindEntry(header, *k);
    if (entry != std::string::npos)
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(entry));
}

void ProfileDocument::RemoveSection(std::string_view section) {
    const std::optional<std::string> s = ToCp932(Trim(section));
    const std::size_t header = s ? FindSection(*s) : std::string::npos;
    if (header == std::string::npos)
        return;
    // Takes the header and all up to the next header, including comments and blank lines between
    // them.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
}

std::string ProfilePath(const char *fileName) {
    const std::string name = fileName ? fileName : "";
    const std::size_t slash = name.rfind(kPathSeparator);
    if (slash == std::string::npos)
        return ResolveFileNoCase(WindowsDirectory(), name);
    // The slash stays with the directory part, so "/name" is looked up in "/" and not in an empty
    // directory.
    return ResolveFileNoCase(name.substr(0, slash + 1), name.substr(slash + 1));
}

bool ReadProfileDocument(const std::string &path, ProfileDocument &document, int *error) {
    std::string bytes;
    int why = 0;
    if (error)
        *error = 0;
    if (!ReadWholeFile(path, bytes, &why)) {
        // The caller's document is emptied on failure too, so it never keeps the contents of an
        // earlier read.
        document = ProfileDocument();
        if (why == ENOENT)
            return true;
        if (error)
            *error = why;
        return false;
    }
    document = ProfileDocument::Parse(bytes);
    return true;
}

bool WriteProfileDocument(const std::string &path, const ProfileDocument &document, int *error) {
    // The Windows directory of a new user may not exist yet.
    const std::size_t slash = path.rfind(kPathSeparator);
    // A file directly under the root has no directory to make. The result is not checked, as a
    // missing directory shows up as a failed replacement below.
    if (slash != std::string::npos && slash > 0)
        MakeDirectories(path.substr(0, slash));
    return ReplaceFileAtomically(path, document.Bytes(), error);
}

} // namespace platform

namespace {

// Joins the items with a NUL after each one. The result counts those NULs but not the one that
// closes the list.
DWORD CopyList(const std::vector<std::string> &items, char *buffer, DWORD size) {
    if (!buffer || size == 0)
        return 0;
    std::string list;
    for (const std::string &item : items) {
        list += item;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        // An empty list has no item NUL, so the second NUL is added here for callers that look for
        // two in a row.
        if (list.empty() && size > 1)
            buffer[1] = '\0';
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    // Cut, never inside a character, and still ended by two NULs.
    DWORD n = size - 2;
    while (n > 0 && (static_cast<unsigned char>(list[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, list.data(), n);
    buffer[n] = '\0';
    buffer[n + 1] = '\0';
    return n;
}

} // namespace

DWORD GetPrivateProfileString(const char *section, const char *key, const char *defaultValue,
                              char *buffer, DWORD size, const char *fileName) {
    platform::ProfileDocument doc;
    // The result is ignored on purpose of the interface: an unreadable file leaves doc empty, and
    // the caller gets the default or an empty list.
    platform::ReadProfileDocument(platform::ProfilePath(fileName), doc);
    if (!section)
        return CopyList(doc.Sections(), buffer, size);
    if (!key)
        return CopyList(doc.Keys(section), buffer, size);
    std::optional<std::string> value = doc.Get(section, key);
    // Only a missing key brings in the default; a key with an empty value returns 0 bytes. Leading
    // spaces of the default stay.
    if (!value) {
        std::string_view fallback = defaultValue ? defaultValue : "";
        while (!fallback.empty() && fallback.back() == ' ')
            fallback.remove_suffix(1);
        value = std::string(fallback);
    }
    return platform::CopyToBuffer(*value, buffer, size);
}

BOOL WritePrivateProfileString(const char *section, const char *key, const char *value,
                               const char *fileName) {
    if (!section)
        return key == nullptr && value == nullptr ? TRUE : FALSE; // a flush: nothing is cached
    const std::string path = platform::ProfilePath(fileName);
    platform::ProfileDocument doc;
    if (!platform::ReadProfileDocument(path, doc))
        return FALSE; // writing would replace a file we could not read
    // The null key is tested before the null value, so a null key removes the whole section
    // whatever value holds.
    if (!key)
        doc.RemoveSection(section);
    else if (!value)
        doc.RemoveKey(section, key);
    else if (!doc.Set(section, key, value))
        return FALSE;
    return platform::WriteProfileDocument(path, doc) ? TRUE : FALSE;
}
