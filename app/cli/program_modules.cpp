#include "app/cli/program_modules.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/system/shared_library.h"

namespace velmarl {
namespace {

// The entry of a module found as the program's libraries are (its RUNPATH),
// or nullptr after telling why on stderr. Never closed: the run lives in it.
void *ModuleEntry(const char *file, const char *entry) {
    void *handle = platform::OpenSharedLibrary(file, RTLD_NOW | RTLD_LOCAL);
    const char *why = nullptr;
    if (handle == nullptr)
        why = dlerror();
    void *function = handle != nullptr ? dlsym(handle, entry) : nullptr;
    if (handle != nullptr && function == nullptr)
        why = "この版の velmarl のものではありません。";
    if (function == nullptr)
        std::fprintf(stderr, "velmarl: 部品 (%s) を読み込めません。\n%s\n", file,
                     why != nullptr ? why : "");
    return function;
}

} // namespace

int RunWindowModule(int argc, char **argv) {
    const auto run = reinterpret_cast<WindowMain>(ModuleEntry(kWindowModuleFile, kWindowEntryName));
    return run != nullptr ? run(argc, argv) : 1;
}

int RunSyncModule(const std::string &dataPath) {
    const auto run = reinterpret_cast<SyncMain>(ModuleEntry(kSyncModuleFile, kSyncEntryName));
    return run != nullptr ? run(dataPath.c_str()) : 2;
}

} // namespace velmarl
