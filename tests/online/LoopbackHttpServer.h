// A tiny HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for client tests. It serves one
// connection at a time, answers each request as the handler says and closes the connection.
// Every wait is bounded, and the destructor stops the server promptly.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

struct TReply {
  int m_nStatus = 200;
  std::string m_sBody;
  unsigned m_nDelayMs = 0;          // wait before answering (bounded by the server's stop)
  bool m_bCloseWithoutAnswer = false;
  bool m_bNoContentLength = false;  // body runs until the connection closes
};

class TServer {
 public:
  using THandler = std::function<TReply(const std::string& target)>;

  explicit TServer(THandler handler) : m_Handler(std::move(handler)) {
    m_nListen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_nListen < 0 || ::bind(m_nListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_nListen, 8) != 0 || ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    m_nPort = ntohs(address.sin_port);
    m_Thread = std::thread([this] { Run(); });
  }

  ~TServer() {
    m_bStop = true;
    if (m_Thread.joinable()) m_Thread.join();
    if (m_nListen >= 0) ::close(m_nListen);
  }

  TServer(const TServer&) = delete;
  TServer& operator=(const TServer&) = delete;

  uint16_t Port() const { return m_nPort; }
  // The server as the HTTP client takes it (plain HTTP: the test server speaks no TLS).
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_nPort); }
  int Requests() const { return m_nRequests.load(); }
  std::vector<std::string> Targets() const {
    std::lock_guard lock(m_Mutex);
    return m_Targets;
  }

 private:
  static constexpr int PollMs = 20;
  static constexpr int RequestWaitMs = 2000;

  void Run() {
    while (!m_bStop) {
      pollfd p{m_nListen, POLLIN, 0};
      if (::poll(&p, 1, PollMs) <= 0) continue;
      const int client = ::accept(m_nListen, nullptr, nullptr);
      if (client < 0) continue;
      Serve(client);
      ::close(client);
    }
  }

  void Serve(int client) {
    std::string request;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(RequestWaitMs);
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 && !m_bStop &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, PollMs) <= 0) continue;
      char buffer[2048];
      const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      request.append(buffer, static_cast<size_t>(got));
    }
    const size_t start = request.find(' ');
    const size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
    if (end == std::string::npos) return;
    const std::string target = request.substr(start + 1, end - start - 1);
    {
      std::lock_guard lock(m_Mutex);
      m_Targets.push_back(target);
    }
    ++m_nRequests;
    const TReply reply = m_Handler(target);
    for (unsigned waited = 0; waited < reply.m_nDelayMs && !m_bStop; waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (reply.m_bCloseWithoutAnswer || m_bStop) return;
    std::string head = "HTTP/1.1 " + std::to_string(reply.m_nStatus) + (reply.m_nStatus == 200 ? " OK" : " Error") +
                       "\r\nContent-Type: application/json\r\nConnection: close\r\n";
    if (!reply.m_bNoContentLength) head += "Content-Length: " + std::to_string(reply.m_sBody.size()) + "\r\n";
    head += "\r\n";
    if (SendAll(client, head)) SendAll(client, reply.m_sBody);
  }

  bool SendAll(int client, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size() && !m_bStop) {
      pollfd p{client, POLLOUT, 0};
      if (::poll(&p, 1, RequestWaitMs) <= 0) return false;
      const ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return sent == data.size();
  }

  THandler m_Handler;
  int m_nListen = -1;
  uint16_t m_nPort = 0;
  std::thread m_Thread;
  std::atomic<bool> m_bStop{false};
  std::atomic<int> m_nRequests{0};
  mutable std::mutex m_Mutex;
  std::vector<std::string> m_Targets;
};

}  // namespace loopback
