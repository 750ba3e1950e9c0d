// The program's own dialogs are laid out in multiples of their font's
// character size, so that they keep their proportions at any font or scale.
#pragma once

#include <cmath>
#include <cstdint>

namespace velmarl {

// factor character units (a width or height in twips), rounded to a twip.
inline int32_t Scaled(double factor, int32_t unit) {
    return static_cast<int32_t>(std::lround(factor * unit));
}

} // namespace velmarl
