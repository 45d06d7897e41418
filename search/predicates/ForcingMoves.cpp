#include "search/predicates/ForcingMoves.h"

#include <algorithm>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/KingFlight.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/MoveGen.h"
#include "search/RestrictedMoves.h"
#include "search/moves/MakeMove.h"
#include "search/moves/PromotionStopper.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/PassThreats.h"
#include "search/predicates/SolverPredicates.h"
#include "search/predicates/TrialMoves.h"

namespace {

int Material(const TChessboard* p, bool white) {
  const uint8_t* c = p->m_aCounts;
  const int b = white ? 0 : 1;
  return 3 * (c[CntWhiteKnights + b] + c[CntWhiteBishops + b]) + 5 * c[CntWhiteRooks + b] + 9 * c[CntWhiteQueens + b] +
         c[CntWhitePawns + b];
}

int BlackFigures(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  return c[CntBlackKnights] + c[CntBlackBishops] + c[CntBlackRooks] + c[CntBlackQueens];
}

// White could have taken a black queen instead of playing the move.
bool CouldWhiteTakeBlackQueen(TChessboard* p) {
  const int wk = p->WhiteKingSquare();
  const uint8_t check = p->m_nWhiteCheck;
  for (int q = 0; q < 64; ++q) {
    if (p->m_aBoard[q] != BQ) continue;
    if (wk < 64 && KingDistance(wk, q) == 1) {
      TLiftedManScope lifted(p, static_cast<uint8_t>(wk));
      if (!IsSquareAttackedByBlack(p, FileOf(q), RankOf(q))) return true;
    }
    const bool counts = check == NoSquare || check == q || (check < 64 && wk < 64 && IsSquareBetween(static_cast<uint8_t>(q), check, static_cast<uint8_t>(wk)));
    uint8_t attacker = 0;
    if (counts && FindUnpinnedWhitePieceAttacker(p, FileOf(q), RankOf(q), &attacker)) return true;
  }
  return false;
}

// After a capture on t: White threatens only mate in one when the capturer is simply lost or
// Black may take the double-stepped pawn en passant.
bool OnlyMateInOneAfterCapture(TChessboard* child, const TChessboard* p, const TMove& m) {
  const uint8_t t = m.to;
  const int bk = child->BlackKingSquare();
  if (bk < 64 && KingDistance(bk, t) == 1) {
    TLiftedManScope lifted(child, static_cast<uint8_t>(bk));
    if (!IsSquareCoveredByWhite(child, FileOf(t), RankOf(t))) return true;
  }
  uint8_t attacker = 0;
  if (FindUnpinnedBlackPieceAttacker(child, FileOf(t), RankOf(t), &attacker)) return true;
  if (p->m_aBoard[m.from] == WP && RankOf(m.from) == 1 && RankOf(t) == 3) {
    for (const int df : {-1, 1}) {
      const int f = FileOf(t) + df;
      if (f < 0 || f > 7 || child->At(f, 3) != BP) continue;
      if (!IsBlackEnPassantIllegal(child, MakeMove(static_cast<uint8_t>(SquareOf(f, 3)), static_cast<uint8_t>(t - 8)))) return true;
    }
  }
  return false;
}

bool IsForcing(TChessboard* p, TChessboard* child, const TMove& m) {
  const uint8_t t = m.to;
  PieceCode captured = p->m_aBoard[t];
  if (captured == Empty && p->m_aBoard[m.from] == WP && FileOf(m.from) != FileOf(t)) captured = BP;
  if (child->m_nBlackCheck != NoSquare || HasBlackExactlyOneMove(child)) return true;
  if (captured != Empty && child->m_aBoard[t] != WP && IsSquareOnWhitePinLine(child, t)) return true;

  bool mateInTwo = false;
  const uint8_t* c = p->m_aCounts;
  if (captured != Empty && c[CntWhiteRooks] + c[CntWhiteQueens] > 0 && BlackFigures(p) <= 4) {
    const bool queenTakeable = PieceValue(captured) <= 3 && c[CntBlackQueens] > 0 && CouldWhiteTakeBlackQueen(p);
    mateInTwo = !queenTakeable && !OnlyMateInOneAfterCapture(child, p, m);
  }
  if (mateInTwo ? ThreatensMateInTwo(child) != 0 : ThreatensMateInOne(child) > 0) return true;

  if (child->m_shPliesLeft <= 2 || Material(child, false) >= Material(child, true)) return false;
  const uint8_t g = CountBlackKingFlightSquares(child);
  const uint8_t v = captured != Empty && (KindOf(captured) != KindPawn || DoesWhiteManStopBlackPromotion(child, t)) ? 1 : 0;
  return g <= v && FindWhitePieceEnPrise(child) == NoSquare && (HasBlackSafeReply(child) != 0) == (g != 0);
}

}  // namespace

bool HasBlackExactlyOneMove(TChessboard* position) {
  TMove moves[MaxMoves];
  return FilterLegalBlackMoves(position, moves, GenerateBlackReplies(position, moves)) == 1;
}

uint8_t AppendForcingWhiteMoves(TChessboard* p, uint8_t n, TMove* list) {
  TMove moves[MaxMoves];
  uint8_t count = 0;
  if (p->m_nWhiteCheck != NoSquare) {
    count = GenerateWhiteEvasions(p, moves);
  } else {
    for (int s = 0; s < 64; ++s)
      if (IsWhitePiece(p->m_aBoard[s]) && count < MaxMoves - 28)
        count = static_cast<uint8_t>(count + GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves + count));
  }
  uint8_t total = n;
  for (uint8_t i = 0; i < count; ++i) {
    const TMove m = moves[i];
    const bool known = std::any_of(list, list + n, [&](const TMove& x) {
      return x.from == m.from && x.to == m.to && x.Promotion() == m.Promotion();
    });
    if (known) continue;
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, m)) continue;
    if (IsForcing(p, child, m) && total < MaxMoves) list[total++] = m;
  }
  return total;
}
