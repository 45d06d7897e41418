#include "search/predicates/ReplyListProbes.h"

#include <cstring>

#include "board/BoardTables.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/KingZoneReach.h"

uint8_t KeepCapturesOfFiguresNearBlackKing(const TChessboard* p, TMove* moves, uint8_t count) {
  for (int i = count - 1; i >= 0; --i) {
    const PieceCode c = p->m_aBoard[moves[i].to];
    const PieceCode kind = KindOf(c);
    const bool figure = c != Empty && (kind == KindBishop || kind == KindRook || kind == KindQueen || kind == KindKnight);
    if (figure && DoesFigureReachBlackKingZone(p, moves[i].to)) continue;
    std::memmove(moves + i, moves + i + 1, sizeof(TMove) * static_cast<size_t>(count - i - 1));
    --count;
  }
  return count;
}

uint8_t RateBlackCheckWithLinedUpSlider(TChessboard* p, uint8_t target, uint8_t from) {
  if (from >= 64 || target >= 64) return 2;
  const bool promotes = KindOf(p->m_aBoard[from]) == KindPawn && RankOf(target) == 0;
  TChessboard* child = CopyToChildSlot(p);
  TMove m = MakeMove(from, target, promotes ? KindQueen : 0);
  const uint8_t made = MakeBlackMove(child, &m, 0);
  if (made == BlackMoveRefused) return 2;
  if (made == BlackMoveNoMate) return 0;
  if (IsMateInOne(child)) return 2;
  if (child->m_nWhiteCheck == NoSquare) return 0;
  const uint8_t k = child->WhiteKingSquare();
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      const bool diagonal = df && dr;
      bool behindWhite = false;
      for (int f = FileOf(k) + df, r = RankOf(k) + dr; IsOnBoard(f, r); f += df, r += dr) {
        const PieceCode c = child->m_aBoard[SquareOf(f, r)];
        if (c == Empty) continue;
        if (IsWhitePiece(c)) {
          behindWhite = true;
          continue;
        }
        if (behindWhite && (c == BQ || c == (diagonal ? BB : BR))) return 1;
      }
    }
  return 0;
}
