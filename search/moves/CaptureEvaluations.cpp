#include "search/moves/CaptureEvaluations.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "search/moves/Trials.h"
#include "search/PositionProbes.h"
#include "search/RestrictedMoves.h"
#include "problems/WorkArea.h"

namespace {

// A white piece next to the black king that White does not cover with the king lifted.
bool KingCanTake(TChessboard* p, int s) {
  const int k = p->BlackKingSquare();
  return KingDistance(s, k) == 1 && !IsSquareCoveredByWhiteIgnoring(p, FileOf(s), RankOf(s), k);
}

bool PieceCanTake(TChessboard* p, int s) {
  uint8_t attacker;
  return FindUnpinnedBlackPieceAttacker(p, FileOf(s), RankOf(s), &attacker);
}

// The capture of the black piece on victim by the white piece on capturer.
TMove CaptureMove(const TChessboard* p, uint8_t capturer, uint8_t victim) {
  TMove m = MakeMove(capturer, victim);
  if (p->m_aBoard[capturer] == WP) {
    if (RankOf(victim) == 7) m.flags = KindQueen;
    if (RankOf(capturer) == RankOf(victim)) m.to = static_cast<uint8_t>(victim + 8);
  }
  return m;
}

bool IsFigure(PieceCode c) { return KindOf(c) >= KindBishop; }

}  // namespace

void FindBestBlackCapture(TChessboard* p, uint8_t pair[2]) {
  pair[0] = 0;
  pair[1] = NoSquare;
  const uint8_t check = p->m_nBlackCheck;
  if (p->WhiteToMove() || check == NoSquare) {
    for (int s = 0; s < 64; ++s) {
      const PieceCode c = p->m_aBoard[s];
      if (!IsWhitePiece(c) || c <= WP) continue;
      bool counts;
      if (check != NoSquare && check != s)
        counts = KingCanTake(p, s);
      else
        counts = KingCanTake(p, s) || PieceCanTake(p, s);
      if (counts && PieceValue(c) > pair[0]) {
        pair[0] = PieceValue(c);
        pair[1] = static_cast<uint8_t>(s);
      }
    }
    return;
  }
  uint8_t king[2];
  FindBestUndefendedCaptureForBlackKing(p, king);
  pair[0] = king[0];
  pair[1] = king[1];
  if (check == DoubleCheck) return;
  const PieceCode c = p->m_aBoard[check];
  if (PieceValue(c) <= king[0]) return;
  bool takes = KingCanTake(p, check) || PieceCanTake(p, check);
  if (!takes && c == WP && RankOf(check) == 3 && p->m_LastMove.to == check && p->m_LastMove.from == check - 16) {
    for (int side = -1; side <= 1 && !takes; side += 2) {
      const int f = FileOf(check) + side;
      if (f < 0 || f > 7 || p->At(f, 3) != BP) continue;
      takes = !IsBlackEnPassantIllegal(p, MakeMove(SquareOf(f, 3), static_cast<uint8_t>(check - 8)));
    }
  }
  if (takes) {
    pair[0] = PieceValue(c);
    pair[1] = check;
  }
}

uint8_t FindBestBlackPromotionGain(TChessboard* p) {
  uint8_t best = 0;
  for (int s = 8; s < 16; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    const int f = FileOf(s);
    uint8_t local = 0;
    for (int side = -1; side <= 1; side += 2) {
      if (f + side < 0 || f + side > 7) continue;
      const PieceCode target = p->At(f + side, 0);
      if (!IsWhitePiece(target)) continue;
      uint8_t eval[2];
      EvaluateBlackPromotion(p, eval, f, 1, f + side, 0);
      const uint8_t gain = eval[0] ? static_cast<uint8_t>(eval[1] + PieceValue(target)) : 0;
      if (gain > local) local = gain;
    }
    if (p->At(f, 0) == Empty && local < 8) {
      uint8_t eval[2];
      EvaluateBlackPromotion(p, eval, f, 1, f, 0);
      if (eval[0] && eval[1] > local) local = eval[1];
    }
    if (local > best) best = local;
  }
  return best;
}

