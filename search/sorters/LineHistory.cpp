#include "search/sorters/LineHistory.h"

#include <cstdlib>
#include <cstring>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/TempMove.h"
#include "problems/Problem.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/moves/CandidateCategories.h"
#include "search/predicates/CaptureTests.h"

namespace {

bool EqualBoards(const TChessboard* a, const TChessboard* b) { return std::memcmp(a->m_aBoard, b->m_aBoard, 64) == 0; }

// No move of the line from x up to the root ended on the square, and it did not move before
// the problem position.
bool IsUntouched(const TChessboard* x, uint8_t square) {
  for (const TChessboard* at = x; at && at->m_pParent; at = at->m_pParent)
    if (at->m_LastMove.to == square) return false;
  return !(x->m_pProblem && x->m_pProblem->IsSquareMovedBeforeRoot(square));
}

// Castling rights of one side: king home, rook corners, judged against the root.
uint8_t CastlingRights(const TChessboard* x, bool white) {
  const TChessboard* root = RootPositionOf(x);
  const PieceCode king = white ? WK : BK, rook = white ? WR : BR;
  const uint8_t e = white ? 4 : 60, a = white ? 0 : 56, h = white ? 7 : 63;
  if (x->m_aBoard[e] != king || (x->m_aBoard[a] != rook && x->m_aBoard[h] != rook)) return 0;
  if (!root || root->m_aBoard[e] != king || !IsUntouched(x, e)) return 0;
  uint8_t rights = 0;
  if (x->m_aBoard[a] == rook && root->m_aBoard[a] == rook && IsUntouched(x, a)) rights |= 2;
  if (x->m_aBoard[h] == rook && root->m_aBoard[h] == rook && IsUntouched(x, h)) rights |= 1;
  return rights;
}

bool CarriesBlackCastlingPattern(const TChessboard* x) {
  return x->m_aBoard[60] == BK && (x->m_aBoard[56] == BR || x->m_aBoard[63] == BR);
}

}  // namespace

bool IsReversibleMove(const TChessboard* x) {
  if (!x->m_pParent) return false;
  const TMove& m = x->m_LastMove;
  if (KindOf(x->m_aBoard[m.to]) == KindPawn) return false;
  return m.from == m.to || x->m_pParent->m_aBoard[m.to] == Empty;
}

uint8_t BlackCastlingRightsOf(const TChessboard* x) { return CastlingRights(x, false); }

bool HaveSameCastlingState(const TChessboard* x, const TChessboard* y) {
  const TChessboard* root = RootPositionOf(x);
  if (!CarriesBlackCastlingPattern(x) || !CarriesBlackCastlingPattern(y) || !root || !CarriesBlackCastlingPattern(root))
    return true;
  const uint8_t rightsY = BlackCastlingRightsOf(y);
  return rightsY == 0 || BlackCastlingRightsOf(x) == rightsY;
}

const TChessboard* FindLineRepetition(const TChessboard* x) {
  const TChessboard* chain[4] = {x, nullptr, nullptr, nullptr};
  for (int i = 1; i < 4; ++i) chain[i] = chain[i - 1] ? chain[i - 1]->m_pParent : nullptr;
  const TChessboard* y = chain[3] ? chain[3]->m_pParent : nullptr;
  if (!y) return nullptr;
  for (const TChessboard* at : chain)
    if (!IsReversibleMove(at)) return nullptr;
  for (;;) {
    if (EqualBoards(x, y) && HaveSameCastlingState(x, y)) return y;
    const TChessboard* z = y;
    if (!z->m_pParent || !IsReversibleMove(z) || !IsReversibleMove(z->m_pParent)) return nullptr;
    y = z->m_pParent->m_pParent;
    if (!y) return nullptr;
  }
}

bool IsAcceptedRepetition(const TChessboard* x, const TChessboard* y) {
  if (!y) return false;
  const uint16_t plies = y->m_shPliesLeft;
  const uint16_t limit = x->m_pProblem ? x->m_pProblem->m_shPlies : 0xFFFF;
  return ((plies ^ x->m_shPliesLeft) & 1) == 0 && plies != 0 && plies <= limit;
}

uint16_t TempoIndicator(const TChessboard* x, bool secondForm) {
  if (x->m_pParent && !IsReversibleMove(x)) return 0;
  const TChessboard* p = x->m_pParent;
  if (!p || !p->m_pParent || !p->m_pParent->m_pParent) return 0;
  const TChessboard* y = p->m_pParent->m_pParent;
  const uint16_t limit = x->m_pProblem ? x->m_pProblem->m_shPlies : 0xFFFF;
  for (int k = 3;;) {
    if (!IsReversibleMove(p)) return 0;
    if (p->m_pParent && p->m_pParent->m_pParent && !IsReversibleMove(p->m_pParent)) return 0;
    if (EqualBoards(x, y) && HaveSameCastlingState(x, y)) {
      const uint16_t plies = y->m_shPliesLeft;
      const bool valid = ((plies ^ x->m_shPliesLeft) & 1) != 0 && plies != 0 && plies <= limit;
      if (!valid) return 0;
      return secondForm ? 1 : plies;
    }
    k += 2;
    if (k > 10) return 1;
    p = y;
    if (!y->m_pParent || !y->m_pParent->m_pParent) return 0;
    y = y->m_pParent->m_pParent;
  }
}

