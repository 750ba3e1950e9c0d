// The table of the print module (libvelmarl_print.so), the functions over Qt
// Print Support that print.h forwards to on first use.
#pragma once

#include <string>

#include "platform/print/print.h"

namespace platform::print {

inline constexpr char kPrintModuleFile[] = "libvelmarl_print.so";
inline constexpr char kPrintEntryName[] = "velmarl_print_functions";
// Raised whenever the table or the structures of print.h change.
inline constexpr int kPrintVersion = 1;

struct PrintFunctions {
    int Version;
    std::string (*WritePdf)(const PrintDocument &document, const std::string &file);
    std::string (*RunPrintDialog)(const PrintRequest &request);
};

using PrintEntry = const PrintFunctions *(*)();

} // namespace platform::print
