/*
 * Hashes and Base64-codes byte strings by copying them into Qt byte arrays and returning the
 * result as a new std::string, with no state kept between calls.
 */
#include "platform/net/digest.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace platform::net {
namespace {

QByteArray Bytes(std::string_view s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

std::string Sha256Hex(std::string_view bytes) {
    return QCryptographicHash::hash(Bytes(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

std::string Base64Encode(std::string_view bytes) {
    return Bytes(bytes).toBase64().toStdString();
}

std::optional<std::string> Base64Decode(std::string_view text) {
    QByteArray compact;
    compact.reserve(static_cast<qsizetype>(text.size()));
    // Strict decoding fails on any character outside the alphabet, so blanks go first: "QU\r\nJD"
    // becomes "QUJD" and decodes to "ABC".
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            compact += c;
    const auto decoded =
        QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded.toStdString();
}

} // namespace platform::net
