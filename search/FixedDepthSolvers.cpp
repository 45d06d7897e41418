#include "search/FixedDepthSolvers.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Lines.h"
#include "board/KingFlight.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/moves/MateThreatCaptures.h"
#include "board/MoveGen.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "registers/GlobalRegister.h"
#include "registers/RegisterStorage.h"
#include "search/MateProbes.h"
#include "search/predicates/SolverPredicates.h"
#include "problems/Problem.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "problems/WorkArea.h"
#include "search/solvers/SmallDepthSolvers.h"

// ---- Register services ------------------------------------------------------------------------

TAggregatedTemporaryChessboardRegister* TemporaryRegisterOf(const TChessboard* position) {
  return position->m_pProblem ? &position->m_pProblem->m_TempRegister : nullptr;
}

uint8_t LineCastlingRights(const TChessboard* p, bool white) {
  const uint8_t king = white ? 4 : 60, rookA = white ? 0 : 56, rookH = white ? 7 : 63;
  const PieceCode kingCode = white ? WK : BK, rookCode = white ? WR : BR;
  // IsCastlingSquareUnmoved: the same code as at the root, not moved before the root, and no
  // move of the line ended on the square.
  if (p->m_aBoard[king] != kingCode || !IsCastlingSquareUnmoved(p, king)) return 0;
  uint8_t rights = 0;
  if (p->m_aBoard[rookA] == rookCode && IsCastlingSquareUnmoved(p, rookA)) rights |= 2;
  if (p->m_aBoard[rookH] == rookCode && IsCastlingSquareUnmoved(p, rookH)) rights |= 1;
  return rights;
}

namespace {

// The side to move may capture the pawn that has just double-stepped.
bool HasOpenEnPassant(const TChessboard* p) {
  const TMove& last = p->m_LastMove;
  if (last.from >= 64 || last.to >= 64) return false;
  const bool white = p->WhiteToMove();
  const PieceCode stepped = white ? BP : WP, capturer = white ? WP : BP;
  if (p->m_aBoard[last.to] != stepped) return false;
  if (white ? (last.from != last.to + 16 || RankOf(last.from) != 6) : (last.to != last.from + 16 || RankOf(last.from) != 1))
    return false;
  const uint8_t check = white ? p->m_nWhiteCheck : p->m_nBlackCheck;
  if (check != NoSquare && check != last.to) return false;
  const int file = FileOf(last.to);
  const uint8_t target = static_cast<uint8_t>(white ? last.to + 8 : last.to - 8);
  for (int side = -1; side <= 1; side += 2) {
    if (file + side < 0 || file + side > 7) continue;
    const uint8_t from = static_cast<uint8_t>(last.to + side);
    if (p->m_aBoard[from] != capturer) continue;
    const TMove capture = MakeMove(from, target);
    if ((white ? IsWhiteEnPassantIllegal(p, capture) : IsBlackEnPassantIllegal(p, capture)) == 0) return true;
  }
  return false;
}

// The castling pattern the board suggests for one side: 2 for the a-file rook, 1 for h.
uint8_t BoardCastlingPattern(const TChessboard* p, bool white) {
  const uint8_t king = white ? 4 : 60, rookA = white ? 0 : 56, rookH = white ? 7 : 63;
  const PieceCode kingCode = white ? WK : BK, rookCode = white ? WR : BR;
  if (p->m_aBoard[king] != kingCode) return 0;
  return static_cast<uint8_t>((p->m_aBoard[rookA] == rookCode ? 2 : 0) | (p->m_aBoard[rookH] == rookCode ? 1 : 0));
}

bool CastlingRightsMatchBoard(const TChessboard* p, bool white) {
  const uint8_t pattern = BoardCastlingPattern(p, white);
  if (pattern == 0) return true;
  return pattern == LineCastlingRights(p, white);
}

}  // namespace

bool IsRegisterKeyCanonical(const TChessboard* p) {
  if (!p->m_pParent) return true;
  if (HasOpenEnPassant(p)) return false;
  return CastlingRightsMatchBoard(p, true) && CastlingRightsMatchBoard(p, false);
}

