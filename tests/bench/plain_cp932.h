// CP932 bytes to UTF-8 for the benchmarks' plain Qt programs, through iconv as
// a program without the diary's own codec would read the month files.
#pragma once

#include <QByteArray>

#include <iconv.h>

#include <cerrno>
#include <string>

namespace bench {

inline std::string FromCp932(const QByteArray &in) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return in.toStdString();
    std::string out(static_cast<std::size_t>(in.size()) * 3 / 2 + 16, '\0');
    char *src = const_cast<char *>(in.constData());
    std::size_t inLeft = static_cast<std::size_t>(in.size());
    char *dst = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0 && iconv(cd, &src, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1)) {
        if (errno != EILSEQ && errno != EINVAL)
            break;
        ++src; // an invalid byte is skipped, as the yardstick needs no more
        --inLeft;
    }
    out.resize(out.size() - outLeft);
    iconv_close(cd);
    return out;
}

} // namespace bench
