#include "search/solvers/QueenHunt.h"

#include <algorithm>
#include <cstring>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/HeuristicBits.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "problems/Problem.h"
#include "problems/SolveControlState.h"
#include "problems/WorkArea.h"
#include "search/FixedDepthSolvers.h"
#include "search/RestrictedMoves.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/PawnChecks.h"
#include "search/solvers/SolverMoves.h"

namespace {

int ReplyPieceValue(PieceCode c) {
  if (c == Empty) return 0;
  switch (KindOf(c)) {
    case KindKing: return 10;
    case KindPawn: return 1;
    case KindBishop:
    case KindKnight: return 3;
    case KindRook: return 5;
    case KindQueen: return 9;
    default: return 0;
  }
}

// A white pawn may take the black man on t (en passant after a double step too), the pin rule
// kept; in check only the checker on t itself.
bool WhitePawnTakesOn(TChessboard* p, int t) {
  if (t < 16) return false;
  const uint8_t check = p->m_nWhiteCheck;
  if (check != NoSquare && check != t) return false;
  const int f = FileOf(t), r = RankOf(t);
  auto legal = [&](int from, int to) {
    TMove m = MakeMove(static_cast<uint8_t>(from), static_cast<uint8_t>(to));
    if (RankOf(to) == 7) m.flags = KindQueen;
    return FilterLegalWhiteMoves(p, &m, 1) == 1;
  };
  for (int side = -1; side <= 1; side += 2)
    if (IsOnBoard(f + side, r - 1) && p->At(f + side, r - 1) == WP && legal(SquareOf(f + side, r - 1), t)) return true;
  if (r == 4 && p->m_aBoard[t] == BP && p->m_pParent && p->m_LastMove.from == t + 16 && p->m_LastMove.to == t)
    for (int side = -1; side <= 1; side += 2)
      if (IsOnBoard(f + side, r) && p->At(f + side, r) == WP && legal(SquareOf(f + side, r), t + 8)) return true;
  return false;
}

// The king of the side on the square `king` can take on s: next to it and s not attacked by
// the other side once the king is lifted.
bool KingTakes(TChessboard* p, int king, int s, bool white) {
  if (king >= 64 || KingDistance(king, s) != 1) return false;
  const PieceCode code = p->m_aBoard[king];
  p->m_aBoard[king] = Empty;
  const bool attacked = white ? IsSquareAttackedByBlack(p, FileOf(s), RankOf(s)) : IsSquareCoveredByWhite(p, FileOf(s), RankOf(s));
  p->m_aBoard[king] = code;
  return !attacked;
}

// White can take the black man on s at once (rules 3 and 5 of the refutation test).
bool WhiteCanTakeAtOnce(TChessboard* p, int s) {
  const uint8_t check = p->m_nWhiteCheck;
  const bool kingTakes = KingTakes(p, p->WhiteKingSquare(), s, true);
  if (check != NoSquare && check != s) return kingTakes;
  uint8_t attacker;
  return kingTakes || FindUnpinnedWhitePieceAttacker(p, FileOf(s), RankOf(s), &attacker);
}

// Black can take the white queen on q at once.
bool BlackCanTakeQueen(TChessboard* p, int q) {
  const uint8_t check = p->m_nBlackCheck;
  const bool kingTakes = KingTakes(p, p->BlackKingSquare(), q, false);
  if (check != NoSquare && check != q) return kingTakes;
  uint8_t attacker;
  return kingTakes || FindUnpinnedBlackPieceAttacker(p, FileOf(q), RankOf(q), &attacker);
}

int FirstSquareOf(const TChessboard* p, PieceCode code) {
  for (int s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == code) return s;
  return NoSquare;
}

// The move that led to node cannot be taken back: a pawn arrived, or a man was taken.
bool IsIrreversible(const TChessboard* node) {
  const TChessboard* parent = node->m_pParent;
  if (!parent) return true;
  const TMove& m = node->m_LastMove;
  const PieceCode arrived = node->m_aBoard[m.to];
  return arrived == WP || arrived == BP || (m.from != m.to && parent->m_aBoard[m.to] != Empty);
}

// Compare the black castling state only with the black king on e8 beside a corner rook in
// both positions and at the root.
bool CastlingAgrees(const TChessboard* a, const TChessboard* b) {
  auto suggests = [](const TChessboard* p) { return p->m_aBoard[60] == BK && (p->m_aBoard[56] == BR || p->m_aBoard[63] == BR); };
  const TChessboard* root = a;
  while (root->m_pParent) root = root->m_pParent;
  if (!suggests(a) || !suggests(b) || root->m_aBoard[60] != BK) return true;
  return LineCastlingRights(a, false) == LineCastlingRights(b, false);
}

// An earlier position of the line, an even number of plies up through reversible moves only,
// repeats the current one within the stipulated plies.
bool RepeatsEarlierPosition(const TChessboard* c) {
  const uint16_t stipulated = c->m_pProblem ? c->m_pProblem->m_shPlies : 0xFFFF;
  const TChessboard* node = c;
  auto up = [&node]() {
    if (IsIrreversible(node)) return false;
    node = node->m_pParent;
    return true;
  };
  if (!up() || !up()) return false;
  for (;;) {
    if (!up() || !up()) return false;
    if (std::memcmp(node->m_aBoard, c->m_aBoard, 64) == 0 && CastlingAgrees(node, c) &&
        ((node->m_shPliesLeft ^ c->m_shPliesLeft) & 1) == 0 && node->m_shPliesLeft <= stipulated)
      return true;
  }
}

bool StopRequested(const TChessboard* p) {
  const TSolveControlState* control = SolveControlStateOf(p->m_pProblem);
  if (!control || control->State() == 0) return false;
  const int16_t target = control->Target();
  const int16_t own = p->m_pWorkArea ? p->m_pWorkArea->m_shWorkerNumber : 0;
  return target == -1 || target == own;
}

uint8_t WhiteNodeMoves(TChessboard* p, uint16_t depth, TMove* moves) {
  uint8_t n = 0;
  if (p->m_nWhiteCheck != NoSquare) {
    n = GenerateWhiteEvasions(p, moves);
  } else {
    for (int s = 0; s < 64 && n < MaxMoves; ++s)
      if (IsWhitePiece(p->m_aBoard[s])) {
        TMove own[MaxMoves];
        const uint8_t k = GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), own);
        for (int i = 0; i < k && n < MaxMoves; ++i) moves[n++] = own[i];
      }
  }
  return depth >= 4 ? FilterForcingWhiteMoves(p, moves, n) : n;
}

