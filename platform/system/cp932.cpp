#include "platform/system/cp932.h"
#include "base/utf8.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// One converter per thread and direction: opening one costs more than
// converting a line, and a converter must not be shared between threads.
class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as far as it can. Returns 0 when everything was converted, else
    // the errno of the stop (EILSEQ, EINVAL); in and out are advanced.
    int Run(const char *&in, std::size_t &inLeft, char *&out, std::size_t &outLeft) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            char *src = const_cast<char *>(in);
            const std::size_t r = iconv(cd_, &src, &inLeft, &out, &outLeft);
            in = src;
            if (r != static_cast<std::size_t>(-1))
                break;
            return errno;
        }
        return 0;
    }

private:
    iconv_t cd_;
};

// A thread's converters are destroyed first when the process exits, before
// the exit handlers, which may still save a file (a program whose display
// went away): those get converters that are never closed.
thread_local bool convertersGone = false;

struct ThreadConverters {
    Converter Decoder{"UTF-8", "CP932"};
    Converter Encoder{"CP932", "UTF-8"};
    ~ThreadConverters() { convertersGone = true; }
};

ThreadConverters &Converters() {
    if (convertersGone) {
        thread_local ThreadConverters *late = new ThreadConverters;
        return *late;
    }
    thread_local ThreadConverters converters;
    return converters;
}

Converter &Decoder() {
    return Converters().Decoder;
}
Converter &Encoder() {
    return Converters().Encoder;
}

void AppendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code point at the start of text and its length in bytes; an invalid or
// cut sequence is one byte of U+FFFD.
std::pair<char32_t, std::size_t> ReadUtf8(std::string_view text) {
    const base::Utf8Character c = base::DecodeUtf8(text);
    return {c.Code, c.Bytes};
}

// Length of a carried raw byte at the start of text (U+F780..U+F7FF is
// EF 9E 80..BF or EF 9F 80..BF), else 0.
std::size_t RawByteAt(std::string_view text, unsigned char &byte) {
    if (text.size() < 3 || static_cast<unsigned char>(text[0]) != 0xEF)
        return 0;
    const auto b1 = static_cast<unsigned char>(text[1]);
    const auto b2 = static_cast<unsigned char>(text[2]);
    if ((b1 != 0x9E && b1 != 0x9F) || (b2 & 0xC0) != 0x80)
        return 0;
    byte = static_cast<unsigned char>(0x80 + ((b1 - 0x9E) << 6) + (b2 & 0x3F));
    return 3;
}

void AddUnencodable(std::u32string &list, char32_t c) {
    if (list.find(c) == std::u32string::npos)
        list += c;
}

// Encodes a text free of carried raw bytes.
void EncodeRun(std::string_view run, Cp932Text &result) {
    std::string &out = result.Bytes;
    Converter &conv = Encoder();
    while (!run.empty()) {
        const std::size_t start = out.size();
        out.resize(start + run.size() * 2 + 8); // CP932 never needs more than UTF-8 did
        const char *in = run.data();
        std::size_t inLeft = run.size();
        char *dst = out.data() + start;
        std::size_t outLeft = out.size() - start;
        const int error = conv.Usable() ? conv.Run(in, inLeft, dst, outLeft) : EILSEQ;
        out.resize(out.size() - outLeft);
        run.remove_prefix(run.size() - inLeft);
        if (error == 0)
            break;
        if (error == E2BIG)
            continue;
        auto [c, len] = ReadUtf8(run);
        AddUnencodable(result.Unencodable, c);
        out += '?';
        run.remove_prefix(len);
    }
}

// True when the two bytes read back as one character, not as a carried byte
// and another.
bool ReadAsPair(unsigned char lead, unsigned char trail);

bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The lead bytes of the rows where characters of other rows repeat.
bool LeadsSecondCodes(unsigned char lead) {
    return lead == 0x87 || lead == 0xED || lead == 0xEE || lead >= 0xFA;
}

