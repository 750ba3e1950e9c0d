// A property table: every property of a control or a form declared once, in
// one row (its name, its type, how it is read and how it is written), so that
// Set and Get are one lookup each instead of a chain of names per direction.
#pragma once

#include <span>
#include <string_view>

#include "platform/forms/value.h"

namespace forms::detail {

// What a property holds; Get gives its value as this type.
enum class PropertyType { Boolean, Integer, Number, Text };

template <class Owner> struct Property {
    std::string_view name; // as the program spells it, case and all
    PropertyType type;
    // Reads the value; nullptr for a property that is only set (error 438 on a read).
    Value (*get)(const Owner &owner, int index);
    // Checks and stores a value; nullptr for a read-only property (error 383).
    Result (*set)(Owner &owner, int index, const Value &value);
    // An indexed property (ColWidth(i), List(i)): how many elements it has,
    // and where their indexes start (0 unless given: a folder list counts its
    // folder and those above it from -1 down). A read outside them is error
    // 380; a setter checks its index itself, since some take one more
    // (List(ListCount) adds an item).
    int (*count)(const Owner &owner) = nullptr;
    int (*first)(const Owner &owner) = nullptr;
};

template <class Owner> using PropertyTable = std::span<const Property<Owner>>;

template <class Owner>
const Property<Owner> *FindProperty(PropertyTable<Owner> table, std::string_view name) {
    for (const Property<Owner> &row : table)
        if (row.name == name)
            return &row;
    return nullptr;
}

inline Value AsPropertyType(PropertyType type, const Value &value) {
    switch (type) {
    case PropertyType::Boolean:
        return value.AsBool();
    case PropertyType::Integer:
        return value.AsInt();
    case PropertyType::Number:
        return value.AsDouble();
    case PropertyType::Text:
        return value.AsString();
    }
    return value;
}

template <class Owner>
Result SetByRow(const Property<Owner> &row, Owner &owner, int index, const Value &value) {
    if (row.set == nullptr)
        return Error(kErrReadOnly);
    return row.set(owner, index, value);
}

template <class Owner>
Result GetByRow(const Property<Owner> &row, const Owner &owner, int index, Value &out) {
    if (row.get == nullptr)
        return Error(kErrNotSupported);
    if (row.count != nullptr &&
        (index < (row.first ? row.first(owner) : 0) || index >= row.count(owner)))
        return Error(kErrInvalidValue);
    out = AsPropertyType(row.type, row.get(owner, index));
    return {};
}

// Error 438 for a name the table does not have.
template <class Owner>
Result SetFromTable(PropertyTable<Owner> table, Owner &owner, std::string_view name, int index,
                    const Value &value) {
    const Property<Owner> *row = FindProperty(table, name);
    return row ? SetByRow(*row, owner, index, value) : Error(kErrNotSupported);
}

template <class Owner>
Result GetFromTable(PropertyTable<Owner> table, const Owner &owner, std::string_view name,
                    int index, Value &out) {
    const Property<Owner> *row = FindProperty(table, name);
    return row ? GetByRow(*row, owner, index, out) : Error(kErrNotSupported);
}

} // namespace forms::detail
