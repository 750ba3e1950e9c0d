// What a call of the program's own code that can fail gives back: its value,
// or its failure as the user is told it (a Japanese message, made where the
// failure is known) with what callers decide on: the kind of failure, where
// they need one, and the system's error code, where a system call refused.
// [[nodiscard]]: a failure is handled, or dropped visibly with a reason.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace velmarl {

// Kind: an enum whose value-initialised value (0) means "none"; int for a
// failure whose callers need only its message.
template <class Kind = int> struct Failure {
    std::string Message; // Japanese, whole sentences
    Kind Why{};
    int Errno = 0;
};

inline Failure<> Fail(std::string message, int error = 0) {
    return {std::move(message), 0, error};
}

template <class Kind>
requires std::is_enum_v<Kind> Failure<Kind> Fail(Kind why, std::string message, int error = 0) {
    return {std::move(message), why, error};
}

template <class T = void, class Kind = int> class [[nodiscard]] Result {
    using Held = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    Result() requires std::is_void_v<T> {}
    Result(Held value) requires(!std::is_void_v<T>) : held_(std::move(value)) {}
    Result(Failure<Kind> failure) : held_(std::move(failure)) {}
    // A failure of a call beneath, passed on with its message and error code.
    template <class Other>
    requires(std::is_same_v<Kind, int> && !std::is_same_v<Other, int>)
        Result(Failure<Other> failure)
        : held_(Failure<>{std::move(failure.Message), 0, failure.Errno}) {}

    bool Ok() const { return held_.index() == 0; }

    const Held &Value() const &requires(!std::is_void_v<T>) { return std::get<0>(held_); }
    Held &Value() & requires(!std::is_void_v<T>) { return std::get<0>(held_); }
    // By value, so that a value taken from a temporary (a range-for over
    // F().Value()) does not outlive it.
    Held Value() && requires(!std::is_void_v<T>) { return std::get<0>(std::move(held_)); }

    // The failure; only when not Ok.
    const Failure<Kind> &Error() const { return std::get<1>(held_); }
    // "", Kind{} and 0 when Ok.
    const std::string &Message() const { return Ok() ? kNone : Error().Message; }
    Kind Why() const { return Ok() ? Kind{} : Error().Why; }
    int Errno() const { return Ok() ? 0 : Error().Errno; }

private:
    inline static const std::string kNone;
    std::variant<Held, Failure<Kind>> held_;
};

// A call that gives back nothing but whether it worked.
using Status = Result<>;

} // namespace velmarl
