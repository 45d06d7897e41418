// A small HTTP(S) client on libcurl: one object talks to one server and fetches whole
// documents by GET. Every transfer is bounded (connect time, total time, answer size), and
// after a failure to reach the server the object stays quiet for a back-off period instead
// of trying again at once.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>

// Where a server is and how to speak to it. Parsed from "host", "host:port",
// "https://host[:port]" or "http://host[:port]"; HTTPS unless "http://" is written.
struct THttpServer {
  std::string m_sHost;   // empty: no server
  uint16_t m_nPort = 0;  // 0: the scheme's default
  bool m_bHttps = true;

  // False (and the server left empty) for a text that is not a plain host name with an
  // optional port: user names, paths, queries, blanks and control characters are refused.
  static bool Parse(const std::string& text, THttpServer* server);
  // The URL of a path on this server ("https://host:port/path").
  std::string Url(const std::string& path) const;
};

// Bounds of every transfer.
struct THttpLimits {
  unsigned m_nConnectTimeoutMs = 3000;
  unsigned m_nTotalTimeoutMs = 10000;
  size_t m_nMaxAnswerBytes = 256 * 1024;
  // After a failure to reach the server, requests fail at once for this long.
  unsigned m_nBackoffMs = 60000;
};

enum class HttpOutcome {
  Ok,            // an answer with status 200..299
  HttpError,     // an answer with another status
  NotConnected,  // no server, or still backing off after a failure
  Timeout,
  TooLarge,      // the answer passed the size limit
  Failed,        // could not resolve, connect or finish the transfer
};

struct THttpResult {
  HttpOutcome m_Outcome = HttpOutcome::NotConnected;
  long m_nStatus = 0;  // HTTP status when an answer came
  std::string m_sBody;  // the body received; empty unless m_Outcome is Ok or HttpError
};

class HTTPConnect {
 public:
  // server: as THttpServer::Parse takes it; null or empty builds an object without a server.
  explicit HTTPConnect(const char* server);
  virtual ~HTTPConnect();
  HTTPConnect(const HTTPConnect&) = delete;
  HTTPConnect& operator=(const HTTPConnect&) = delete;

  // Replaces the server (and ends any back-off); false, and no server, for a bad text.
  bool SetServer(const std::string& server);
  THttpServer Server() const;
  bool IsConnected() const;

  void SetLimits(const THttpLimits& limits);
  THttpLimits Limits() const;

  // GETs the path (request target without the leading "/"). Never throws.
  THttpResult Fetch(const std::string& path);
  // The body of a successful GET, else an empty text. Never throws.
  std::string GetHTMLPage(const std::string& path);

 private:
  mutable std::mutex m_Mutex;  // guards everything below (not held during a transfer)
  THttpServer m_Server;
  THttpLimits m_Limits;
  void* m_pCurl = nullptr;        // reused easy handle (keeps the connection alive)
  uint64_t m_nQuietUntilMs = 0;   // back-off end (tick count)
};
