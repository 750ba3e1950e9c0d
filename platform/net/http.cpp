// The URL helpers and the response over Qt Core alone (the transport and the
// URL check, over Qt Network, are http_transport.cpp).
#include "platform/net/http.h"

#include <QUrl>

#include <algorithm>
#include <cctype>

namespace platform::net {
namespace {

// The length test comes first because std::equal trusts b to be as long as a. The casts keep
// std::tolower defined for bytes of 0x80 and above.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

QUrl ParseUrl(std::string_view url) {
    return QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())),
                QUrl::StrictMode);
}

} // namespace

// The first match wins when a name is repeated.
std::string HttpResponse::Header(std::string_view name) const {
    for (const auto &[key, value] : Headers)
        if (SameName(key, name))
            return value;
    return {};
}

std::string ResolveUrl(std::string_view base, std::string_view reference) {
    const QUrl b = ParseUrl(base);
    // Parsed in Qt's default tolerant mode, while the base must pass strict parsing. An empty
    // reference counts as invalid and gives "", not the base.
    const QUrl r(QString::fromUtf8(reference.data(), static_cast<qsizetype>(reference.size())));
    if (!b.isValid() || !r.isValid())
        return {};
    return b.resolved(r).toString(QUrl::FullyEncoded).toStdString();
}

std::string UrlPath(std::string_view url) {
    const QUrl u = ParseUrl(url);
    // Full decoding turns %2F into a slash, which can then no longer be told from a separator.
    return u.isValid() ? u.path(QUrl::FullyDecoded).toStdString() : std::string();
}

} // namespace platform::net
