// A loopback HTTP relay in front of a test server that plays a server in
// trouble: requests that match a rule get an error status (500, 503, ...)
// from the relay itself, every other request goes on to the server and its
// answer comes back unchanged. One request a connection (both sides are told
// "Connection: close"), so each request is seen whole and alone. A script
// can play a hostile server: it sees each request, may ask the server, and
// answers what it likes; answers can also be sent a byte at a time.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

class FaultyRelay {
public:
    explicit FaultyRelay(int upstreamPort) : upstream_(upstreamPort) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr = Loopback(0);
        socklen_t len = sizeof addr;
        if (::bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
            ::listen(listener_, 16) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            port_ = ntohs(addr.sin_port);
        accepter_ = std::thread([this] { Accept(); });
    }
    ~FaultyRelay() {
        stop_ = true;
        accepter_.join();
        for (std::thread &t : connections_)
            t.join();
        ::close(listener_);
    }
    FaultyRelay(const FaultyRelay &) = delete;
    FaultyRelay &operator=(const FaultyRelay &) = delete;

    int Port() const { return port_; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // From now on, requests of this method whose body holds bodyHas (any body
    // when empty) are answered with status; count of them, or all when -1.
    // With afterServer the request still reaches the server, and only its
    // answer is lost (a gateway that gave up waiting).
    void Fail(std::string method, int status, std::string bodyHas = {}, int count = -1,
              bool afterServer = false) {
        std::lock_guard<std::mutex> lock(mutex_);
        rule_ = {std::move(method), std::move(bodyHas), status, count, afterServer};
    }
    // From now on every request is read and never answered (a server that
    // hangs), until Heal.
    void Hang() { hang_ = true; }
    // Every request goes on to the server again.
    void Heal() {
        std::lock_guard<std::mutex> lock(mutex_);
        rule_ = {};
        script_ = nullptr;
        hang_ = false;
        trickleMs_ = 0;
    }
    // How many requests were answered with an error.
    int Failed() const { return failed_; }

    struct Request {
        std::string Method, Target, Head, Body; // Head: through the last header line's CR LF
        // The server's answer to this request, or to another one made of a
        // head and a body (Content-Length set anew).
        std::function<std::string()> Pass;
        std::function<std::string(std::string head, const std::string &body)> PassOther;
    };
    // Every request goes to the script, which returns the whole answer to send.
    using Script = std::function<std::string(const Request &)>;
    void Play(Script script) {
        std::lock_guard<std::mutex> lock(mutex_);
        script_ = std::move(script);
    }
    // Answers' bodies are written a byte every so many milliseconds (0: at once).
    void Trickle(int ms) { trickleMs_ = ms; }

    // An answer with a body, for scripts.
    static std::string Answer(int status, const std::string &body,
                              const std::string &headers = "Content-Type: application/xml\r\n") {
        return "HTTP/1.1 " + std::to_string(status) + " Scripted\r\n" + headers +
               "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
               body;
    }
    // The body of an answer.
    static std::string BodyOf(const std::string &answer) {
        const std::size_t end = answer.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : answer.substr(end + 4);
    }

private:
    struct Rule {
        std::string Method, BodyHas;
        int Status = 0;
        int Count = 0;
        bool AfterServer = false;
    };

    static sockaddr_in Loopback(int port) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        return addr;
    }

