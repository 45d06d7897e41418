#include "search/sorters/MovePatterns.h"

#include <cstdlib>
#include <utility>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Chessboard.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/CaptureTests.h"

namespace {

bool IsBlackOfficer(PieceCode c) { return IsBlackPiece(c) && c >= BB && c != BK && c != BP; }

// The chain pattern at square s of position p.
bool ChainAt(const TChessboard* p, int s) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return false;
  const int d = FileOf(s), r = RankOf(s), kr = RankOf(k), kf = FileOf(k);
  if (!(r < kr && kr <= r + 3)) return false;
  bool pawn = false;
  if (d > 0 && s + 7 < 64 && p->m_aBoard[s + 7] == WP && std::abs(FileOf(s + 7) - kf) <= 1) pawn = true;
  if (!pawn && d < 7 && s + 9 < 64 && p->m_aBoard[s + 9] == WP && std::abs(FileOf(s + 9) - kf) <= 1) pawn = true;
  if (!pawn) return false;
  for (int rr = r - 1; rr >= 0; --rr) {
    const PieceCode c = p->At(d, rr);
    if (c == Empty) continue;
    return c == WR || c == WQ;
  }
  return false;
}

}  // namespace

bool CanAttackOfficerNextToBlackKing(TChessboard* p, uint8_t square) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return false;
  const int x = FileOf(square), y = RankOf(square), kf = FileOf(k), kr = RankOf(k);
  if (std::abs(x - kf) <= 1 || kr == y) return false;
  const int step = Sign(kr - y);
  for (int f = y + step; f >= 0 && f < 8; f += step) {
    const PieceCode here = p->At(x, f);
    uint8_t attacker;
    if (std::abs(f - kr) <= 1 && !IsWhitePiece(here) && !FindUnpinnedBlackPieceAttacker(p, x, f, &attacker)) {
      const int fs = Sign(kf - x);
      for (int g = x + fs; g >= 0 && g < 8; g += fs) {
        const PieceCode c = p->At(g, f);
        if (std::abs(g - kf) <= 1 && IsBlackOfficer(c)) return true;
        if (c != Empty) break;
      }
    }
    if (here != Empty) break;
  }
  return false;
}

bool IsPromotionSquareWeaklyHeld(TChessboard* p) {
  const int w = p->WhiteKingSquare();
  const TChessboard* parent = p->m_pParent;
  if (w == NoSquare || !parent || RankOf(w) < 6) return false;
  const int k = FileOf(w);
  for (int side : {-1, 1}) {
    const int e = k + side;
    if (e < 0 || e > 7 || p->At(e, 6) != WP) continue;
    const int q = SquareOf(e, 7);
    if (IsWhitePiece(p->m_aBoard[q])) continue;
    if (IsBlackPiece(p->At(k, 7))) continue;
    if (e + side >= 0 && e + side < 8 && IsBlackPiece(p->At(e + side, 7))) continue;
    const int pw = parent->WhiteKingSquare();
    if (pw != NoSquare && KingDistance(pw, q) <= 1) continue;
    if (IsBlackPiece(p->m_aBoard[q])) {
      if (IsSquareAttackedByBlack(p, e, 7)) continue;
      if (!CanBlackGuardSquare(p, e, 7)) return true;
      continue;
    }
    uint8_t attackers[AttackerListCapacity];
    if (ListUnpinnedBlackAttackersWithXRays(p, e, 7, attackers) != 1) continue;
    TMove moves[MaxMoves];
    if (ListAllBlackMovesGuardingSquare(p, e, 7, moves, attackers[0] & AttackerSquareMask) == 0) return true;
  }
  return false;
}

bool IsLinePieceBackedPawnChain(const TChessboard* p, uint8_t square) {
  if (ChainAt(p, square)) return true;
  if (p->WhiteToMove() || !p->m_pParent || p->m_LastMove.to != square) return false;
  const bool officer = (FileOf(square) != 0 && square + 7 < 64 && IsBlackOfficer(p->m_aBoard[square + 7])) ||
                       (FileOf(square) != 7 && square + 9 < 64 && IsBlackOfficer(p->m_aBoard[square + 9]));
  return officer && ChainAt(p->m_pParent, p->m_LastMove.from);
}

