/*
 * Reads the number at the start of a text and ignores whatever follows it, giving 0 when it has no
 * digits.
 */
#include "platform/system/numbers.h"

#include <cstdlib>
#include <string>

namespace platform {

double LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-'))
        ++j;
    const std::size_t digitsStart = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9')
        ++j;
    bool any = j > digitsStart;
    if (j < text.size() && text[j] == '.') {
        ++j;
        const std::size_t fractionStart = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        any = any || j > fractionStart;
    }
    if (!any)
        return 0;
    // Only the scanned part is converted, so strtod sees no exponent: "1e5" gives 1. The copy also
    // supplies the terminating null it needs.
    const std::string number(text.substr(i, j - i));
    return std::strtod(number.c_str(), nullptr);
}

} // namespace platform