// Characters CP932 holds under two codes (the NEC row 13 and the IBM
// extensions repeat some): the codes other than the one iconv writes, which
// an old file may have used.
const std::map<std::string, std::vector<std::string>> &OtherCodes() {
    static const std::map<std::string, std::vector<std::string>> codes = [] {
        std::map<std::string, std::vector<std::string>> found;
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(static_cast<unsigned char>(lead)) ||
                !LeadsSecondCodes(static_cast<unsigned char>(lead)))
                continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F || !ReadAsPair(static_cast<unsigned char>(lead),
                                                 static_cast<unsigned char>(trail)))
                    continue;
                const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
                const std::string character = Cp932ToUtf8(code);
                Cp932Text written;
                EncodeRun(character, written);
                if (written.Unencodable.empty() && written.Bytes != code)
                    found[character].push_back(code);
            }
        }
        return found;
    }();
    return codes;
}

bool ReadAsPair(unsigned char lead, unsigned char trail) {
    const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char carried = 0;
    return RawByteAt(Cp932ToUtf8(std::string_view(pair, 2)), carried) == 0;
}

// A carried byte is followed by the run: when the run's first character as
// iconv writes it would pair with that byte on reading, write the other code
// the character has that does not (the file it came from had one).
void EncodeAfterCarried(unsigned char carried, std::string_view run, Cp932Text &result) {
    const auto [c, len] = ReadUtf8(run);
    (void)c;
    const std::string_view first = run.substr(0, len);
    Cp932Text firstWritten;
    EncodeRun(first, firstWritten);
    if (firstWritten.Unencodable.empty() && !firstWritten.Bytes.empty() &&
        ReadAsPair(carried, static_cast<unsigned char>(firstWritten.Bytes[0]))) {
        const auto other = OtherCodes().find(std::string(first));
        if (other != OtherCodes().end()) {
            for (const std::string &code : other->second) {
                if (!ReadAsPair(carried, static_cast<unsigned char>(code[0]))) {
                    result.Bytes += code;
                    EncodeRun(run.substr(len), result);
                    return;
                }
            }
        }
    }
    EncodeRun(run, result);
}

} // namespace

std::string Cp932ToUtf8(std::string_view bytes) {
    std::string out;
    // Three UTF-8 bytes at most per CP932 byte (half-width kana, carried bytes).
    out.resize(bytes.size() * 3 + 8);
    const char *in = bytes.data();
    std::size_t inLeft = bytes.size();
    char *dst = out.data();
    std::size_t outLeft = out.size();
    Converter &conv = Decoder();
    while (inLeft > 0) {
        const int error = conv.Usable() ? conv.Run(in, inLeft, dst, outLeft) : EILSEQ;
        if (error == 0)
            break;
        if (error == E2BIG || outLeft < 4) {
            const std::size_t used = out.size() - outLeft;
            out.resize(out.size() * 2 + 8);
            dst = out.data() + used;
            outLeft = out.size() - used;
            if (error == E2BIG)
                continue;
        }
        // Not CP932 here (or a lead byte cut off at the end): carry this one byte
        // and go on with the next, which may well start a valid character.
        const auto b = static_cast<unsigned char>(*in);
        const char32_t carried = b < 0x80 ? b : kCp932RawByteBase + (b - 0x80);
        std::string one;
        AppendUtf8(one, carried);
        std::memcpy(dst, one.data(), one.size());
        dst += one.size();
        outLeft -= one.size();
        ++in;
        --inLeft;
    }
    out.resize(out.size() - outLeft);
    return out;
}

