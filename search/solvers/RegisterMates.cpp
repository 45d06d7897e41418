#include "search/solvers/RegisterMates.h"

#include <algorithm>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/moves/CaptureEvaluations.h"
#include "board/KingZone.h"
#include "board/Legality.h"
#include "search/moves/MateInOne.h"
#include "problems/Problem.h"
#include "search/PlainSearch.h"
#include "search/PositionTests.h"
#include "board/CheckingMoves.h"
#include "board/Evasions.h"
#include "board/KingFlight.h"
#include "search/moves/MakeMove.h"
#include "board/RuleServices.h"
#include "search/FixedDepthSolvers.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "problems/WorkArea.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/solvers/SolverMoves.h"

namespace {

using solvers::BlackRepliesOrEvasions;
using solvers::ChildOf;
using solvers::HasBoardStack;
using solvers::WhiteMovesOrEvasions;

constexpr int Sgn(int v) { return (v > 0) - (v < 0); }

// The white unit on u stands alone between the black king and a white slider of the line.
bool IsFrontUnit(const TChessboard* p, int u, int bk) {
  const PieceCode c = p->m_aBoard[u];
  if (!IsWhitePiece(c) || c == WK) return false;
  const int df = FileOf(u) - FileOf(bk), dr = RankOf(u) - RankOf(bk);
  if (!(df == 0 || dr == 0 || df == dr || df == -dr)) return false;
  const int sf = Sgn(df), sr = Sgn(dr);
  for (int f = FileOf(bk) + sf, r = RankOf(bk) + sr; SquareOf(f, r) != u; f += sf, r += sr)
    if (p->At(f, r) != Empty) return false;
  return IsWhiteSliderInDirection(p, FileOf(u), RankOf(u), sf, sr);
}

}  // namespace

TMove* FindMatingMovesWithGlobalRegister(TChessboard* p, TMove* out, TMove* list, uint8_t* count, uint16_t plies) {
  if (count) *count = 0;
  if (!list) *out = TMove{0, 0, 0, 0};
  const uint16_t n = plies ? plies : p->m_shPliesLeft;
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!HasBoardStack(p) || p->m_shPliesAtRoot <= 9 || n < 1) return out;
  const bool quicker = wa->m_nQuickerMateNesting != 0 && wa->m_shQuickerMateSlack != 0;
  if (!(p->m_shPliesLeft > 2 || quicker) || !IsBoardKeyExact(p)) return out;
  TMove moves[MaxMoves];
  const uint8_t total = WhiteMovesOrEvasions(p, moves);
  uint8_t found = 0;
  for (int i = 0; i < total; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    const bool mates = (c->m_nBlackCheck != NoSquare && !CanBlackEscapeCheck(c)) ||
                       (n > 2 && IsMateInTwoWithGlobalRegister(c, static_cast<uint16_t>(n - 2)) > 0);
    if (!mates) continue;
    if (!list) {
      *out = moves[i];
      return out;
    }
    if (found == 0) *out = moves[i];
    list[found++] = moves[i];
  }
  if (count) *count = found;
  return out;
}

void FindMatingMoveWithGlobalRegister(TChessboard* position, TMove* out, uint16_t depth) {
  FindMatingMovesWithGlobalRegister(position, out, nullptr, nullptr, depth);
}

bool HasSurroundingDoubleCheck(TChessboard* p, int) {
  const uint8_t* c = p->m_aCounts;
  const uint8_t bk = p->BlackKingSquare();
  if (!HasBoardStack(p) || bk == NoSquare || p->m_nWhiteCheck == DoubleCheck) return false;
  if (c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] == 0) return false;
  for (int u = 0; u < 64; ++u) {
    if (!IsFrontUnit(p, u, bk)) continue;
    TMove moves[MaxMoves];
    const uint8_t n = GenerateWhiteFigureCheckingMoves(p, static_cast<uint8_t>(u), moves);
    for (int i = 0; i < n; ++i) {
      TMove m = moves[i];
      m.flags &= PromotionMask;
      TChessboard* child = ChildOf(p);
      if (!MakeWhiteMove(child, m) || child->m_nBlackCheck != DoubleCheck) continue;
      // The moved unit checks itself (not two uncovered lines).
      if (!DoesPieceAttackSquare(child, bk, m.to)) continue;
      if (CountBlackKingFlightSquares(child) >= 3) continue;
      bool fails = false;
      for (int df = -1; df <= 1 && !fails; ++df)
        for (int dr = -1; dr <= 1 && !fails; ++dr) {
          const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
          if ((!df && !dr) || !IsOnBoard(f, r) || p->At(f, r) != Empty || IsSquareAttackedByWhite(p, f, r)) continue;
          TChessboard* step = ChildOf(child);
          if (MakeBlackMove(step, MakeMove(bk, static_cast<uint8_t>(SquareOf(f, r))), 0) == BlackMoveRefused) continue;
          fails = CountBlackKingFlightSquares(step) >= 3;
        }
      if (!fails) return true;
    }
  }
  return false;
}

