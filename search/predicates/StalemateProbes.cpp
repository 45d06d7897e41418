#include "search/predicates/MovesOntoSquare.h"
#include "search/predicates/StalemateProbes.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/RuleServices.h"
#include "board/KingZone.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/Mobility.h"
#include "board/MoveGen.h"
#include "search/SearchServices.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

bool CanBlackKingStepTowardWhiteKing(TChessboard* p) {
  const int bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (bk == NoSquare || wk == NoSquare || KingDistance(bk, wk) != 3) return false;
  const int dF = FileOf(wk) - FileOf(bk), dR = RankOf(wk) - RankOf(bk);
  // Along `main` toward the white king, the three squares across it one step ahead and the
  // square two steps ahead.
  const bool vertical = std::abs(dF) <= 1;
  if (!vertical && std::abs(dR) > 1) return false;
  const int along = vertical ? RankOf(bk) : FileOf(bk);
  const int across = vertical ? FileOf(bk) : RankOf(bk);
  if (across == 0 || across == 7) return false;
  const int step = Sign(vertical ? dR : dF);
  auto square = [&](int a, int c) { return vertical ? SquareOf(c, a) : SquareOf(a, c); };
  for (int c = across - 1; c <= across + 1; ++c)
    if (IsBlackPiece(p->m_aBoard[square(along + step, c)])) return false;
  const int two = square(along + 2 * step, across);
  if (IsWhitePiece(p->m_aBoard[two])) return false;
  {
    TLiftedSquareScope king(p, static_cast<uint8_t>(wk));
    if (IsSquareAttackedByBlack(p, FileOf(two), RankOf(two))) return false;
  }
  for (const int c : {across, across - 1, across + 1}) {
    const int s = square(along + step, c);
    if (IsSquareAttackedByWhite(p, FileOf(s), RankOf(s))) return false;
  }
  return true;
}

bool IsBlackStalematedAfterMove(TChessboard* p, const TMove& m) {
  TTrialMoveScope trial(p, m);
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare || p->m_nBlackCheck != NoSquare) return false;
  return !HasBlackKingFlightSquare(p, FileOf(bk), RankOf(bk)) && !HasBlackMobilePiece(p);
}

uint8_t GetBlackKingAreaBreadth(TChessboard* p) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare) return 0;
  TLiftedSquareScope king(p, static_cast<uint8_t>(bk));
  bool seen[64] = {};
  int queue[64], head = 0, tail = 0;
  queue[tail++] = bk;
  seen[bk] = true;
  int minF = 8, maxF = -1, minR = 8, maxR = -1;
  auto cover = [&](int s) {
    minF = std::min(minF, FileOf(s)), maxF = std::max(maxF, FileOf(s));
    minR = std::min(minR, RankOf(s)), maxR = std::max(maxR, RankOf(s));
  };
  if (p->m_nBlackCheck == NoSquare) cover(bk);
  while (head < tail) {
    const int s = queue[head++];
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        const int f = FileOf(s) + df, r = RankOf(s) + dr;
        if ((!df && !dr) || !IsOnBoard(f, r)) continue;
        const int t = SquareOf(f, r);
        if (seen[t] || IsBlackPiece(p->m_aBoard[t])) continue;
        seen[t] = true;
        if (IsSquareAttackedByWhite(p, f, r)) continue;
        cover(t);
        queue[tail++] = t;
      }
  }
  if (maxF < 0) return 0;
  return static_cast<uint8_t>(std::min(maxF - minF + 1, maxR - minR + 1));
}

uint8_t GetBlackKingAreaBreadthAfterMove(TChessboard* p, uint8_t from, uint8_t to) {
  TTrialMoveScope trial(p, MakeMove(from, to));
  return GetBlackKingAreaBreadth(p);
}

bool IsBlackStalemate(TChessboard* p) {
  if (p->m_nBlackCheck != NoSquare) return false;
  if (p->m_nOneColourPlay & 3) return false;
  for (int s = 0; s < 64; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s])) continue;
    TMove moves[64];
    const uint8_t n = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
    if (FilterLegalBlackMoves(p, moves, n)) return false;
  }
  return true;
}

bool DoesEveryWhiteMoveOntoSquareStalemate(TChessboard* p, uint8_t square) {
  TMove moves[MaxMoves];
  const uint8_t n = ListLegalWhiteMovesToSquare(p, square, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    if (!MakeWhiteMove(child, &m)) continue;
    if (!IsBlackStalemate(child)) return false;
  }
  return true;
}

