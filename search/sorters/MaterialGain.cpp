#include "search/sorters/MaterialGain.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/KingZone.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "problems/WorkArea.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/SearchServices.h"
#include "search/moves/CaptureEvaluations.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/PassThreats.h"
#include "search/sorters/LineHistory.h"

namespace {

enum class Gain : uint8_t { Winning, AllPieces, Filtered, Edge, EdgeCapture };

bool HasEdgeRules(Gain m) { return m == Gain::Edge || m == Gain::EdgeCapture; }
bool EdgeOn(uint8_t edge) { return edge >= 2 && edge != 255; }

int BlackOfficers(const TChessboard* p) {
  return p->m_aCounts[CntBlackQueens] + p->m_aCounts[CntBlackRooks] + p->m_aCounts[CntBlackBishops] +
         p->m_aCounts[CntBlackKnights];
}

int PromotionGain(const TMove& m) { return m.Promotion() ? PieceValue(m.Promotion()) - 1 : 0; }

// Two or more black pawns on the capture square's file below it, from rank 2 up.
bool IsDoubledPawnCapture(const TChessboard* before, const TChessboard* after, const TMove& m) {
  if (before->m_aBoard[m.to] != BP || RankOf(m.to) < 3) return false;
  int pawns = 0;
  for (int r = 1; r < RankOf(m.to); ++r) pawns += after->At(FileOf(m.to), r) == BP;
  return pawns >= 2;
}

uint8_t Search(Gain m, TChessboard* p, uint8_t plies, int16_t threshold, int16_t balance, uint8_t edge, TMove* out);

bool WhiteMoveAccepted(Gain m, TChessboard* p, TChessboard* child, const TMove& move, int gain, int16_t nb,
                       int16_t threshold) {
  if (nb < threshold) return false;
  uint8_t best[2];
  FindBestBlackCapture(child, best);
  const int r = std::max<int>(FindBestBlackPromotionGain(child), best[0]);
  if (nb - r < threshold) return false;
  switch (m) {
    case Gain::Winning:
    case Gain::Filtered:
      if (BlackOfficers(child) && nb - r < 11) return false;
      if (m == Gain::Filtered) {
        auto filter = p->m_pWorkArea ? p->m_pWorkArea->m_pfnMaterialGainFilter : nullptr;
        if (!filter || !filter(child)) return false;
      }
      break;
    case Gain::AllPieces:
      if (BlackOfficers(child)) return false;
      break;
    case Gain::EdgeCapture:
      if (gain <= 1) return false;
      break;
    case Gain::Edge:
      break;
  }
  if (nb > 1) return true;
  if (IsDoubledPawnCapture(p, child, move)) return false;
  const TChessboard* prev = p->m_pParent;
  if (prev && prev->m_pParent && IsDoubledPawnCapture(prev->m_pParent, prev, prev->m_LastMove)) return false;
  return true;
}

uint8_t WhiteNode(Gain m, TChessboard* p, uint8_t plies, int16_t threshold, int16_t balance, uint8_t edge,
                  TMove* out) {
  if (p->m_shPliesLeft == 0) return 0;
  TMove moves[MaxMoves];
  const uint8_t count = GenerateWhiteMovesOrEvasions(p, moves);
  int listed = 0;
  const int bk = p->BlackKingSquare();
  for (int i = 0; i < count; ++i) {
    const TMove& move = moves[i];
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, move)) continue;
    const int gain = PieceValue(p->m_aBoard[move.to]) + PromotionGain(move);
    const int16_t nb = static_cast<int16_t>(balance + gain);
    bool success = WhiteMoveAccepted(m, p, child, move, gain, nb, threshold);
    if (!success && plies > 1) {
      const Gain next = m == Gain::EdgeCapture && gain > 1 ? Gain::Edge : m;
      success = Search(next, child, static_cast<uint8_t>(plies - 1), threshold, nb, edge, nullptr) != 0;
    } else if (!success) {
      success = child->m_nBlackCheck != NoSquare && !CanBlackEscapeCheck(child);
      if (!success && HasEdgeRules(m) && EdgeOn(edge) && bk != NoSquare &&
          std::max(LineRingTable[FileOf(bk)], LineRingTable[RankOf(bk)]) < edge && nb >= 0 && p->m_shPliesLeft > 1)
        success = DoesEveryBlackReplyLosePiece(child);
      if (!success && bk != NoSquare && LineRingTable[FileOf(bk)] == 0 && LineRingTable[RankOf(bk)] == 0 &&
          child->m_shPliesLeft >= 4 && BlackOfficers(child) == 0 &&
          p->m_aCounts[CntWhiteQueens] + p->m_aCounts[CntWhiteRooks] > 0) {
        const int cbk = child->BlackKingSquare();
        success = !HasBlackKingFlightSquare(child, FileOf(cbk), RankOf(cbk)) && IsBlackMatedAfterEveryLegalReply(child);
      }
    }
    if (!success) continue;
    if (!out) return 1;
    if (listed < MaxMoves) out[listed++] = move;
  }
  return static_cast<uint8_t>(listed);
}