TOneColourMarker::TOneColourMarker(TChessboard* position) : m_pPosition(position) {
  const uint8_t mode = position->m_nOneColourPlay & 3;
  if (mode != 1 && mode != 2) return;
  for (int s = mode == 1 ? 1 : 0; s < 64; s += 2)
    if (position->m_aBoard[s] == Empty) {
      m_nSquare = static_cast<uint8_t>(s);
      position->m_aBoard[s] = BB;
      return;
    }
  // Without a free square the key would equal a position without one-colour play.
  m_bUsable = false;
}

TOneColourMarker::~TOneColourMarker() {
  if (m_nSquare < 64) m_pPosition->m_aBoard[m_nSquare] = Empty;
}

uint8_t ProbeSolverVerdict(TChessboard* p, uint16_t depth) {
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  if (!reg || p->m_shPliesAtRoot < 10) return ProbeNone;
  const TSolverWorkArea* area = p->m_pWorkArea;
  const bool slack = area && area->m_nQuickerMateNesting != 0 && area->m_shQuickerMateSlack > 0;
  if (p->m_shPliesLeft < 3 && !slack) return ProbeNone;
  if (!IsRegisterKeyCanonical(p)) return ProbeNone;
  TOneColourMarker marker(p);
  if (!marker.IsKeyUsable()) return ProbeNone;
  const uint8_t r = reg->ProbeMainTable(depth, p->m_aBoard, PositionHashKey(p->m_aBoard));
  if (r == RegisterMate) return ProbeMate;
  if (r == RegisterNoMate) return ProbeNoMate;
  return ProbeNone;
}

bool RegisterInsertGuard(const TChessboard* p) { return MayStoreSearchResult(p) && IsRegisterKeyCanonical(p); }

void FileSolverVerdict(TChessboard* p, uint16_t count, bool mate) {
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  if (!reg || !RegisterInsertGuard(p)) return;
  TOneColourMarker marker(p);
  if (!marker.IsKeyUsable()) return;
  // A full register is trimmed first; the verdict is dropped when it stays full.
  reg->InsertPosition(p, count, mate);
}

// ---- Solvers ------------------------------------------------------------------------------------

namespace {

TChessboard* CopyInto(TChessboard* slot, TChessboard* parent) {
  *slot = *parent;
  slot->m_pParent = parent;
  return slot;
}

TChessboard* StackSlot(const TChessboard* parent) { return &parent->m_pWorkArea->m_pBoardStack[parent->m_shPliesLeft]; }

bool HasBoardStack(const TChessboard* p) {
  return p->m_pWorkArea && p->m_pWorkArea->m_pBoardStack && p->m_shPliesLeft < BoardStackSize;
}


// The slots of a search from a position: the board stack normally; for a position with
// fewer plies than the search needs, a copy with `plies` plies and two frames of its own, so
// that no slot of the line above is overwritten.
struct TSearchFrames {
  TChessboard m_Top;
  TChessboard m_aLocal[2];
  TChessboard* m_pTop = nullptr;
  bool m_bLocal = false;

  TSearchFrames(TChessboard* p, uint16_t plies) {
    if (p->m_shPliesLeft >= plies) {
      m_pTop = p;
      return;
    }
    m_Top = *p;
    m_Top.m_shPliesLeft = plies;
    m_pTop = &m_Top;
    m_bLocal = true;
  }
  // The slot of the child of parent, at depth level (0 the first move) below the top.
  TChessboard* Child(TChessboard* parent, int level) {
    return CopyInto(m_bLocal && level < 2 ? &m_aLocal[level] : StackSlot(parent), parent);
  }
};

// The white move made on child: every black reply allows a mate in one; with no legal reply,
// the move mates when Black is in check.
bool DoesEveryReplyAllowMateInOne(TChessboard* child, TSearchFrames& frames, int level) {
  TMove replies[MaxMoves];
  const uint8_t n = GenerateBlackReplies(child, replies);
  bool legal = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* reply = frames.Child(child, level);
    const uint8_t verdict = MakeBlackMove(reply, &replies[i], 0);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate) return false;
    legal = true;
    if (!IsMateInOne(reply)) return false;
  }
  return legal || child->m_nBlackCheck != NoSquare;
}

