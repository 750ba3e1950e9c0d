// What the list controls share (the list box over a list widget, the drive
// list over a combo box): a column of texts, one of them chosen, read by the
// program as List(i), ListCount and ListIndex. A control C gives ItemCount(),
// ItemText(i) and ChosenItem() (-1: none); each row takes the control's own
// setter (nullptr: read-only), since what they accept differs.
#pragma once

#include "platform/forms/property_table.h"
#include "platform/forms/runtime_p.h"

namespace forms::detail {

template <class C> using Setter = Result (*)(C &, int, const Value &);

template <class C> Property<C> ListRow(Setter<C> set) {
    return {"List", PropertyType::Text, [](const C &c, int i) -> Value { return U(c.ItemText(i)); },
            set, [](const C &c) { return c.ItemCount(); }};
}

// A list whose indexes start below 0.
template <class C> Property<C> WithFirst(Property<C> row, int (*first)(const C &)) {
    row.first = first;
    return row;
}

template <class C> Property<C> ListCountRow(Setter<C> set) {
    return {"ListCount", PropertyType::Integer,
            [](const C &c, int) -> Value { return c.ItemCount(); }, set};
}

template <class C> Property<C> ListIndexRow(Setter<C> set) {
    return {"ListIndex", PropertyType::Integer,
            [](const C &c, int) -> Value { return c.ChosenItem(); }, set};
}

} // namespace forms::detail
