// A property value and the result of a property access, as the forms runtime
// hands them to programs: plain C++ types, no toolkit types.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/system/numbers.h"
#include "platform/types.h"

namespace forms {

// Empty, a Boolean, an integer (colours and twips too), a number with a
// fraction, or UTF-8 text. The As* readers convert as the program's language
// did: text is read as its leading number, True is 1.
class PLATFORM_API Value {
public:
    Value() = default;
    Value(bool v) : v_(v) {}
    Value(int v) : v_(int64_t{v}) {}
    Value(long v) : v_(int64_t{v}) {}
    Value(long long v) : v_(int64_t{v}) {}
    Value(unsigned v) : v_(int64_t{v}) {}
    Value(double v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const char *v) : v_(std::string(v)) {}

    bool IsEmpty() const { return v_.index() == 0; }
    bool IsText() const { return v_.index() == 4; }
    bool IsBool() const { return v_.index() == 1; }
    bool IsNumber() const { return v_.index() == 2 || v_.index() == 3; }

    bool AsBool() const;
    int64_t AsInt() const; // a fraction is rounded half away from zero
    double AsDouble() const;
    std::string AsString() const;

    bool operator==(const Value &) const = default;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string> v_;
};

using platform::LeadingNumber;

// Error numbers of the runtime, with the texts it reports them with.
inline constexpr int kErrInvalidCall = 5;
inline constexpr int kErrDeviceUnavailable = 68;
inline constexpr int kErrPathNotFound = 76;
inline constexpr int kErrNoSuchElement = 340;
inline constexpr int kErrAlreadyLoaded = 360;
inline constexpr int kErrInvalidValue = 380;
inline constexpr int kErrReadOnly = 383;
inline constexpr int kErrNotSupported = 438;

// The result of a property assignment or a method: number 0 is success. It
// cannot be ignored unseen: a caller handles it or drops it with (void) and
// the reason beside it.
struct [[nodiscard]] Result {
    int number = 0;
    std::string text;
    explicit operator bool() const { return number == 0; }
    static Result Ok() { return {}; }
};

// The Japanese text of a runtime error number ("" for numbers it does not know).
PLATFORM_API std::string ErrorText(int number);
PLATFORM_API Result Error(int number);

} // namespace forms