bool IsBoardDetermined(const TChessboard* x) {
  if (!x->m_pParent) return true;
  const TMove& last = x->m_LastMove;
  if (x->WhiteToMove()) {
    // Black's double step onto the fifth rank that a white pawn may take en passant.
    const int to = last.to;
    if (x->m_aBoard[to] == BP && last.from == to + 16 && RankOf(to) == 4 &&
        (x->m_nWhiteCheck == NoSquare || x->m_nWhiteCheck == to))
      for (int side = -1; side <= 1; side += 2) {
        const int f = FileOf(to) + side;
        if (f >= 0 && f < 8 && x->At(f, 4) == WP && IsWhiteEnPassantLegal(x, static_cast<uint8_t>(to), SquareOf(f, 4)))
          return false;
      }
  } else {
    const int to = last.to;
    if (x->m_aBoard[to] == WP && last.from + 16 == to && RankOf(to) == 3)
      for (int side = -1; side <= 1; side += 2) {
        const int f = FileOf(to) + side;
        if (f < 0 || f >= 8 || x->At(f, 3) != BP) continue;
        if (!IsBlackEnPassantIllegal(x, MakeMove(SquareOf(f, 3), static_cast<uint8_t>(to - 8), 0, 0))) return false;
      }
  }
  for (bool white : {true, false}) {
    const uint8_t e = white ? 4 : 60, a = white ? 0 : 56, h = white ? 7 : 63;
    const PieceCode king = white ? WK : BK, rook = white ? WR : BR;
    if (x->m_aBoard[e] != king) continue;
    const uint8_t suggested = (x->m_aBoard[a] == rook ? 2 : 0) | (x->m_aBoard[h] == rook ? 1 : 0);
    if (CastlingRights(x, white) != suggested) return false;
  }
  return true;
}

namespace {

bool IsPawnPinnedOffLine(TChessboard* c, int pawn, int target) {
  const int k = c->WhiteKingSquare();
  if (k == NoSquare || !AreOnOneLine(k, pawn)) return false;
  return IsWhitePiecePinnedOffLine(c, static_cast<uint8_t>(pawn), static_cast<uint8_t>(target));
}

// A discovered check of the black king by the pawn leaving its line.
bool PushDiscoversCheck(const TChessboard* c, int pawn, int target) {
  const int b = c->BlackKingSquare();
  if (b == NoSquare || !AreOnOneLine(b, pawn) || !IsPathClear(c, b, pawn)) return false;
  const int df = Sign(FileOf(pawn) - FileOf(b)), dr = Sign(RankOf(pawn) - RankOf(b));
  if (FileOf(target) - FileOf(pawn) == df && RankOf(target) - RankOf(pawn) == dr) return false;
  const uint8_t behind = FirstPieceOnRay(c, FileOf(pawn), RankOf(pawn), df, dr);
  if (behind == NoSquare) return false;
  const PieceCode piece = c->m_aBoard[behind];
  return (df == 0 || dr == 0) ? IsWhiteLineMover(piece) : IsWhiteDiagonalMover(piece);
}

}  // namespace

bool HasUsefulSeventhRankPromotion(TChessboard* c) {
  for (int p = 48; p < 56; ++p) {
    if (c->m_aBoard[p] != WP) continue;
    const int q = p + 8;
    if (c->m_aBoard[q] == Empty && !IsPawnPinnedOffLine(c, p, q) &&
        !CanBlackCaptureOnWithout(c, FileOf(q), RankOf(q), static_cast<uint8_t>(p))) {
      if (c->m_shPliesLeft <= 2 || c->m_nBlackCheck != NoSquare) return true;
      if (PushDiscoversCheck(c, p, q)) return true;
      if (!PlayWhiteMoveAndTestSquare(c, static_cast<uint8_t>(q), MakeMove(static_cast<uint8_t>(p), static_cast<uint8_t>(q), KindQueen, 0)))
        return true;
    }
    for (int side = -1; side <= 1; side += 2) {
      const int f = FileOf(p) + side;
      if (f < 0 || f >= 8) continue;
      const int t = SquareOf(f, 7);
      if (!IsBlackPiece(c->m_aBoard[t]) || c->m_aBoard[t] == BK) continue;
      TLiftedPiece lifted;
      LiftPiece(&lifted, c, static_cast<uint8_t>(p));
      bool ok = false;
      if (!IsWhitePieceCapturable(c, static_cast<uint8_t>(t))) {
        RestoreLiftedPiece(&lifted);
        ok = !IsPawnPinnedOffLine(c, p, t);
      } else {
        if (IsSquareAttackedByWhitePawn(c, f, 7)) {
          // The other pawn covering t lifted as well.
          const int otherFile = f + side;
          const int other = otherFile >= 0 && otherFile < 8 ? SquareOf(otherFile, 6) : -1;
          const bool hasOther = other >= 0 && c->m_aBoard[other] == WP;
          TLiftedPiece second;
          if (hasOther) LiftPiece(&second, c, static_cast<uint8_t>(other));
          uint8_t attackers[32];
          ok = ListUnpinnedBlackAttackersWithXRays(c, f, 7, attackers) < 2;
          if (hasOther) RestoreLiftedPiece(&second);
        }
        RestoreLiftedPiece(&lifted);
      }
      if (ok) return true;
    }
  }
  return false;
}

bool IsCheckingPromotionThreat(TChessboard* c) {
  if (!c->m_pParent) return false;
  const int t = c->m_LastMove.to, q = t + 8;
  if (c->m_aBoard[t] != WP || RankOf(t) != 6 || c->m_aBoard[q] != Empty) return false;
  if (IsWhitePieceCapturable(c, static_cast<uint8_t>(t))) return false;
  if (IsSquareAttackedByBlackPiecesIgnoring(c, FileOf(q), RankOf(q), t)) return false;
  const int b = c->BlackKingSquare();
  if (b == NoSquare) return false;
  if (KingDistance(b, q) == 1 && !IsSquareCoveredByWhiteIgnoring(c, FileOf(q), RankOf(q), t)) return false;
  if (!AreOnOneLine(b, q)) return false;
  return IsPathClearIgnoring(c, q, b, t);
}
