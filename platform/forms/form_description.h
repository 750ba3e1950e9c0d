// Form descriptions: the stored text of a form, read when the form is loaded.
//
// The text is UTF-8, one statement per line; blank lines and lines starting
// with ' or # are ignored, leading blanks too.
//
//   Form FrmMain                      the form; its properties follow
//     Caption = "ベルマー"              NAME = VALUE, or NAME(INDEX) = VALUE
//     Control Label LblBaseSize       a standard control: TYPE NAME
//       Caption = "W"
//     End
//     Control Label Label1(0)         an element of a control array
//     End
//     Custom "QMXLNDR.SO" QMXCalendar QMXlndr(0)
//       MonthFontName = "ＭＳ ゴシック" a custom control: LIBRARY CLASS NAME
//     End
//     Menu mnuFile                    a menu; menus nest up to 8 deep
//       Caption = "ﾌｧｲﾙ(&F)"          & marks an access key
//       Menu mnuMinas
//         Caption = "前月"
//         Shortcut = 1                Ctrl plus the n-th letter, 1..26
//       End
//     End
//   End
//
// Values: "text" with "" for a quote inside; a decimal number, possibly signed
// or with a fraction; &HXXXX or &HXXXX& (hexadecimal, as colours are written);
// True or False. Names are ASCII identifiers of at most 40 characters; an
// index is 0..32767. Standard control types are checked when the form is
// built, not here; this reader only fixes the shape.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/value.h"
#include "platform/types.h"

namespace forms {

struct PropertySetting {
    std::string name;
    int index = -1; // -1: not indexed
    Value value;
    int line = 0;
};

struct ControlDescription {
    enum class Kind { Standard, Custom, Menu };
    Kind kind = Kind::Standard;
    std::string type;    // standard: the type name; custom: the class name; menu: "Menu"
    std::string library; // custom only
    std::string name;
    int index = -1; // -1: not an element of an array
    int line = 0;
    std::vector<PropertySetting> properties;
    std::vector<ControlDescription> children; // menus only
};

struct FormDescription {
    std::string name;
    std::vector<PropertySetting> properties;
    std::vector<ControlDescription> controls; // in the order written
    std::vector<ControlDescription> menus;    // top-level menus
};

struct FormReadError {
    int line = 0; // 1-based; 0 for the text as a whole
    std::string message;
};

// Reads a whole description. On failure returns false and sets error to the
// first fault found; description is then unspecified.
PLATFORM_API bool ReadFormDescription(std::string_view text, FormDescription &description,
                                      FormReadError &error);

} // namespace forms
