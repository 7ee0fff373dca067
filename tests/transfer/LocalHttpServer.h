// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for download tests. It answers GET
// requests from a table of routes, one connection at a time, and stops with the object. A route
// answers with a Content-Length, or streams its body chunked.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <utility>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class LocalHttpServer
{
public:
    struct Route
    {
        Route(int status_ = 200, std::string body_ = {}, std::string extraHeaders_ = {}, size_t sendOnly_ = SIZE_MAX,
              int stallMs_ = 0)
            : status(status_), body(std::move(body_)), extraHeaders(std::move(extraHeaders_)), sendOnly(sendOnly_),
              stallMs(stallMs_)
        {
        }
        int status;
        std::string body;
        std::string extraHeaders;  // "Name: value\r\n" lines
        size_t sendOnly;           // send this many body bytes, then hang up
        int stallMs;               // after sending sendOnly bytes, wait this long (or until the client leaves)
        bool chunked = false;      // no Content-Length: the body goes in 4096-byte chunks
        int headerDelayMs = 0;     // wait this long before answering at all (or until the client leaves)
        int bytesPerSecond = 0;    // when not 0, the body goes out a byte at a time at this rate
    };

    std::map<std::string, Route> routes;  // by request path; set before requests arrive

    LocalHttpServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, 8);
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer()
    {
        m_stop = true;
        m_thread.join();
        close(m_listener);
    }

    /** "http://127.0.0.1:<port><path>" */
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    void Serve()
    {
        while (!m_stop) {
            pollfd p {m_listener, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            Answer(client);
            close(client);
        }
    }

    void Answer(int client)
    {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p {client, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0)
                return;
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, static_cast<size_t>(n));
        }
        const size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        const auto it = routes.find(path);
        Route route = it != routes.end() ? it->second : Route {404, "not here", "", SIZE_MAX, 0};
        if (!Wait(client, route.headerDelayMs))
            return;
        const std::string reason = route.status == 200 ? "OK" : route.status == 302 ? "Found" : "Error";
        const std::string length = route.chunked ? std::string("Transfer-Encoding: chunked\r\n")
                                                 : "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
        std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + reason + "\r\n" + length +
                           "Connection: close\r\n" + route.extraHeaders + "\r\n";
        Send(client, head);
        const std::string sent = route.body.substr(0, std::min(route.sendOnly, route.body.size()));
        if (route.bytesPerSecond > 0) {
            for (const char c : sent)
                if (!Send(client, route.chunked ? "1\r\n" + std::string(1, c) + "\r\n" : std::string(1, c)) ||
                    !Wait(client, 1000 / route.bytesPerSecond))
                    return;
        } else if (!route.chunked) {
            Send(client, sent);
        } else {
            for (size_t at = 0; at < sent.size(); at += 4096) {
                const std::string piece = sent.substr(at, 4096);
                char size[32];
                std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
                Send(client, size + piece + "\r\n");
            }
            if (route.sendOnly >= route.body.size())
                Send(client, "0\r\n\r\n");
        }
        Wait(client, route.stallMs);
    }

    /** Waits the time, or until the client hangs up or the server stops; false when it ended early. */
    bool Wait(int client, int ms)
    {
        char buffer[256];
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            if (m_stop)
                return false;
            pollfd p {client, POLLIN, 0};
            if (poll(&p, 1, 10) > 0 && recv(client, buffer, sizeof buffer, 0) <= 0)
                return false;  // the client hung up
        }
        return true;
    }

    static bool Send(int client, const std::string& data)
    {
        size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};
