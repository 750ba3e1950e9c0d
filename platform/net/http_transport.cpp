// The transport over Qt Network and the URL check (which reads host addresses);
// velmarl loads them from its exchange module on first use.
#include "platform/net/http.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <map>

namespace platform::net {
namespace {

// The check in Send is hop + 1 > 5, so five redirects are followed and the sixth is refused: at
// most six requests for one Send.
constexpr int kMaxRedirects = 5;
// A cancelled request can go on for about this long before the timer in SendOnce notices the flag.
constexpr int kCancelPollMs = 50;

// Strict mode does not repair a malformed URL. The result is then invalid, which Check reports as
// BadUrl.
QUrl ParseUrl(std::string_view url) {
    return QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())),
                QUrl::StrictMode);
}

// Applied to the caller's URL and again to each redirect target, so a server cannot lead a request
// to an address the caller could not have named.
HttpFailure Check(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return HttpFailure::BadUrl;
    const QString scheme = url.scheme().toLower();
    if (scheme == "https")
        return HttpFailure::None;
    if (scheme != "http")
        return HttpFailure::BadUrl;
    QHostAddress address;
    if (address.setAddress(url.host()) && address.isLoopback())
        return HttpFailure::None;
    return HttpFailure::InsecureUrl;
}

int DefaultPort(const QString &scheme) {
    return scheme == QLatin1String("https") ? 443 : 80;
}

// Requests need an application object for their event loop; a program
// without a window (velmarl --sync) has none until the first request.
void EnsureApplication() {
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps references to argc and argv for its whole life, so they are static
    // like the pointer to it.
    static int argc = 1;
    static char name[] = "velmarl";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    (void)app;
}

} // namespace

HttpFailure CheckUrl(std::string_view url) {
    return Check(ParseUrl(url));
}

// What one transport keeps between calls to Send: the manager with its open connections, and the
// certificates already read.
struct QtHttpTransport::Impl {
    std::unique_ptr<QNetworkAccessManager> manager;
    // Each path is read once, and the result is kept even when it is empty. A file changed later
    // is not seen by this transport.
    std::map<std::string, QList<QSslCertificate>> caFiles;
    // Open connections are kept by host and port alone, with the trust they
    // were made with: another CA bundle needs connections of its own.
    std::string managerCaFile;

    // False when the file could not be opened or held no PEM certificate; the caller then gives up
    // before anything is sent.
    bool CaCertificates(const std::string &path, QList<QSslCertificate> &out) {
        auto found = caFiles.find(path);
        if (found == caFiles.end()) {
            QFile file(QString::fromStdString(path));
            QList<QSslCertificate> certificates;
            if (file.open(QIODevice::ReadOnly))
                certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
            found = caFiles.emplace(path, certificates).first;
        }
        out = found->second;
        return !out.isEmpty();
    }

    // deadlineMs: what is left of the request's deadline (0: none).
    HttpResponse SendOnce(const HttpRequest &request, const QUrl &url, const QByteArray &auth,
                          int deadlineMs);
};

QtHttpTransport::QtHttpTransport() : impl_(std::make_unique<Impl>()) {}
QtHttpTransport::~QtHttpTransport() = default;