bool QueenWinNode(TChessboard* p, uint16_t depth, TMove* winning) {
  if (p->m_aCounts[CntWhiteQueens] == 0 || StopRequested(p)) return false;
  // The board stack holds no deeper line than the remaining plies allow.
  depth = std::min<uint16_t>(depth, static_cast<uint16_t>((p->m_shPliesLeft + 1) / 2));
  if (depth <= 1) {
    if (p->m_aCounts[CntBlackQueens] != 0 || p->m_aCounts[CntBlackRooks] >= 2) return false;
    if (p->m_aCounts[CntBlackRooks] == 0) return true;
    const int rook = FirstSquareOf(p, BR);
    return (rook < 64 && CanWhiteCaptureOn(p, FileOf(rook), RankOf(rook))) || IsMateInOne(p);
  }
  TMove moves[MaxMoves];
  const uint8_t n = WhiteNodeMoves(p, depth, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    if (!MakeWhiteMove(child, &m)) continue;
    bool win = false;
    if (p->m_aBoard[m.to] == BR) {
      const int queens = child->m_aCounts[CntWhiteQueens];
      if (queens >= 2) win = true;
      else if (queens == 1) win = !BlackCanTakeQueen(child, FirstSquareOf(child, WQ));
    }
    if (!win && (child->m_nBlackCheck != NoSquare || ThreatensMateInOne(child) > 0))
      win = CanQueenWinRookOrMateAfterEveryReply(child, depth);
    if (win) {
      if (winning) *winning = moves[i];
      return true;
    }
  }
  return false;
}

}  // namespace

uint8_t ScoreAndSortBlackReplies(TChessboard* p, uint8_t count, TMove* moves) {
  uint8_t legal = 0;
  for (int i = 0; i < count; ++i) {
    TMove& m = moves[i];
    TChessboard* child = CopyToChildSlot(p);
    TMove made = m;
    const uint8_t verdict = MakeBlackMove(child, &made, 0);
    if (verdict == BlackMoveRefused) {
      m.score = 127;
      continue;
    }
    if (verdict == BlackMoveNoMate) return 255;
    ++legal;
    if (IsQueenHuntReplyRefutation(child)) return 255;
    int score = 0;
    if (child->m_nWhiteCheck != NoSquare) {
      if (!CanWhiteEscapeCheck(child)) {
        m.score = static_cast<uint8_t>(int8_t{-128});
        continue;
      }
      score = -1;
    }
    score -= ReplyPieceValue(p->m_aBoard[m.to]);
    const PieceCode mover = p->m_aBoard[m.from];
    if (KindOf(mover) == KindPawn && RankOf(m.to) == 0) {
      const uint8_t kind = m.Promotion();
      score -= (kind == 0 || kind == KindQueen) ? 2 : 1;
    }
    if (mover > BP) {
      uint8_t buffer[32];
      if (WhitePawnTakesOn(child, m.to) || HasWhiteDiscoveringCaptureOn(child, FileOf(m.to), RankOf(m.to), buffer))
        score += 1;
    }
    m.score = static_cast<uint8_t>(static_cast<int8_t>(score));
  }
  std::stable_sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.SignedScore() < b.SignedScore(); });
  return legal;
}