namespace {

constexpr int EdgeDistanceOf[8] = {0, 1, 2, 3, 3, 2, 1, 0};
int SquareEdgeDistance(int s) { return std::min(EdgeDistanceOf[FileOf(s)], EdgeDistanceOf[RankOf(s)]); }

// A single black pawn won is doubtful when two black pawns stand behind it on its file.
bool IsDoubtfulPawnGain(const TChessboard* before, const TMove& m) {
  if (m.to >= 64 || before->m_aBoard[m.to] != BP || RankOf(m.to) < 3) return false;
  int behind = 0;
  for (int r = RankOf(m.to) - 1; r >= 0; --r) behind += before->At(FileOf(m.to), r) == BP;
  return behind >= 2;
}

}  // namespace

bool SearchMaterialGain(TChessboard* p, int a, int16_t b, int16_t d, uint8_t edge) {
  if (!HasBoardStack(p) || a <= 0) return false;
  const int limit = edge == 255 ? -1 : static_cast<int8_t>(edge);
  const uint8_t bk = p->BlackKingSquare();
  if (a & 1) {
    TMove moves[MaxMoves];
    const uint8_t n = WhiteMovesOrEvasions(p, moves);
    for (int i = 0; i < n; ++i) {
      TChessboard* c = ChildOf(p);
      if (!MakeWhiteMove(c, moves[i])) continue;
      const int h = PieceValue(p->m_aBoard[moves[i].to]);
      const int promotion = moves[i].flags & PromotionMask;
      const int m = promotion ? PieceValue(static_cast<PieceCode>(WhiteBit | promotion)) - 2 : 0;
      const int o = h + m + d;
      if (o >= b) {
        uint8_t capture[2] = {0, NoSquare};
        FindBestBlackCapture(c, capture);
        const int loss = std::max<int>(FindBestBlackPromotionGain(c), capture[0]);
        const auto filter = p->m_pWorkArea->m_pfnMaterialGainFilter;
        if (o - loss >= b && (!filter || filter(c))) {
          if (o > 1) return true;
          const TChessboard* parent = p->m_pParent;
          const bool doubtful = IsDoubtfulPawnGain(p, moves[i]) ||
                                (parent && parent->m_pParent && IsDoubtfulPawnGain(parent->m_pParent, parent->m_LastMove));
          if (!doubtful) return true;
        }
      }
      if (a > 1) {
        if (SearchMaterialGain(c, a - 1, b, static_cast<int16_t>(d + h + m), edge)) return true;
        continue;
      }
      if (c->m_nBlackCheck != NoSquare && !CanBlackEscapeCheck(c)) return true;
      if (bk != NoSquare && limit >= 2 && std::max(EdgeDistanceOf[FileOf(bk)], EdgeDistanceOf[RankOf(bk)]) < limit && o >= 0 &&
          p->m_shPliesLeft > 1 && DoBlackMovesKeepKingNearEdge(c, static_cast<int8_t>(limit)))
        return true;
      const uint8_t* k = c->m_aCounts;
      const bool corner = bk != NoSquare && SquareEdgeDistance(bk) == 0 && (FileOf(bk) == 0 || FileOf(bk) == 7) &&
                          (RankOf(bk) == 0 || RankOf(bk) == 7);
      if (corner && c->m_shPliesLeft >= 4 && k[CntBlackQueens] + k[CntBlackRooks] + k[CntBlackBishops] + k[CntBlackKnights] == 0 &&
          p->m_aCounts[CntWhiteQueens] + p->m_aCounts[CntWhiteRooks] > 0 && c->BlackKingSquare() != NoSquare &&
          !HasBlackKingFlightSquare(c, FileOf(c->BlackKingSquare()), RankOf(c->BlackKingSquare())) &&
          IsBlackMatedAfterEveryLegalReply(c))
        return true;
    }
    return false;
  }
  TMove replies[MaxMoves];
  uint8_t n = BlackRepliesOrEvasions(p, replies);
  n = SortBlackRepliesByCapture(p, replies, n);
  if (n == 0) return p->m_nBlackCheck != NoSquare;
  const uint16_t stipulation = p->m_pProblem ? p->m_pProblem->m_shPlies : 0xFFFF;
  bool tried = false;
  for (int i = 0; i < n; ++i) {
    const TMove& r = replies[i];
    if (limit >= 2 && r.from == bk && !r.IsPass() && SquareEdgeDistance(r.to) <= limit - 2) continue;
    TChessboard* g = ChildOf(p);
    const uint8_t made = MakeBlackMove(g, r, 0);
    if (made == BlackMoveRefused) continue;
    tried = true;
    if (made != BlackMoveMade) return false;
    if (FindRepeatedPosition(g, stipulation)) return false;
    const PieceCode taken = r.IsPass() ? Empty : p->m_aBoard[r.to];
    int blackGain = taken == WP && RankOf(r.to) == 6 ? 2 : PieceValue(taken);
    const int promotion = r.flags & PromotionMask;
    if (promotion) blackGain += PieceValue(static_cast<PieceCode>(BlackBit | promotion)) - 1;
    if (!SearchMaterialGain(g, a - 1, b, static_cast<int16_t>(d - blackGain), edge)) return false;
  }
  return tried || p->m_nBlackCheck != NoSquare;
}
