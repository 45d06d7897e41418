// Links to outside problem databases: the search address of a position, and
// database references and web addresses written in problem descriptions.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/TextUtils.h"

namespace tavrel::app {

// Hosts of the outside sites; settings of options.ini (HostPDB, HostYACPDB,
// HostMeson, HostAlbrecht, HostGameknot, HostChessStar, HostSite), empty by default.
struct TLinkHosts {
  std::string pdb, yacpdb, meson, albrecht, gameknot, chessStar, site;
};

// The search address of a position (64 piece codes, a1 = 0, b1 = 1, ... h8 = 63)
// in database 'P', 'Y', 'M' or 'A' (any other letter: PDB); empty when the
// host of that database is not set. boardFen is the board field of its FEN (Albrecht).
std::string DatabaseSearchUrl(const std::array<uint8_t, 64>& squares, const std::string& boardFen, char database,
                              const TLinkHosts& hosts);

// The earliest link marker at or after from in upper (the upper-cased text;
// written is the text as written), or npos.
size_t FindNextLinkMarker(const std::string& upper, const std::string& written, size_t from);

struct TLinkToken {
  std::string digits;
  int64_t number = 0;
  size_t end = 0;
};
TLinkToken ParseLinkToken(const std::string& written, size_t at);

// Splits a description into plain and link segments; false (and no segment)
// when it holds no link marker. A link whose host is not set gets an empty target.
bool ParseDescriptionLinks(const std::string& description, const TLinkHosts& hosts, std::vector<TTextSegment>& out);
// The fallback: a web address anywhere in text.
bool SplitUrlFromText(const std::string& text, std::vector<TTextSegment>& out);

}  // namespace tavrel::app