Cp932Text Utf8ToCp932(std::string_view text) {
    Cp932Text result;
    result.Bytes.reserve(text.size());
    bool afterCarried = false;
    unsigned char lastCarried = 0;
    while (!text.empty()) {
        // Carried raw bytes start with 0xEF, which is rare in Japanese text.
        std::size_t pos = 0;
        unsigned char raw = 0;
        std::size_t rawLen = 0;
        while (true) {
            const void *hit = std::memchr(text.data() + pos, 0xEF, text.size() - pos);
            if (!hit) {
                pos = text.size();
                break;
            }
            pos = static_cast<const char *>(hit) - text.data();
            rawLen = RawByteAt(text.substr(pos), raw);
            if (rawLen)
                break;
            ++pos;
        }
        const std::string_view run = text.substr(0, pos);
        if (afterCarried && !run.empty())
            EncodeAfterCarried(lastCarried, run, result);
        else
            EncodeRun(run, result);
        if (pos == text.size())
            break;
        result.Bytes += static_cast<char>(raw);
        afterCarried = true;
        lastCarried = raw;
        text.remove_prefix(pos + rawLen);
    }
    return result;
}

namespace {

// Whether a carried byte is in text (U+F780..U+F7FF: EF 9E or EF 9F and one more).
bool HoldsRawByte(std::string_view text) {
    for (std::size_t i = text.find('\xEF'); i != std::string_view::npos && i + 2 < text.size();
         i = text.find('\xEF', i + 1)) {
        unsigned char carried = 0;
        if (RawByteAt(text.substr(i), carried) != 0)
            return true;
    }
    return false;
}

// Which codes read as characters: the single bytes of 0x80..0xFF that lead
// nothing, and the pairs of each lead byte, each set found on first need by
// decoding its codes, all at once and one at a time only when some do not.
class ValidCodes {
public:
    const std::bitset<256> &Singles() {
        std::call_once(singlesOnce_, [this] {
            Mark(singles_, [](unsigned b) {
                return IsLeadByte(static_cast<unsigned char>(b)) || b < 0x80
                           ? std::string()
                           : std::string(1, static_cast<char>(b));
            });
        });
        return singles_;
    }
    const std::bitset<256> &PairsOf(unsigned char lead) {
        if (!pairsReady_[lead].load(std::memory_order_acquire)) {
            std::call_once(pairsOnce_[lead], [this, lead] {
                Mark(pairs_[lead], [lead](unsigned trail) {
                    return trail < 0x40 || trail > 0xFC
                               ? std::string()
                               : std::string{static_cast<char>(lead), static_cast<char>(trail)};
                });
            });
            pairsReady_[lead].store(true, std::memory_order_release);
        }
        return pairs_[lead];
    }

private:
    template <typename Code> static void Mark(std::bitset<256> &valid, Code code) {
        std::string all;
        for (unsigned i = 0; i < 256; ++i)
            all += code(i);
        if (!HoldsRawByte(Cp932ToUtf8(all))) {
            for (unsigned i = 0; i < 256; ++i)
                valid[i] = !code(i).empty();
            return;
        }
        for (unsigned i = 0; i < 256; ++i)
            if (const std::string c = code(i); !c.empty())
                valid[i] = !HoldsRawByte(Cp932ToUtf8(c));
    }

    std::once_flag singlesOnce_;
    std::bitset<256> singles_;
    std::array<std::once_flag, 256> pairsOnce_;
    std::array<std::atomic<bool>, 256> pairsReady_{};
    std::array<std::bitset<256>, 256> pairs_;
};

ValidCodes &Valid() {
    static ValidCodes valid;
    return valid;
}

} // namespace

bool Cp932ComesBack(std::string_view bytes) {
    ValidCodes &valid = Valid();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80)
            continue;
        if (!IsLeadByte(b)) {
            if (!valid.Singles()[b])
                return false;
            continue;
        }
        if (LeadsSecondCodes(b) || i + 1 == bytes.size() ||
            !valid.PairsOf(b)[static_cast<unsigned char>(bytes[i + 1])])
            return false;
        ++i;
    }
    return true;
}

std::u32string Cp932CannotHold(std::string_view text) {
    return Utf8ToCp932(text).Unencodable;
}

std::string Utf8Of(char32_t c) {
    std::string out;
    AppendUtf8(out, c);
    return out;
}

} // namespace platform