bool SearchMateInTwo(TChessboard* position, bool allMoves, TMove* found = nullptr) {
  TSearchFrames frames(position, 3);
  TChessboard* p = frames.m_pTop;
  TMove moves[MaxMoves];
  const uint8_t n = allMoves ? GenerateWhiteMoves(p, moves) : GenerateWhiteMovesOrEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = frames.Child(p, 0);
    if (!MakeWhiteMove(child, &moves[i])) continue;
    if (DoesEveryReplyAllowMateInOne(child, frames, 1)) {
      if (found) *found = moves[i];
      return true;
    }
  }
  return false;
}

// After White's first move and Black's reply b (White to move again): a checking move, or a
// capture of the moved black unit that threatens mate, after which Black is mated.
bool RefuteBySecondWhiteMove(TChessboard* b) {
  TMove moves[2 * MaxMoves];
  int n = GenerateWhiteMoves(b, moves);
  std::bitset<2 * MaxMoves> marked;
  const uint8_t to = b->m_LastMove.to;
  if (to < 64 && b->m_aBoard[to] != BK) {
    TMove threats[MaxMoves];
    const uint8_t k = ListMateThreatCapturesOfMovedPiece(b, threats);
    for (int i = 0; i < k && n < 2 * MaxMoves; ++i) {
      marked.set(n);
      moves[n++] = threats[i];
    }
  }
  for (int i = 0; i < n; ++i) {
    TChessboard* c2 = CopyInto(StackSlot(b), b);
    TMove made = moves[i];
    if (!MakeWhiteMove(c2, &made)) continue;
    if (!marked.test(i) && c2->m_nBlackCheck == NoSquare) continue;
    TMove replies[MaxMoves];
    uint8_t m = GenerateBlackReplies(c2, replies);
    m = FilterLegalBlackMoves(c2, replies, m);
    if (m == 0) {
      if (c2->m_nBlackCheck != NoSquare) return true;
      continue;
    }
    if (m <= 2) {
      bool all = true, accepted = false;
      for (int k = 0; k < m && all; ++k) {
        TChessboard* g = CopyInto(StackSlot(c2), c2);
        const uint8_t verdict = MakeBlackMove(g, &replies[k], 0);
        if (verdict == BlackMoveRefused) continue;
        accepted = true;
        all = verdict != BlackMoveNoMate && IsMateInOne(g);
      }
      if (all && (accepted || c2->m_nBlackCheck != NoSquare)) return true;
      continue;
    }
    if (marked.test(i) && CountBlackKingFlightSquares(c2) <= 1 && IsBlackMatedAfterEveryReply(c2)) return true;
  }
  return false;
}

// After the third white move (position t, Black to move): with no legal reply it mates when
// Black is in check; else every legal reply allows a mate in one. maxReplies: more legal
// replies than this fail.
bool DoesThirdMoveMate(TChessboard* t, int maxReplies) {
  TMove replies[MaxMoves];
  uint8_t m = GenerateBlackReplies(t, replies);
  m = FilterLegalBlackMoves(t, replies, m);
  if (m == 0) return t->m_nBlackCheck != NoSquare;
  if (m > maxReplies) return false;
  bool accepted = false;
  for (int k = 0; k < m; ++k) {
    TChessboard* g = CopyInto(StackSlot(t), t);
    const uint8_t verdict = MakeBlackMove(g, &replies[k], 0);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate || !IsMateInOne(g)) return false;
    accepted = true;
  }
  return accepted || t->m_nBlackCheck != NoSquare;
}

