#include "search/predicates/MarchContinuations.h"

#include "board/Attacks.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/HeuristicBits.h"
#include "board/MoveGen.h"
#include "board/SquareSets.h"
#include "problems/WorkArea.h"
#include "search/FixedDepthSolvers.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/KingMarch.h"
#include "search/predicates/TrialMoves.h"
#include "search/solvers/EscapeTests.h"
#include "search/solvers/ShortMateSolvers.h"

namespace {

enum class Variant { Inner, Full, Mode1, Mode0, Last };

using SquareTest = uint8_t (*)(TChessboard*, int, int, TSpecialHeuristicRecord*, TSquareSet*, uint8_t*);

bool IsPieceCapture(PieceCode taken) {
  const PieceCode kind = KindOf(taken);
  return taken != Empty && (kind == KindBishop || kind == KindRook || kind == KindQueen || kind == KindKnight);
}

// White to move: mate at the remaining depth, with or without the register look-ups.
bool MateAtDepth(TChessboard* p, bool lookup) {
  const uint16_t d = p->m_shPliesLeft;
  if (d == 1) return IsMateInOne(p);
  if (d == 2 || d == 3) return lookup ? IsMateInTwo(p) : IsMateInTwoWithoutLookup(p);
  if (d == 4 || d == 5) return lookup ? IsMateInThreeExtended(p) : IsMateInThreeWithoutLookup(p);
  if (d == 0) return false;
  TChessboard* q = d > 9 ? CappedChildCopy(p, 9) : p;
  return lookup ? IsMateInFive(q) : IsMateInFiveWithoutLookup(q);
}

// White to move: mate within five plies at most (three with `brief`).
bool ReplyMated(TChessboard* p, bool brief) {
  const uint16_t d = p->m_shPliesLeft;
  if (d == 0) return false;
  if (d == 1) return IsMateInOne(p);
  if (brief) return IsMateInTwo(d > 3 ? CappedChildCopy(p, 3) : p);
  if (d <= 3) return IsMateInTwo(p);
  return IsMateInThree(d > 5 ? CappedChildCopy(p, 5) : p);
}

uint8_t SafeReply(TChessboard* c, const TMove& reply, bool brief) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateBlackReplies(c, moves);
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    if (m.from == reply.to && m.to == reply.from) continue;
    TChessboard* g = CopyToChildSlot(c);
    const uint8_t made = MakeBlackMove(g, m);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return 1;
    if (IsMateInOne(g) || ReplyMated(g, brief)) continue;
    if (m.to != reply.from) return 1;
    if (g->m_shPliesLeft == 1) return 1;
    const bool escapes = g->m_shPliesLeft == 3 ? HasBlackFigureMoveAvoidingMateInOne(g)
                                               : HasBlackFigureMoveAvoidingQuickMate(g);
    if (escapes) return 1;
  }
  return 0;
}

// The capture phase: a white capture after which every black reply is beaten.
bool WinsByCapture(TChessboard* p, TSquareSet* deps, TSpecialHeuristicRecord* record, SquareTest squareTest) {
  TMove captures[MaxMoves];
  int n = 0;
  for (int s = 0; s < 64; ++s) {
    if (!IsWhitePiece(p->m_aBoard[s])) continue;
    TMove own[PieceMoveCapacity];
    const uint8_t k = GenerateWhitePieceCaptures(p, static_cast<uint8_t>(s), own);
    for (int i = 0; i < k && n < MaxMoves; ++i) captures[n++] = own[i];
  }
  TSpecialHeuristicRecord* areaRecord = p->m_pWorkArea ? &p->m_pWorkArea->m_SpecialHeuristicRecord : record;
  for (int i = 0; i < n; ++i) {
    const TMove& m = captures[i];
    const PieceCode taken = p->m_aBoard[m.to];
    TChessboard* c = CopyToChildSlot(p);
    if (!MakeWhiteMove(c, m)) continue;
    const int tf = FileOf(m.to), tr = RankOf(m.to);
    const bool check = c->m_nBlackCheck != NoSquare;
    if (!check) {
      if (!IsPieceCapture(taken)) continue;
      const uint8_t b = c->BlackKingSquare();
      if (b < 64 && std::abs(FileOf(b) - tf) <= 1 && std::abs(RankOf(b) - tr) <= 1) {
        c->m_aBoard[b] = Empty;
        const bool covered = IsSquareCoveredByWhite(c, tf, tr);
        c->m_aBoard[b] = BK;
        if (!covered) continue;
      }
      uint8_t attacker;
      if (FindUnpinnedBlackPieceAttacker(c, tf, tr, &attacker)) continue;
    }
    TMove replies[MaxMoves];
    const uint8_t count = GenerateBlackReplies(c, replies);
    if (count == 0) {
      if (check) return true;
      continue;
    }
    bool tested = false, allBeaten = true;
    for (int j = 0; j < count && allBeaten; ++j) {
      const TMove& r = replies[j];
      TChessboard* g = CopyToChildSlot(c);
      const uint8_t made = MakeBlackMove(g, r);
      if (made == BlackMoveRefused) continue;
      if (made == BlackMoveNoMate) {
        allBeaten = false;
        break;
      }
      if (r.to == g->m_nWhiteCheck && g->m_aBoard[r.to] == BP && !IsSquareAttackedByBlack(g, FileOf(r.to), RankOf(r.to))) {
        g->m_aBoard[r.to] = Empty;
        --g->m_aCounts[CntBlackPawns];
        const uint8_t taken2 = squareTest(g, FileOf(r.to), RankOf(r.to), areaRecord, deps, nullptr);
        g->m_aBoard[r.to] = BP;
        ++g->m_aCounts[CntBlackPawns];
        if (taken2) continue;
      }
      tested = true;
      if (MateAtDepth(g, false)) continue;
      const PieceCode onTarget = c->m_aBoard[r.to];
      const bool quiet = onTarget == Empty || KindOf(onTarget) == KindPawn;
      if (quiet && IsPieceCapture(taken) && AreRepliesMatedIgnoringKeyFigure(c, record)) continue;
      allBeaten = false;
    }
    if (allBeaten && (tested || check)) return true;
  }
  return false;
}