uint8_t BlackNode(Gain m, TChessboard* p, uint8_t plies, int16_t threshold, int16_t balance, uint8_t edge) {
  if (p->m_shPliesLeft == 0) return 0;
  TMove replies[MaxMoves];
  uint8_t count = GenerateBlackReplies(p, replies);
  count = SortBlackRepliesByCapture(p, replies, count);
  const bool edgeRules = HasEdgeRules(m) && EdgeOn(edge);
  bool legal = false;
  for (int i = 0; i < count; ++i) {
    const TMove& r = replies[i];
    if (edgeRules && p->m_aBoard[r.from] == BK && !r.IsPass() && SquareRingTable[r.to] + 2 <= edge) continue;
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = r.IsPass() ? MakeBlackPass(child) : MakeBlackMove(child, r, 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return 0;
    legal = true;
    if (IsAcceptedRepetition(child, FindLineRepetition(child))) return 0;
    const PieceCode taken = r.IsPass() ? Empty : p->m_aBoard[r.to];
    int loss = PieceValue(taken);
    if (HasEdgeRules(m) && taken == WP && RankOf(r.to) == 6) loss = 3;
    loss += PromotionGain(r);
    if (!Search(m, child, static_cast<uint8_t>(plies - 1), threshold, static_cast<int16_t>(balance - loss), edge,
                nullptr))
      return 0;
  }
  if (legal) return 1;
  return p->m_nBlackCheck != NoSquare ? 1 : 0;
}

uint8_t Search(Gain m, TChessboard* p, uint8_t plies, int16_t threshold, int16_t balance, uint8_t edge, TMove* out) {
  if (plies == 0) return 0;
  return (plies & 1) ? WhiteNode(m, p, plies, threshold, balance, edge, out)
                     : BlackNode(m, p, plies, threshold, balance, edge);
}

// Saves the filter fields of the work area and restores them on leaving.
struct TFilterScope {
  TSolverWorkArea* wa;
  bool (*filter)(TChessboard*);
  uint8_t square;
  uint16_t rootPlies;
  TFilterScope(TChessboard* p, bool (*f)(TChessboard*), uint8_t s) : wa(p->m_pWorkArea) {
    filter = wa->m_pfnMaterialGainFilter;
    square = wa->m_nFilterSquare;
    rootPlies = wa->m_shFilterRootPlies;
    wa->m_pfnMaterialGainFilter = f;
    wa->m_nFilterSquare = s;
    wa->m_shFilterRootPlies = p->m_shPliesLeft;
  }
  ~TFilterScope() {
    wa->m_pfnMaterialGainFilter = filter;
    wa->m_nFilterSquare = square;
    wa->m_shFilterRootPlies = rootPlies;
  }
};

// The positions from the filter root (exclusive) down to x, root side first; count back.
int LineBelowFilterRoot(TChessboard* x, TChessboard** line, int capacity) {
  const uint16_t rootPlies = x->m_pWorkArea ? x->m_pWorkArea->m_shFilterRootPlies : 0;
  int n = 0;
  for (TChessboard* at = x; at && at->m_pParent && at->m_shPliesLeft < rootPlies && n < capacity; at = at->m_pParent)
    line[n++] = at;
  std::reverse(line, line + n);
  return n;
}

}  // namespace

