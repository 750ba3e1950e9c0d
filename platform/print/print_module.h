// The tables of the two print modules, the functions of print.h that the
// program's forwarders (print_loader.cpp) load on first use: libvelmarl_pdf.so
// (Qt Gui) for PDF files, libvelmarl_print.so (Qt Widgets, Print Support) for
// the dialogs, so that --print-pdf loads no widgets.
#pragma once

#include <string>

#include "platform/print/print.h"

namespace platform::print {

// Raised whenever a table or the structures of print.h change.
inline constexpr int kPrintVersion = 1;

inline constexpr char kPdfModuleFile[] = "libvelmarl_pdf.so";
inline constexpr char kPdfEntryName[] = "velmarl_pdf_functions";
struct PdfFunctions {
    int Version;
    std::string (*WritePdf)(const PrintDocument &document, const std::string &file);
};
using PdfEntry = const PdfFunctions *(*)();

inline constexpr char kPrintModuleFile[] = "libvelmarl_print.so";
inline constexpr char kPrintEntryName[] = "velmarl_print_functions";
struct PrintFunctions {
    int Version;
    std::string (*RunPrintDialog)(const PrintRequest &request);
};
using PrintEntry = const PrintFunctions *(*)();

} // namespace platform::print
