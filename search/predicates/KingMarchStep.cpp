#include "search/predicates/KingMarchStep.h"

#include "board/Attacks.h"
#include "board/Pins.h"
#include "search/SearchServices.h"
#include "search/predicates/KingMarch.h"
#include "board/SquareSets.h"
#include <cstring>
#include "problems/WorkArea.h"

namespace {

// A white pass on the child slot (a local copy without a work area), made even in check.
TChessboard* PassOnChild(TChessboard* p, TChessboard* local) {
  TSolverWorkArea* area = p->m_pWorkArea;
  TChessboard* child = local;
  if (area && area->m_pBoardStack && p->m_shPliesLeft > 0 && p->m_shPliesLeft < BoardStackSize)
    child = &area->m_pBoardStack[p->m_shPliesLeft];
  *child = *p;
  child->m_pParent = p;
  const uint8_t w = p->WhiteKingSquare();
  child->m_LastMove = MakeMove(w, w);
  child->m_shPliesLeft = static_cast<uint16_t>(p->m_shPliesLeft - 1);
  child->m_nWhiteCheck = NoSquare;
  if (area && child->m_shPliesLeft < BoardStackSize) area->m_ashPlyValue[child->m_shPliesLeft] = 0;
  return child;
}

}  // namespace

bool TryKingMarchStep(TChessboard* p, int file, int rank, TSpecialHeuristicRecord* record, uint8_t* buffer,
                      uint8_t* resultFlag) {
  TChessboard local;
  TChessboard* q = p->WhiteToMove() ? PassOnChild(p, &local) : p;
  if (resultFlag) *resultFlag = 0;
  const int s = SquareOf(file, rank);
  const PieceCode onS = q->m_aBoard[s];
  const bool recordPiece = record && s == record->m_nSecondSquare && onS == record->m_nPieceCode && onS != Empty;
  if (!(onS == Empty || onS == WK || onS == BP || recordPiece)) return false;
  const int w = q->WhiteKingSquare();
  bool attacked;
  if (w < 64) {
    q->m_aBoard[w] = Empty;
    attacked = IsSquareAttackedByBlack(q, file, rank);
    q->m_aBoard[w] = WK;
  } else {
    attacked = IsSquareAttackedByBlack(q, file, rank);
  }
  if (!attacked) {
    // The march's dependency squares go to the head of the buffer.
    TSquareSet deps;
    ClearSquareSet(&deps);
    const bool wins = KingMarch(q, file, rank, record, &deps, 0, resultFlag) != 0;
    if (buffer) std::memcpy(buffer, &deps, sizeof deps);
    return wins;
  }
  if (!resultFlag || rank >= 6 || !q->m_aCounts[CntBlackPawns]) return false;

  int pawns[2], count = 0;
  bool freePawn = false;
  for (const int side : {-1, 1}) {
    if (!IsOnBoard(file + side, rank + 1)) continue;
    const int pawn = SquareOf(file + side, rank + 1);
    if (q->m_aBoard[pawn] != BP) continue;
    pawns[count++] = pawn;
    if (IsFreeOfPinForMove(q, pawn, s, false)) freePawn = true;
  }
  if (!freePawn) return false;
  for (int i = 0; i < count; ++i) q->m_aBoard[pawns[i]] = Empty;
  const bool stillAttacked = IsSquareAttackedByBlack(q, file, rank);
  for (int i = 0; i < count; ++i) q->m_aBoard[pawns[i]] = BP;
  if (stillAttacked) return false;
  uint8_t scratch[KingMarchBufferSize];
  for (int i = 0; i < count; ++i) {
    if (IsSquareAttackedByBlack(q, FileOf(pawns[i]), RankOf(pawns[i]))) return false;
    uint8_t flag = 0;
    if (!TryKingMarchStep(q, FileOf(pawns[i]), RankOf(pawns[i]), record, scratch, &flag)) return false;
  }
  for (int i = 0; i < count; ++i) q->m_aBoard[pawns[i]] = Empty;
  uint8_t flag = 0;
  *resultFlag = TryKingMarchStep(q, file, rank, record, scratch, &flag) ? 1 : 0;
  for (int i = 0; i < count; ++i) q->m_aBoard[pawns[i]] = BP;
  return false;
}
