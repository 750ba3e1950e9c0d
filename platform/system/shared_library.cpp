#include "platform/system/shared_library.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

// The object that holds the address, or the program; nullptr when unknown.
void *ObjectOf(const void *within) {
    if (within == nullptr)
        return dlopen(nullptr, RTLD_NOW);
    // The object's link map, which glibc's handles are: the program itself
    // too, which has no name to open it by.
    Dl_info info;
    struct link_map *map = nullptr;
    if (dladdr1(within, &info, reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP) == 0)
        return nullptr;
    return map;
}

std::vector<std::string> SearchFolders(void *object) {
    Dl_serinfo size;
    if (dlinfo(object, RTLD_DI_SERINFOSIZE, &size) != 0)
        return {};
    std::vector<char> buffer(size.dls_size);
    auto *info = reinterpret_cast<Dl_serinfo *>(buffer.data());
    *info = size;
    if (dlinfo(object, RTLD_DI_SERINFOSIZE, info) != 0 ||
        dlinfo(object, RTLD_DI_SERINFO, info) != 0)
        return {};
    std::vector<std::string> folders;
    for (unsigned i = 0; i < info->dls_cnt; ++i)
        if (*info->dls_serpath[i].dls_name != '\0')
            folders.emplace_back(info->dls_serpath[i].dls_name);
    return folders;
}

} // namespace

void *OpenSharedLibrary(const char *name, int flags, const void *within) {
    if (std::strchr(name, '/') == nullptr)
        if (void *object = ObjectOf(within)) {
            for (const std::string &folder : SearchFolders(object))
                if (void *handle = dlopen((folder + "/" + name).c_str(), flags))
                    return handle;
        }
    // Also the answer, with its reason in dlerror(), when nothing above was found.
    return dlopen(name, flags);
}

} // namespace platform
