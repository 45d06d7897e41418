#include "search/solvers/FigureProbes.h"

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/CheckingMoves.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/moves/Trials.h"
#include "problems/WorkArea.h"
#include "search/moves/BlackCheckingMoves.h"

namespace {

// Black can take on (file, rank): with the king when it stands next to the square and White
// does not attack it, or with an unpinned figure.
bool CanBlackCaptureOnSquare(const TChessboard* p, int file, int rank) {
  const uint8_t king = p->BlackKingSquare();
  if (king != NoSquare && KingDistance(king, SquareOf(file, rank)) <= 1 && !IsSquareAttackedByWhite(p, file, rank)) return true;
  uint8_t attacker;
  return FindUnpinnedBlackPieceAttacker(p, file, rank, &attacker);
}

// The move mates, or checks so that Black cannot take the checker and every reply allows a
// mate in one (more than one ply left).
bool IsMatingCheck(TChessboard* p, const TMove& m) {
  TChessboard* child = CopyToChildSlot(p);
  if (!MakeWhiteMove(child, m)) return false;
  const uint8_t check = child->m_nBlackCheck;
  if (check == NoSquare) return false;
  if (!CanBlackEscapeCheck(child)) return true;
  if (p->m_shPliesLeft <= 1) return false;
  if (check != DoubleCheck && CanBlackCaptureOnSquare(child, FileOf(check), RankOf(check))) return false;
  return IsBlackMatedAfterEveryReply(child);
}

// The first qualifying move into *found; false when there is none.
bool FindMatingCheck(TChessboard* p, TMove* found) {
  if (!p->m_pWorkArea || !p->m_pWorkArea->m_pBoardStack || p->BlackKingSquare() == NoSquare) return false;
  TMove moves[MaxMoves];
  if (p->m_nWhiteCheck != NoSquare) {
    const uint8_t n = GenerateWhiteEvasions(p, moves);
    for (int i = 0; i < n; ++i)
      if (IsMatingCheck(p, moves[i])) return *found = moves[i], true;
    return false;
  }
  for (uint8_t s = 0; s < 64; ++s) {
    if (!IsWhitePiece(p->m_aBoard[s])) continue;
    const uint8_t n = GenerateWhiteFigureCheckingMoves(p, s, moves);
    for (int i = 0; i < n; ++i) {
      TMove m = moves[i];
      m.flags &= PromotionMask;
      if (IsMatingCheck(p, m)) return *found = m, true;
    }
  }
  return false;
}

// After the black checking move m (played on a copy): White cannot take the checker.
bool IsSafeBlackCheck(const TChessboard* p, const TMove& m) {
  TChessboard after = *p;
  PlayTrialMove(&after, m);
  const uint8_t check = after.m_nWhiteCheck, king = after.WhiteKingSquare();
  if (check == NoSquare || king == NoSquare) return false;
  const uint8_t exposed = check == DoubleCheck ? m.to : check;
  if (check != DoubleCheck) {
    uint8_t attacker;
    if (FindUnpinnedWhitePieceAttacker(&after, FileOf(check), RankOf(check), &attacker)) return false;
  }
  if (KingDistance(exposed, king) >= 2) return true;
  uint8_t defender;
  return FindBlackAttacker(&after, FileOf(exposed), RankOf(exposed), &defender);
}

}  // namespace

bool CanFigureMateInOne(TChessboard* position) {
  TMove found;
  return FindMatingCheck(position, &found);
}

bool FindFigureMateInOne(TChessboard* position) {
  TMove found;
  if (!FindMatingCheck(position, &found)) return false;
  position->m_pWorkArea->m_FoundMatingMove = found;
  return true;
}

uint8_t HasBlackSafeCheck(TChessboard* p, uint8_t, uint8_t square) {
  if (p->WhiteToMove() && p->m_nWhiteCheck != NoSquare) return 1;
  if (p->WhiteKingSquare() == NoSquare) return 0;
  TMove moves[MaxMoves];
  uint8_t n = square >= 128 ? GenerateBlackCheckingMoves(p, moves)
            : square < 64  ? GenerateBlackFigureCheckingMoves(p, square, moves)
                           : 0;
  n = FilterLegalBlackMoves(p, moves, n);
  for (int i = 0; i < n; ++i)
    if (IsSafeBlackCheck(p, moves[i])) return 1;
  return 0;
}