// One request and its answer, waited for in a local event loop. A redirect is handed back like any
// other answer, and Send decides whether to follow it. The lambdas below capture locals by
// reference, which works because the function does not return until the reply has finished.
HttpResponse QtHttpTransport::Impl::SendOnce(const HttpRequest &request, const QUrl &url,
                                             const QByteArray &auth, int deadlineMs) {
    // Made first: a thread that is no QThread (a sync beside the window) gets
    // its event dispatcher here, before the timers below need one.
    QEventLoop loop;
    HttpResponse response;
    response.Url = url.toString(QUrl::FullyEncoded).toStdString();
    QNetworkRequest r(url);
    // Qt must not follow redirects by itself: the Authorization header would go along before Send
    // had compared the origins.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The timer starts again whenever bytes move. When it runs out Qt aborts the reply, which
    // shows up below as OperationCanceledError.
    r.setTransferTimeout(request.TimeoutMs);
    for (const auto &[name, value] : request.Headers)
        r.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    // Set after the caller's headers, so it replaces an Authorization header given among them.
    // Without a user and password the caller's own stays.
    if (!auth.isEmpty())
        r.setRawHeader("Authorization", auth);
    if (url.scheme().toLower() == "https") {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        if (!request.CaFile.empty()) {
            QList<QSslCertificate> extra;
            if (!CaCertificates(request.CaFile, extra)) {
                response.Failure = HttpFailure::CaFile;
                return response;
            }
            // Added to the default configuration's certificates, not put in their place, so
            // servers with a publicly issued certificate still work.
            tls.addCaCertificates(extra);
        }
        r.setSslConfiguration(tls);
    }

    QNetworkReply *reply = manager->sendCustomRequest(r, QByteArray::fromStdString(request.Method),
                                                      QByteArray::fromStdString(request.Body));
    QByteArray body;
    bool tooLarge = false;
    QStringList tlsErrors;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        bool known = false;
        const qlonglong length =
            reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // Ends the request before the body is transferred when the server announces its length.
        // With the default limit of 33554432 bytes, an announced 33554432 goes on and 33554433 is
        // aborted.
        if (known && length > static_cast<qlonglong>(request.MaxResponseBytes)) {
            tooLarge = true;
            reply->abort();
        }
    });
    // Covers answers without a Content-Length or with a wrong one, by counting what has really
    // arrived.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        if (static_cast<std::size_t>(body.size()) > request.MaxResponseBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    // The errors are only noted for the detail text. As ignoreSslErrors is not called, Qt still
    // fails the handshake.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError> &errors) {
        for (const QSslError &e : errors)
            tlsErrors << e.errorString();
    });
    // A server that sends a byte now and then never trips the idle timeout;
    // the deadline ends the request all the same.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [reply] { reply->abort(); });
    if (deadlineMs > 0)
        deadline.start(deadlineMs);
    // The other thread cannot wake this loop: it looks now and then.
    bool cancelled = false;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, reply, [&] {
        if (request.Cancel->load()) {
            cancelled = true;
            reply->abort();
        }
    });
    // The timer runs only when there is a flag to read, so its lambda can use the pointer without
    // a check.
    if (request.Cancel)
        cancel.start(kCancelPollMs);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished sends no further signal, and the loop would wait for it
    // without end.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Takes what arrived after the last readyRead. After an overflow the rest is of no use.
    if (!tooLarge)
        body += reply->readAll();

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Qt's codes from ConnectionRefusedError up to ContentAccessDenied are connection and proxy
    // troubles. HTTP errors lie above: a 404 gives ContentNotFoundError, is not networkLevel, and
    // so reaches the caller as a normal answer with Status 404.
    const bool networkLevel = error >= QNetworkReply::ConnectionRefusedError &&
                              error < QNetworkReply::ContentAccessDenied;
    // The order matters. Cancelling, an overflow and the deadline all end in abort() and thus in
    // OperationCanceledError, so the flags are asked first and what remains of that error is a
    // timeout.
    if (cancelled) {
        response.Failure = HttpFailure::Cancelled;
    } else if (tooLarge) {
        response.Failure = HttpFailure::TooLarge;
    } else if (error == QNetworkReply::SslHandshakeFailedError || !tlsErrors.isEmpty()) {
        response.Failure = HttpFailure::Tls;
        response.Detail = (tlsErrors.isEmpty() ? QStringList{reply->errorString()} : tlsErrors)
                              .join("; ")
                              .toStdString();
    } else if (error == QNetworkReply::TimeoutError ||
               error == QNetworkReply::OperationCanceledError) {
        response.Failure = HttpFailure::Timeout;
    } else if (networkLevel || !status.isValid()) {
        response.Failure = networkLevel || error == QNetworkReply::ProtocolFailure
                               ? HttpFailure::Unreachable
                               : HttpFailure::Other;
        response.Detail = reply->errorString().toStdString();
    } else {
        response.Status = status.toInt();
        for (const QNetworkReply::RawHeaderPair &h : reply->rawHeaderPairs())
            response.Headers.emplace_back(h.first.toStdString(), h.second.toStdString());
        response.Body = body.toStdString();
    }
    reply->deleteLater();
    return response;
}

