#include "search/predicates/ReplyProbes.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Perft.h"
#include "search/PositionProbes.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/KingFlights.h"
#include "search/predicates/TrialMoves.h"
#include "search/solvers/FigureProbes.h"

namespace {

// White's moves: every white figure's in board order, or the evasions in check.
uint8_t WhiteMovesOf(const TChessboard* p, TMove* out) {
  if (p->m_nWhiteCheck != NoSquare) return GenerateWhiteEvasions(p, out);
  int n = 0;
  for (uint8_t s = 0; s < 64 && n < MaxMoves - PieceMoveCapacity; ++s)
    if (IsWhitePiece(p->m_aBoard[s])) n += GenerateWhitePieceMoves(p, s, out + n);
  return static_cast<uint8_t>(n);
}

uint8_t BlackMovesOf(const TChessboard* p, TMove* out) {
  if (p->m_nBlackCheck != NoSquare) return GenerateBlackEvasions(p, out);
  int n = 0;
  for (uint8_t s = 0; s < 64 && n < MaxMoves - PieceMoveCapacity; ++s)
    if (IsBlackPiece(p->m_aBoard[s])) n += GenerateBlackPieceMoves(p, s, out + n);
  return static_cast<uint8_t>(n);
}

// The black king next to square may take the man there: White does not cover it with the
// king lifted.
bool BlackKingMayTake(TChessboard* p, uint8_t square) {
  const uint8_t k = p->BlackKingSquare();
  if (k == NoSquare || KingDistance(k, square) != 1) return false;
  TLiftedSquareScope lifted(p, k);
  return !IsSquareCoveredByWhite(p, FileOf(square), RankOf(square));
}

// Black can take the checking (or merely examined) man on square: with the full rule the king,
// an unpinned black piece, or an en-passant capture of a pawn that just made its double step.
bool BlackTakesMan(TChessboard* p, uint8_t square, bool fullRule) {
  if (BlackKingMayTake(p, square)) return true;
  if (!fullRule) return false;
  uint8_t attacker = NoSquare;
  if (FindUnpinnedBlackPieceAttacker(p, FileOf(square), RankOf(square), &attacker)) return true;
  const TMove& last = p->m_LastMove;
  if (p->m_aBoard[square] == WP && RankOf(square) == 3 && last.to == square && last.from + 16 == square) {
    for (int side : {-1, 1}) {
      const int f = FileOf(square) + side;
      if (f < 0 || f > 7) continue;
      const uint8_t from = static_cast<uint8_t>(square + side);
      if (KindOf(p->m_aBoard[from]) != KindPawn || !IsBlackPiece(p->m_aBoard[from])) continue;
      if (!IsBlackEnPassantIllegal(p, MakeMove(from, static_cast<uint8_t>(square - 8)))) return true;
    }
  }
  return false;
}

// Black to move: some legal black move leaves White in check without an escape.
bool CanBlackMateInOne(TChessboard* p) { return MatesInOneByGenerators(p); }

// Black to move: Black mates now or after any white answer to some black move.
bool CanBlackMateInTwo(TChessboard* p) { return MatesInTwoByGenerators(p); }

}  // namespace

bool HasWhiteMoveWithoutBlackMateThreat(TChessboard* p) {
  // The search needs three plies below each white move.
  if (p->m_shPliesLeft < 4 || !p->m_pWorkArea) return true;
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  for (int i = 0; i < n; ++i)
    if (!CanBlackMateInTwo(MakeChildByGenerators(p, moves[i]))) return true;
  return false;
}

bool HasBlackFigureCheckOrSafeMove(TChessboard* p) {
  for (uint8_t s = 0; s < 64; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s])) continue;
    if (RankOf(s) >= 6 && IsSquareAttackedByWhitePawn(p, FileOf(s), RankOf(s))) continue;
    if (HasBlackCheckOrSafeMove(p, 0, s)) return true;
  }
  return false;
}

bool HasWhiteMoveAvoidingMateByBlack(TChessboard* p) {
  TMove moves[MaxMoves];
  const uint8_t n = WhiteMovesOf(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    if (!MakeWhiteMove(child, &m)) continue;
    TMove replies[MaxMoves];
    const uint8_t r = BlackMovesOf(child, replies);
    bool rejected = false;
    for (int j = 0; j < r && !rejected; ++j) {
      TChessboard* grandchild = CopyToChildSlot(child);
      TMove reply = replies[j];
      const uint8_t made = MakeBlackMove(grandchild, &reply, 0);
      if (made == BlackMoveRefused) continue;
      if (made == BlackMoveNoMate) rejected = true;
      else if (grandchild->m_nWhiteCheck != NoSquare && !CanWhiteEscapeCheck(grandchild)) rejected = true;
    }
    if (!rejected) return true;
  }
  return false;
}

