// Site messages: fetched in the background when a host is set (none by
// default), with short time-outs, and shown once each without blocking the window.
#pragma once
#include <string>
#include <thread>

namespace tavrel::app {

// Whether host is a plain host name (letters, digits, '.', '-', an optional ":port").
bool IsPlainHostName(const std::string& host);

// Starts the fetch of http://<host>/cfg/config.cfg; the first new message is
// shown on the GUI thread and its id stored as LastProcessedMsgId. Returns a
// thread to join (not joinable when nothing was started).
std::thread StartSiteMessagesFetch(const std::string& host);

}  // namespace tavrel::app
