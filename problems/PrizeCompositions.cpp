#include "problems/PrizeCompositions.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <regex>
#include <stdexcept>

#include "board/PieceLetters.h"
#include "problems/CpLexer.h"
#include "problems/Fen.h"
#include "problems/Problem.h"

namespace {

bool Begins(const std::string& s, const char* p) { return s.compare(0, std::strlen(p), p) == 0; }
bool Has(const std::string& s, const char* p) { return s.find(p) != std::string::npos; }
// ASCII letters and every byte of a multi-byte UTF-8 character count as letters.
bool IsLetterByte(char c) { return std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string TrimChar(std::string s, char c) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == c) ++a;
  while (b > a && s[b - 1] == c) --b;
  return s.substr(a, b - a);
}

std::string TrimBlanks(const std::string& s) { return TrimChar(s, ' '); }

bool HasDigit(const std::string& s) { return std::any_of(s.begin(), s.end(), IsDigit); }
bool HasAnyOf(const std::string& s, const char* set) { return s.find_first_of(set) != std::string::npos; }

long NumberAt(const std::string& s, size_t at) {
  if (at >= s.size()) return 0;
  return std::strtol(s.c_str() + at, nullptr, 10);
}

void AppendJoined(std::string& to, const std::string& what) {
  if (!to.empty()) to += ", ";
  to += what;
}

int AwardOfLatex(const std::string& award, uint8_t* other) {
  if (!Has(award, "Preis") && !Has(award, "Platz")) return 0;
  if (Has(award, "1.") || Has(award, "1/3") || Has(award, "1/2")) return 1;
  if (Has(award, "2.") || Has(award, "2/3")) return 2;
  if (Has(award, "3.")) return 3;
  *other = 1;
  return 0;
}

int AwardOfLine(const std::string& line) {
  const struct {
    int place;
    std::vector<const char*> begins;
    std::vector<const char*> contains;
    const char* beginsAlso;
  } groups[] = {
      {1, {"1st Prize", "1st Place", "1st-2nd Place", "1st-2nd Prize", "1st-3rd Prize"}, {"1. Preis", "1. Platz"}, "1.-2. Preis"},
      {2, {"2nd Prize", "2nd Place", "2nd-3rd Place", "2nd-3rd Prize", "2nd-4th Prize"}, {"2. Preis", "2. Platz"}, "2.-3. Preis"},
      {3, {"3rd Prize", "3rd Place", "3rd-4th Place", "3rd-4th Prize", "3rd-5th Prize"}, {"3. Preis", "3. Platz"}, "3.-4. Preis"},
  };
  for (const auto& g : groups) {
    for (const char* b : g.begins)
      if (Begins(line, b)) return g.place;
    for (const char* c : g.contains)
      if (Has(line, c)) return g.place;
    if (Begins(line, g.beginsAlso)) return g.place;
  }
  return 0;
}

void ParseLatex(TImportedComposition& r, const std::string& text) {
  for (const char* marker : {"%\\fen{", "\\author{", "\\year{", "\\stip{\\#"})
    if (!Has(text, marker)) return;
  auto after = [&](const char* marker) { return text.find(marker) + std::strlen(marker); };
  r.m_sFen = SubstringUntil(text, after("%\\fen{"), '}');
  r.m_wsSource = SubstringUntil(text, text.find("% PDB-ID: P") + 10, '\r');
  if (const size_t nl = r.m_wsSource.find('\n'); nl != std::string::npos) r.m_wsSource.resize(nl);
  r.m_wsAuthors = NormaliseAuthorList(SubstringUntil(text, after("\\author{"), '}'));
  r.m_nYear = static_cast<uint32_t>(std::max(0L, NumberAt(text, after("\\year{"))));
  r.m_nStipulation = static_cast<int32_t>(NumberAt(text, after("\\stip{\\#")));
  if (Has(text, "\\award{")) r.m_nAwardPlace = static_cast<int16_t>(AwardOfLatex(SubstringUntil(text, after("\\award{"), '}'), &r.m_bOtherAward));
  r.m_bRecognised = 1;
}