uint8_t FindMaterialWinningMoves(TChessboard* p, uint8_t plies, int16_t threshold, int16_t balance, TMove* out) {
  return Search(Gain::Winning, p, plies, threshold, balance, 255, out);
}
uint8_t CanWhiteWinAllBlackPieces(TChessboard* p, uint8_t plies, int16_t threshold, int16_t balance) {
  return Search(Gain::AllPieces, p, plies, threshold, balance, 255, nullptr);
}
uint8_t FindFilteredMaterialWins(TChessboard* p, uint8_t plies, int16_t balance, TMove* out) {
  return Search(Gain::Filtered, p, plies, 1, balance, 255, out);
}
uint8_t CanWhiteWinMaterial(TChessboard* p, uint8_t plies, int16_t threshold, int16_t balance, uint8_t edgeLimit) {
  return Search(Gain::Edge, p, plies, threshold, balance, edgeLimit, nullptr);
}
uint8_t CanWhiteWinMaterialByCapture(TChessboard* p, uint8_t plies, int16_t threshold, int16_t balance,
                                     uint8_t edgeLimit) {
  return Search(Gain::EdgeCapture, p, plies, threshold, balance, edgeLimit, nullptr);
}

uint8_t FindMaterialWinsTakingBlackPawn(TChessboard* p, TMove* out) {
  TFilterScope scope(p, CapturedBlackPawnInLine, p->m_pWorkArea->m_nFilterSquare);
  return FindFilteredMaterialWins(p, 5, 0, out);
}

uint8_t FindMaterialWinsCapturingPieceOn(TChessboard* p, uint8_t square, TMove* out) {
  TFilterScope scope(p, IsPieceFromSquareCaptured, square);
  return FindFilteredMaterialWins(p, 5, 0, out);
}

bool CapturedBlackPawnInLine(TChessboard* x) {
  TChessboard* line[64];
  const int n = LineBelowFilterRoot(x, line, 64);
  for (int i = 0; i < n; ++i) {
    const TChessboard* y = line[i];
    if (y->WhiteToMove()) continue;  // a black move led here
    const TMove& m = y->m_LastMove;
    if (m.from == m.to || RankOf(m.to) > 4) continue;
    const PieceCode taken = y->m_pParent->m_aBoard[m.to];
    if (taken == BP) return true;
    // A black piece that reached the square from a black pawn's square (a promoted pawn).
    if (IsBlackPiece(taken) && taken != BK) {
      int square = m.to;
      for (int j = i - 1; j >= 0; --j) {
        const TMove& earlier = line[j]->m_LastMove;
        if (earlier.to == square && !line[j]->WhiteToMove()) continue;
        if (earlier.to == square) square = earlier.from;
      }
      const TChessboard* top = n ? line[0]->m_pParent : x;
      if (top && top->m_aBoard[square] == BP) return true;
    }
  }
  return false;
}

bool IsPieceFromSquareCaptured(TChessboard* x) {
  if (!x->m_pWorkArea) return false;
  TChessboard* line[64];
  const int n = LineBelowFilterRoot(x, line, 64);
  int square = x->m_pWorkArea->m_nFilterSquare;
  for (int i = 0; i < n && square < 64; ++i) {
    const TMove& m = line[i]->m_LastMove;
    if (m.from == m.to) continue;
    if (m.to == square) return true;
    if (m.from == square) square = m.to;
  }
  return false;
}

