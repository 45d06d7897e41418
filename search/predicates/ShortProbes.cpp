#include "search/predicates/ShortProbes.h"

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "search/moves/SafeChecks.h"
#include "search/predicates/TrialMoves.h"

namespace {

// Black takes the white man on h: the king where White does not cover h with it lifted, an
// unpinned black man, or en passant of a pawn that has just double-stepped.
bool BlackTakes(TChessboard* p, int h) {
  const int bk = p->BlackKingSquare();
  if (bk != NoSquare && KingDistance(bk, h) == 1) {
    TLiftedSquareScope king(p, static_cast<uint8_t>(bk));
    if (!IsSquareCoveredByWhite(p, FileOf(h), RankOf(h))) return true;
  }
  uint8_t attacker = NoSquare;
  if (FindUnpinnedBlackPieceAttacker(p, FileOf(h), RankOf(h), &attacker)) return true;
  if (p->m_aBoard[h] == WP && RankOf(h) == 3 && IsPawnJustDoubleStepped(p, static_cast<uint8_t>(h))) {
    for (int side = -1; side <= 1; side += 2) {
      const int f = FileOf(h) + side;
      if (f < 0 || f > 7 || p->At(f, 3) != BP) continue;
      if (!IsBlackEnPassantIllegal(p, MakeMove(SquareOf(f, 3), static_cast<uint8_t>(h - 8)))) return true;
    }
  }
  return false;
}

}  // namespace

bool CanBlackSurviveCheckingAttack(TChessboard* p, uint8_t n) {
  if (!p->WhiteToMove()) {
    TMove moves[256];
    uint8_t count = 0;
    if (p->m_nBlackCheck != NoSquare) {
      count = GenerateBlackEvasions(p, moves);
    } else {
      for (int s = 0; s < 64; ++s)
        if (IsBlackPiece(p->m_aBoard[s])) count = static_cast<uint8_t>(count + GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves + count));
    }
    bool legal = false;
    for (int i = 0; i < count; ++i) {
      TChessboard* child = CopyToChildSlot(p);
      TMove m = moves[i];
      const uint8_t r = MakeBlackMove(child, &m, 0);
      if (r == BlackMoveRefused) continue;
      if (r == BlackMoveNoMate) return true;
      legal = true;
      if (CanBlackSurviveCheckingAttack(child, static_cast<uint8_t>(n - 1))) return true;
    }
    // One-colour play: the pass is one more move.
    if ((p->m_nOneColourPlay & 3) && p->m_nBlackCheck == NoSquare) {
      TChessboard* child = CopyToChildSlot(p);
      const uint8_t r = MakeBlackPass(child);
      if (r == BlackMoveNoMate) return true;
      if (r != BlackMoveRefused) {
        legal = true;
        if (CanBlackSurviveCheckingAttack(child, static_cast<uint8_t>(n - 1))) return true;
      }
    }
    if (legal) return false;
    return p->m_nBlackCheck == NoSquare;
  }
  if (n <= 1) return !HasWhiteSafeDiscoveredCheckFull(p);
  TMove moves[256];
  const uint8_t count = GenerateWhiteMoves(p, moves);
  for (int i = 0; i < count; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    if (!MakeWhiteMove(child, &m)) continue;
    const uint8_t c = child->m_nBlackCheck;
    const int t = moves[i].to;
    const int bk = child->BlackKingSquare();
    const bool next = bk != NoSquare && KingDistance(bk, t) == 1;
    if (c == NoSquare) {
      if (!CanBlackSurviveCheckingAttack(child, static_cast<uint8_t>(n - 1))) return false;
    } else if (c == DoubleCheck) {
      if (!next || IsSquareAttackedByWhite(child, FileOf(t), RankOf(t))) return false;
    } else if (c == t) {
      if (!BlackTakes(child, t)) return false;
    } else if (!BlackTakes(child, c)) {
      if (!next) return false;
      TLiftedSquareScope king(child, static_cast<uint8_t>(bk));
      if (IsSquareCoveredByWhite(child, FileOf(t), RankOf(t))) return false;
    }
  }
  return true;
}