void ParseLines(TImportedComposition& r, const std::string& text) {
  std::vector<std::string> lines;
  SplitWideString(text, lines, '\n');
  const size_t n = lines.size();
  bool pdb = false;
  size_t lineA = n, lineR = n;
  std::string white, black;
  bool haveWhite = false, haveBlack = false;
  try {
    for (size_t index = 0; index < n; ++index) {
      std::string line = TrimChar(TrimChar(TrimChar(TrimChar(lines[index], '\r'), ' '), '\t'), '>');
      if (line.empty()) continue;
      if (Begins(line, "- ")) line = line.substr(2);
      if (Begins(line, "stipulation: \"")) {
        r.m_nStipulation = std::max<int32_t>(r.m_nStipulation, static_cast<int32_t>(NumberAt(line, 14)));
        continue;
      }
      if (Begins(line, "white: [")) {
        white = line.substr(8);
        haveWhite = true;
        continue;
      }
      if (Begins(line, "black: [")) {
        black = line.substr(8);
        haveBlack = true;
        continue;
      }
      if (Begins(line, "problemid: ") && line.size() > 11 && line[11] == 'P' && r.m_wsSource.empty())
        r.m_wsSource = line.substr(11);
      if (const int place = AwardOfLine(line)) {
        r.m_nAwardPlace = static_cast<int16_t>(place);
        r.m_bRecognised = 1;
      } else if (ContainsWholeWord(line, "Prize") || ContainsWholeWord(line, "Preis")) {
        r.m_bOtherAward = 1;
      }
      if (index == 0) {
        const std::string reference = ReadDatabaseReference(line);
        if (!reference.empty()) {
          r.m_wsSource = reference;
          r.m_bRecognised = 1;
          lineR = 0;
          if (reference[0] == 'Y') lineA = 0;
          if (reference[0] == 'P') pdb = true;
          continue;
        }
      }
      if (line[0] == '#' && NumberAt(line, 1) != 0) {
        r.m_nStipulation = static_cast<int32_t>(NumberAt(line, 1));
        r.m_bRecognised = 1;
        continue;
      }
      if (!r.m_wsSource.empty()) {
        std::string more;
        if (ReadSourceReference(line, more)) AppendJoined(r.m_wsSource, more);
      }
      const int64_t fen = FindFenInText(line, true);
      if (fen == -1 || fen == 5) {
        r.m_sFen = fen == -1 ? line : line.substr(5);
        r.m_bRecognised = 1;
        continue;
      }
      bool yearTaken = false;
      if (line.size() == 4 && (line[0] == '1' || line[0] == '2') && std::all_of(line.begin(), line.end(), IsDigit)) {
        if (!r.m_nYear) r.m_nYear = static_cast<uint32_t>(NumberAt(line, 0));
        r.m_bRecognised = 1;
        yearTaken = true;
      } else {
        for (int64_t at = FindYearInText(line, 0); at >= 0 && !yearTaken; at = FindYearInText(line, static_cast<size_t>(at) + 1)) {
          const long y = NumberAt(line, static_cast<size_t>(at) + 1);
          if (y < 1000 || y > 2999) continue;
          if (!r.m_nYear) {
            long chosen = y;
            const int64_t next = FindYearInText(line, static_cast<size_t>(at) + 5);
            if (next >= 0) {
              const long z = NumberAt(line, static_cast<size_t>(next) + 1);
              int64_t k = at;
              while (k >= 0 && (line[static_cast<size_t>(k)] == ' ' || line[static_cast<size_t>(k)] == '\t')) --k;
              if (z >= 1000 && z <= 2999 && k >= 0 && (line[static_cast<size_t>(k)] == '.' || line[static_cast<size_t>(k)] == '-'))
                chosen = z;
            }
            r.m_nYear = static_cast<uint32_t>(chosen);
          }
          r.m_bRecognised = 1;
          yearTaken = true;
        }
      }
      if (yearTaken) continue;
      if (pdb) {
        if (Has(line, " ") && !HasDigit(line) && HasCapitalisedWord(line) && !HasAnyOf(line, ":#$&")) {
          AppendJoined(r.m_wsAuthors, line);
          r.m_bRecognised = 1;
        }
      } else {
        if (Has(line, ", ")) {
          std::vector<std::string> pieces;
          SplitWideString(line, pieces, ',');
          for (auto& p : pieces) p = TrimBlanks(p);
          if (pieces.size() == 2 && !pieces[0].empty() && !pieces[1].empty() && !IsDigit(pieces[0][0]) &&
              !IsDigit(pieces[1][0]) && !Has(pieces[0], ": ")) {
            AppendJoined(r.m_wsAuthors, pieces[1] + " " + pieces[0]);
            r.m_bRecognised = 1;
          }
        }
        if (r.m_wsAuthors.empty() && index == lineA + 1 && !HasDigit(line) && !HasAnyOf(line, ":#$&") &&
            !TrimBlanks(line).empty()) {
          std::string a = TrimBlanks(line);
          while (!a.empty() && a.back() == ',') a.pop_back();
          r.m_wsAuthors = a;
          r.m_bRecognised = 1;
        }
      }
      if (index == lineR + 1 && r.m_wsAuthors.empty() && !r.m_wsSource.empty() &&
          (r.m_wsSource[0] == 'Y' || r.m_wsSource[0] == 'P') && IsNameWord(line) && HasCapitalisedWord(line))
        r.m_wsAuthors = line;
    }
  } catch (...) {
  }
  if (r.m_sFen.empty() && haveWhite && haveBlack) r.m_sFen = FenFromPieceLists(white, black);
}

}  // namespace