// The promoted queen on q of t stands safe: not next to the black king without white cover,
// and no black piece attacks it.
bool IsPromotedQueenSafe(TChessboard* t, int q) {
  const int k = t->BlackKingSquare();
  if (k < 64 && KingDistance(k, q) == 1) {
    const PieceCode king = t->m_aBoard[k];
    t->m_aBoard[k] = Empty;
    const bool covered = IsSquareCoveredByWhite(t, FileOf(q), RankOf(q));
    t->m_aBoard[k] = king;
    if (!covered) return false;
  }
  uint8_t attacker;
  return !FindUnpinnedBlackPieceAttacker(t, FileOf(q), RankOf(q), &attacker);
}

// The wider third white move after the reply b: checks with at most two legal replies, then
// captures on a white pin line or by a slider that x-rays the black king, and safe queen
// promotions, each followed by a mate in one against every reply.
bool RefuteByForcingThirdMove(TChessboard* b) {
  TMove moves[2 * MaxMoves];
  int n = GenerateWhiteMoves(b, moves);
  for (int s = 0; s < 64 && n < MaxMoves; ++s)
    if (IsWhitePiece(b->m_aBoard[s])) {
      TMove captures[MaxMoves];
      const uint8_t k = GenerateWhitePieceCaptures(b, static_cast<uint8_t>(s), captures);
      for (int i = 0; i < k && n < 2 * MaxMoves; ++i) moves[n++] = captures[i];
    }
  for (int i = 0; i < n; ++i) {
    const TMove m = moves[i];
    TChessboard* t = CopyInto(StackSlot(b), b);
    TMove made = m;
    if (!MakeWhiteMove(t, &made)) continue;
    const bool check = t->m_nBlackCheck != NoSquare;
    bool tried = check;
    if (!tried && m.from != m.to && b->m_aBoard[m.to] != Empty)
      tried = IsSquareOnWhitePinLine(t, m.to) ||
              ((b->m_aBoard[m.from] & 0x0C) != 0 && DoesWhiteSliderXRayBlackKing(t, m.to));
    if (!tried && b->m_aBoard[m.from] == WP && t->m_aBoard[m.to] == WQ) tried = IsPromotedQueenSafe(t, m.to);
    if (!tried) continue;
    if (DoesThirdMoveMate(t, check ? 2 : MaxMoves)) return true;
  }
  return false;
}

// Mate in at most three moves; *second tells whether the mate needed the second white move.
bool SearchMateInThree(TChessboard* position, bool* second, TMove* found = nullptr,
                       bool (*third)(TChessboard*) = RefuteBySecondWhiteMove) {
  TSearchFrames frames(position, 3);
  TChessboard* p = frames.m_pTop;
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMovesOrEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = frames.Child(p, 0);
    if (!MakeWhiteMove(child, &moves[i])) continue;
    TMove replies[MaxMoves];
    const uint8_t m = GenerateBlackReplies(child, replies);
    bool legal = false, fails = false, deeper = false;
    for (int k = 0; k < m && !fails; ++k) {
      TChessboard* b = frames.Child(child, 1);
      const uint8_t verdict = MakeBlackMove(b, &replies[k], 0);
      if (verdict == BlackMoveRefused) continue;
      legal = true;
      if (verdict == BlackMoveNoMate) {
        fails = true;
      } else if (!IsMateInOne(b)) {
        if (b->m_shPliesLeft <= 1 || b->m_shPliesLeft >= BoardStackSize) {
          fails = true;
        } else {
          deeper = true;
          fails = !third(b);
        }
      }
    }
    if (fails) continue;
    if (legal || child->m_nBlackCheck != NoSquare) {
      *second = deeper;
      if (found) *found = moves[i];
      return true;
    }
  }
  return false;
}

uint16_t ProbeDepth(const TChessboard* p, uint16_t cap) { return std::min<uint16_t>(p->m_shPliesLeft, cap); }

// Releases a global-register use on every exit.
struct TGlobalRegisterUse {
  TGlobalRegister* m_pRegister = nullptr;
  ~TGlobalRegisterUse() { Release(); }
  void Release() {
    if (m_pRegister) ReleaseRegisterUse(GlobalRegisterManager(), m_pRegister, false);
    m_pRegister = nullptr;
  }
};

