#include "search/predicates/TrialMoves.h"

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "search/moves/Trials.h"
#include "problems/WorkArea.h"
#include "board/Validation.h"

bool PlayTrialMoveInPlace(TChessboard* p, const TMove& m) { return PlayTrialMove(p, m); }

namespace {

TChessboard* Pass(const TChessboard* p, bool inCheck) {
  const bool white = p->WhiteToMove();
  if (!inCheck && (white ? p->m_nWhiteCheck : p->m_nBlackCheck) != NoSquare) return nullptr;
  TChessboard* child = CopyToChildSlot(p);
  const uint8_t k = white ? child->WhiteKingSquare() : child->BlackKingSquare();
  child->m_LastMove = MakeMove(k, k);
  --child->m_shPliesLeft;
  if (child->m_pWorkArea && child->m_shPliesLeft < BoardStackSize) child->m_pWorkArea->m_ashPlyValue[child->m_shPliesLeft] = 0;
  if (white)
    child->m_nBlackCheck = p->m_nBlackCheck;
  else
    child->m_nWhiteCheck = p->m_nWhiteCheck;
  return child;
}

}  // namespace

TChessboard* PassOnChildCopy(const TChessboard* p) { return Pass(p, false); }
TChessboard* PassOnChildCopyInCheck(const TChessboard* p) { return Pass(p, true); }

bool IsCheckModePass(const TChessboard* p) {
  if (!p->m_pParent || !p->m_LastMove.IsPass()) return false;
  // The side that passed is the one not to move now.
  return (p->WhiteToMove() ? p->m_pParent->m_nBlackCheck : p->m_pParent->m_nWhiteCheck) != NoSquare;
}

TChessboard* CappedChildCopy(const TChessboard* p, uint16_t plies) {
  TChessboard* child = CopyToChildSlot(p);
  if (child->m_shPliesLeft > plies) {
    // Keep the side to move: the parity of the remaining plies tells it.
    const uint16_t capped = static_cast<uint16_t>((plies & 1) == (child->m_shPliesLeft & 1) ? plies : plies - 1);
    child->m_shPliesLeft = capped;
  }
  return child;
}

void MirrorBoardColours(PieceCode board[64]) {
  PieceCode mirrored[64];
  for (int s = 0; s < 64; ++s) {
    PieceCode c = board[SquareOf(FileOf(s), 7 - RankOf(s))];
    if (IsWhitePiece(c))
      c = static_cast<PieceCode>((c & ~WhiteBit) | BlackBit);
    else if (IsBlackPiece(c))
      c = static_cast<PieceCode>((c & ~BlackBit) | WhiteBit);
    mirrored[s] = c;
  }
  for (int s = 0; s < 64; ++s) board[s] = mirrored[s];
}

bool SwapColoursInPlace(TChessboard* copy) {
  MirrorBoardColours(copy->m_aBoard);
  return CheckPositionValid(copy, true);
}

bool CanBlackTakeUnitOn(TChessboard* p, uint8_t square) {
  const int bk = p->BlackKingSquare();
  const uint8_t check = p->m_nBlackCheck;
  const bool free = check == NoSquare || check == square;
  if (bk != NoSquare && KingDistance(bk, square) == 1) {
    TLiftedSquareScope lift(p, static_cast<uint8_t>(bk));
    if (!IsSquareCoveredByWhite(p, FileOf(square), RankOf(square))) return true;
  }
  if (!free) return false;
  uint8_t attacker = NoSquare;
  if (FindUnpinnedBlackPieceAttacker(p, FileOf(square), RankOf(square), &attacker)) return true;
  if (p->m_aBoard[square] == WP && RankOf(square) == 3 && IsPawnJustDoubleStepped(p, square)) {
    for (int side = -1; side <= 1; side += 2) {
      const int f = FileOf(square) + side;
      if (f < 0 || f > 7 || p->At(f, 3) != BP) continue;
      if (!IsBlackEnPassantIllegal(p, MakeMove(SquareOf(f, 3), static_cast<uint8_t>(square - 8)))) return true;
    }
  }
  return false;
}

bool CanWhiteKingTakeOn(TChessboard* p, uint8_t square) {
  const uint8_t k = p->WhiteKingSquare();
  if (k >= 64 || square >= 64 || KingDistance(k, square) != 1) return false;
  TLiftedSquareScope lifted(p, k);
  return !IsSquareAttackedByBlack(p, FileOf(square), RankOf(square));
}