TImportedComposition& ParsePrizedCompositionText(TChessboard*, TImportedComposition& record, const std::string& text) {
  record = TImportedComposition{};
  try {
    if (Has(text, "% PDB-ID: P")) ParseLatex(record, text);
    else ParseLines(record, text);
  } catch (...) {
  }
  return record;
}

bool ApplyImportedComposition(TChessboard* position, const TImportedComposition& c) {
  TChessProblem* p = position->m_pProblem;
  if (c.m_nStipulation > 0 && c.m_nStipulation < 128) {
    const uint16_t plies = static_cast<uint16_t>(2 * c.m_nStipulation - 1);
    if (p) p->m_shPlies = p->m_shPlies2 = plies;
    position->m_shPliesAtRoot = position->m_shPliesLeft = plies;
  }
  if (p && (!c.m_wsAuthors.empty() || !c.m_wsSource.empty() || c.m_nYear)) {
    std::string d = c.m_wsAuthors;
    if (c.m_nYear) AppendJoined(d, std::to_string(c.m_nYear));
    if (!c.m_wsSource.empty()) AppendJoined(d, c.m_wsSource);
    p->m_wsDescription = d;
  }
  if (p) {
    for (const char* t : {"1st prize", "2nd prize", "3rd prize"}) p->m_Tags.erase(t);
    if (c.m_nAwardPlace >= 1 && c.m_nAwardPlace <= 3)
      p->m_Tags.insert(c.m_nAwardPlace == 1 ? "1st prize" : c.m_nAwardPlace == 2 ? "2nd prize" : "3rd prize");
  }
  if (c.m_sFen.empty()) return true;
  return ParseFen(position, c.m_sFen, nullptr, nullptr, false);
}

bool IsFenText(const std::string& text, int64_t length) {
  const size_t n = length < 0 ? text.size() : std::min(text.size(), static_cast<size_t>(length));
  int slashes = 0, whiteKings = 0, blackKings = 0, squares = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (std::isalpha(static_cast<unsigned char>(c))) {
      ++squares;
      whiteKings += c == 'K';
      blackKings += c == 'k';
    } else if (c >= '1' && c <= '9') {
      squares += c - '0';
    } else if (c == '/') {
      ++slashes;
    } else {
      break;
    }
  }
  return slashes == 7 && whiteKings == 1 && blackKings == 1 && squares == 64;
}

int64_t FindFenInText(const std::string& line, bool allowPrefix) {
  if (IsFenText(line)) return -1;
  if (allowPrefix) return Begins(line, "FEN: ") && IsFenText(line.substr(5)) ? 5 : 0;
  for (size_t at = 1; at + 15 <= line.size(); ++at)
    if (IsFenText(line.substr(at))) return static_cast<int64_t>(at);
  return 0;
}

int64_t FindYearInText(const std::string& text, size_t start) {
  static const std::regex year("[\\s|\\t|\\(\\/][1|2][0-9][0-9][0-9]");
  if (start >= text.size()) return -1;
  std::smatch m;
  if (!std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), m, year)) return -1;
  return static_cast<int64_t>(start) + m.position(0);
}

std::string ReadDatabaseReference(const std::string& line) {
  std::vector<std::string> words;
  SplitWideString(line, words, ' ');
  if (words.empty()) return "";
  const std::string& last = words.back();
  const size_t digits = !last.empty() && last[0] == 'P' ? 1 : 0;
  if (last.size() > digits && std::all_of(last.begin() + static_cast<std::ptrdiff_t>(digits), last.end(), IsDigit))
    return digits ? last : "Y" + last;
  const size_t open = line.find('(');
  if (open != std::string::npos && line.find(')', open) != std::string::npos && IsValidFen(line.substr(open + 1)))
    return "M" + WordAfterColon(line);
  return "";
}

