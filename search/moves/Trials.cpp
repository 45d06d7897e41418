#include "search/moves/Trials.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "search/predicates/CaptureTests.h"
#include "board/FirstAttackers.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "board/TempMove.h"

namespace {

// Writes the saved record back on scope exit.
struct TTrialGuard {
  TChessboard* position;
  TChessboard saved;
  explicit TTrialGuard(TChessboard* p) : position(p), saved(*p) {}
  ~TTrialGuard() { *position = saved; }
};

// The first mover of the kind of line from square away from king.
uint8_t DiscoveredSlider(const TChessboard* p, int square, int king, bool white) {
  if (king == NoSquare || square == king || !AreOnOneLine(square, king) || !IsPathClear(p, square, king)) return NoSquare;
  const int sf = Sign(FileOf(square) - FileOf(king)), sr = Sign(RankOf(square) - RankOf(king));
  const int f = FileOf(square), r = RankOf(square);
  if (sf && sr) return white ? FindWhiteDiagonalMoverOnRay(p, f, r, sf, sr) : FindBlackDiagonalMoverOnRay(p, f, r, sf, sr);
  return white ? FindWhiteLineMoverOnRay(p, f, r, sf, sr) : FindBlackLineMoverOnRay(p, f, r, sf, sr);
}

}  // namespace

bool PlayTrialMove(TChessboard* p, const TMove& m) {
  const uint8_t from = m.from, to = m.to;
  const PieceCode moving = p->m_aBoard[from];
  const bool white = IsWhitePiece(moving);
  PieceCode placed = moving;
  if (KindOf(moving) == KindPawn && (RankOf(to) == 0 || RankOf(to) == 7)) {
    const uint8_t kind = m.flags & PromotionMask;
    placed = static_cast<PieceCode>((to >= 56 ? WhiteBit : BlackBit) | (kind ? kind : KindQueen));
  }
  const bool enPassant = KindOf(moving) == KindPawn && FileOf(from) != FileOf(to) && p->m_aBoard[to] == Empty;
  const bool castling = KindOf(moving) == KindKing && std::abs(to - from) == 2;
  const int v = SquareOf(FileOf(to), RankOf(from));
  if (p->m_aBoard[to] != Empty) {
    RemovePieceBookkeeping(p, p->m_aBoard[to], to);
    p->m_aBoard[to] = Empty;
  } else if (castling) {
    const PieceCode rook = from == 60 ? BR : WR;
    const int rookFrom = to > from ? from + 3 : from - 4, rookTo = to > from ? from + 1 : from - 1;
    p->m_aBoard[rookFrom] = Empty;
    RemovePieceBookkeeping(p, rook, static_cast<uint8_t>(rookFrom));
    AddPieceBookkeeping(p, rook, static_cast<uint8_t>(rookTo));
  } else if (enPassant) {
    RemovePieceBookkeeping(p, p->m_aBoard[v], static_cast<uint8_t>(v));
    p->m_aBoard[v] = Empty;
  }
  p->m_aBoard[from] = Empty;
  RemovePieceBookkeeping(p, moving, from);
  AddPieceBookkeeping(p, placed, to);

  // Check status: the mover's own king first.
  const int ownKing = white ? p->WhiteKingSquare() : p->BlackKingSquare();
  const int enemyKing = white ? p->BlackKingSquare() : p->WhiteKingSquare();
  bool ownAttacked = false;
  if (ownKing != NoSquare && (!enPassant || AreOnOneLine(from, ownKing)))
    ownAttacked = white ? IsSquareAttackedByBlack(p, FileOf(ownKing), RankOf(ownKing))
                        : IsSquareAttackedByWhite(p, FileOf(ownKing), RankOf(ownKing));
  if (!ownAttacked && enemyKing != NoSquare) {
    uint8_t& enemyCheck = white ? p->m_nBlackCheck : p->m_nWhiteCheck;
    uint8_t& ownCheck = white ? p->m_nWhiteCheck : p->m_nBlackCheck;
    if (castling) {
      const int rookTo = FileOf(to) > 3 ? to - 1 : to + 1;
      enemyCheck = DoesPieceAttackSquare(p, enemyKing, rookTo) ? static_cast<uint8_t>(rookTo) : NoSquare;
    } else {
      ownCheck = NoSquare;
      enemyCheck = DoesPieceAttackSquare(p, enemyKing, to) ? to : NoSquare;
      const uint8_t x = DiscoveredSlider(p, from, enemyKing, white);
      if (x != NoSquare && x != to) enemyCheck = enemyCheck == NoSquare ? x : DoubleCheck;
      if (enPassant && enemyCheck == NoSquare) enemyCheck = DiscoveredSlider(p, v, enemyKing, white);
    }
  }
  p->m_LastMove = m;
  return !ownAttacked;
}

bool CanWhiteCaptureAfterBlackMove(TChessboard* p, uint8_t square, const TMove& m) {
  TTrialGuard guard(p);
  PlayTrialMove(p, m);
  return WhiteCanCaptureOn(p, FileOf(square), RankOf(square));
}

bool CanMovedPieceBeCaptured(TChessboard* p, uint8_t square, const TMove& m) {
  TTrialGuard guard(p);
  PlayTrialMove(p, m);
  return BlackCanCaptureOn(p, FileOf(square), RankOf(square), true);
}

bool CanBlackCaptureAfterWhiteMove(TChessboard* p, uint8_t square, const TMove& m) {
  TTrialGuard guard(p);
  PlayTrialMove(p, m);
  const int bk = p->BlackKingSquare();
  if (bk != NoSquare) {
    uint8_t list[32];
    const uint8_t n = ListWhitePieceAttackers(p, FileOf(bk), RankOf(bk), list);
    p->m_nBlackCheck = n == 0 ? NoSquare : n == 1 ? static_cast<uint8_t>(list[0] & 0x3F) : DoubleCheck;
  }
  return BlackCanCaptureOn(p, FileOf(square), RankOf(square), true);
}

bool FindBlackAttackerAfterMove(TChessboard* p, int file, int rank, uint8_t* result, const TMove& m) {
  TTrialGuard guard(p);
  PlayTrialMove(p, m);
  return FindBlackAttacker(p, file, rank, result);
}

bool IsSquareAttackedByBlackPiecesAfterMove(TChessboard* p, int file, int rank, const TMove& m) {
  TTrialGuard guard(p);
  PlayTrialMove(p, m);
  return IsSquareAttackedByBlackPieces(p, file, rank);
}
