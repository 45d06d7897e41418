#include "problems/SortIndication.h"

#include <cctype>
#include <cstdlib>

#include "board/ChessException.h"
#include "board/PieceLetters.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string TrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string InvalidText() {
  return SelectLanguageText("Niepoprawny opis SortIndication", "Invalid description of SortIndication",
                            "Invalid description of SortIndication");
}

std::string InvalidTextWith(const std::string& text) {
  return SelectLanguageText("Niepoprawny opis SortIndication: ", "Invalid description of SortIndication: ",
                            "Invalid description of SortIndication: ") +
         text;
}

// The square of a file letter (either case) and a rank digit; 255 when they are none.
uint8_t SquareFromText(char file, char rank) {
  const int f = std::tolower(static_cast<unsigned char>(file)) - 'a';
  const int r = rank - '1';
  if (f < 0 || f > 7 || r < 0 || r > 7) return 255;
  return SquareOf(f, r);
}

int LetterCount(const std::string& pattern) {
  int n = 0;
  for (char c : pattern)
    if (IsLetter(c)) ++n;
  return n;
}

}  // namespace

void SortIndication::Parse(SortIndication& r, const std::string& input) {
  if (input.empty()) throw ChessException(InvalidText());
  std::string s = TrimBlanks(input);
  r.m_nChecks = 0;
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "++") == 0) {
    r.m_nChecks = 2;
    s.resize(s.size() - 2);
  } else if (!s.empty() && s.back() == '+') {
    r.m_nChecks = 1;
    s.pop_back();
  }
  r.m_bMarked = 0;
  if (!s.empty() && s.back() == '*') {
    r.m_bMarked = 1;
    s.pop_back();
  }
  size_t i = 0;
  r.m_bNegated = 0;
  if (i < s.size() && s[i] == '~') {
    r.m_bNegated = 1;
    ++i;
  }
  r.m_shDepth = 0;
  const size_t dot = s.find('.', i);
  if (dot != std::string::npos) {
    const long depth = std::strtol(s.substr(i, dot - i).c_str(), nullptr, 10);
    r.m_shDepth = static_cast<int16_t>(depth < -32768 ? -32768 : depth > 32767 ? 32767 : depth);
    i = dot + 1;
  }
  while (i < s.size() && IsBlank(s[i])) ++i;
  const auto left = [&] { return s.size() - i; };

  r.m_nPiece = 0;
  if (i < s.size() && IsLetter(s[i]) && !(i + 1 < s.size() && IsDigit(s[i + 1]))) {
    r.m_nPiece = WhiteBit | PieceLetterToKind(s[i]);
    ++i;
  }
  r.m_nPromotion = 0;
  if (i < s.size() && s[i] == '0') {
    const std::string rest = s.substr(i);
    if (rest == "0-0-0") r.m_nTo = 2;
    else if (rest == "0-0") r.m_nTo = 6;
    else throw ChessException(InvalidTextWith(input));
    r.m_nFrom = 4;
    r.m_nCapture = 0;
    return;
  }
  r.m_nFrom = 255;
  if (left() >= 2 && IsLetter(s[i]) && s.find_first_of(":>-", i) != std::string::npos) {
    // A from square that names no square is refused rather than kept as a value matching nothing.
    r.m_nFrom = SquareFromText(s[i], s[i + 1]);
    if (r.m_nFrom == 255) throw ChessException(InvalidTextWith(input));
    i += 2;
  }
  if (i < s.size() && s[i] == ':') {
    r.m_nCapture = 1;
    ++i;
  } else if (i < s.size() && s[i] == '>') {
    r.m_nCapture = 0;
    ++i;
  } else {
    r.m_nCapture = 255;
    if (i < s.size() && s[i] == '-') ++i;
  }
  if (left() < 2 || !IsLetter(s[i])) throw ChessException(InvalidTextWith(input));
  const uint8_t to = SquareFromText(s[i], s[i + 1]);
  i += 2;
  if (i < s.size() && IsLetter(s[i])) {
    r.m_nPromotion = PieceLetterToKind(s[i]);
    // Only a queen, rook, bishop or knight can be promoted to (and written back).
    if (r.m_nPromotion == KindKing || r.m_nPromotion == KindPawn) throw ChessException(InvalidTextWith(input));
    ++i;
  }
  if (i < s.size())
    throw ChessException("Move description too long (note that moves should be separated with a comma or semicolon)");
  if (to >= 64) throw ChessException(InvalidText());
  r.m_nTo = to;
}