uint8_t WhiteWins(TChessboard* p, const TMove& reply, TSquareSet* deps, TSpecialHeuristicRecord* record, Variant v) {
  if (v == Variant::Last) {
    if (p->m_shPliesLeft == 1 ? IsMateInOne(p) : IsMateInTwo(p->m_shPliesLeft > 3 ? CappedChildCopy(p, 3) : p))
      return 1;
  } else if (MateAtDepth(p, true)) {
    return 1;
  }
  if (v == Variant::Inner || v == Variant::Full || v == Variant::Mode1) {
    const SquareTest test = v == Variant::Mode1 ? CanWhiteKingOccupySquareMode2 : CanWhiteKingOccupySquareInner;
    if (WinsByCapture(p, deps, record, test)) return 1;
  }
  const TChessboard* parent = p->m_pParent;
  if (parent && !reply.IsPass() && reply.to < 64 && parent->m_aBoard[reply.to] != Empty) return 0;
  const bool brief = v == Variant::Mode0 || v == Variant::Last;
  TMove moves[MaxMoves];
  int n = 0;
  if (p->m_nWhiteCheck != NoSquare) {
    n = GenerateWhiteEvasions(p, moves);
  } else {
    for (int s = 0; s < 64; ++s) {
      if (!IsWhitePiece(p->m_aBoard[s])) continue;
      TMove own[PieceMoveCapacity];
      const uint8_t k = GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), own);
      for (int i = 0; i < k && n < MaxMoves; ++i) moves[n++] = own[i];
    }
  }
  const uint8_t king = p->WhiteKingSquare();
  uint8_t answer = 0;
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    const PieceCode taken = p->m_aBoard[m.to];
    TChessboard* c = CopyToChildSlot(p);
    if (!MakeWhiteMove(c, m)) continue;
    if (IsPieceCapture(taken) && AreRepliesMatedIgnoringKeyFigure(c, record)) return 1;
    if (SafeReply(c, reply, brief)) continue;
    if (!deps) return 1;
    answer = 1;
    if (m.from == king) AddSquareToSet(deps, m.to);
  }
  return answer;
}

}  // namespace

uint8_t DoesWhiteWinAfterMarchReply(TChessboard* p, const TMove& reply, TSquareSet* deps, TSpecialHeuristicRecord* record) {
  return WhiteWins(p, reply, deps, record, Variant::Full);
}

uint8_t DoesWhiteWinAfterMarchReplyInner(TChessboard* p, const TMove& reply, TSquareSet* deps,
                                         TSpecialHeuristicRecord* record) {
  return WhiteWins(p, reply, deps, record, Variant::Inner);
}

uint8_t DoesWhiteWinAfterMarchReplyMode1(TChessboard* p, const TMove& reply, TSquareSet* deps,
                                         TSpecialHeuristicRecord* record) {
  return WhiteWins(p, reply, deps, record, Variant::Mode1);
}

uint8_t DoesWhiteWinAfterMarchReplyMode0(TChessboard* p, const TMove& reply, TSquareSet* deps,
                                         TSpecialHeuristicRecord* record) {
  return WhiteWins(p, reply, deps, record, Variant::Mode0);
}

uint8_t DoesWhiteWinAfterMarchReplyLast(TChessboard* p, const TMove& reply, TSquareSet* deps,
                                        TSpecialHeuristicRecord* record) {
  return WhiteWins(p, reply, deps, record, Variant::Last);
}

uint8_t HasBlackSafeReplyAfterMarchMove(TChessboard* c, const TMove& reply) { return SafeReply(c, reply, false); }

uint8_t HasBlackSafeReplyAfterMarchMoveShort(TChessboard* c, const TMove& reply) { return SafeReply(c, reply, true); }

bool AreRepliesMatedIgnoringKeyFigure(TChessboard* p, TSpecialHeuristicRecord* record) {
  if (p->m_nHeur & SH_SEASNAKE) return DoOtherBlackMovesAllowQuickMate(p, nullptr);
  const uint8_t k = record ? FindKeyFigureSquare(p, record) : NoSquare;
  const uint8_t pair[2] = {k, k};
  return DoOtherBlackMovesAllowQuickMate(p, pair);
}
