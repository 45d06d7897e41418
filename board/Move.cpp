#include "board/Move.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "board/ChessException.h"
#include "board/PieceLetters.h"

void PushMoveIfNew(TNextMoveList* list, const TMove& move) {
  if (list->m_bUnique)
    for (const TMove& m : list->m_vecMoves)
      if (SameMove(m, move)) return;
  list->m_vecMoves.push_back(move);
}

char* FormatMove(const TMove& move, char* buffer, PieceCode pieceCode, bool capture) {
  if (move.from == move.to) {
    std::strcpy(buffer, "-");
    return buffer;
  }
  if (move.from >= 64 || move.to >= 64) {
    buffer[0] = 0;
    return buffer;
  }
  char text[16];
  int n = std::snprintf(text, sizeof text, "%c%d%c%c%d", 'a' + FileOf(move.from), RankOf(move.from) + 1,
                        capture ? ':' : '-', 'a' + FileOf(move.to), RankOf(move.to) + 1);
  if (move.Promotion()) {
    text[n++] = PieceKindToLetter(move.Promotion());
    text[n] = 0;
    std::strcpy(buffer, text);
    return buffer;
  }
  const PieceCode kind = KindOf(pieceCode);
  if (kind == KindKing && std::abs(FileOf(move.from) - FileOf(move.to)) >= 2) {
    std::strcpy(buffer, FileOf(move.to) == 6 ? "0-0" : "0-0-0");
    return buffer;
  }
  if (kind == KindPawn) {
    std::strcpy(buffer, text);
    return buffer;
  }
  buffer[0] = PieceKindToLetter(kind);
  std::strcpy(buffer + 1, text);
  return buffer;
}

namespace {

void LastMovePieceAndCapture(const TChessboard* position, PieceCode* piece, bool* capture) {
  const TMove& m = position->m_LastMove;
  const TChessboard* parent = position->m_pParent;
  if (!parent || m.from >= 64 || m.to >= 64) {
    *piece = m.to < 64 ? position->m_aBoard[m.to] : Empty;
    *capture = false;
    return;
  }
  *piece = parent->m_aBoard[m.from];
  *capture = false;
  if (m.from == m.to) return;
  if (parent->m_aBoard[m.to] != Empty) {
    *capture = true;
  } else {
    const PieceCode now = position->m_aBoard[m.to];
    if (KindOf(now) == KindPawn && FileOf(m.from) != FileOf(m.to)) *capture = true;
  }
}

}  // namespace

char* FormatLastMove(const TChessboard* position, char* buffer) {
  PieceCode piece;
  bool capture;
  LastMovePieceAndCapture(position, &piece, &capture);
  return FormatMove(position->m_LastMove, buffer, piece, capture);
}

TPlayedMove LastMoveText(const TChessboard* position) {
  char buf[16];
  return TPlayedMove{position->m_LastMove, FormatLastMove(position, buf)};
}

std::string MoveText(const TMove& move, PieceCode pieceCode, bool capture) {
  char buf[16];
  return FormatMove(move, buf, pieceCode, capture);
}

TMove* ParseFullMoveText(TMove* move, const std::string& input, bool whiteToMove) {
  if (input.empty()) throw ChessException("Empty string");
  const std::string text = TrimSpaces(input);
  move->score = 0;
  if (text == "0-0" || text == "0-0-0") {
    const uint8_t rank = whiteToMove ? 0 : 7;
    move->from = SquareOf(4, rank);
    move->to = SquareOf(text == "0-0" ? 6 : 2, rank);
    move->flags = 0;
    return move;
  }
  size_t len = text.size();
  move->flags = 0;
  if (len > 0 && std::isalpha(static_cast<unsigned char>(text[len - 1]))) {
    move->flags = PieceLetterToKind(text[len - 1]);
    --len;
  }
  if (len != 5 && len != 6) throw ChessException("Improper string length");
  const char* s = text.c_str() + (len - 5);
  const auto letter = [](char c) { return c >= 'a' && c <= 'h' ? c - 'a' : c >= 'A' && c <= 'H' ? c - 'A' : -1; };
  const auto digit = [](char c) { return c >= '1' && c <= '8' ? c - '1' : -1; };
  // Only squares on the board are accepted.
  const int f1 = letter(s[0]), r1 = digit(s[1]), f2 = letter(s[3]), r2 = digit(s[4]);
  if (f1 < 0 || r1 < 0 || f2 < 0 || r2 < 0) throw ChessException("Improper full description of move");
  move->from = SquareOf(f1, r1);
  move->to = SquareOf(f2, r2);
  return move;
}

std::string MoveToCoordinates(const TMove& move) {
  if (move.from >= 64 || move.to >= 64) return "?";
  std::string s{char('a' + FileOf(move.from)), char('1' + RankOf(move.from)), char('a' + FileOf(move.to)),
                char('1' + RankOf(move.to))};
  switch (move.Promotion()) {
    case KindQueen: s += 'q'; break;
    case KindRook: s += 'r'; break;
    case KindBishop: s += 'b'; break;
    case KindKnight: s += 'n'; break;
    default: break;
  }
  return s;
}