bool ReadSourceReference(const std::string& line, std::string& out) {
  out.clear();
  const struct {
    const char* prefix;
    const char* letter;
  } kinds[] = {{"Albrecht: ", "A"}, {"PDB: ", ""}, {"Meson: ", "M"}};
  for (const auto& k : kinds)
    if (Begins(line, k.prefix) && line.size() > std::strlen(k.prefix)) {
      out = k.letter + WordAfterColon(line);
      return true;
    }
  return false;
}

std::string WordAfterColon(const std::string& line) {
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return "";
  size_t a = colon + 1;
  while (a < line.size() && line[a] == ' ') ++a;
  size_t b = a;
  while (b < line.size() && line[b] != ' ' && !(static_cast<unsigned char>(line[b]) == 0xC2 && b + 1 < line.size() &&
                                                static_cast<unsigned char>(line[b + 1]) == 0xA0))
    ++b;
  return line.substr(a, b - a);
}

std::string FenFromPieceLists(const std::string& whiteList, const std::string& blackList) {
  TChessboard b{};
  for (int side = 0; side < 2; ++side) {
    const std::string text = (side == 0 ? whiteList : blackList) + " ";
    const char* cursor = text.c_str();
    try {
      for (;;) {
        std::string id = cpfile::ReadIdentifier(cursor);
        for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        uint8_t kind = KindPawn;
        std::string square = id;
        if (id.size() == 3) {
          kind = PieceLetterToKind(id[0]);
          square = id.substr(1);
        } else if (id.size() != 2) {
          return "";
        }
        const int f = square[0] - 'A', r = square[1] - '1';
        if (f < 0 || f > 7 || r < 0 || r > 7 || b.m_aBoard[f + 8 * r] != Empty) return "";
        b.m_aBoard[f + 8 * r] = static_cast<PieceCode>((side == 0 ? WhiteBit : BlackBit) | kind);
        if (cpfile::NextLexem(cursor, false, false) != ",") break;
      }
    } catch (...) {
      return "";
    }
  }
  // The board part, written directly (the position need not be valid).
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const PieceCode c = b.m_aBoard[file + 8 * rank];
      if (c == Empty) {
        ++empty;
        continue;
      }
      if (empty) fen += static_cast<char>('0' + empty), empty = 0;
      fen += g_aPieceCodeToChar[c];
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (rank) fen += '/';
  }
  return fen;
}

std::string NormaliseAuthorName(const std::string& text) {
  const std::string t = TrimBlanks(text);
  const size_t comma = t.find(',');
  if (comma == std::string::npos) return t;
  return TrimBlanks(t.substr(comma + 1) + " " + t.substr(0, comma));
}

std::string NormaliseAuthorList(const std::string& text) {
  if (!Has(text, ";")) return NormaliseAuthorName(text);
  std::vector<std::string> pieces;
  SplitWideString(text, pieces, ';');
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) out += (i ? ", " : "") + NormaliseAuthorName(pieces[i]);
  return out;
}

bool IsNameWord(const std::string& text) {
  if (text.empty()) return false;
  int dashes = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '-') {
      if (i == 0 || i + 1 == text.size() || ++dashes > 1) return false;
    } else if (!IsLetterByte(text[i])) {
      return false;
    }
  }
  return true;
}

bool HasCapitalisedWord(const std::string& text) {
  std::vector<std::string> words;
  SplitWideString(text, words, ' ');
  for (const auto& w : words)
    if (w.size() >= 2 && std::isupper(static_cast<unsigned char>(w[0])) && std::islower(static_cast<unsigned char>(w[1])))
      return true;
  return false;
}

bool ContainsWholeWord(const std::string& text, const std::string& word) {
  if (word.empty()) return false;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool startOk = at == 0 || text[at - 1] == ' ';
    const size_t end = at + word.size();
    const bool endOk = end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
    if (startOk && endOk) return true;
  }
  return false;
}

std::string SubstringUntil(const std::string& text, size_t start, char until) {
  if (start > text.size()) throw std::out_of_range("SubstringUntil: start beyond the text");
  const size_t end = text.find(until, start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void SplitWideString(const std::string& text, std::vector<std::string>& out, char separator) {
  SplitWideStringAtAny(text, out, std::string(1, separator));
}

void SplitWideStringAtAny(const std::string& text, std::vector<std::string>& out, const std::string& separators) {
  out.clear();
  if (text.empty()) return;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (separators.find(text[i]) != std::string::npos) {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  if (start < text.size()) out.push_back(text.substr(start));
}