bool IsQueenHuntReplyRefutation(TChessboard* c) {
  const TMove& reply = c->m_LastMove;
  const TSolverWorkArea* area = c->m_pWorkArea;
  const bool strictEdge =
      area && (area->m_bKeepKingOnTheEdgeOption || area->m_bKeepKingOnTheEdgeAlmostStrict);
  if ((c->m_nHeur & SH_KEEPKINGONTHEEDGE) && strictEdge && c->m_aBoard[reply.to] == BK && !IsMateInOne(c)) return true;
  const TChessboard* parent = c->m_pParent;
  if (parent && KindOf(parent->m_aBoard[reply.from]) == KindPawn && reply.from != reply.to && c->m_aBoard[reply.to] == BQ) {
    uint8_t buffer[32];
    if (!HasWhiteDiscoveringCaptureOn(c, FileOf(reply.to), RankOf(reply.to), buffer) && !IsMateInOne(c)) return true;
  }
  const uint8_t check = c->m_nWhiteCheck;
  if (check != NoSquare) {
    if (check == DoubleCheck) return true;
    if (c->m_aBoard[reply.to] == BR && reply.from != reply.to && !WhiteCanTakeAtOnce(c, reply.to)) return true;
  }
  if (c->m_aCounts[CntWhiteQueens] == 0) return true;
  const int wk = c->WhiteKingSquare(), bk = c->BlackKingSquare();
  if (wk < 64 && bk < 64 && KingDistance(wk, bk) > 3) {
    const int heavy = c->m_aCounts[CntBlackQueens] + c->m_aCounts[CntBlackRooks];
    if (heavy >= 2) return true;
    if (heavy == 1) {
      const int s = FirstSquareOf(c, c->m_aCounts[CntBlackRooks] ? BR : BQ);
      if (s < 64 && !WhiteCanTakeAtOnce(c, s)) return true;
    }
  }
  return RepeatsEarlierPosition(c);
}

uint8_t FilterForcingWhiteMoves(TChessboard* p, TMove* moves, uint8_t count) {
  count = FilterLegalWhiteMoves(p, moves, count);
  uint8_t kept = 0;
  for (int i = 0; i < count; ++i) {
    const TMove m = moves[i];
    bool forcing = p->m_aBoard[m.to] == BR;
    if (!forcing) {
      TChessboard* child = CopyToChildSlot(p);
      TMove made = m;
      forcing = MakeWhiteMove(child, &made) && child->m_nBlackCheck != NoSquare;
    }
    if (forcing) moves[kept++] = m;
  }
  return kept;
}

bool CanQueenWinRookOrMate(TChessboard* p, uint16_t depth) { return QueenWinNode(p, depth, nullptr); }

bool CanQueenWinRookOrMateAtRoot(TChessboard* p, uint16_t depth) {
  TMove winning{0, 0, 0, 0};
  if (!QueenWinNode(p, depth, &winning)) return false;
  if (winning.from != winning.to && p->m_pWorkArea) p->m_pWorkArea->m_QuickWinMove = winning;
  return true;
}

bool CanQueenWinRookOrMateAfterEveryReply(TChessboard* c, uint16_t depth) {
  TMove replies[MaxMoves];
  uint8_t n = solvers::BlackRepliesOrEvasions(c, replies);
  if (depth > 2) {
    const uint8_t legal = ScoreAndSortBlackReplies(c, n, replies);
    if (legal == 255) return false;
    n = legal;
  }
  bool any = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* g = CopyToChildSlot(c);
    TMove m = replies[i];
    const uint8_t verdict = MakeBlackMove(g, &m, 0);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate) return false;
    any = true;
    if (depth <= 2 && IsQueenHuntReplyRefutation(g)) return false;
    if (!CanQueenWinRookOrMate(g, static_cast<uint16_t>(depth - 1))) return false;
  }
  return any || c->m_nBlackCheck != NoSquare;
}
