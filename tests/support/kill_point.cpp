// Preloaded (LD_PRELOAD) into a program under test to kill it with SIGKILL
// at one exact moment, which a signal sent from outside hits only by chance.
// QMX_KILL_POINT says where:
//   "rename SUFFIX N": just after the Nth file renamed to a name ending in SUFFIX;
//   "append SUFFIX N": in the Nth write to a file opened for appending whose
//     name ends in SUFFIX, with half its bytes written (as a kill that lands
//     between two pages of one write leaves it).
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Point {
    char Kind[16] = {};
    char Suffix[256] = {};
    std::atomic<int> Left{0};
};

Point &Wanted() {
    static Point *point = [] {
        static Point p;
        int n = 0;
        if (const char *wanted = std::getenv("QMX_KILL_POINT"))
            if (std::sscanf(wanted, "%15s %255s %d", p.Kind, p.Suffix, &n) == 3)
                p.Left = n;
        return &p;
    }();
    return *point;
}

bool EndsWith(const char *text, const char *suffix) {
    const std::size_t t = std::strlen(text), s = std::strlen(suffix);
    return t >= s && std::strcmp(text + t - s, suffix) == 0;
}

// Whether this is the moment: the Nth event of the kind on such a file.
bool Due(const char *kind, const char *path) {
    Point &p = Wanted();
    return p.Left > 0 && std::strcmp(p.Kind, kind) == 0 && EndsWith(path, p.Suffix) &&
           --p.Left == 0;
}

template <typename Fn> Fn Next(const char *name) {
    Fn fn = nullptr;
    void *found = dlsym(RTLD_NEXT, name);
    std::memcpy(&fn, &found, sizeof fn);
    return fn;
}

} // namespace

extern "C" int rename(const char *from, const char *to) {
    static const auto real = Next<int (*)(const char *, const char *)>("rename");
    const int result = real(from, to);
    if (result == 0 && Due("rename", to))
        std::raise(SIGKILL);
    return result;
}

extern "C" ssize_t write(int fd, const void *bytes, size_t size) {
    static const auto real = Next<ssize_t (*)(int, const void *, size_t)>("write");
    if (size > 1 && Wanted().Left > 0 && (::fcntl(fd, F_GETFL) & O_APPEND)) {
        char link[32], path[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = ::readlink(link, path, sizeof path - 1);
        if (n > 0) {
            path[n] = '\0';
            if (Due("append", path)) {
                (void)real(fd, bytes, size / 2);
                std::raise(SIGKILL);
            }
        }
    }
    return real(fd, bytes, size);
}