    void Accept() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client >= 0)
                connections_.emplace_back([this, client] { Serve(client); });
        }
    }

    // The head (through the blank line) and the body of one request; false
    // when the client went away first.
    bool ReadRequest(int fd, std::string &head, std::string &body) {
        std::string data;
        char buf[16384];
        std::size_t end = std::string::npos;
        while ((end = data.find("\r\n\r\n")) == std::string::npos) {
            if (!ReadSome(fd, buf, sizeof buf, data))
                return false;
        }
        head = data.substr(0, end + 2);
        body = data.substr(end + 4);
        const std::size_t length = ContentLength(head);
        while (body.size() < length) {
            if (!ReadSome(fd, buf, sizeof buf, body))
                return false;
        }
        return true;
    }

    bool ReadSome(int fd, char *buf, std::size_t size, std::string &into) {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, 50);
            if (ready < 0)
                return false;
            if (ready == 0)
                continue;
            const ssize_t n = ::read(fd, buf, size);
            if (n <= 0)
                return false;
            into.append(buf, static_cast<std::size_t>(n));
            return true;
        }
        return false;
    }

    static std::string Lower(std::string s) {
        for (char &c : s)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return s;
    }

    static std::size_t ContentLength(const std::string &head) {
        const std::string lower = Lower(head);
        const std::size_t at = lower.find("\r\ncontent-length:");
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
    }

    // The head with its Connection and Keep-Alive lines replaced by "Connection: close".
    static std::string Closing(const std::string &head) {
        std::string out;
        for (std::size_t at = 0; at < head.size();) {
            const std::size_t eol = head.find("\r\n", at);
            const std::string line = head.substr(at, eol - at);
            const std::string lower = Lower(line);
            if (lower.rfind("connection:", 0) != 0 && lower.rfind("keep-alive:", 0) != 0)
                out += line + "\r\n";
            at = eol + 2;
        }
        return out + "Connection: close\r\n";
    }

    void WriteAll(int fd, const std::string &data) {
        if (trickleMs_ > 0) {
            // The head at once, then the body a byte at a time: bytes that
            // keep coming are what no idle timeout notices.
            const std::size_t head = data.find("\r\n\r\n");
            std::size_t at = head == std::string::npos ? 0 : head + 4;
            if (::send(fd, data.data(), at, MSG_NOSIGNAL) != static_cast<ssize_t>(at))
                return;
            for (; at < data.size(); ++at) {
                if (stop_ || ::send(fd, data.data() + at, 1, MSG_NOSIGNAL) != 1)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(trickleMs_));
            }
            return;
        }
        for (std::size_t done = 0; done < data.size();) {
            const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += static_cast<std::size_t>(n);
        }
    }

    bool Matches(const std::string &head, const std::string &body) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (rule_.Status == 0 || rule_.Count == 0 || head.rfind(rule_.Method + " ", 0) != 0 ||
            body.find(rule_.BodyHas) == std::string::npos)
            return false;
        if (rule_.Count > 0)
            --rule_.Count;
        return true;
    }

    int FailStatus() {
        std::lock_guard<std::mutex> lock(mutex_);
        return rule_.Status;
    }
    bool AfterServer() {
        std::lock_guard<std::mutex> lock(mutex_);
        return rule_.AfterServer;
    }

    static std::string WithLength(std::string head, const std::string &body) {
        std::string out;
        for (std::size_t at = 0; at < head.size();) {
            const std::size_t eol = head.find("\r\n", at);
            const std::string line = head.substr(at, eol - at);
            if (Lower(line).rfind("content-length:", 0) != 0)
                out += line + "\r\n";
            at = eol + 2;
        }
        return out + "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }

    static std::string Uncompressed(const std::string &head) {
        std::string out;
        for (std::size_t at = 0; at < head.size();) {
            const std::size_t eol = head.find("\r\n", at);
            const std::string line = head.substr(at, eol - at);
            if (Lower(line).rfind("accept-encoding:", 0) != 0)
                out += line + "\r\n";
            at = eol + 2;
        }
        return out;
    }

    Script CurrentScript() {
        std::lock_guard<std::mutex> lock(mutex_);
        return script_;
    }

    void Serve(int client) {
        std::string head, body;
        if (ReadRequest(client, head, body)) {
            if (const Script script = CurrentScript()) {
                Request r;
                r.Head = head;
                r.Body = body;
                r.Method = head.substr(0, head.find(' '));
                const std::size_t targetAt = head.find(' ') + 1;
                r.Target = head.substr(targetAt, head.find(' ', targetAt) - targetAt);
                // Answers a script reads come uncompressed.
                r.Pass = [&] { return Pass(Closing(Uncompressed(head)) + "\r\n" + body); };
                r.PassOther = [&](std::string otherHead, const std::string &otherBody) {
                    return Pass(Closing(Uncompressed(WithLength(std::move(otherHead), otherBody))) +
                                "\r\n" + otherBody);
                };
                WriteAll(client, script(r));
            } else if (hang_) {
                ++failed_;
                while (hang_ && !stop_)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else if (Matches(head, body)) {
                ++failed_;
                if (AfterServer())
                    (void)Pass(Closing(head) + "\r\n" + body);
                const std::string text = "the server is in trouble\n";
                WriteAll(client, "HTTP/1.1 " + std::to_string(FailStatus()) +
                                     " Server Trouble\r\nContent-Type: text/plain\r\n"
                                     "Content-Length: " +
                                     std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" +
                                     text);
            } else {
                // A trickled answer comes uncompressed: every byte is progress.
                WriteAll(client,
                         Pass(Closing(trickleMs_ ? Uncompressed(head) : head) + "\r\n" + body));
            }
        }
        ::close(client);
    }

    // The server's whole answer to one request (read to its end).
    std::string Pass(const std::string &request) {
        const int up = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = Loopback(upstream_);
        std::string answer;
        if (::connect(up, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
            WriteAll(up, request);
            char buf[16384];
            while (ReadSome(up, buf, sizeof buf, answer)) {
            }
        }
        ::close(up);
        const std::size_t end = answer.find("\r\n\r\n");
        if (end == std::string::npos)
            return answer; // nothing, or no head: the client sees the connection drop
        return Closing(answer.substr(0, end + 2)) + answer.substr(end + 2);
    }

    int upstream_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> hang_{false};
    std::atomic<int> failed_{0};
    std::atomic<int> trickleMs_{0};
    std::mutex mutex_;
    Rule rule_;
    Script script_;
    std::thread accepter_;
    std::vector<std::thread> connections_; // only the accepting thread adds to it
};

} // namespace testsupport
