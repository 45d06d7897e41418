#include "search/predicates/WhiteFigureLists.h"

#include <initializer_list>

#include "board/Attacks.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/predicates/Mobility.h"

namespace {

uint8_t ListLineMovers(const TChessboard* p, uint8_t* list, bool (*onLine)(int square, int index), int index) {
  uint8_t n = 0;
  if (p->m_aTracked[TrkValid] == 1) {
    for (int i = 0; i < p->m_aCounts[CntWhiteRooks] && i < 2; ++i)
      if (p->m_aTracked[TrkRook1 + i] < 64 && onLine(p->m_aTracked[TrkRook1 + i], index)) list[n++] = p->m_aTracked[TrkRook1 + i];
    if (p->m_aCounts[CntWhiteQueens] != 0 && p->m_aTracked[TrkQueen] < 64 && onLine(p->m_aTracked[TrkQueen], index))
      list[n++] = p->m_aTracked[TrkQueen];
    return n;
  }
  for (PieceCode code : {WR, WQ})
    for (int s = 0; s < 64; ++s)
      if (p->m_aBoard[s] == code && onLine(s, index)) list[n++] = static_cast<uint8_t>(s);
  return n;
}

// Refills both slots of a kind with its first two men on the board when they no longer match.
void RepairKind(TChessboard* p, int counter, int firstSlot, PieceCode code) {
  const int count = p->m_aCounts[counter];
  uint8_t* slot = &p->m_aTracked[firstSlot];
  if (count == 0) return;
  const bool firstWrong = slot[0] >= 64 || p->m_aBoard[slot[0]] != code;
  const bool secondWrong = count == 2 && (slot[0] == slot[1] || slot[1] >= 64 || p->m_aBoard[slot[1]] != code);
  if (!firstWrong && !secondWrong) return;
  slot[0] = slot[1] = NoSquare;
  int found = 0;
  for (int s = 0; s < 64 && found < 2; ++s)
    if (p->m_aBoard[s] == code) slot[found++] = static_cast<uint8_t>(s);
}

struct TCandidate {
  TChessboard* p;
  uint8_t from;
  bool pinned;
  uint8_t king;
  TMove* record;

