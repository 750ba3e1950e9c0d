// HTTP over the toolkit against a real Radicale on loopback (plain and TLS), a
// one-shot responder for redirects, and the multistatus reader.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/net/digest.h"
#include "platform/net/http.h"
#include "platform/net/multistatus.h"
#include "tests/support/radicale_server.h"

namespace {

using platform::net::CheckUrl;
using platform::net::HttpFailure;
using platform::net::HttpRequest;
using platform::net::HttpResponse;
using platform::net::QtHttpTransport;
using testsupport::RadicaleServer;

// Sends HTTP requests through a transport that the test creates, and feeds fixed strings to the
// URL, XML and digest helpers. An answer is judged by two separate values: the failure kind, which
// says whether a usable HTTP answer arrived, and the status the server gave. The transport tests
// start their own server on loopback, either a calendar server or a socket thread that plays back
// prepared answers. That thread records the requests that reached it, so a test can also show that
// nothing was sent. Servers live as long as the test scope that declares them.
TEST(NetUrl, OnlyTlsOrLoopbackWithoutUserInfo) {
    const struct {
        const char *url;
        HttpFailure expected;
    } cases[] = {
        {"https://dav.example.org/cal/", HttpFailure::None},
        {"http://127.0.0.1:5232/u/c/", HttpFailure::None},
        {"http://127.201.3.4/", HttpFailure::None},
        {"http://[::1]:8080/c/", HttpFailure::None},
        {"http://dav.example.org/cal/", HttpFailure::InsecureUrl},
        {"http://192.168.1.10/cal/", HttpFailure::InsecureUrl},
        {"http://128.0.0.1/", HttpFailure::InsecureUrl},
        // A name is looked up elsewhere; only the address itself is known to be loopback.
        {"http://localhost/", HttpFailure::InsecureUrl},
        {"https://me:pw@dav.example.org/", HttpFailure::BadUrl},
        {"ftp://dav.example.org/", HttpFailure::BadUrl},
        {"dav.example.org/cal", HttpFailure::BadUrl},
        {"", HttpFailure::BadUrl},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckUrl(c.url), c.expected) << c.url;
}

HttpRequest Request(const RadicaleServer &, const std::string &method, const std::string &url,
                    std::string body = {}) {
    // The account's credentials come from the shared helper; what is added here is the content
    // type, and only for a request that carries a body, so GET and PROPFIND go out without one.
    HttpRequest r = testsupport::AccountRequest(method, url, std::move(body));
    if (!r.Body.empty())
        r.Headers.emplace_back("Content-Type", "text/calendar; charset=utf-8");
    return r;
}

// A minimal calendar object with CRLF line ends, as iCalendar requires. The GET below looks for
// its DTSTART line, so the two must be changed together.
constexpr char kEvent[] = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                          "BEGIN:VJOURNAL\r\nUID:t1\r\nDTSTAMP:20240101T000000Z\r\n"
                          "DTSTART;VALUE=DATE:20240101\r\nSUMMARY:x\r\nEND:VJOURNAL\r\n"
                          "END:VCALENDAR\r\n";

// The steps build on each other: the calendar must exist before the PUT, and the stored resource
// before the GETs. The server is stopped last, because no later request could be answered.
TEST(NetHttp, RequestsAnswersAndLimitsAgainstRadicale) {
    RadicaleServer server;
    ASSERT_TRUE(server.Running());
    QtHttpTransport http;
    const std::string cal = server.CalendarUrl();
    HttpResponse made = http.Send(Request(server, "MKCALENDAR", cal));
    // Fatal on failure, since without the calendar each later expectation would fail for a reason
    // that has nothing to do with it.
    ASSERT_TRUE(made.Ok()) << made.Detail;
    EXPECT_EQ(made.Status, 201);

    HttpRequest put = Request(server, "PUT", cal + "a.ics", kEvent);
    // With If-None-Match: * the server stores the resource only when nothing exists at that URL.
    // The first PUT therefore gives 201, and sending the same object again gives 412.
    put.Headers.emplace_back("If-None-Match", "*");
    HttpResponse stored = http.Send(put);
    EXPECT_EQ(stored.Status, 201);
    EXPECT_FALSE(stored.Header("etag").empty());
    // The same precondition again: the resource exists now.
    EXPECT_EQ(http.Send(put).Status, 412);

    HttpResponse got = http.Send(Request(server, "GET", cal + "a.ics"));
    EXPECT_EQ(got.Status, 200);
    // Looks for one line instead of comparing the whole body, so the server may reorder or rewrite
    // the rest of the object.
    EXPECT_NE(got.Body.find("DTSTART;VALUE=DATE:20240101"), std::string::npos);

    HttpRequest small = Request(server, "GET", cal + "a.ics");
    // The DTSTART line found above is 27 bytes by itself, so the body is certain to pass a limit
    // of 16. The result is a failure, not a shortened body with status 200.
    small.MaxResponseBytes = 16;
    EXPECT_EQ(http.Send(small).Failure, HttpFailure::TooLarge);

    HttpRequest wrong = Request(server, "GET", cal + "a.ics");
    wrong.Password = "not-the-password";
    const HttpResponse refused = http.Send(wrong);
    // Ok() is about the transport, not about success at the server: a 401 is a complete HTTP
    // answer, so Ok() holds and the refusal shows in Status.
    EXPECT_TRUE(refused.Ok());
    EXPECT_EQ(refused.Status, 401);
    // Detail is text meant for messages, so the password must not turn up in it.
    EXPECT_EQ(refused.Detail.find("not-the-password"), std::string::npos);

    // Nothing listens on the port any more, so the same request that worked before now fails at
    // the connection.
    server.Stop();
    const HttpResponse gone = http.Send(Request(server, "GET", cal + "a.ics"));
    EXPECT_EQ(gone.Failure, HttpFailure::Unreachable);
}

// One transport serves the whole test while the CaFile of the request changes. This shows that
// trust belongs to the request: the same server is refused, accepted and refused again in turn.
TEST(NetHttp, TlsWithOwnCertificateOnlyWhenTrustedAndNamed) {
    RadicaleServer server({.Tls = true});
    ASSERT_TRUE(server.Running());
    QtHttpTransport http;
    HttpRequest probe = Request(server, "PROPFIND", server.Origin() + "/");
    // Depth 0 asks about the resource itself and not its children, which keeps the 207 answer
    // small.
    probe.Headers.emplace_back("Depth", "0");

    // An unknown certificate is refused.
    const HttpResponse unknown = http.Send(probe);
    EXPECT_EQ(unknown.Failure, HttpFailure::Tls);

    // Naming the server's own certificate as the CA file is what turns the refusal above into an
    // answer.
    probe.CaFile = server.CertificateFile();
    const HttpResponse trusted = http.Send(probe);
    ASSERT_TRUE(trusted.Ok()) << trusted.Detail;
    EXPECT_EQ(trusted.Status, 207);

    // A CA file that cannot be read has its own failure kind. It is neither ignored nor reported
    // as Tls, although the same transport reached this server a moment ago.
    probe.CaFile = server.Dir() / "missing.pem";
    EXPECT_EQ(http.Send(probe).Failure, HttpFailure::CaFile);

    // Plain http to a TLS port gets no HTTP answer.
    HttpRequest plain = probe;
    plain.CaFile.clear();
    plain.Url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    // How the TLS side reacts to plain text is left open: it may close the connection or send some
    // error. Just the successful 207 is ruled out.
    const HttpResponse mixed = http.Send(plain);
    EXPECT_FALSE(mixed.Ok() && mixed.Status == 207);
}

TEST(NetHttp, CertificateForAnotherHostIsRefusedEvenWhenTrusted) {
    // The certificate is issued for a name other than the host that Origin() addresses. Trusting
    // it through CaFile settles who signed it, and the name check still has to fail.
    RadicaleServer server({.Tls = true, .CertificateHost = "calendar.example.org"});
    ASSERT_TRUE(server.Running());
    QtHttpTransport http;
    HttpRequest probe = Request(server, "PROPFIND", server.Origin() + "/");
    probe.Headers.emplace_back("Depth", "0");
    probe.CaFile = server.CertificateFile();
    const HttpResponse r = http.Send(probe);
    EXPECT_EQ(r.Failure, HttpFailure::Tls);
    // The handshake ends before any HTTP is exchanged, so there is no status to report and the
    // field is 0.
    EXPECT_EQ(r.Status, 0);
}

// Answers each connection with the next canned response, then closes it.
class CannedServer {
public:
    // trickleMs: each answer written a byte every so many milliseconds.
    explicit CannedServer(std::vector<std::string> answers, int trickleMs = 0)
        : answers_(std::move(answers)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Value initialisation leaves the port at 0, which asks the kernel for a free one.
        // getsockname then reads back the port that was chosen, so tests running side by side do
        // not collide.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 4);
        // Serves one connection per answer, in order, and ends after the last one. With two
        // answers a third connection is never accepted.
        thread_ = std::thread([this, trickleMs] {
            for (const std::string &answer : answers_) {
                const int c = ::accept(fd_, nullptr, nullptr);
                // accept fails once the destructor shuts the listening socket down. This is how
                // the thread ends when fewer connections came than there are answers.
                if (c < 0)
                    return;
                char buf[4096];
                std::string got;
                // Reads up to the blank line that ends the request head, which may arrive in
                // several pieces. A request body is not waited for.
                while (got.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t n = ::read(c, buf, sizeof buf);
                    if (n <= 0)
                        break;
                    got.append(buf, static_cast<std::size_t>(n));
                }
                // Recorded before the answer is written, so a client that has received its answer
                // finds its request already in the list.
                requests_.push_back(got);
                if (trickleMs == 0)
                    (void)!::write(c, answer.data(), answer.size());
                // The head at once, then the body a byte at a time: each
                // byte is progress, so no idle timeout ever fires.
                const std::size_t headEnd = answer.find("\r\n\r\n") + 4;
                if (trickleMs > 0)
                    (void)!::write(c, answer.data(), headEnd);
                for (std::size_t i = headEnd; trickleMs > 0 && i < answer.size() && !stop_; ++i) {
                    // MSG_NOSIGNAL matters because the client is expected to hang up in the middle
                    // of the body. A plain write would then raise SIGPIPE and end the test
                    // process; here send reports an error and the loop stops.
                    if (::send(c, answer.data() + i, 1, MSG_NOSIGNAL) != 1)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(trickleMs));
                }
                ::close(c);
            }
        });
    }
    ~CannedServer() {
        // The order counts. The flag ends a trickling answer after at most one more pause, the
        // shutdown wakes a blocked accept, and only then can join return. Destroying a thread that
        // was not joined would terminate the program.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    int Port() const { return port_; }
    const std::vector<std::string> &Requests() const { return requests_; }

private:
    std::vector<std::string> answers_;
    // The thread appends here without a lock. A test reads the list after Send has returned, when
    // the request in question is already recorded.
    std::vector<std::string> requests_;
    // Atomic because the destructor sets it while the server thread polls it between bytes.
    std::atomic<bool> stop_{false};
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

std::string Redirect(const std::string &to) {
    // A zero length and Connection: close complete the answer at once and make the client open a
    // new connection for the next request, which fits the one answer per connection of
    // CannedServer.
    return "HTTP/1.1 301 Moved\r\nLocation: " + to +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

TEST(NetHttp, RedirectsStayOnTheOrigin) {
    {
        // The first answer points to a path without a host, which stays on the same origin, and
        // the second is served to the request that follows it.
        CannedServer canned({Redirect("/b/"), "HTTP/1.1 207 Multi\r\nContent-Length: 2\r\n"
                                              "Connection: close\r\n\r\nok"});
        QtHttpTransport http;
        HttpRequest r;
        r.Method = "PROPFIND";
        r.Url = "http://127.0.0.1:" + std::to_string(canned.Port()) + "/a/";
        r.User = "u";
        r.Password = "p";
        const HttpResponse followed = http.Send(r);
        EXPECT_EQ(followed.Status, 207);
        EXPECT_EQ(followed.Body, "ok");
        ASSERT_EQ(canned.Requests().size(), 2u);
        // rfind with position 0 tests for a prefix. It shows that the method survives the
        // redirect: a 301 must not turn PROPFIND into GET.
        EXPECT_EQ(canned.Requests()[1].rfind("PROPFIND /b/ ", 0), 0u) << canned.Requests()[1];
    }
    // Another host, another scheme, another port of the same host: nothing
    // is sent there, not even the request without its password.
    CannedServer other({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"});
    for (const std::string &elsewhere :
         {std::string("http://127.0.0.2:1/x"), std::string("https://127.0.0.1/x"),
          "http://127.0.0.1:" + std::to_string(other.Port()) + "/x"}) {
        CannedServer canned({Redirect(elsewhere)});
        QtHttpTransport http;
        HttpRequest r;
        r.Url = "http://127.0.0.1:" + std::to_string(canned.Port()) + "/a/";
        r.User = "u";
        r.Password = "secret-word";
        const HttpResponse refused = http.Send(r);
        EXPECT_EQ(refused.Failure, HttpFailure::RedirectRefused) << elsewhere;
        EXPECT_EQ(refused.Detail.find("secret-word"), std::string::npos);
        // The one entry is the original request; the refused target is judged from the transport's
        // failure and from the empty list of the other server.
        EXPECT_EQ(canned.Requests().size(), 1u);
    }
    EXPECT_TRUE(other.Requests().empty());
}

// A byte of the body every 200 ms is progress enough for the idle timeout
// (the answer would take 20000 s); the request's deadline ends it all the same.
TEST(NetHttp, TheDeadlineEndsARequestThatTrickles) {
    CannedServer canned(
        {"HTTP/1.1 207 Multi\r\nContent-Length: 100000\r\n\r\n" + std::string(100000, 'x')}, 200);
    QtHttpTransport http;
    HttpRequest r;
    r.Method = "PROPFIND";
    r.Url = "http://127.0.0.1:" + std::to_string(canned.Port()) + "/a/";
    // The idle timeout is far longer than the 200 ms between two bytes, so it cannot be what ends
    // the request. The deadline of 1 s can.
    r.TimeoutMs = 5000;
    r.DeadlineMs = 1000;
    const auto start = std::chrono::steady_clock::now();
    const HttpResponse late = http.Send(r);
    EXPECT_EQ(late.Failure, HttpFailure::Timeout);
    // A wide margin over the 1 s deadline allows for slow machines and is still far below the time
    // the full body would take.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(NetMultistatus, ReadsResponsesAndSkipsWhatItDoesNotKnow) {
    // The carriage returns are written as character references, because an XML parser turns
    // literal CRLF line ends into a plain LF. With the reference the CR survives and the calendar
    // data keeps its CRLF.
    const std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>
<d:multistatus xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav" xmlns:x="urn:other">
  <d:response><d:href>/u/c/</d:href>
    <d:propstat><d:prop>
      <d:resourcetype><d:collection/><c:calendar/></d:resourcetype>
      <c:supported-calendar-component-set><c:comp name="VEVENT"/><c:comp name="vjournal"/></c:supported-calendar-component-set>
      <d:supported-report-set><d:supported-report><d:report><d:sync-collection/></d:report></d:supported-report></d:supported-report-set>
      <d:sync-token>http://radicale.org/ns/sync/abc</d:sync-token>
      <x:unknown><x:deep>1</x:deep></x:unknown>
    </d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>
    <d:propstat><d:prop><d:getetag/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status></d:propstat>
  </d:response>
  <d:response><d:href>/u/c/20240101.ics</d:href>
    <d:propstat><d:prop><d:getetag>"e1"</d:getetag>
      <c:calendar-data>BEGIN:VCALENDAR&#13;
END:VCALENDAR&#13;
</c:calendar-data></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>
  </d:response>
  <d:response><d:href>/u/c/gone.ics</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>
  <d:sync-token>tok-2</d:sync-token>
</d:multistatus>)";
    const platform::net::Multistatus m = platform::net::ParseMultistatus(xml);
    ASSERT_TRUE(m.Ok) << m.Error;
    ASSERT_EQ(m.Resources.size(), 3u);
    const auto &c = m.Resources[0];
    EXPECT_TRUE(c.IsCollection && c.IsCalendar && c.HasComponentSet);
    // Component names are brought to upper case: the second one stands in the document as
    // vjournal.
    EXPECT_EQ(c.Components, (std::vector<std::string>{"VEVENT", "VJOURNAL"}));
    EXPECT_EQ(c.Reports, (std::vector<std::string>{"sync-collection"}));
    // A sync token inside a property belongs to that resource, while the one directly under
    // multistatus belongs to the whole answer. The two are kept apart and differ here.
    EXPECT_EQ(c.SyncToken, "http://radicale.org/ns/sync/abc");
    EXPECT_EQ(c.ETag, ""); // the 404 propstat gives no value
    EXPECT_EQ(m.Resources[1].ETag, "\"e1\"");
    EXPECT_EQ(m.Resources[1].CalendarData, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    // This response has a status of its own and no propstat, the form in which a removed resource
    // is listed.
    EXPECT_EQ(m.Resources[2].Status, 404);
    EXPECT_EQ(m.SyncToken, "tok-2");
}

// Reports listed as servers really list them: some put the report's element
// right in supported-report, without the report wrapper.
TEST(NetMultistatus, ReportsWithAndWithoutTheReportWrapper) {
    // The prefixes differ from the document above, so elements have to be recognised by namespace
    // and not by the letters before the colon.
    const std::string xml =
        R"(<ns0:multistatus xmlns:ns0="DAV:" xmlns:ns1="urn:ietf:params:xml:ns:caldav">)"
        R"(<ns0:response><ns0:href>/user/calendars/calendar/</ns0:href><ns0:propstat>)"
        R"(<ns0:status>HTTP/1.1 200 OK</ns0:status><ns0:prop><ns0:supported-report-set>)"
        R"(<ns0:supported-report><ns1:calendar-multiget /></ns0:supported-report>)"
        R"(<ns0:supported-report><ns0:sync-collection /></ns0:supported-report>)"
        R"(<ns0:supported-report><ns0:report><ns1:calendar-query/></ns0:report></ns0:supported-report>)"
        R"(</ns0:supported-report-set></ns0:prop></ns0:propstat></ns0:response></ns0:multistatus>)";
    const platform::net::Multistatus m = platform::net::ParseMultistatus(xml);
    ASSERT_TRUE(m.Ok) << m.Error;
    ASSERT_EQ(m.Resources.size(), 1u);
    EXPECT_EQ(m.Resources[0].PropStatus, 200); // the status may come before the prop
    EXPECT_EQ(m.Resources[0].Reports,
              (std::vector<std::string>{"calendar-multiget", "sync-collection", "calendar-query"}));
}

TEST(NetMultistatus, RefusesWhatIsNotAMultistatus) {
    // An empty document, a different root, a document that ends too early and one that declares
    // entities. In the last, each level repeats the one before ten times: 10 characters become
    // 100, 1000 and 10000, and twelve references make 120000.
    for (const char *xml :
         {"", "<html/>", "<d:multistatus xmlns:d=\"DAV:\"><d:response>",
          "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
          "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
          "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY "
          "d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><d:multistatus xmlns:d=\"DAV:\"><d:response><d:"
          "href>&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;</d:href></d:response></d:multistatus>"}) {
        const platform::net::Multistatus m = platform::net::ParseMultistatus(xml);
        EXPECT_FALSE(m.Ok) << xml;
        // A refused document yields no resources at all, even if a response was begun before the
        // error, as in the truncated case.
        EXPECT_TRUE(m.Resources.empty());
    }
    // Nested far deeper than any answer, where the reader takes text, where it
    // skips and where it reads a property's children: refused, not a crash.
    const auto nested = [](const std::string &open, const std::string &close) {
        std::string deep;
        // A reader that called itself once per level without a limit would run out of stack at
        // 100000 levels.
        for (int i = 0; i < 100000; ++i)
            deep += open;
        for (int i = 0; i < 100000; ++i)
            deep += close;
        return deep;
    };
    for (const std::string &at :
         {std::string("<d:href>") + nested("<x>", "</x>") + "</d:href>",
          std::string("<d:propstat><d:prop><c:calendar-data>") + nested("<x>", "</x>") +
              "</c:calendar-data></d:prop></d:propstat>",
          std::string("<y:unknown xmlns:y=\"urn:y\">") + nested("<y:a>", "</y:a>") + "</y:unknown>",
          std::string("<d:propstat><d:prop><d:resourcetype>") +
              nested("<d:collection>", "</d:collection>") +
              "</d:resourcetype></d:prop></d:propstat>"}) {
        const platform::net::Multistatus m = platform::net::ParseMultistatus(
            "<d:multistatus xmlns:d=\"DAV:\" "
            "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:response>" +
            at + "</d:response></d:multistatus>");
        // The documents are over 700000 characters long, so the message shows just the start,
        // which is enough to tell which place was tried.
        EXPECT_FALSE(m.Ok) << at.substr(0, 60);
        EXPECT_TRUE(m.Resources.empty());
    }
    EXPECT_EQ(platform::net::StatusOfLine("HTTP/1.1 412 Precondition Failed"), 412);
    // 0 stands for a line without a readable status and cannot be mistaken for a real one.
    EXPECT_EQ(platform::net::StatusOfLine("garbage"), 0);
}

TEST(NetDigest, ShaAndBase64) {
    EXPECT_EQ(platform::net::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The length is given because the data contains a zero byte, at which a string built from the
    // pointer alone would end.
    const std::string bytes("\x82\xa0\xff\x00\x81", 5);
    EXPECT_EQ(platform::net::Base64Decode(platform::net::Base64Encode(bytes)), bytes);
    // The same five bytes, encoded as gqD/AIE=, with a line break and a space inside. Whitespace
    // is skipped, while the asterisk in the next case makes decoding fail.
    EXPECT_EQ(platform::net::Base64Decode("gqD/\r\n AIE="), bytes);
    EXPECT_FALSE(platform::net::Base64Decode("not*base64"));
}

} // namespace