enum class TReplyVerdict { Refuted, Escapes, Undecided };

// One reply of the black-to-move solvers, after the register and mate-in-one tests failed.
TReplyVerdict JudgeByGlobalRegister(TChessboard* child, uint16_t depth, bool searchDeeper) {
  const TSolverWorkArea* area = child->m_pWorkArea;
  int units = 2;
  for (uint8_t c : child->m_aCounts) units += c;
  TGlobalRegisterUse use;
  if (child->m_shFlags & PF_GlobalRegisterProbe) {
    use.m_pRegister = FindGlobalRegisterForPosition(GlobalRegisterManager(), child);
  } else if (units <= 6 && area && area->m_bGlobalRegisterOverride && area->m_pGlobalRegisterOverridePosition &&
             area->m_pGlobalRegisterOverridePosition->m_shPliesLeft >= 16) {
    use.m_pRegister = FindGlobalRegisterForPosition2(GlobalRegisterManager(), child);
  } else if (searchDeeper) {
    TMove found{0, 0, 0, 0};
    FindMatingMoveWithGlobalRegister(child, &found, 0);
    return found.from != found.to ? TReplyVerdict::Refuted : TReplyVerdict::Undecided;
  } else {
    return TReplyVerdict::Undecided;
  }
  if (!use.m_pRegister || !HasNoCastlingOrEnPassant(child)) return TReplyVerdict::Undecided;
  const int16_t v = use.m_pRegister->IsMateByIndex(child);
  use.Release();
  if (v == 0) return TReplyVerdict::Escapes;
  // A value that cannot be read decides nothing.
  if (v < 0) return TReplyVerdict::Undecided;
  if (depth != 0xFFFF && static_cast<uint16_t>(v) > depth) return TReplyVerdict::Escapes;
  return TReplyVerdict::Refuted;
}

int16_t BlackToMoveWithGlobalRegister(TChessboard* p, uint16_t depth, bool searchDeeper) {
  if (!HasBoardStack(p) || p->m_shPliesLeft == 0) return 0;
  TMove replies[MaxMoves];
  const uint8_t n = GenerateBlackReplies(p, replies);
  bool legal = false, allRefuted = true;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyInto(StackSlot(p), p);
    const uint8_t verdict = MakeBlackMove(child, &replies[i], 0);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate) return 0;
    legal = true;
    const uint16_t probeDepth = depth == 0xFFFF ? child->m_shPliesLeft : depth;
    const uint8_t known = ProbeSolverVerdict(child, probeDepth);
    if (known == ProbeMate) continue;
    if (known == ProbeNoMate) return 0;
    if (IsMateInOne(child)) continue;
    switch (JudgeByGlobalRegister(child, depth, searchDeeper)) {
      case TReplyVerdict::Refuted: break;
      case TReplyVerdict::Escapes: return 0;
      case TReplyVerdict::Undecided: allRefuted = false; break;
    }
  }
  if (legal) return allRefuted ? 1 : -1;
  return p->m_nBlackCheck != NoSquare ? 1 : 0;
}

}  // namespace

int16_t IsMateAfterEveryReplyInRegisters(TChessboard* p) {
  if (!HasBoardStack(p)) return -1;
  TMove replies[MaxMoves];
  const uint8_t n = GenerateBlackReplies(p, replies);
  bool legal = false, allKnown = true;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyInto(StackSlot(p), p);
    const uint8_t verdict = MakeBlackMove(child, &replies[i], 0);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate) return 0;
    legal = true;
    const uint16_t plies = child->m_shPliesLeft;
    const uint8_t known = ProbeSolverVerdict(child, plies);
    if (known == ProbeMate) continue;
    if (known == ProbeNoMate) return 0;
    switch (JudgeByGlobalRegister(child, plies, false)) {
      case TReplyVerdict::Refuted: break;
      case TReplyVerdict::Escapes: return 0;
      case TReplyVerdict::Undecided: allKnown = false; break;
    }
  }
  if (legal) return allKnown ? 1 : -1;
  return p->m_nBlackCheck != NoSquare ? 1 : 0;
}

