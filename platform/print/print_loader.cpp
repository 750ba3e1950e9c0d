// The program's side of the print module: loaded by name on the first call
// that needs it (as the program's libraries are found, by its RUNPATH); when
// it cannot be, every call answers with why.
#include <dlfcn.h>

#include "platform/print/print_module.h"
#include "platform/system/shared_library.h"

namespace platform::print {
namespace {

struct Module {
    const PrintFunctions *Functions = nullptr;
    std::string Problem;
};

// An address in this object: the module is searched for in its folders.
const char kWithin = 0;

const Module &Loaded() {
    static const Module module = [] {
        Module m;
        const auto fail = [&m](const char *why) {
            m.Problem = std::string("印刷の部品 (") + kPrintModuleFile + ") を読み込めません。" +
                        (why != nullptr ? std::string("\n") + why : "");
            return m;
        };
        // Never closed: the toolkit's print support it loads stays in the process.
        void *handle =
            platform::OpenSharedLibrary(kPrintModuleFile, RTLD_NOW | RTLD_LOCAL, &kWithin);
        if (handle == nullptr)
            return fail(dlerror());
        const auto entry = reinterpret_cast<PrintEntry>(dlsym(handle, kPrintEntryName));
        const PrintFunctions *functions = entry != nullptr ? entry() : nullptr;
        if (functions == nullptr || functions->Version != kPrintVersion)
            return fail("この版の velmarl のものではありません。");
        m.Functions = functions;
        return m;
    }();
    return module;
}

} // namespace

std::string PrintProblem() {
    return Loaded().Problem;
}

std::string WritePdf(const PrintDocument &document, const std::string &file) {
    const PrintFunctions *f = Loaded().Functions;
    return f != nullptr ? f->WritePdf(document, file) : PrintProblem();
}

std::string RunPrintDialog(const PrintRequest &request) {
    const PrintFunctions *f = Loaded().Functions;
    return f != nullptr ? f->RunPrintDialog(request) : PrintProblem();
}

} // namespace platform::print
