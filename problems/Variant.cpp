#include "problems/Variant.h"

#include <cctype>
#include <cstring>

#include "board/ChessException.h"
#include "problems/BoardViewMoves.h"

namespace {

const char kUkrainianMainVariant[] =
    "\xD0\x9E\xD1\x81\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xBD\xD0\xB8\xD0\xB9 \xD0\xB2\xD0\xB0\xD1\x80\xD1\x96\xD0\xB0\xD0\xBD\xD1\x82";
const char* const kMainVariantWords[3] = {"Wariant g\xC5\x82\xC3\xB3wny", "Main variant", kUkrainianMainVariant};

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The moves from the root to position, oldest first.
std::vector<const TChessboard*> PathFromRoot(const TChessboard* position) {
  std::vector<const TChessboard*> path;
  for (const TChessboard* p = position; p; p = p->m_pParent) {
    path.push_back(p);
    if (path.size() > BoardStackSize) break;  // a broken parent chain
  }
  return {path.rbegin(), path.rend()};
}

}  // namespace

bool TVariantMove::operator==(const TVariantMove& other) const {
  return SameMove(m_Move, other.m_Move) && m_wsComment == other.m_wsComment;
}

bool TVariant::operator==(const TVariant& other) const {
  return m_wsName == other.m_wsName && m_Moves == other.m_Moves;
}

bool TVariant::SameMoves(const TVariant& other, bool compareNames) const {
  if (compareNames && m_wsName != other.m_wsName) return false;
  if (m_Moves.size() != other.m_Moves.size()) return false;
  for (size_t i = 0; i < m_Moves.size(); ++i)
    if (m_Moves[i].m_sText != other.m_Moves[i].m_sText || m_Moves[i].m_wsComment != other.m_Moves[i].m_wsComment)
      return false;
  return true;
}

const char* MainVariantName(int languageId) {
  return languageId == 0 ? kMainVariantWords[0] : languageId == 2 ? kMainVariantWords[2] : kMainVariantWords[1];
}

const char* MainVariantName() { return MainVariantName(g_nLanguageId); }

bool IsMainVariantName(std::string_view name) {
  for (const char* word : kMainVariantWords)
    if (name == word) return true;
  return false;
}

void TVariant::ToText(std::string& out, bool withComments, uint8_t headerFlags, bool numbered,
                      const TVariant* compare1, const TVariant* compare2, TChessboard* position,
                      bool shortNotation) const {
  const size_t start = out.size();
  if (!(headerFlags & NoHeader)) {
    out += '{';
    if (headerFlags != 0 && (m_wsName == kMainVariantWords[0] || m_wsName == kMainVariantWords[2]))
      out += kMainVariantWords[1];
    else
      out += m_wsName;
    out += '}';
  }
  const bool comparing = compare1 || compare2;
  bool written = false;       // a move has been written
  bool leftOutPrefix = false;  // moves were left out before the first written one
  bool prevWhiteCommented = false;
  for (size_t i = 0; i < m_Moves.size(); ++i) {
    const TVariantMove& vm = m_Moves[i];
    const bool white = (i % 2) == 0;
    std::string text;
    std::string mark;
    if (position) {
      TChessboard* next = MakeMove(position, vm.m_sText);
      position = next;
      if (next) {
        if (shortNotation) text = LastMoveToShortNotation(next);
        const uint8_t mate = IsMate(next, true);
        if (mate) {
          mark = "x" + MateKindText(mate);
        } else {
          const uint8_t check = next->WhiteToMove() ? next->m_nWhiteCheck : next->m_nBlackCheck;
          if (check == DoubleCheck) mark = "++";
          else if (check != 255) mark = "+";
          else if (white && IsBlackStalemate(next)) mark = "=";
        }
      }
    }
    if (comparing && !written) {
      const auto same = [&](const TVariant* c) {
        return c && i < c->m_Moves.size() && SameMove(c->m_Moves[i].m_Move, vm.m_Move);
      };
      if (same(compare1) || same(compare2)) {
        leftOutPrefix = true;
        prevWhiteCommented = false;
        continue;
      }
    }
    if (out.size() > start) out += ' ';
    if (numbered) {
      const size_t number = i / 2 + 1;
      if (white)
        out += std::to_string(number) + ".";
      else if (prevWhiteCommented || (!written && leftOutPrefix))
        out += std::to_string(number) + ". ...";
    }
    out += text.empty() ? vm.m_sText : text;
    out += mark;
    if (withComments && !vm.m_wsComment.empty()) {
      if (numbered)
        out += " (" + vm.m_wsComment + ")";
      else
        out += "[" + vm.m_wsComment + "]";
    }
    prevWhiteCommented = white && !vm.m_wsComment.empty();
    written = true;
  }
}

bool ReadVariantMoveToken(const char*& cursor, const char* end, std::string& token, std::string& comment) {
  token.clear();
  comment.clear();
  while (cursor < end && !IsAsciiAlnum(*cursor)) ++cursor;
  if (cursor >= end) return false;
  const char* begin = cursor;
  while (cursor < end && *cursor != ' ' && *cursor != '[') ++cursor;
  token.assign(begin, cursor);
  if (cursor < end && *cursor == '[') {
    const char* commentBegin = ++cursor;
    while (cursor < end && *cursor != ']') ++cursor;
    comment.assign(commentBegin, cursor);
    if (cursor < end) ++cursor;  // behind the ']'
  }
  return true;
}

