// A real CalDAV server for the sync tests: the system's Radicale, started on
// 127.0.0.1 and a free port with its own configuration, users and storage in
// a temporary directory, stopped when the object goes. Optionally over TLS
// with a certificate made by openssl for the run.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/net/http.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

inline constexpr char kRadicaleProgram[] = "/usr/bin/radicale";

// A port nothing listens on now (the kernel's choice for a bound socket).
inline int FreeLoopbackPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(s);
    return port;
}

// Whether process pid itself listens on 127.0.0.1:port. Connecting is no
// test of that: another test's server may have drawn the same free port, and
// a connection to a port in the ephemeral range nobody listens on can meet
// itself (TCP's simultaneous open) and succeed.
inline bool ListensOn(pid_t pid, int port) {
    char local[16];
    std::snprintf(local, sizeof local, "0100007F:%04X", port);
    std::set<std::string> sockets;
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    std::getline(tcp, line); // the header
    while (std::getline(tcp, line)) {
        // sl local remote st tx:rx tr:when retrnsmt uid timeout inode
        std::istringstream fields(line);
        std::string f[10];
        for (std::string &field : f)
            fields >> field;
        if (f[1] == local && f[3] == "0A") // LISTEN
            sockets.insert("socket:[" + f[9] + "]");
    }
    if (sockets.empty())
        return false;
    std::error_code ec;
    for (const auto &fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code linkError;
        const auto target = std::filesystem::read_symlink(fd.path(), linkError);
        if (!linkError && sockets.count(target.string()))
            return true;
    }
    return false;
}

// Ends a server process the tests started: SIGTERM, then SIGKILL when it has
// not ended within 10 s. pid is -1 afterwards.
inline void StopServer(pid_t &pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid = -1;
}

enum class ServerStart { Listening, Ended, TimedOut };

// Waits for a server process just started to listen on port. Python starts
// slowly on a loaded machine: a generous deadline, left as soon as it listens.
// Ended: the process ended first (pid is then -1); TimedOut: it is still
// running and not listening, and is left for the caller to stop.
inline ServerStart WaitUntilListening(pid_t &pid, int port) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!ListensOn(pid, port)) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return ServerStart::Ended;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return ServerStart::TimedOut;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ServerStart::Listening;
}

inline int RunShell(const std::string &command) {
    return std::system(command.c_str());
}

struct RadicaleOptions {
    bool Tls = false;
    // The name the certificate is made out to; a name other than the
    // address connected to makes a certificate with the wrong host.
    std::string CertificateHost = "127.0.0.1";
};

class RadicaleServer {
public:
    static constexpr char kUser[] = "diary";
    static constexpr char kPassword[] = "s3cret-Pass";

    explicit RadicaleServer(RadicaleOptions options = {}) : options_(options) {
        dir_.Write("users", std::string(kUser) + ":" + kPassword + "\n");
        if (options_.Tls)
            MakeCertificate();
        port_ = FreeLoopbackPort();
        WriteConfig();
        Start();
    }
    ~RadicaleServer() { Stop(); }
    RadicaleServer(const RadicaleServer &) = delete;
    RadicaleServer &operator=(const RadicaleServer &) = delete;

    bool Running() const { return pid_ > 0; }
    int Port() const { return port_; }
    std::string Origin() const {
        return std::string(options_.Tls ? "https" : "http") +
               "://127.0.0.1:" + std::to_string(port_);
    }
    // The collection the tests sync with (made by the test with MKCALENDAR).
    std::string CalendarUrl(const std::string &name = "diary") const {
        return Origin() + "/" + kUser + "/" + name + "/";
    }
    std::string CertificateFile() const { return dir_ / "cert.pem"; }
    const TempDir &Dir() const { return dir_; }

    // Starts the server on its port; the first start takes another free port
    // while the one drawn is taken by the time the server binds it (anything
    // on the machine may have bound it since). A restart keeps its port.
    void Start() {
        if (pid_ > 0)
            return;
        for (int attempt = 1;; ++attempt) {
            const bool retry = !started_ && attempt < 10;
            if (StartOnce(retry) || !retry)
                break;
            port_ = FreeLoopbackPort();
            WriteConfig();
        }
        started_ = true;
    }

    void Stop() { StopServer(pid_); }

private:
    // One start; false when the port was taken and retry allows another.
    bool StartOnce(bool retry) {
        const std::string config = dir_ / "config";
        const std::string log = dir_ / "radicale.log";
        const auto logStart = std::filesystem::exists(log) ? std::filesystem::file_size(log) : 0;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            ::execl(kRadicaleProgram, kRadicaleProgram, "--config", config.c_str(),
                    static_cast<char *>(nullptr));
            ::_exit(127);
        }
        switch (WaitUntilListening(pid_, port_)) {
        case ServerStart::Listening:
            break;
        case ServerStart::Ended: {
            const std::string said = dir_.Read("radicale.log").substr(logStart);
            if (retry && said.find("Address already in use") != std::string::npos)
                return false;
            ADD_FAILURE() << "radicale ended at start:\n" << said;
            break;
        }
        case ServerStart::TimedOut:
            ADD_FAILURE() << "radicale did not listen on port " << port_;
            Stop();
            break;
        }
        return true;
    }

    void MakeCertificate() {
        const std::string host = options_.CertificateHost;
        const bool ip = host.find_first_not_of("0123456789.") == std::string::npos;
        const std::string san = (ip ? "IP:" : "DNS:") + host;
        const std::string cmd =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=" + host +
            "' -addext 'subjectAltName=" + san + "' -keyout '" + (dir_ / "key.pem") + "' -out '" +
            (dir_ / "cert.pem") + "' >/dev/null 2>&1";
        if (RunShell(cmd) != 0)
            ADD_FAILURE() << "openssl could not make a certificate";
    }

    void WriteConfig() {
        std::string c = "[server]\nhosts = 127.0.0.1:" + std::to_string(port_) + "\n";
        if (options_.Tls)
            c += "ssl = True\ncertificate = " + (dir_ / "cert.pem") +
                 "\nkey = " + (dir_ / "key.pem") + "\n";
        c += "[auth]\ntype = htpasswd\nhtpasswd_filename = " + (dir_ / "users") +
             "\nhtpasswd_encryption = plain\ndelay = 0\n"
             "[rights]\ntype = owner_only\n"
             "[storage]\nfilesystem_folder = " +
             (dir_ / "collections") +
             "\n[web]\ntype = none\n"
             "[logging]\nlevel = warning\nmask_passwords = True\n";
        dir_.Write("config", c);
    }

    RadicaleOptions options_;
    TempDir dir_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool started_ = false;
};

// A request to the server in the name of its account.
inline platform::net::HttpRequest AccountRequest(const std::string &method, const std::string &url,
                                                 std::string body = {}) {
    platform::net::HttpRequest r;
    r.Method = method;
    r.Url = url;
    r.Body = std::move(body);
    r.User = RadicaleServer::kUser;
    r.Password = RadicaleServer::kPassword;
    return r;
}

} // namespace testsupport