// Checks the URL, then repeats SendOnce for each redirect until there is a final answer, a failure
// or a refusal. Failures come back in the response's Failure field.
HttpResponse QtHttpTransport::Send(const HttpRequest &request) {
    HttpResponse refused;
    QUrl url = ParseUrl(request.Url);
    refused.Failure = Check(url);
    if (refused.Failure != HttpFailure::None)
        return refused;
    // Has to come before the manager is made, since Qt's network classes expect an application
    // object.
    EnsureApplication();
    // The same CaFile as last time keeps the manager and its connections; a different one, or
    // going from one to none, replaces it and closes them.
    if (!impl_->manager || impl_->managerCaFile != request.CaFile) {
        impl_->manager = std::make_unique<QNetworkAccessManager>();
        impl_->managerCaFile = request.CaFile;
    }
    // Built once for all hops. User "u" with password "p" gives "Basic dTpw"; either of them alone
    // is enough for the header to be sent.
    QByteArray auth;
    if (!request.User.empty() || !request.Password.empty())
        auth =
            "Basic " + QByteArray::fromStdString(request.User + ":" + request.Password).toBase64();

    // The origin of the first URL, in lower case and with the port filled in. Every redirect
    // target is measured against it.
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    const int port = url.port(DefaultPort(scheme));
    using Clock = std::chrono::steady_clock;
    // Fixed once before the loop, so that redirects share one budget: with DeadlineMs 10000 and a
    // first hop of 7000 ms, the second gets 3000. The steady clock is not moved by changes to the
    // system time.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(request.DeadlineMs);
    for (int hop = 0;; ++hop) {
        // Looked at before each hop, so a flag that is already set sends nothing.
        if (request.Cancel && request.Cancel->load()) {
            HttpResponse cancelled;
            cancelled.Failure = HttpFailure::Cancelled;
            cancelled.Url = url.toString(QUrl::RemoveUserInfo).toStdString();
            return cancelled;
        }
        int left = 0;
        if (request.DeadlineMs > 0) {
            left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count());
            // A spent deadline must end here: passed on as 0 it would mean no limit to SendOnce.
            if (left <= 0) {
                HttpResponse late;
                late.Failure = HttpFailure::Timeout;
                late.Url = url.toString(QUrl::RemoveUserInfo).toStdString();
                return late;
            }
        }
        HttpResponse response = impl_->SendOnce(request, url, auth, left);
        // A 304 is an answer, not a redirect, and a 3xx without a Location leads nowhere; both go
        // to the caller as they are.
        if (!response.Ok() || response.Status < 300 || response.Status >= 400 ||
            response.Status == 304 || response.Header("Location").empty())
            return response;
        // Location may be relative: "/dav/" is taken against the URL just requested.
        const QUrl next = url.resolved(QUrl(QString::fromStdString(response.Header("Location"))));
        // The password and the diary's text go with the request: they may
        // follow only to the origin (scheme, host and port) they were meant for.
        if (hop + 1 > kMaxRedirects || next.scheme().toLower() != scheme ||
            next.host().toLower() != host || next.port(DefaultPort(scheme)) != port ||
            Check(next) != HttpFailure::None) {
            // Url names the address that sent the redirect, Detail the target that was refused.
            HttpResponse redirect;
            redirect.Failure = HttpFailure::RedirectRefused;
            redirect.Url = response.Url;
            redirect.Detail = next.toString(QUrl::RemoveUserInfo).toStdString();
            return redirect;
        }
        // Only the URL changes from hop to hop; method, headers and body are sent again as they
        // were.
        url = next;
    }
}

} // namespace platform::net
