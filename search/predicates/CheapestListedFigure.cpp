#include "search/predicates/CheapestListedFigure.h"

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/Pins.h"

uint8_t FindCheapestListedFigure(const TChessboard* p, int count, const uint8_t* list, int target) {
  uint8_t best = NoSquare;
  int bound = 99;
  for (int i = 0; i < count; ++i) {
    const uint8_t entry = list[i];
    if (entry & AttackerXRay) continue;
    const uint8_t s = entry & AttackerSquareMask;
    const PieceCode c = p->m_aBoard[s];
    if (entry & AttackerPinned) {
      if (target < 0 || target >= 64 || !IsFreeOfPinForMove(p, s, target, IsWhitePiece(c))) continue;
    }
    if (PieceValue(c) < bound) {
      bound = PieceValue(c);
      best = s;
    }
  }
  return best;
}