bool CanWhiteRegainMaterialAfterEveryReply(TChessboard* p, uint8_t plies, uint8_t edgeLimit) {
  if (p->m_shPliesLeft == 0) return false;
  TMove replies[MaxMoves];
  const uint8_t count = GenerateBlackReplies(p, replies);
  bool legal = false;
  for (int i = 0; i < count; ++i) {
    const TMove& r = replies[i];
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = r.IsPass() ? MakeBlackPass(child) : MakeBlackMove(child, r, 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return false;
    legal = true;
    const PieceCode taken = r.IsPass() ? Empty : p->m_aBoard[r.to];
    int loss = taken == WP && RankOf(r.to) == 6 ? 3 : PieceValue(taken);
    loss += PromotionGain(r);
    const int16_t need = static_cast<int16_t>(loss + 2);
    if (CanWhiteWinMaterialByCapture(child, plies, need, 0, edgeLimit)) continue;
    const bool secondChance = plies + 4 < p->m_shPliesLeft && IsMovedBlackPieceEnPrise(child) &&
                              (child->m_nWhiteCheck != NoSquare || DoesBlackFigureAttackWhitePiece(child, r.to));
    if (!secondChance || !CanWhiteWinMaterialByCapture(child, static_cast<uint8_t>(plies + 2), need, 0, 255)) return false;
  }
  return legal || p->m_nBlackCheck != NoSquare;
}

// ---- The promotion search --------------------------------------------------------------------

namespace {

int BlackPieces(const TChessboard* p) { return BlackOfficers(p); }

bool MaterialPattern(const TChessboard* p, int c) {
  const int pieces = BlackPieces(p);
  if (c >= 10) return false;
  if (c <= 0) return true;
  if (c == 1) return pieces == 1 || (pieces == 0 && p->m_aCounts[CntBlackPawns] > 0);
  if (c <= 3) return pieces == 1;
  if (c <= 5) return pieces == 1 && (p->m_aCounts[CntBlackQueens] || p->m_aCounts[CntBlackRooks]);
  return pieces == 1 && p->m_aCounts[CntBlackQueens];
}

// Legal white moves onto square, or the collected moves onto it when there are none.
int MovesOnto(TChessboard* p, int square, TMove* out, int room) {
  TMove all[MaxMoves];
  uint8_t n = GenerateWhiteMovesOrEvasions(p, all);
  n = FilterLegalWhiteMoves(p, all, n);
  int k = 0;
  for (int i = 0; i < n && k < room; ++i)
    if (all[i].to == square) out[k++] = all[i];
  if (k) return k;
  TMove collected[MaxMoves];
  const uint8_t c = CollectWhiteMovesOntoSquare(p, FileOf(square), RankOf(square), collected);
  for (int i = 0; i < c && k < room; ++i) out[k++] = collected[i];
  return k;
}

}  // namespace

uint8_t FindPromotionWinningMoves(TChessboard* p, uint16_t plies, TMove* out, int16_t balance) {
  if (p->m_shPliesLeft == 0 || plies == 0) return 0;
  if (plies & 1) {
    if (!out && p->m_shPliesLeft >= 2) {
      if (balance > 3 && BlackPieces(p) == 0) return 1;
      const int c = 4 - balance;
      if (MaterialPattern(p, c) && CanWhiteWinAllBlackPieces(p, 3, static_cast<int16_t>(c), 0)) return 1;
    }
    TMove candidates[MaxMoves];
    int n = 0;
    if (p->m_nWhiteCheck == NoSquare) {
      if (HasWhitePromotionMove(p)) return out ? 0 : 1;
      if (!out && balance > 3 && BlackPieces(p) == 0) return 1;
      if (plies == 1) return 0;
      for (int s = 48; s < 56; ++s) {
        if (p->m_aBoard[s] != WP) continue;
        const int q = s + 8;
        uint8_t attackers[32];
        const uint8_t k = ListUnpinnedBlackPieceAttackersWithXRays(p, FileOf(q), RankOf(q), attackers);
        if (k >= 2) continue;
        if (k == 1) n += MovesOnto(p, attackers[0] & 63, candidates + n, MaxMoves - n);
        if (IsWhitePiece(p->m_aBoard[q])) {
          TMove piece[PieceMoveCapacity];
          const uint8_t c = GenerateWhitePieceMoves(p, static_cast<uint8_t>(q), piece);
          for (int i = 0; i < c && n < MaxMoves; ++i) candidates[n++] = piece[i];
        } else if (IsBlackPiece(p->m_aBoard[q])) {
          n += MovesOnto(p, q, candidates + n, MaxMoves - n);
        }
      }
      for (int s = 0; s < 64; ++s) {
        const PieceCode c = p->m_aBoard[s];
        if (c != BB && c != BR && c != BQ && c != BN) continue;
        uint8_t capturers[32];
        const uint8_t k = ListLegalWhiteCapturers(p, FileOf(s), RankOf(s), capturers);
        for (int i = 0; i < k; ++i) {
          const uint8_t from = capturers[i] & 63;
          if (p->m_aBoard[from] == WP && RankOf(from) == 6) {
            for (uint8_t kind : {KindQueen, KindRook, KindBishop, KindKnight})
              if (n < MaxMoves) candidates[n++] = MakeMove(from, static_cast<uint8_t>(s), kind, 0);
          } else if (n < MaxMoves) {
            candidates[n++] = MakeMove(from, static_cast<uint8_t>(s), 0, 0);
          }
        }
      }
    } else {
      if (plies == 1) return 0;
      bool advanced = false;
      for (int s = 48; s < 64 && !advanced; ++s) advanced = p->m_aBoard[s] == WP;
      if (!advanced) return 0;
      n = GenerateWhiteEvasions(p, candidates);
    }
    int listed = 0;
    for (int i = 0; i < n; ++i) {
      const TMove& m = candidates[i];
      TChessboard* child = CopyToChildSlot(p);
      if (!MakeWhiteMove(child, m)) continue;
      const int gain = PieceValue(p->m_aBoard[m.to]) + PromotionGain(m);
      if (!FindPromotionWinningMoves(child, static_cast<uint16_t>(plies - 1), nullptr,
                                     static_cast<int16_t>(balance + gain)))
        continue;
      if (!out) return 1;
      if (listed < MaxMoves) out[listed++] = m;
    }
    return static_cast<uint8_t>(listed);
  }
  TMove replies[MaxMoves];
  const uint8_t count = GenerateBlackReplies(p, replies);
  if (count == 0) return 1;
  for (int i = 0; i < count; ++i) {
    const TMove& r = replies[i];
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = r.IsPass() ? MakeBlackPass(child) : MakeBlackMove(child, r, 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return 0;
    const PieceCode taken = r.IsPass() ? Empty : p->m_aBoard[r.to];
    const int16_t nb = static_cast<int16_t>(balance - PieceValue(taken) - PromotionGain(r));
    const PieceCode kind = KindOf(taken);
    const bool figure = IsWhitePiece(taken) && (kind == KindBishop || kind == KindRook || kind == KindQueen || kind == KindKnight);
    if (figure && (nb < 4 || BlackPieces(child) > 0)) {
      const int c = 4 - nb;
      const bool survives =
          (plies > 2 && MaterialPattern(child, c) && CanWhiteWinAllBlackPieces(child, 3, static_cast<int16_t>(c), 0)) ||
          IsMateInOne(child);
      if (!survives) return 0;
    }
    if (child->m_nWhiteCheck != NoSquare && taken == Empty && !child->m_aCounts[CntBlackRooks] &&
        !child->m_aCounts[CntBlackQueens] && CountWhiteKingFlightSquares(child) >= 4 &&
        !DoesBlackPieceCoverPromotionSquare(child, r.to) && !CanBlackPieceReachPromotionSquare(child, r.to))
      continue;
    if (!FindPromotionWinningMoves(child, static_cast<uint16_t>(plies - 1), nullptr, nb)) return 0;
  }
  return 1;
}
