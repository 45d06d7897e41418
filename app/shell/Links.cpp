#include "app/shell/Links.h"

#include <cctype>

#include "board/ChessException.h"
#include "board/Chessboard.h"

namespace tavrel::app {
namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A letter or digit of any alphabet: ASCII alphanumerics and every byte of a
// multi-byte UTF-8 character.
bool IsWordByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u);
}

std::string PieceToken(uint8_t code, int square, const char* colours, const char* letters) {
  static const uint8_t kinds[6] = {KindKing, KindQueen, KindRook, KindBishop, KindKnight, KindPawn};
  char letter = '?';
  for (int i = 0; i < 6; ++i)
    if (KindOf(code) == kinds[i]) letter = letters[i];
  std::string token;
  token += IsWhitePiece(code) ? colours[0] : colours[1];
  token += letter;
  token += static_cast<char>('a' + FileOf(square));
  token += static_cast<char>('1' + RankOf(square));
  return token;
}

std::string PiecesText(const std::array<uint8_t, 64>& squares, const char* colours, const char* letters,
                       const std::string& separator) {
  std::string text;
  bool first = true;
  for (bool white : {true, false}) {
    const uint8_t king = white ? WK : BK;
    auto append = [&](int square) {
      if (!first) text += separator;
      first = false;
      text += PieceToken(squares[square], square, colours, letters);
    };
    for (int sq = 0; sq < 64; ++sq)
      if (squares[sq] == king) append(sq);
    for (int sq = 0; sq < 64; ++sq) {
      const uint8_t code = squares[sq];
      if (code == Empty || code == king || (white ? !IsWhitePiece(code) : !IsBlackPiece(code))) continue;
      append(sq);
    }
  }
  return text;
}

}  // namespace

std::string DatabaseSearchUrl(const std::array<uint8_t, 64>& squares, const std::string& boardFen, char database,
                              const TLinkHosts& hosts) {
  switch (database) {
    case 'Y':
      if (hosts.yacpdb.empty()) return std::string();
      return "https://" + hosts.yacpdb + "/#q/MatrixExtended(%22" + PiecesText(squares, "wb", "KQRBSP", "%20") +
             "%22%2C%20false%2C%20false%2C%20'None')/1";
    case 'M':
      if (hosts.meson.empty()) return std::string();
      return "https://" + hosts.meson + "/meson/matsearch.pl?pattern=" + PiecesText(squares, "wb", "kqrbnp", "%3B") +
             "%3B%3A";
    case 'A': {
      if (hosts.albrecht.empty()) return std::string();
      std::string fen;
      for (char c : boardFen) fen += c == '/' ? std::string("%2F") : std::string(1, c);
      return "https://" + hosts.albrecht + "/search5.php?spalten=feneng&submit=Suche&search=" + fen;
    }
    default:
      if (hosts.pdb.empty()) return std::string();
      return "https://" + hosts.pdb + "/search.jsp?expression=POSITION%3D%27" +
             PiecesText(squares, "ws", "KDTLSB", "%20") + "%27";
  }
}

size_t FindNextLinkMarker(const std::string& upper, const std::string& written, size_t from) {
  size_t best = std::string::npos;
  for (const std::string marker : {"YACPDB=", "P", "A", "M", "Y", "HTTP", "G", "S", "N"}) {
    size_t pos = from;
    while ((pos = upper.find(marker, pos)) != std::string::npos) {
      const size_t after = pos + marker.size();
      if (after >= upper.size()) break;  // at the very end: no link of this marker
      bool ok = pos == 0 || !IsWordByte(upper[pos - 1]);
      if (ok) {
        if (marker == "HTTP")
          ok = upper.compare(after, 3, "://") == 0 || upper.compare(after, 4, "S://") == 0;
        else if (marker == "YACPDB=")
          ok = IsAsciiDigit(upper[after]);
        else
          ok = IsAsciiDigit(upper[after]) && written[pos] == marker[0];
      }
      if (ok) {
        if (pos < best) best = pos;
        break;
      }
      pos = pos + 1;
    }
  }
  return best;
}

TLinkToken ParseLinkToken(const std::string& written, size_t at) {
  TLinkToken token;
  std::string head = written.substr(at, 8);
  UpperCaseString(head);
  size_t pos = at;
  if (head.rfind("YA", 0) == 0) {
    pos += 7;
  } else if (head.rfind("HTTP", 0) == 0) {
    if (head.rfind("HTTP://", 0) == 0)
      pos += 7;
    else if (head.rfind("HTTPS://", 0) == 0)
      pos += 8;
    else {
      token.end = at + 1;
      return token;
    }
    static const std::string extra = "!#$%&'()*+-./=?_";
    while (pos < written.size() && (IsWordByte(written[pos]) || extra.find(written[pos]) != std::string::npos)) ++pos;
    token.end = pos;
    return token;
  } else {
    pos += 1;
  }
  while (pos < written.size() && IsAsciiDigit(written[pos])) {
    token.digits += written[pos];
    if (token.number < (int64_t(1) << 59)) token.number = token.number * 10 + (written[pos] - '0');
    ++pos;
  }
  token.end = pos;
  return token;
}

bool ParseDescriptionLinks(const std::string& description, const TLinkHosts& hosts, std::vector<TTextSegment>& out) {
  std::string rest = description;
  for (;;) {
    std::string upper = rest;
    UpperCaseString(upper);
    const size_t marker = FindNextLinkMarker(upper, rest, 0);
    if (marker == std::string::npos) break;
    const TLinkToken token = ParseLinkToken(rest, marker);
    const std::string& d = token.digits;
    auto site = [&](const std::string& host, const std::string& path) {
      return host.empty() ? std::string() : "https://" + host + path;
    };
    std::string target;
    switch (upper[marker]) {
      case 'A': target = site(hosts.albrecht, "/search5.php?spalten=ProblemNr&search=" + d); break;
      case 'G': target = site(hosts.gameknot, "/comment.pl?t=2&k=" + d); break;
      case 'H': target = rest.substr(marker, token.end - marker); break;
      case 'M': target = site(hosts.meson, "/meson/pidsearch.pl?pid=" + d + "&type=search"); break;
      case 'N': target = "N" + d; break;
      case 'P': target = site(hosts.pdb, "/search.jsp?expression=PROBID='P" + d + "'"); break;
      case 'S': target = site(hosts.chessStar, "/en/competitions/standard/annual/annual.php?ELEMENT_ID=" + d); break;
      default: target = site(hosts.yacpdb, "/?id=" + d); break;
    }
    if (marker > 0) out.push_back({rest.substr(0, marker), "", ""});
    out.push_back({rest.substr(marker, token.end - marker), target, ""});
    if (token.end >= rest.size()) {
      rest.clear();
      break;
    }
    rest = rest.substr(token.end);
  }
  if (!out.empty() && !rest.empty()) out.push_back({rest, "", ""});
  return !out.empty();
}

bool SplitUrlFromText(const std::string& text, std::vector<TTextSegment>& out) {
  std::string upper = text;
  UpperCaseString(upper);
  size_t start = upper.find("HTTP://");
  if (start == std::string::npos) start = upper.find("HTTPS://");
  if (start == std::string::npos) return false;
  size_t end = text.find(' ', start);
  if (end == std::string::npos) end = text.size();
  if (start > 0) out.push_back({text.substr(0, start), "", ""});
  out.push_back({text.substr(start, end - start), text.substr(start, end - start), ""});
  if (end < text.size()) out.push_back({text.substr(end), "", ""});
  return true;
}

}  // namespace tavrel::app