bool IsPassiveWhiteMove(const TChessboard* p, const TMove& m) {
  const int f = m.from, t = m.to;
  if (p->m_nWhiteCheck != NoSquare || p->m_aBoard[t] != Empty) return false;
  const PieceCode man = p->m_aBoard[f];
  if (man == WK) {
    if (IsSquareAttackedByBlack(p, FileOf(t), RankOf(t))) return false;
  } else if (!IsMoveFreeOfPin(p, true, static_cast<uint8_t>(f), static_cast<uint8_t>(t))) {
    return false;
  }
  const int wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  if (wk == NoSquare || bk == NoSquare || RankOf(wk) > 1 || RankOf(bk) < 6) return false;
  const uint8_t* c = p->m_aCounts;
  if (!c[CntWhiteRooks] && !c[CntWhiteQueens]) return false;
  const int white = 3 * (c[CntWhiteKnights] + c[CntWhiteBishops]) + 5 * c[CntWhiteRooks] + 9 * c[CntWhiteQueens] + c[CntWhitePawns];
  const int black = 3 * (c[CntBlackKnights] + c[CntBlackBishops]) + 5 * c[CntBlackRooks] + 9 * c[CntBlackQueens] + c[CntBlackPawns];
  if (white <= black) return false;
  if (DoesWhiteMoveGiveCheck(p, m)) return false;
  if (man == WK && KingDistance(f, t) == 1) return true;
  if (RankOf(t) < RankOf(f) && RankOf(t) <= 3) return true;
  if (RankOf(t) == RankOf(f) && RankOf(t) <= 2 && man == WR && t + 8 < 64 && p->m_aBoard[t + 8] == WP) return true;
  return man == WP && RankOf(t) == 2;
}

namespace {

// The move, made on a child copy, leaves the black king out of check and Black without a legal move.
bool DoesWhiteMoveStalemate(TChessboard* p, const TMove& move) {
  TChessboard* child = CopyToChildSlot(p);
  TMove m = move;
  if (!MakeWhiteMove(child, &m) || child->m_nBlackCheck != NoSquare) return false;
  return IsBlackStalemate(child);
}

bool DoesSomeWhiteMoveStalemate(TChessboard* p, const TMove* moves, uint8_t n) {
  for (uint8_t i = 0; i < n; ++i)
    if (DoesWhiteMoveStalemate(p, moves[i])) return true;
  return false;
}

}  // namespace

bool CanWhiteStalemateInOne(TChessboard* p) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare) return false;
  const int figures = p->m_aCounts[CntBlackKnights] + p->m_aCounts[CntBlackBishops] + p->m_aCounts[CntBlackRooks] +
                      p->m_aCounts[CntBlackQueens];
  const bool tracked = p->m_aTracked[TrkValid] != 0;
  TMove moves[MaxMoves];
  if (figures > 0) {
    // The black men that still move: a stalemate must take or pin them.
    uint8_t movers[16];
    int count = 0;
    for (int s = 0; s < 64 && count < 16; ++s) {
      const PieceCode c = p->m_aBoard[s];
      if (!IsBlackPiece(c) || s == bk) continue;
      if (IsBlackFigureFrozenByPin(p, FileOf(s), RankOf(s)) || IsBlackPieceImmobile(p, FileOf(s), RankOf(s))) continue;
      movers[count++] = static_cast<uint8_t>(s);
    }
    if (count > 0) {
      uint8_t n = 0;
      if (figures == 1) {
        n = tracked ? GenerateWhiteMovesOntoSquareTracked(p, moves, movers[0])
                    : GenerateWhiteMovesOntoSquare(p, moves, movers[0]);
      } else {
        for (int s = 0; s < 64; ++s)
          if (IsWhitePiece(p->m_aBoard[s]) && n < MaxMoves - 32)
            n = static_cast<uint8_t>(n + GenerateWhitePieceCaptures(p, static_cast<uint8_t>(s), moves + n));
      }
      if (DoesSomeWhiteMoveStalemate(p, moves, n)) return true;
      const bool whiteLine = p->m_aCounts[CntWhiteRooks] + p->m_aCounts[CntWhiteQueens] > 0;
      const bool whiteDiagonal = p->m_aCounts[CntWhiteBishops] + p->m_aCounts[CntWhiteQueens] > 0;
      n = 0;
      for (int i = 0; i < count; ++i) {
        const int s = movers[i], kind = KindOf(p->m_aBoard[s]);
        const int ef = FileOf(s) - FileOf(bk), er = RankOf(s) - RankOf(bk);
        const bool onLine = (ef == 0 || er == 0) && kind != KindRook && kind != KindQueen && whiteLine;
        const bool onDiagonal = ef != 0 && (ef == er || ef == -er) && kind != KindBishop && kind != KindQueen && whiteDiagonal;
        if (onLine || onDiagonal)
          n = tracked ? GenerateWhitePinningMovesTracked(p, moves, FileOf(s), RankOf(s))
                      : GenerateWhitePinningMoves(p, moves, FileOf(s), RankOf(s));
      }
      if (DoesSomeWhiteMoveStalemate(p, moves, n)) return true;
      // The captures and pins above are only the likely tries: every other move is asked too.
    }
  }
  uint8_t n = 0;
  if (p->m_nWhiteCheck != NoSquare) {
    n = GenerateWhiteEvasions(p, moves);
  } else {
    for (int s = 0; s < 64; ++s)
      if (IsWhitePiece(p->m_aBoard[s]) && n < MaxMoves - 32)
        n = static_cast<uint8_t>(n + GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves + n));
  }
  return DoesSomeWhiteMoveStalemate(p, moves, n);
}