std::string SortIndication::ToText(const SortIndication& r) {
  std::string out;
  if (r.m_bNegated) out += '~';
  if (r.m_shDepth != 0) out += std::to_string(r.m_shDepth) + ".";
  if (r.m_nPiece != 0) out += KindOf(r.m_nPiece) == KindPawn ? 'p' : PieceKindToLetter(KindOf(r.m_nPiece));
  const auto square = [](uint8_t sq) { return std::string{char('a' + FileOf(sq)), char('1' + RankOf(sq))}; };
  const bool fromWritten = r.m_nFrom < 64;
  if (fromWritten) out += square(r.m_nFrom);
  if (r.m_nCapture == 1) out += ':';
  else if (r.m_nCapture == 0) out += '>';
  else if (r.m_nCapture == 255 && fromWritten) out += '-';
  if (r.m_nTo < 64) out += square(r.m_nTo);
  if (r.m_nPromotion != 0) out += PieceKindToLetter(r.m_nPromotion);
  if (r.m_bMarked) out += '*';
  if (r.m_nChecks == 1) out += '+';
  else if (r.m_nChecks >= 2) out += "++";
  return out;
}

SortIndications& SortIndications::operator=(const SortIndications& other) {
  if (this == &other) return *this;
  m_Variants = other.m_Variants;
  m_Indications = other.m_Indications;
  m_bHasNoDepth = other.m_bHasNoDepth;
  m_nMaxLetterCount = other.m_nMaxLetterCount;
  // Indications point to this container's own copies of their variants.
  for (auto& [depth, list] : m_Indications)
    for (SortIndication& si : list)
      if (si.m_pVariant) {
        TVariant key;
        key.m_wsName = si.m_pVariant->m_wsName;
        const auto it = m_Variants.find(key);
        si.m_pVariant = it != m_Variants.end() ? &*it : nullptr;
      }
  return *this;
}

void SortIndications::Clear() {
  m_Indications.clear();
  m_Variants.clear();
  m_bHasNoDepth = 0;
  m_nMaxLetterCount = 0;
}

void SortIndications::Parse(const std::string& input) {
  SortIndications saved(std::move(*this));
  Clear();
  try {
    const std::string text = TrimBlanks(input);
    if (text.empty()) return;
    const char separator = text.find(',') != std::string::npos ? ',' : ';';
    size_t begin = 0;
    for (;;) {
      const size_t end = text.find(separator, begin);
      SortIndication si;
      SortIndication::Parse(si, TrimBlanks(text.substr(begin, end == std::string::npos ? end : end - begin)));
      si.m_pVariant = nullptr;
      si.m_bFromText = 1;
      Add(si);
      if (end == std::string::npos) break;
      begin = end + 1;
    }
  } catch (...) {
    *this = std::move(saved);
    throw;
  }
}

std::string SortIndications::ToText() const {
  std::string out;
  for (const auto& [depth, list] : m_Indications)
    for (const SortIndication& si : list) {
      if (!out.empty()) out += "; ";
      out += si.ToText();
    }
  return out;
}

void SortIndications::Add(const SortIndication& indication) {
  m_Indications[indication.m_shDepth].push_back(indication);
  if (indication.m_shDepth == 0) m_bHasNoDepth = 1;
  const int letters = LetterCount(indication.m_sBoardPattern);
  if (letters > m_nMaxLetterCount) m_nMaxLetterCount = static_cast<uint8_t>(letters > 255 ? 255 : letters);
}

void SortIndications::AddFromVariant(const TVariant& variant) {
  const TVariant* kept = &*m_Variants.insert(variant).first;
  TVariant numbered = variant;
  NumberWhiteMoveTexts(numbered);
  const size_t count = numbered.m_Moves.size();
  if (count == 0) return;
  for (size_t i = (count - 1) & ~size_t(1);; i -= 2) {
    SortIndication si;
    SortIndication::Parse(si, numbered.m_Moves[i].m_sText);
    si.m_pVariant = kept;
    si.m_bFromText = 0;
    Add(si);
    if (i == 0) break;
  }
}

const std::vector<SortIndication>* SortIndications::FindAtDepth(int16_t depth) const {
  const auto it = m_Indications.find(depth);
  return it == m_Indications.end() ? nullptr : &it->second;
}

void MirrorSortIndicationsAndVariants(SortIndications& indications) {
  auto mirrored = [](uint8_t square) {
    return square < 64 ? static_cast<uint8_t>(SquareOf(7 - FileOf(square), RankOf(square))) : square;
  };
  std::set<TVariant, TVariantNameLess> variants;
  for (TVariant v : indications.m_Variants) {
    MirrorVariantMoves(v);
    variants.insert(std::move(v));
  }
  // The indications are pointed at the new copies while the old ones still stand.
  for (auto& [depth, list] : indications.m_Indications)
    for (SortIndication& si : list) {
      si.m_nFrom = mirrored(si.m_nFrom);
      si.m_nTo = mirrored(si.m_nTo);
      if (si.m_pVariant) {
        TVariant key;
        key.m_wsName = si.m_pVariant->m_wsName;
        const auto it = variants.find(key);
        si.m_pVariant = it != variants.end() ? &*it : nullptr;
      }
    }
  indications.m_Variants = std::move(variants);
}