bool CanBlackCaptureLoneWhitePiece(TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  const bool tracked = p->m_aTracked[TrkValid] != 0;
  uint8_t target = NoSquare;
  auto first = [&](bool (*pick)(PieceCode)) {
    for (uint8_t s = 0; s < 64; ++s)
      if (pick(p->m_aBoard[s])) return s;
    return NoSquare;
  };
  if (n[CntWhiteQueens] + n[CntWhiteRooks] == 1) {
    if (n[CntWhiteQueens]) target = tracked ? p->m_aTracked[TrkQueen] : first([](PieceCode c) { return c == WQ; });
    else target = tracked ? p->m_aTracked[TrkRook1] : first([](PieceCode c) { return c == WR; });
  } else if (n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights] == 1) {
    if (tracked) target = n[CntWhiteBishops] ? p->m_aTracked[TrkBishop1] : p->m_aTracked[TrkKnight1];
    else target = first([](PieceCode c) { return IsWhitePiece(c) && KindOf(c) != KindKing && KindOf(c) != KindPawn; });
  }
  if (target >= 64) return false;
  const uint8_t check = p->m_nBlackCheck;
  if (check != NoSquare && check != target) return BlackKingMayTake(p, target);
  uint8_t attacker = NoSquare;
  return BlackKingMayTake(p, target) || FindUnpinnedBlackPieceAttacker(p, FileOf(target), RankOf(target), &attacker);
}

bool WasValuableFigureCaptured(const TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  if (n[CntWhiteQueens] || n[CntWhiteRooks] || !p->m_pParent || p->m_LastMove.to >= 64) return false;
  const PieceCode kind = KindOf(p->m_pParent->m_aBoard[p->m_LastMove.to]);
  if (!IsWhitePiece(p->m_pParent->m_aBoard[p->m_LastMove.to])) return false;
  if (n[CntWhiteBishops] || n[CntWhiteKnights]) return kind == KindRook || kind == KindQueen;
  return kind == KindBishop || kind == KindRook || kind == KindQueen || kind == KindKnight;
}

bool HasWhiteSafeCheckWithoutFlightNear(TChessboard* p, uint8_t a, uint8_t b) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMoves(p, moves);
  for (int i = 0; i < n; ++i) {
    if (moves[i].from == b) continue;
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    if (!MakeWhiteMove(child, &m) || child->m_nBlackCheck == NoSquare) continue;
    const uint8_t moved = m.to;
    if (BlackTakesMan(child, moved, child->m_nBlackCheck == moved)) continue;
    if (b < 64 && IsWhitePiece(child->m_aBoard[b]) && BlackTakesMan(child, b, child->m_nBlackCheck == b)) continue;
    if (!HasBlackKingFlightNextToSquare(child, a)) return true;
  }
  return false;
}

void FavourRepliesNextToWhiteKing(const TChessboard* p, TMove* replies, int count) {
  const uint8_t king = p->WhiteKingSquare();
  if (count <= 0 || king >= 64) return;
  static constexpr int Reduction[3] = {18, 9, 5};
  const int kf = FileOf(king), kr = RankOf(king);
  const uint8_t leading = replies[0].from;
  bool changed = false;
  auto lower = [&](bool (*lands)(int to, int kf, int kr), int by) {
    for (int i = 0; i < count; ++i) {
      TMove& m = replies[i];
      if (m.SignedScore() == ScoreDrop || m.from != leading || !lands(m.to, kf, kr)) continue;
      const int score = std::max(-128, m.SignedScore() - by);
      if (score != m.SignedScore()) changed = true;
      m.score = static_cast<uint8_t>(static_cast<int8_t>(score));
    }
  };
  auto onRank = [](int to, int f, int r) { return RankOf(to) == r && std::abs(FileOf(to) - f) == 1; };
  auto onFile = [](int to, int f, int r) { return FileOf(to) == f && std::abs(RankOf(to) - r) == 1; };
  auto either = [](int to, int f, int r) {
    return (RankOf(to) == r && std::abs(FileOf(to) - f) == 1) || (FileOf(to) == f && std::abs(RankOf(to) - r) == 1);
  };
  for (int d = 0; d < 3; ++d) {
    if (kf == d || kf == 7 - d) lower(onRank, Reduction[d]);
    if (kr == d || kr == 7 - d) lower(onFile, Reduction[d]);
  }
  if (!changed) lower(either, 4);
  if (changed)
    std::stable_sort(replies, replies + count, [](const TMove& a, const TMove& b) { return a.SignedScore() < b.SignedScore(); });
}
