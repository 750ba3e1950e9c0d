// Any bytes through the form description reader; what it accepts is walked
// through every value conversion.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/forms/form_description.h"

namespace {
void Walk(const forms::ControlDescription &c) {
    for (const forms::PropertySetting &p : c.properties) {
        (void)p.value.AsInt();
        (void)p.value.AsString();
        (void)p.value.AsBool();
    }
    for (const forms::ControlDescription &child : c.children)
        Walk(child);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    // The reader sees exactly these bytes, so a read past them is caught.
    const std::unique_ptr<char[]> exact(new char[size]);
    std::memcpy(exact.get(), data, size);
    forms::FormDescription description;
    forms::FormReadError error;
    if (forms::ReadFormDescription(std::string_view(exact.get(), size), description, error)) {
        for (const forms::PropertySetting &p : description.properties)
            (void)p.value.AsString();
        for (const forms::ControlDescription &c : description.controls)
            Walk(c);
        for (const forms::ControlDescription &m : description.menus)
            Walk(m);
    }
    return 0;
}