uint8_t ProbeRegisterOrShortMate(TChessboard* p, uint8_t fallbackLevel) {
  const uint16_t plies = p->m_shPliesLeft;
  const uint8_t known = ProbeSolverVerdict(p, plies);
  if (known == ProbeMate) return 1;
  if (known == ProbeNoMate) return 0;
  if (fallbackLevel < 6 || plies == 0) return ProbeNone;
  if (plies == 1) return IsMateInOne(p) ? 1 : ProbeNone;
  if (plies <= 3) return IsMateInTwo(p) ? 1 : ProbeNone;
  if (!HasBoardStack(p)) return ProbeNone;
  TChessboard* capped = &p->m_pWorkArea->m_pBoardStack[plies];
  *capped = *p;
  capped->m_shPliesLeft = 3;
  return IsMateInTwo(capped) ? 1 : ProbeNone;
}

bool IsMateInTwo(TChessboard* position) {
  if (!HasBoardStack(position)) return false;
  const uint8_t known = ProbeSolverVerdict(position, ProbeDepth(position, 3));
  if (known != ProbeNone) return known == ProbeMate;
  const bool mate = SearchMateInTwo(position, false);
  FileSolverVerdict(position, 3, mate);
  return mate;
}

bool IsMateInTwoAllMoves(TChessboard* position) {
  if (!HasBoardStack(position)) return false;
  const uint8_t known = ProbeSolverVerdict(position, ProbeDepth(position, 3));
  if (known != ProbeNone) return known == ProbeMate;
  const bool mate = SearchMateInTwo(position, true);
  if (mate) FileSolverVerdict(position, 3, true);
  return mate;
}

bool IsMateInThree(TChessboard* position) {
  if (!HasBoardStack(position)) return false;
  const uint8_t known = ProbeSolverVerdict(position, ProbeDepth(position, 5));
  if (known != ProbeNone) return known == ProbeMate;
  bool second = false;
  const bool mate = SearchMateInThree(position, &second);
  FileSolverVerdict(position, mate && second ? 5 : 3, mate);
  return mate;
}

namespace {

void RecordFoundMove(TChessboard* p, bool mate, const TMove& move) {
  if (mate && p->m_pWorkArea) p->m_pWorkArea->m_FoundMatingMove = move;
}

}  // namespace

bool IsMateInTwoWithoutLookup(TChessboard* position) {
  if (!HasBoardStack(position)) return false;
  TMove found{0, 0, 0, 0};
  const bool mate = SearchMateInTwo(position, false, &found);
  FileSolverVerdict(position, 3, mate);
  RecordFoundMove(position, mate, found);
  return mate;
}

bool IsMateInThreeByChecksWithoutLookup(TChessboard* position) {
  if (!HasBoardStack(position)) return false;
  bool second = false;
  TMove found{0, 0, 0, 0};
  const bool mate = SearchMateInThree(position, &second, &found);
  FileSolverVerdict(position, mate && second ? 5 : 3, mate);
  RecordFoundMove(position, mate, found);
  return mate;
}

bool IsMateInThreeWithoutLookup(TChessboard* position) {
  if (!HasBoardStack(position)) return false;
  bool second = false;
  TMove found{0, 0, 0, 0};
  const bool mate = SearchMateInThree(position, &second, &found, RefuteByForcingThirdMove);
  FileSolverVerdict(position, mate && second ? 5 : 3, mate);
  RecordFoundMove(position, mate, found);
  return mate;
}

int16_t IsMateInTwoWithGlobalRegister(TChessboard* position, uint16_t depth) {
  if (depth == 0) depth = static_cast<uint16_t>(position->m_shPliesLeft - 1);
  return BlackToMoveWithGlobalRegister(position, depth, false);
}

int16_t IsMateInFourWithGlobalRegister(TChessboard* position, uint16_t) {
  return BlackToMoveWithGlobalRegister(position, static_cast<uint16_t>(position->m_shPliesLeft - 1), true);
}
