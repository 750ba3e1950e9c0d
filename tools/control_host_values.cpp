// Property values and events as the container writes and reads them.
#include "tools/control_host.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#if __has_include("platform/system/clock.h")
#include "platform/system/clock.h"
// Tells SetToday below whether there is a clock to set; without the header the file still builds
// and SetToday reports that the date cannot be set.
#define CONTROL_HOST_HAS_CLOCK 1
#endif

namespace controlhost {
namespace {

// Bounds-checked lookup used by the functions below. A negative or too large index gives null,
// which callers must handle; the sign is tested before the cast, which would turn -1 into a huge
// number.
const PropertyDescriptor *Descriptor(const ControlTypeRecord *type, int index) {
    const auto properties = platform::PropertyTable(type);
    if (index < 0 || static_cast<std::size_t>(index) >= properties.size())
        return nullptr;
    return properties[index];
}

// Decimal only: "010" is ten, and "0x10" is no number (colours aside).
std::optional<long long> Decimal(std::string_view text) {
    std::size_t at = text.starts_with('-') ? 1 : 0;
    // Refuses an empty text and a lone "-". Nineteen digits can still exceed a long long, but
    // strtoll then returns its limit, which AssignPropertyText reports as an overflow. Longer
    // texts count as bad values.
    if (at == text.size() || text.size() > 19)
        return std::nullopt;
    for (std::size_t i = at; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    return std::strtoll(std::string(text).c_str(), nullptr, 10);
}

// Hexadecimal needs the 0x prefix: "0xFF" gives 255, while "FF" goes to Decimal and is refused.
std::optional<long long> Colour(std::string_view text) {
    if (!text.starts_with("0x") && !text.starts_with("0X"))
        return Decimal(text);
    const std::string_view digits = text.substr(2);
    // Eight digits reach at most 0xFFFFFFFF, so the value fits 32 bits and strtoll cannot
    // overflow.
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    for (char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    return std::strtoll(std::string(digits).c_str(), nullptr, 16);
}

std::optional<long long> Boolean(std::string_view text) {
    // strcasecmp needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    if (strcasecmp(copy.c_str(), "True") == 0)
        return -1;
    if (strcasecmp(copy.c_str(), "False") == 0)
        return 0;
    return Decimal(text);
}

platform::HostError BadValue() {
    return {platform::HOST_ERROR_BAD_PROPERTY_VALUE, "プロパティの値が不正です。"};
}

} // namespace

// On success the caller owns the library and has to unload it, as Session does in a render run.
// The reason for a failure has already been printed when this returns empty.
std::optional<LoadedType> LoadControlType(const char *libraryName, const char *className) {
    platform::HostError error;
    platform::ControlLibrary *library = platform::LoadControlLibrary(libraryName, &error);
    if (library == nullptr) {
        std::fprintf(stderr, "control-host: %s\n", error.Text.c_str());
        return std::nullopt;
    }
    // The type is looked up by class name alone, once the library has been loaded.
    const ControlTypeRecord *type = platform::FindControlType(className);
    if (type == nullptr) {
        std::fprintf(stderr,
                     "control-host: \"%s\" にコントロールの種類 \"%s\" は登録されていません。\n",
                     libraryName, className);
        // The caller gets no handle on this path, so the library is released here.
        platform::UnloadControlLibrary(library);
        return std::nullopt;
    }
    return LoadedType{library, type};
}

// An empty result covers both an index outside the table and a standard entry the host has no name
// for; callers skip such properties.
std::string PropertyName(const ControlTypeRecord *type, int index) {
    const PropertyDescriptor *property = Descriptor(type, index);
    if (property == nullptr)
        return "";
    // Must come before Name is read: a host-standard entry is known by its code, and the host
    // supplies the name.
    if (IsHostStandardEntry(property))
        return std::string(platform::HostPropertyName(HostStandardCode(property)));
    return property->Name;
}

std::string ReadPropertyText(ControlHandle control, int index, platform::HostError *error) {
    platform::HostError failed;
    std::string text;
    const PropertyDescriptor *property = Descriptor(platform::TypeOfControl(control), index);
    // A missing or host-standard entry gets 0 so that its Flags are not read; the host is then
    // left to answer or refuse.
    const DWORD type = property == nullptr || IsHostStandardEntry(property)
                           ? 0
                           : property->Flags & PROPERTY_TYPE_MASK;
    if (type == PROPERTY_BOOL || type == PROPERTY_COLOR) {
        int32_t value = 0;
        failed = platform::GetPropertyNumber(control, index, value);
        if (!failed && type == PROPERTY_BOOL) {
            text = value != 0 ? "True" : "False";
        } else if (!failed) {
            char hex[16];
            // The unsigned cast shows the bits: 255 becomes "0x000000FF" and -1 becomes
            // "0xFFFFFFFF". Colour reads this form back, and its ten characters fit the buffer.
            std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(value));
            text = hex;
        }
    } else {
        // Texts as they stand, numbers and enumerations in decimal.
        failed = platform::GetPropertyText(control, index, text);
    }
    // Written on success as well, so an error left in the caller's variable from an earlier call
    // is cleared.
    if (error != nullptr)
        *error = failed;
    return failed ? std::string() : text;
}

// Converts the text according to the property's type before handing it to the host, so a malformed
// number is refused here without reaching the control.
platform::HostError AssignPropertyText(ControlHandle control, int index, std::string_view text) {
    const PropertyDescriptor *property = Descriptor(platform::TypeOfControl(control), index);
    // An index outside the table also goes to the host, which gives the refusal.
    if (property == nullptr || IsHostStandardEntry(property))
        return platform::SetPropertyText(control, index, text); // the host knows its own
    std::optional<long long> number;
    switch (property->Flags & PROPERTY_TYPE_MASK) {
    case PROPERTY_TEXT:
        return platform::SetPropertyText(control, index, text);
    case PROPERTY_BOOL:
        number = Boolean(text);
        break;
    case PROPERTY_COLOR:
        number = Colour(text);
        // A decimal colour above 32 bits becomes a bad value here; the same number for another
        // numeric type is reported as an overflow.
        if (number && *number > 0xFFFFFFFFLL)
            number.reset();
        break;
    default:
        number = Decimal(text);
        break;
    }
    if (!number)
        return BadValue();
    // Accepts both signed and unsigned 32-bit values, so -1 and 4294967295 both pass.
    if (*number < INT32_MIN || *number > UINT32_MAX)
        return {platform::HOST_ERROR_OVERFLOW, "オーバーフローしました。"};
    // Going through uint32_t keeps the low 32 bits: 0x80000005 is 2147483653 and is passed on as
    // -2147483643. Both -1 and 4294967295 arrive as -1.
    return platform::SetPropertyNumber(control, index,
                                       static_cast<int32_t>(static_cast<uint32_t>(*number)));
}

std::string RefusalText(const platform::HostError &error) {
    return std::to_string(error.Number) + " " + error.Text;
}

// Event 3 with the arguments 1 and -5 gives "event 3 1 -5" when no name is found; otherwise the
// name replaces the number.
std::string EventLine(ControlHandle control, int event, std::span<const int16_t> arguments) {
    const auto events = platform::EventTable(platform::TypeOfControl(control));
    // The number is the fallback for an event outside the table and for a standard event the host
    // cannot name.
    std::string name = std::to_string(event);
    if (event >= 0 && static_cast<std::size_t>(event) < events.size()) {
        const EventDescriptor *descriptor = events[event];
        if (!IsHostStandardEntry(descriptor))
            name = descriptor->Name;
        else if (const auto host = platform::HostEventName(HostStandardCode(descriptor));
                 !host.empty())
            name = host;
    }
    std::string line = "event " + name;
    for (int16_t argument : arguments)
        line += " " + std::to_string(argument);
    return line;
}

// The text is checked for its shape first, then the clock decides whether it accepts the date. why
// must not be null, since each failure writes to it.
bool SetToday(std::string_view text, std::string *why) {
    const std::optional<TodayDate> today = ParseToday(text);
    if (!today) {
        *why = "--today には日付を YYYY/M/D の形で指定してください: " + std::string(text);
        return false;
    }
    [[maybe_unused]] const int parts[3] = {today->Year, today->Month, today->Day};
#ifdef CONTROL_HOST_HAS_CLOCK
    LocalDateTime moment;
    // Values too large for int16_t become 0 instead of wrapping: the year 67560 would otherwise
    // turn into 2024 and look like a real date.
    moment.Year = static_cast<int16_t>(parts[0] > 32767 ? 0 : parts[0]);
    moment.Month = static_cast<int16_t>(parts[1] > 32767 ? 0 : parts[1]);
    moment.Day = static_cast<int16_t>(parts[2] > 32767 ? 0 : parts[2]);
    if (!platform::SetClock(moment)) {
        *why = "--today の日付がありません: " + std::string(text);
        return false;
    }
    return true;
#else
    *why = "このプラットフォームでは今日の日付を設定できません（--today）。";
    return false;
#endif
}

} // namespace controlhost
