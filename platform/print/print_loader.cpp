// The program's side of the print modules: each is loaded by name on the
// first call that needs it (as the program's libraries are found, by its
// RUNPATH); when it cannot be, every call answers with why.
#include <dlfcn.h>

#include "platform/print/print_module.h"
#include "platform/system/shared_library.h"

namespace platform::print {
namespace {

// An address in this object: the modules are searched for in its folders.
const char kWithin = 0;

template <typename Functions> struct Module {
    const Functions *Table = nullptr;
    std::string Problem;
};

template <typename Functions, typename Entry>
Module<Functions> Load(const char *file, const char *entryName) {
    Module<Functions> m;
    const auto fail = [&](const char *why) {
        m.Problem = std::string("印刷の部品 (") + file + ") を読み込めません。" +
                    (why != nullptr ? std::string("\n") + why : "");
        return m;
    };
    // Never closed: the toolkit it loads stays in the process.
    void *handle = platform::OpenSharedLibrary(file, RTLD_NOW | RTLD_LOCAL, &kWithin);
    if (handle == nullptr)
        return fail(dlerror());
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, entryName));
    const Functions *table = entry != nullptr ? entry() : nullptr;
    if (table == nullptr || table->Version != kPrintVersion)
        return fail("この版の velmarl のものではありません。");
    m.Table = table;
    return m;
}

} // namespace

std::string WritePdf(const PrintDocument &document, const std::string &file) {
    static const Module<PdfFunctions> pdf =
        Load<PdfFunctions, PdfEntry>(kPdfModuleFile, kPdfEntryName);
    return pdf.Table != nullptr ? pdf.Table->WritePdf(document, file) : pdf.Problem;
}

std::string RunPrintDialog(const PrintRequest &request) {
    static const Module<PrintFunctions> print =
        Load<PrintFunctions, PrintEntry>(kPrintModuleFile, kPrintEntryName);
    return print.Table != nullptr ? print.Table->RunPrintDialog(request) : print.Problem;
}

} // namespace platform::print
