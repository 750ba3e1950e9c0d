// Private profile files: sectioned key=value text files in CP932 with CR LF.
// Sections and keys match without regard to ASCII case, values are trimmed of
// leading and trailing blanks, a missing file reads as empty, and a write keeps
// every other line of the file as it was (comments, blank lines, their order,
// even bytes that are not CP932) and replaces the file in one atomic step.
// Texts at this interface are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

// The value of key in section, or defaultValue (trailing blanks removed) when
// there is none, copied into buffer of size bytes: cut at a character boundary
// to fit, NUL-terminated. A null key lists the section's keys, a null section
// the file's sections, each NUL-terminated with one more NUL at the end.
// Returns the bytes copied, without the final NUL. A fileName without a
// directory names a file in the Windows directory.
PLATFORM_API DWORD GetPrivateProfileString(const char *section, const char *key,
                                           const char *defaultValue, char *buffer, DWORD size,
                                           const char *fileName);

// Sets key in section to value, adding the key at the end of the section and a
// missing section at the end of the file. A null value removes the key, a null
// key the whole section. FALSE when nothing was written: a name that cannot be
// a section or key, a text CP932 cannot hold, a file that exists but cannot be
// read, or a failed replacement.
PLATFORM_API BOOL WritePrivateProfileString(const char *section, const char *key, const char *value,
                                            const char *fileName);

namespace platform {

// The file a profile file name refers to (see GetPrivateProfileString), found
// whatever the case of its name.
PLATFORM_API std::string ProfilePath(const char *fileName);

// A profile file in memory, line by line as read, for changes made in one step.
class PLATFORM_API ProfileDocument {
public:
    static ProfileDocument Parse(std::string_view bytes); // any bytes
    std::string Bytes() const;

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;
    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(std::string_view section) const;

    // False (and nothing changed) for a section or key name that the file
    // could not hold or read back, or a text CP932 cannot hold. A value is cut
    // at its first line end, which the file could not hold either.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    void RemoveKey(std::string_view section, std::string_view key);
    void RemoveSection(std::string_view section);

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        std::string Text; // CP932 bytes without the line end
        std::string End;  // the line end as read: CR LF, LF, CR, or none at the end of the file
        Kind Type = Kind::Other;
        std::string Name; // trimmed section name or key, CP932 bytes
        std::size_t ValueStart = 0, ValueLength = 0;
    };
    static Line ParseLine(std::string text, std::string end);
    // Index of the section header, or npos.
    std::size_t FindSection(std::string_view nameCp932) const;
    // One past the last line of the section starting at header.
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindEntry(std::size_t header, std::string_view keyCp932) const;

    std::vector<Line> lines_;
};

// Reads path; a missing file is an empty document. False when the file
// exists but cannot be read.
PLATFORM_API bool ReadProfileDocument(const std::string &path, ProfileDocument &document,
                                      int *error = nullptr);
PLATFORM_API bool WriteProfileDocument(const std::string &path, const ProfileDocument &document,
                                       int *error = nullptr);

} // namespace platform
