// libvelmarl_pdf.so: the entry of the PDF module (print_module.h), over Qt
// Gui alone. Only the entry is exported.
#include "platform/print/print_module.h"

namespace platform::print {
namespace {

const PdfFunctions kFunctions = {kPrintVersion, &WritePdf};

} // namespace
} // namespace platform::print

extern "C" __attribute__((visibility("default"))) const platform::print::PdfFunctions *
velmarl_pdf_functions() {
    return &platform::print::kFunctions;
}
