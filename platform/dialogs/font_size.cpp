/*
 * Converts between typed size text and an integer count of tenths of a point. Reading trims blanks
 * at both ends, drops one leading plus and then needs from_chars to consume all that is left, so
 * "12pt" gives 0. Writing needs integer arithmetic alone.
 */
#include "platform/dialogs/font_size.h"

#include <charconv>
#include <cmath>

namespace platform {
namespace {

constexpr double kMinPoints = 1;
constexpr double kMaxPoints = 1638; // tenths still fit the 16-bit sizes of the font records

// A blank at the start of text: its length in bytes, 0 when none.
std::size_t BlankAt(std::string_view text) {
    static constexpr std::string_view kWide[] = {"\u3000", "\u00A0"};
    if (!text.empty() && (text[0] == ' ' || (text[0] >= '\t' && text[0] <= '\r')))
        return 1;
    for (std::string_view blank : kWide)
        if (text.starts_with(blank))
            return blank.size();
    return 0;
}

std::string_view Trimmed(std::string_view text) {
    while (const std::size_t n = BlankAt(text))
        text.remove_prefix(n);
    for (bool more = true; more;) {
        more = false;
        // A blank takes one to three bytes in UTF-8, so each suffix length is tried, and it counts
        // only if the blank fills it exactly.
        for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n)
            if (BlankAt(text.substr(text.size() - n)) == n) {
                text.remove_suffix(n);
                more = true;
                break;
            }
    }
    return text;
}

} // namespace

int FontSizeTenths(std::string_view text) {
    text = Trimmed(text);
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty() || text[0] == '+' || text[0] == '-')
        return 0;
    double points = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, points);
    // from_chars also reads "inf" and "nan"; a NaN would pass both range comparisons, hence
    // isfinite.
    if (error != std::errc{} || stop != end || !std::isfinite(points) || points < kMinPoints ||
        points > kMaxPoints)
        return 0;
    // Doubling, rounding and multiplying by 5 snaps to half points: 10.3 becomes 20.6, then 21,
    // then 105.
    return static_cast<int>(std::lround(points * 2)) * 5;
}

std::string FontSizeText(int tenths) {
    if (tenths <= 0)
        return {};
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text += "." + std::to_string(tenths % 10);
    return text;
}

} // namespace platform
