// The text of the about window and its cutting at web addresses.
#pragma once
#include <string>
#include <vector>

namespace tavrel::app {

// Name, version with the build date, the site (when a host is set) and a note, in the
// user-interface language.
std::string BuildAboutText(const std::string& siteHost);
// The text in pieces: plain runs and addresses ("http://" or "https://" in any case,
// up to the next blank or line feed); the pieces joined give the text back.
std::vector<std::string> SplitTextAtLinks(const std::string& text);
// True for a piece that is an address.
bool IsLinkPiece(const std::string& piece);

}  // namespace tavrel::app