bool DoesEveryBlackReplyLosePiece(TChessboard* p) {
  TMove replies[MaxMoves];
  const int n = GenerateBlackReplies(p, replies);
  for (int i = 0; i < n; ++i) {
    const TMove& m = replies[i];
    if (KindOf(p->m_aBoard[m.from]) == KindKing && m.from != m.to && SquareRingTable[m.to] < SquareRingTable[m.from])
      continue;
    TChessboard* c = CopyToChildSlot(p);
    TMove made = m;
    const uint8_t verdict = MakeBlackMove(c, &made, 0);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate) return false;
    if (m.from != m.to && p->m_aBoard[m.to] != Empty) return false;
    const uint8_t* k = c->m_aCounts;
    if (k[CntBlackQueens] + k[CntBlackRooks] + k[CntBlackBishops] + k[CntBlackKnights] == 0) return false;
    if (!CanWhiteWinBlackPieceSafely(c)) return false;
  }
  return true;
}

bool CanWhiteWinBlackPieceSafely(TChessboard* p) {
  const uint8_t mode = p->m_nOneColourPlay & 3;
  for (int s = 0; s < 64; ++s) {
    const PieceCode victim = p->m_aBoard[s];
    if (!IsBlackPiece(victim) || victim < BB || KindOf(victim) == KindKing) continue;
    if ((mode == 1 && SquareColour(s) != 1) || (mode == 2 && SquareColour(s) != 0)) continue;
    uint8_t capturers[32];
    const uint8_t n = ListLegalWhiteCapturers(p, FileOf(s), RankOf(s), capturers);
    for (int i = 0; i < n; ++i) {
      const TMove m = CaptureMove(p, capturers[i], static_cast<uint8_t>(s));
      bool hanging = false;
      for (int w = 0; w < 64 && !hanging; ++w) {
        const PieceCode c = p->m_aBoard[w];
        if (!IsWhitePiece(c) || !IsFigure(c) || KindOf(c) == KindKing || w == capturers[i]) continue;
        hanging = CanBlackCaptureAfterWhiteMove(p, static_cast<uint8_t>(w), m);
      }
      if (!hanging) return true;
    }
  }
  return false;
}

uint8_t ListWhiteCapturesThreateningMate(TChessboard* p, TMove* out) {
  uint8_t count = 0;
  const uint8_t last = p->m_LastMove.to;
  for (int s = 0; s < 64; ++s) {
    if (last != NoSquare && s != last) continue;
    const PieceCode victim = p->m_aBoard[s];
    if (!IsBlackPiece(victim) || KindOf(victim) == KindKing) continue;
    uint8_t capturers[32];
    const uint8_t n = ListLegalWhiteCapturers(p, FileOf(s), RankOf(s), capturers);
    for (int i = 0; i < n; ++i) {
      TMove m = CaptureMove(p, capturers[i], static_cast<uint8_t>(s));
      TChessboard* c = CopyToChildSlot(p);
      TMove made = m;
      if (MakeWhiteMove(c, &made) && ThreatensMateInOne(c) > 0) out[count++] = made;
    }
  }
  return count;
}

uint8_t CanBlackCheckOrPinAfterMove(TChessboard* p, const TMove& move) {
  TChessboard* c = CopyToChildSlot(p);
  TMove m = move;
  if (p->WhiteToMove()) {
    if (!MakeWhiteMove(c, &m)) return 0;
  } else {
    const uint8_t verdict = MakeBlackMove(c, &m, 0);
    if (verdict == BlackMoveRefused) return 0;
    if (verdict == BlackMoveNoMate) return 1;
    if (c->m_nWhiteCheck == NoSquare) {
      TChessboard* pass = CopyToChildSlot(c);
      ForceWhitePass(pass);
      c = pass;
    } else {
      const uint8_t check = c->m_nWhiteCheck;
      if (check == DoubleCheck || c->m_aBoard[check] != BP || !IsSquareAttackedByWhitePawn(c, FileOf(check), RankOf(check)))
        return 1;
      const int wk = c->WhiteKingSquare();
      const int pawnFile = 2 * FileOf(check) - FileOf(wk);
      if (pawnFile < 0 || pawnFile > 7) return 1;
      const uint8_t pawn = SquareOf(pawnFile, RankOf(wk));
      if (c->m_aBoard[pawn] != WP || IsWhitePiecePinnedOffLine(c, pawn, check)) return 1;
      TChessboard* next = CopyToChildSlot(c);
      TMove capture = MakeMove(pawn, check);
      if (!MakeWhiteMove(next, &capture)) return 1;
      c = next;
    }
  }
  return HasBlackCheckOrPin(c) ? 1 : 0;
}
