// Value conversions and the runtime's error texts.
#include "platform/forms/value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace forms {

// Converts a stored value to bool, integer, double or text, and pairs error numbers with their
// messages. Each conversion goes by the variant's index: 1 is a bool, 2 an integer, 3 a double, 4
// a string, and the rest yields false, 0 or "". Strings become numbers through LeadingNumber, and
// AsInt builds on AsDouble, so both read them alike.
bool Value::AsBool() const {
    switch (v_.index()) {
    case 1:
        return std::get<1>(v_);
    case 2:
        return std::get<2>(v_) != 0;
    case 3:
        return std::get<3>(v_) != 0;
    case 4: {
        const std::string &s = std::get<4>(v_);
        if (s == "True" || s == "true")
            return true;
        return LeadingNumber(s) != 0;
    }
    default:
        return false;
    }
}

int64_t Value::AsInt() const {
    const double d = AsDouble();
    if (!std::isfinite(d))
        return 0;
    // Checked before rounding, because llround has no defined result outside the 64-bit range,
    // which ends near 9.22e18.
    if (d >= 9.2e18)
        return INT64_MAX;
    if (d <= -9.2e18)
        return INT64_MIN;
    // Integers skip the double, which is exact only up to 2^53: 9007199254740993 would come back
    // as 9007199254740992.
    if (v_.index() == 2)
        return std::get<2>(v_);
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int64_t>(std::llround(d));
}

double Value::AsDouble() const {
    switch (v_.index()) {
    case 1:
        return std::get<1>(v_) ? 1 : 0;
    case 2:
        return static_cast<double>(std::get<2>(v_));
    case 3:
        return std::get<3>(v_);
    case 4:
        return LeadingNumber(std::get<4>(v_));
    default:
        return 0;
    }
}

std::string Value::AsString() const {
    switch (v_.index()) {
    case 1:
        return std::get<1>(v_) ? "True" : "False";
    case 2:
        return std::to_string(std::get<2>(v_));
    case 3: {
        char buffer[64];
        // Fifteen digits hide binary rounding, so 0.1 + 0.2 prints as 0.3, and whole numbers carry
        // no decimal point.
        std::snprintf(buffer, sizeof buffer, "%.15g", std::get<3>(v_));
        return buffer;
    }
    case 4:
        return std::get<4>(v_);
    default:
        return {};
    }
}

std::string ErrorText(int number) {
    switch (number) {
    case kErrInvalidCall:
        return "プロシージャの呼び出し、または引数が不正です。";
    case kErrDeviceUnavailable:
        return "デバイスが準備されていません。";
    case kErrPathNotFound:
        return "パスが見つかりません。";
    case kErrNoSuchElement:
        return "コントロール配列の要素が存在しません。";
    case kErrAlreadyLoaded:
        return "オブジェクトは既にロードされています。";
    case kErrInvalidValue:
        return "プロパティの値が不正です。";
    case kErrReadOnly:
        return "このプロパティは読み取り専用です。";
    case kErrNotSupported:
        return "オブジェクトはこのプロパティまたはメソッドをサポートしていません。";
    default:
        return {};
    }
}

Result Error(int number) {
    return Result{number, ErrorText(number)};
}

} // namespace forms
