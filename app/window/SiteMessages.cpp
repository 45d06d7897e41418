#include "app/window/SiteMessages.h"

#include <cctype>

#include <wx/app.h>

#include "app/shell/IniFile.h"
#include "app/shell/Options.h"
#include "app/shell/ShellServices.h"
#include "app/window/Dialogs.h"
#include "app/window/MainFrame.h"
#include "app/window/Program.h"

#ifdef TAVREL_HAVE_CURL
#include <curl/curl.h>
#endif

namespace tavrel::app {

bool IsPlainHostName(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  for (char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':') return false;
  return host.front() != '-' && host.front() != '.';
}

namespace {

#ifdef TAVREL_HAVE_CURL
size_t Collect(char* data, size_t size, size_t count, void* out) {
  std::string* body = static_cast<std::string*>(out);
  if (body->size() > (1u << 20)) return 0;  // a message file is small
  body->append(data, size * count);
  return size * count;
}
#endif

std::string Fetch(const std::string& host) {
  std::string body;
#ifdef TAVREL_HAVE_CURL
  CURL* curl = curl_easy_init();
  if (!curl) return body;
  const std::string url = "http://" + host + "/cfg/config.cfg";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "InetURL:/1.0");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 3L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 5L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  if (curl_easy_perform(curl) != CURLE_OK) body.clear();
  curl_easy_cleanup(curl);
#else
  (void)host;
#endif
  return body;
}

}  // namespace

std::thread StartSiteMessagesFetch(const std::string& host) {
  if (!IsPlainHostName(host)) return std::thread();
  return std::thread([host] {
    const std::string body = Fetch(host);
    if (body.empty() || Program().closing || !wxTheApp) return;
    wxTheApp->CallAfter([host, body] {
      if (Program().closing) return;
      const auto ini = StartDirOptionsIniPath();
      const unsigned last = static_cast<unsigned>(LoadIniFile(ini).GetInt(OptionsSection, "LastProcessedMsgId", 0));
      const unsigned shown = ProcessSiteMessages(body, last, [&](const std::string& text) {
        Dialogs().Box(Program().Frame(), text, "Message received from " + host, TBoxKind::Information,
                      TBoxButtons::Ok);
      });
      if (shown != 0) WriteIniValue(ini, OptionsSection, "LastProcessedMsgId", std::to_string(shown));
    });
  });
}

}  // namespace tavrel::app