void ParseVariantLine(TVariant& variant, std::string_view text, bool translateMainVariantName) {
  variant.m_wsName.clear();
  variant.m_Moves.clear();
  size_t movesFrom = 0;
  const size_t open = text.find('{');
  const size_t close = text.find('}');
  if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
    variant.m_wsName.assign(text.substr(open + 1, close - open - 1));
    movesFrom = close + 1;
    if (translateMainVariantName && IsMainVariantName(variant.m_wsName)) variant.m_wsName = MainVariantName();
  }
  const char* cursor = text.data() + movesFrom;
  const char* end = text.data() + text.size();
  std::string token, comment;
  while (ReadVariantMoveToken(cursor, end, token, comment)) {
    while (!token.empty() && (token.back() == '+' || token.back() == 'x')) token.pop_back();
    TVariantMove vm;
    ParseFullMoveText(&vm.m_Move, token, variant.m_Moves.size() % 2 == 0);
    vm.m_Move.score = 0;
    vm.m_sText = token;
    vm.m_wsComment = comment;
    variant.m_Moves.push_back(std::move(vm));
  }
}

void NumberWhiteMoveTexts(TVariant& variant) {
  int k = 1;
  for (size_t i = 0; i < variant.m_Moves.size(); i += 2) {
    std::string& text = variant.m_Moves[i].m_sText;
    if (!text.empty() && text[0] >= '1' && text[0] <= '9') continue;
    text = std::to_string(k) + ". " + text;
    ++k;
  }
}

void TranslateMainVariantName(TVariantMap& variants, int languageId) {
  const std::string target = MainVariantName(languageId);
  for (auto it = variants.begin(); it != variants.end();) {
    if (it->first != target && IsMainVariantName(it->first)) {
      TVariant v = std::move(it->second);
      it = variants.erase(it);
      v.m_wsName = target;
      variants[target] = std::move(v);
    } else {
      ++it;
    }
  }
}

void AssignVariantMap(TVariantMap& target, const TVariantMap& source) {
  if (&target != &source) target = source;
}

int CountVariantMovesPlayed(const TChessboard* position, const TNextMoveList* furtherMoves, const TVariant& variant) {
  const std::vector<const TChessboard*> path = PathFromRoot(position);
  size_t count = 0;
  for (size_t k = 1; k < path.size(); ++k) {
    if (count >= variant.m_Moves.size() || !SameMove(path[k]->m_LastMove, variant.m_Moves[count].m_Move))
      return static_cast<int>(count);
    ++count;
  }
  if (furtherMoves) {
    const std::vector<TMove>& list = furtherMoves->m_vecMoves;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if (count >= variant.m_Moves.size() || !SameMove(*it, variant.m_Moves[count].m_Move)) break;
      ++count;
    }
  }
  return static_cast<int>(count);
}

int FindBestMatchingVariant(const TVariantMap& variants, const TChessboard* position,
                            const TNextMoveList* furtherMoves, const TVariant** best) {
  int bestCount = 0;
  const TVariant* bestVariant = nullptr;
  for (const auto& [name, variant] : variants) {
    const int count = CountVariantMovesPlayed(position, furtherMoves, variant);
    if (count > bestCount) {
      bestCount = count;
      bestVariant = &variant;
    }
  }
  if (best) *best = bestVariant;
  return bestCount;
}

void CollectVariantsAlongPath(const TVariantMap& variants, const TChessboard* position, TPositionVariantMap& leaving,
                              TPositionVariantMap& following, TMoveTextVariantMap& next) {
  const std::vector<const TChessboard*> path = PathFromRoot(position);
  std::set<const TVariant*> remaining;
  for (const auto& [name, variant] : variants) remaining.insert(&variant);
  for (size_t k = 1; k < path.size() && !remaining.empty(); ++k) {
    const size_t index = k - 1;
    const TMove& played = path[k]->m_LastMove;
    std::vector<const TVariant*> leavers;
    for (const TVariant* v : remaining)
      if (index < v->m_Moves.size() && !SameMove(v->m_Moves[index].m_Move, played)) leavers.push_back(v);
    if (leavers.empty()) continue;
    const TChessboard* before = path[k - 1];
    following[before] = remaining;
    for (const TVariant* v : leavers) {
      leaving[before].insert(v);
      remaining.erase(v);
    }
  }
  next.clear();
  const size_t nextIndex = path.empty() ? 0 : path.size() - 1;
  for (const TVariant* v : remaining)
    if (nextIndex < v->m_Moves.size()) next[v->m_Moves[nextIndex].m_sText].insert(v);
  if (next.size() < 2) next.clear();
}

bool MirrorVariantMoves(TVariant& variant) {
  auto& moves = variant.m_Moves;
  for (size_t i = 0; i < moves.size(); ++i) {
    TVariantMove& m = moves[i];
    if (!m.m_sText.empty() && m.m_sText[0] == '0') {
      moves.erase(moves.begin() + static_cast<long>(i), moves.end());
      return false;
    }
    for (char& c : m.m_sText)
      if (c >= 'a' && c <= 'h') c = static_cast<char>(201 - c);
    m.m_Move.from = static_cast<uint8_t>(SquareOf(7 - FileOf(m.m_Move.from), RankOf(m.m_Move.from)));
    m.m_Move.to = static_cast<uint8_t>(SquareOf(7 - FileOf(m.m_Move.to), RankOf(m.m_Move.to)));
  }
  return true;
}

bool MirrorVariants(TVariantMap& variants) {
  bool whole = true;
  for (auto& [name, variant] : variants) whole = MirrorVariantMoves(variant) && whole;
  return whole;
}