  // Writes the move when the pin rule allows it.
  bool Try(int to, uint8_t flags = 0, bool pinRule = true) {
    if (pinRule && pinned && !AreSquaresCollinear(from, to, king)) return false;
    record->from = from;
    record->to = static_cast<uint8_t>(to);
    record->flags = flags;
    return true;
  }
};

uint8_t PawnFlags(int to) { return RankOf(to) == 7 ? KindQueen : 0; }

bool TryFigureSteps(TCandidate& c, PieceCode code) {
  TChessboard* p = c.p;
  const int s = c.from, f = FileOf(s), r = RankOf(s);
  auto free = [&](int tf, int tr) { return IsOnBoard(tf, tr) && !IsWhitePiece(p->m_aBoard[SquareOf(tf, tr)]); };
  switch (code) {
    case WK:
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
          if ((df || dr) && free(f + df, r + dr) && !IsSquareAttackedByBlackIgnoring(p, f + df, r + dr, s) &&
              c.Try(SquareOf(f + df, r + dr), 0, false))
            return true;
      return false;
    case WP:
      if (r < 7 && p->m_aBoard[s + 8] == Empty && c.Try(s + 8, PawnFlags(s + 8))) return true;
      if (r < 7 && f > 0 && IsBlackPiece(p->m_aBoard[s + 7]) && c.Try(s + 7, PawnFlags(s + 7))) return true;
      return r < 7 && f < 7 && IsBlackPiece(p->m_aBoard[s + 9]) && c.Try(s + 9, PawnFlags(s + 9));
    case WB: {
      static constexpr int Steps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
      for (const auto& d : Steps)
        if (free(f + d[0], r + d[1]) && c.Try(SquareOf(f + d[0], r + d[1]))) return true;
      return false;
    }
    case WR: {
      static constexpr int Steps[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
      for (const auto& d : Steps)
        if (free(f + d[0], r + d[1]) && c.Try(SquareOf(f + d[0], r + d[1]))) return true;
      return false;
    }
    case WQ:
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
          if ((df || dr) && free(f + df, r + dr) && c.Try(SquareOf(f + df, r + dr))) return true;
      return false;
    case WN: {
      if (IsShieldingWhiteKing(p, f, r)) return false;
      static constexpr int Jumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
      for (const auto& j : Jumps)
        if (free(f + j[0], r + j[1])) return c.Try(SquareOf(f + j[0], r + j[1]), 0, false);
      return false;
    }
    default: return false;
  }
}

bool TryAnswerToCheck(TCandidate& c, PieceCode code) {
  TChessboard* p = c.p;
  const uint8_t checker = p->m_nWhiteCheck;
  if (checker >= 64) return false;
  const uint8_t pawnFlags = code == WP ? PawnFlags(checker) : 0;
  if (DoesPieceAttackSquare(p, checker, c.from) && c.Try(checker, pawnFlags)) return true;
  const int k = c.king;
  if (!AreOnOneLine(k, checker)) return false;
  const int sf = Sign(FileOf(checker) - FileOf(k)), sr = Sign(RankOf(checker) - RankOf(k));
  for (int q = SquareOf(FileOf(k) + sf, RankOf(k) + sr); q != checker; q = SquareOf(FileOf(q) + sf, RankOf(q) + sr)) {
    if (code == WP) {
      if (q == c.from + 8 && c.Try(q, PawnFlags(q))) return true;
      if (RankOf(c.from) == 1 && q == c.from + 16 && p->m_aBoard[c.from + 8] == Empty && c.Try(q)) return true;
    } else if (DoesPieceAttackSquare(p, q, c.from) && c.Try(q)) {
      return true;
    }
  }
  return false;
}

bool OnFile(int s, int file) { return FileOf(s) == file; }
bool OnRank(int s, int rank) { return RankOf(s) == rank; }

}  // namespace

uint8_t ListWhiteLineMoversOnFile(const TChessboard* p, int file, uint8_t* list) { return ListLineMovers(p, list, OnFile, file); }
uint8_t ListWhiteLineMoversOnRank(const TChessboard* p, int rank, uint8_t* list) { return ListLineMovers(p, list, OnRank, rank); }

void RepairTrackedWhiteSquares(TChessboard* p) {
  RepairKind(p, CntWhiteKnights, TrkKnight1, WN);
  RepairKind(p, CntWhiteBishops, TrkBishop1, WB);
  RepairKind(p, CntWhiteRooks, TrkRook1, WR);
  if (p->m_aCounts[CntWhiteQueens] != 0 && (p->m_aTracked[TrkQueen] >= 64 || p->m_aBoard[p->m_aTracked[TrkQueen]] != WQ)) {
    p->m_aTracked[TrkQueen] = NoSquare;
    for (int s = 0; s < 64; ++s)
      if (p->m_aBoard[s] == WQ) {
        p->m_aTracked[TrkQueen] = static_cast<uint8_t>(s);
        break;
      }
  }
}

TMove* FindFirstWhiteMoveOfFigure(TChessboard* p, TMove* record, uint8_t s) {
  record->from = record->to = record->flags = 0;
  if (s >= 64) return record;
  const PieceCode code = p->m_aBoard[s];
  const uint8_t king = p->WhiteKingSquare();
  const bool pinned = code != WK && king < 64 && AreOnOneLine(s, king) && IsPinnedAgainstWhiteKing(p, FileOf(s), RankOf(s));
  TCandidate c{p, s, pinned, king, record};
  const uint8_t check = p->m_nWhiteCheck;
  bool found = false;
  if (check == NoSquare || code == WK) found = TryFigureSteps(c, code);
  else if (check != DoubleCheck && IsWhitePiece(code)) found = TryAnswerToCheck(c, code);
  if (!found) record->from = record->to = record->flags = 0;
  return record;
}