uint8_t CountRaySquaresFreeOfBlackGuard(const TChessboard* p, int file, int rank, int fs, int rs) {
  uint8_t count = 0;
  if (fs == 0 && rs == 0) return 0;
  for (int f = file + fs, r = rank + rs; IsOnBoard(f, r); f += fs, r += rs) {
    const int s = SquareOf(f, r);
    bool guarded = false;
    for (int a = 0; a < 64 && !guarded; ++a) {
      const PieceCode c = p->m_aBoard[a];
      if (!IsBlackPiece(c) || c == BK || !DoesPieceAttackSquare(p, s, a)) continue;
      if (c != BP) {
        guarded = true;
        break;
      }
      uint8_t defender;
      if (FindBlackPieceAttacker(p, FileOf(a), RankOf(a), &defender)) guarded = true;
    }
    if (!guarded) ++count;
  }
  return count;
}

void SwapMoves(TMove* a, TMove* b) { std::swap(*a, *b); }

uint8_t ListAllBlackMovesGuardingSquare(TChessboard* p, int file, int rank, TMove* out, uint8_t excluded) {
  const int target = SquareOf(file, rank);
  uint8_t n = 0;
  TMove moves[PieceMoveCapacity];
  for (int s = 0; s < 64; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s]) || s == excluded || s == target) continue;
    const uint8_t k = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
    for (int i = 0; i < k && n < MaxMoves; ++i) {
      const TMove& m = moves[i];
      if (m.to == target) continue;
      // The unit on its new square attacks the target.
      const PieceCode from = p->m_aBoard[m.from], to = p->m_aBoard[m.to];
      p->m_aBoard[m.to] = from;
      p->m_aBoard[m.from] = Empty;
      const bool attacks = DoesPieceAttackSquare(p, target, m.to);
      p->m_aBoard[m.from] = from;
      p->m_aBoard[m.to] = to;
      if (attacks) out[n++] = m;
    }
  }
  return n;
}

bool CanBlackGuardSquareAvoidingMateInOne(TChessboard* p, uint8_t square) {
  if (square >= 64) return false;
  if (p->WhiteToMove()) {
    if (p->m_nWhiteCheck != NoSquare) return false;
    TChessboard* passed = CopyToChildSlot(p);
    if (!MakeWhitePass(passed)) return false;
    return CanBlackGuardSquareAvoidingMateInOne(passed, square);
  }
  TMove moves[MaxMoves];
  const uint8_t n = ListAllBlackMovesGuardingSquare(p, FileOf(square), RankOf(square), moves, NoSquare);
  // With no ply left White cannot mate at all: any legal guard will do.
  if (p->m_shPliesLeft == 0) return FilterLegalBlackMoves(p, moves, n) > 0;
  for (uint8_t i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, moves[i]);
    if (made == BlackMoveNoMate) return true;
    if (made == BlackMoveMade && !IsMateInOne(child)) return true;
  }
  return false;
}

bool HasBlackPawnWithCoveredPromotion(const TChessboard* p, int file) {
  // The lowest black pawn, or the next one when the lowest stands on file.
  int lowest = -1;
  bool skipped = false;
  for (int s = 0; s < 64 && lowest < 0; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    if (!skipped && FileOf(s) == file) {
      skipped = true;
      continue;
    }
    lowest = s;
  }
  if (lowest < 0 || lowest >= 24) return false;
  for (int f = 0; f < 8; ++f) {
    uint8_t attacker;
    if (!FindUnpinnedBlackPieceAttacker(p, f, 0, &attacker)) continue;
    if ((f > 0 && p->At(f - 1, 2) == BP) || (f < 7 && p->At(f + 1, 2) == BP)) return true;
  }
  return false;
}
