#include "online/HttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>

#include "platform/Platform.h"

namespace {

void InitCurlOnce() {
  static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)initialised;
}

bool IsHostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

struct TSink {
  std::string* m_pBody;
  size_t m_nMax;
  bool m_bTooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<TSink*>(user);
  const size_t bytes = size * count;
  if (sink->m_pBody->size() + bytes > sink->m_nMax) {
    sink->m_bTooLarge = true;
    return 0;  // ends the transfer
  }
  sink->m_pBody->append(data, bytes);
  return bytes;
}

}  // namespace

bool THttpServer::Parse(const std::string& text, THttpServer* server) {
  *server = THttpServer{};
  std::string rest = text;
  bool https = true;
  if (rest.rfind("https://", 0) == 0) {
    rest.erase(0, 8);
  } else if (rest.rfind("http://", 0) == 0) {
    https = false;
    rest.erase(0, 7);
  }
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  std::string host = rest;
  uint16_t port = 0;
  if (const size_t colon = rest.find(':'); colon != std::string::npos) {
    host = rest.substr(0, colon);
    const std::string digits = rest.substr(colon + 1);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value == 0 || value > 65535)
      return false;
    port = static_cast<uint16_t>(value);
  }
  if (host.empty() || host.size() > 253) return false;
  for (const char c : host)
    if (!IsHostChar(c)) return false;
  if (host.front() == '-' || host.front() == '.') return false;
  server->m_sHost = host;
  server->m_nPort = port;
  server->m_bHttps = https;
  return true;
}

std::string THttpServer::Url(const std::string& path) const {
  std::string url = m_bHttps ? "https://" : "http://";
  url += m_sHost;
  if (m_nPort) url += ":" + std::to_string(m_nPort);
  url += "/";
  url += path;
  return url;
}

HTTPConnect::HTTPConnect(const char* server) {
  InitCurlOnce();
  if (server && *server) SetServer(server);
}

HTTPConnect::~HTTPConnect() {
  if (m_pCurl) curl_easy_cleanup(static_cast<CURL*>(m_pCurl));
}

bool HTTPConnect::SetServer(const std::string& server) {
  THttpServer parsed;
  const bool ok = THttpServer::Parse(server, &parsed);
  std::lock_guard lock(m_Mutex);
  m_Server = parsed;
  m_nQuietUntilMs = 0;
  if (m_pCurl) {
    curl_easy_cleanup(static_cast<CURL*>(m_pCurl));  // drops the kept connection
    m_pCurl = nullptr;
  }
  return ok;
}

THttpServer HTTPConnect::Server() const {
  std::lock_guard lock(m_Mutex);
  return m_Server;
}

bool HTTPConnect::IsConnected() const {
  std::lock_guard lock(m_Mutex);
  return !m_Server.m_sHost.empty();
}

void HTTPConnect::SetLimits(const THttpLimits& limits) {
  std::lock_guard lock(m_Mutex);
  m_Limits = limits;
  m_nQuietUntilMs = 0;
}

THttpLimits HTTPConnect::Limits() const {
  std::lock_guard lock(m_Mutex);
  return m_Limits;
}

THttpResult HTTPConnect::Fetch(const std::string& path) {
  THttpResult result;
  CURL* curl = nullptr;
  try {
    THttpServer server;
    THttpLimits limits;
    {
      // The transfer runs without the lock: it only takes the settings and the kept handle.
      std::lock_guard lock(m_Mutex);
      if (m_Server.m_sHost.empty()) return result;
      if (m_nQuietUntilMs && platform::TickCountMs() < m_nQuietUntilMs) return result;
      server = m_Server;
      limits = m_Limits;
      curl = static_cast<CURL*>(m_pCurl);
      m_pCurl = nullptr;
    }
    if (!curl) curl = curl_easy_init();
    if (!curl) {
      result.m_Outcome = HttpOutcome::Failed;
      return result;
    }
    curl_easy_reset(curl);
    std::string body;
    TSink sink{&body, limits.m_nMaxAnswerBytes};
    const std::string url = server.Url(path);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, server.m_bHttps ? "https" : "http");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tavrel");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.m_nConnectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.m_nTotalTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.m_nMaxAnswerBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.m_nStatus = status;
    bool reached = true;
    if (code == CURLE_OK) {
      result.m_Outcome = status >= 200 && status < 300 ? HttpOutcome::Ok : HttpOutcome::HttpError;
      result.m_sBody = std::move(body);
    } else if (sink.m_bTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      result.m_Outcome = HttpOutcome::TooLarge;  // the server answered: no back-off
    } else {
      result.m_Outcome = code == CURLE_OPERATION_TIMEDOUT ? HttpOutcome::Timeout : HttpOutcome::Failed;
      reached = false;
    }
    std::lock_guard lock(m_Mutex);
    if (reached) {
      m_nQuietUntilMs = 0;
    } else if (limits.m_nBackoffMs) {
      m_nQuietUntilMs = platform::TickCountMs() + limits.m_nBackoffMs;
    }
    // Keep one handle (and its connection) for the next request; a broken one is dropped.
    if (reached && !m_pCurl) {
      m_pCurl = curl;
      curl = nullptr;
    }
  } catch (...) {
    result = THttpResult{};
    result.m_Outcome = HttpOutcome::Failed;
  }
  if (curl) curl_easy_cleanup(curl);
  return result;
}

std::string HTTPConnect::GetHTMLPage(const std::string& path) {
  THttpResult result = Fetch(path);
  return result.m_Outcome == HttpOutcome::Ok ? std::move(result.m_sBody) : std::string();
}
