#include "search/services/ReplyVerdicts.h"

#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "board/Evasions.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/MoveGen.h"
#include "problems/Problem.h"
#include "registers/GlobalRegister.h"
#include "search/FixedDepthSolvers.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "search/services/SolutionAnalysis.h"
#include "search/nodes/MateSearchCore.h"
#include "search/NodeServices.h"
#include "search/solvers/RegisterMates.h"
#include "problems/WorkArea.h"

namespace {

constexpr int16_t Refuted = 0x7FFF;

const TChessboard* RootOf(const TChessboard* p) {
  const TChessboard* q = p;
  for (int guard = 0; q->m_pParent && guard < 1024; ++guard) q = q->m_pParent;
  return q;
}

// Some move of the line (the last moves of the position and of each ancestor with a parent)
// ended on the square.
bool LineMovedOnto(const TChessboard* p, uint8_t square) {
  for (const TChessboard* q = p; q && q->m_pParent; q = q->m_pParent)
    if (q->m_LastMove.to == square) return true;
  return false;
}

bool MovedBeforeRoot(const TChessboard* p, uint8_t square) {
  return p->m_pProblem && p->m_pProblem->IsSquareMovedBeforeRoot(square);
}

// Castling code of one side: 2 for the a-rook, 1 for the h-rook; by the board or by history.
bool CastlingAgrees(const TChessboard* p, bool white) {
  const uint8_t kingSquare = white ? 4 : 60, aRook = white ? 0 : 56, hRook = white ? 7 : 63;
  const PieceCode king = white ? WK : BK, rook = white ? WR : BR;
  if (p->m_aBoard[kingSquare] != king) return true;
  const int boardCode = (p->m_aBoard[aRook] == rook ? 2 : 0) + (p->m_aBoard[hRook] == rook ? 1 : 0);
  if (boardCode == 0) return true;
  const TChessboard* root = RootOf(p);
  int history = 0;
  if (root->m_aBoard[kingSquare] == king && !MovedBeforeRoot(p, kingSquare) && !LineMovedOnto(p, kingSquare)) {
    for (const auto& [square, value] : {std::pair<uint8_t, int>{aRook, 2}, {hRook, 1}})
      if (p->m_aBoard[square] == rook && root->m_aBoard[square] == rook && !MovedBeforeRoot(p, square) &&
          !LineMovedOnto(p, square))
        history += value;
  }
  return history == boardCode;
}

// A phantom black bishop on the first empty square of the one-colour mode's colour, for a look-up.
struct TPhantomBishop {
  TChessboard* m_pPosition;
  int m_nSquare = -1;
  explicit TPhantomBishop(TChessboard* p) : m_pPosition(p) {
    const uint8_t mode = p->m_nOneColourPlay & 3;
    if (mode != 1 && mode != 2) return;
    for (int s = p->m_nOneColourPlay & 1; s < 64; s += 2)
      if (p->m_aBoard[s] == Empty) {
        m_nSquare = s;
        p->m_aBoard[s] = BB;
        return;
      }
  }
  ~TPhantomBishop() {
    if (m_nSquare >= 0) m_pPosition->m_aBoard[m_nSquare] = Empty;
  }
  TPhantomBishop(const TPhantomBishop&) = delete;
  TPhantomBishop& operator=(const TPhantomBishop&) = delete;
};

// A white move after which Black is mated or the precalculated data shows a mate within
// plies - 2 (plies 0: the position's own).
bool HasQuickMatingMove(TChessboard* c, uint16_t plies) {
  TMove out{0, 0, 0, 0};
  FindMatingMovesWithGlobalRegister(c, &out, nullptr, nullptr, plies);
  return out.from != out.to;
}

// White to move: a mate within `plies` plies (at most 13) by the plain look-ups.
bool HasMateWithin(TChessboard* c, uint16_t plies) {
  switch ((plies + 1) / 2) {
    case 0:
    case 1: return HasMateInOne(c);
    case 2: return LookForQuickerMateUpTo2(c);
    case 3: return LookForQuickerMateUpTo3(c);
    case 4: return LookForQuickerMateUpTo4(c);
    case 5: return LookForQuickerMateUpTo5(c);
    case 6: return LookForQuickerMateUpTo6(c);
    default: return LookForQuickerMateUpTo7(c);
  }
}

int CountMen(const TChessboard* p) {
  int men = 2;
  for (const uint8_t c : p->m_aCounts) men += c;
  return men;
}

void AddReply(std::vector<TPlayedMove>* list, const TMove& reply, const TChessboard* child) {
  for (const TPlayedMove& m : *list)
    if (SameMove(m.m_Move, reply)) return;
  list->push_back(TPlayedMove{reply, LastMoveText(child).m_strText});
}

}  // namespace

bool MateInTwoMovesTest(TChessboard* c) {
  if (c->m_shPliesLeft <= 1) return IsMateInOne(c);
  if (c->m_shPliesLeft <= 3) return IsMateInTwo(c);
  TChessboard* copy = CopyToChildSlot(c);
  *copy = *c;
  copy->m_shPliesLeft = 3;
  return IsMateInTwo(copy);
}

bool RightsFollowFromBoard(const TChessboard* q) {
  if (!q->m_pParent) return true;
  const uint8_t f = q->m_LastMove.from, t = q->m_LastMove.to;
  if (t < 64 && f < 64) {
    if (q->WhiteToMove()) {
      const bool doubleStep = RankOf(t) == 4 && f == t + 16 && q->m_aBoard[t] == BP &&
                              (q->m_nWhiteCheck == NoSquare || q->m_nWhiteCheck == t);
      if (doubleStep)
        for (const int side : {-1, 1}) {
          const int file = FileOf(t) + side;
          if (file < 0 || file > 7 || q->m_aBoard[t + side] != WP) continue;
          if (!IsWhiteEnPassantIllegal(q, MakeMove(static_cast<uint8_t>(t + side), static_cast<uint8_t>(t + 8))))
            return false;
        }
    } else {
      const bool doubleStep = RankOf(t) == 3 && t == f + 16 && q->m_aBoard[t] == WP &&
                              (q->m_nBlackCheck == NoSquare || q->m_nBlackCheck == t);
      if (doubleStep)
        for (const int side : {-1, 1}) {
          const int file = FileOf(t) + side;
          if (file < 0 || file > 7 || q->m_aBoard[t + side] != BP) continue;
          if (!IsBlackEnPassantIllegal(q, MakeMove(static_cast<uint8_t>(t + side), static_cast<uint8_t>(t - 8))))
            return false;
        }
    }
  }
  return CastlingAgrees(q, true) && CastlingAgrees(q, false);
}

bool IsKnownMateInRegister(TChessboard* c) {
  if (!RightsFollowFromBoard(c) || !c->m_pProblem) return false;
  uint8_t r;
  {
    TPhantomBishop bishop(c);
    r = c->m_pProblem->m_TempRegister.Find(c->m_shPliesLeft, c, c->m_nHeur, c->m_nHeurParams);
  }
  if (r == 254 || (r == 255 && c->m_nPass == 2)) return false;
  return static_cast<int8_t>(r) > 0;
}

bool IsReplyKnownMated(TChessboard* b, const TMove& reply) {
  TChessboard* child = CopyToChildSlot(b);
  TMove m = reply;
  const uint8_t verdict = MakeBlackMove(child, &m, 0);
  if (verdict != BlackMoveMade) return false;
  return IsKnownMateInRegister(child);
}

uint8_t FindOnlyReplyPreventingShortMate(TChessboard* b, TMove* out) {
  TMove replies[MaxMoves];
  const int n = GenerateBlackReplies(b, replies);
  int found = -1;
  for (int i = 0; i < n; ++i) {
    TChessboard* c = CopyToChildSlot(b);
    TMove m = replies[i];
    const uint8_t verdict = MakeBlackMove(c, &m, 0);
    if (verdict == BlackMoveRefused) continue;
    bool prevents = verdict == BlackMoveNoMate;
    if (!prevents) {
      const uint16_t p = c->m_shPliesLeft;
      bool mate = IsMateInOne(c);
      if (!mate && p > 3) mate = MateInTwoMovesTest(c);
      if (!mate && p > 5) mate = FindMateInFewMoves(c);
      prevents = !mate;
    }
    if (!prevents) continue;
    if (found >= 0) return 0;
    found = i;
  }
  if (found < 0) return 0;
  *out = replies[found];
  return 1;
}

uint8_t AnalyseRepliesWithTemporaryRegister(TChessboard* b, std::vector<TPlayedMove>* list, bool allDefences) {
  constexpr int Undetermined = -1;
  list->clear();
  if (b->m_shPliesLeft <= 2) return 254;
  TMove replies[MaxMoves];
  const int count = GenerateBlackReplies(b, replies);
  std::map<uint16_t, std::vector<int>> byLength;
  bool refuted = false;
  for (int sweep = 0; sweep < 2 && !refuted; ++sweep) {
    for (int i = 0; i < count; ++i) {
      TChessboard* c = CopyToChildSlot(b);
      TMove m = replies[i];
      const uint8_t verdict = MakeBlackMove(c, &m, 0);
      if (verdict == BlackMoveRefused) continue;
      if (verdict == BlackMoveNoMate || !RightsFollowFromBoard(c)) return 254;
      const uint16_t p = c->m_shPliesLeft;
      int n = Undetermined;
      if (c->m_pProblem) {
        const int16_t known = TempRegisterVerdict(c, p);
        if (known >= 0) n = known;
      }
      if (n == Undetermined || n == 3 || n == 5 || n == 7) {
        if (IsMateInOne(c)) {
          n = 1;
        } else if (n != 3 && MateInTwoMovesTest(c)) {
          n = 3;
        } else if (n != 5 && n != 3 && FindMateInFewMoves(c)) {
          n = 5;
        } else if (n == Undetermined) {
          if (!HasQuickMatingMove(c, p)) return 254;
          n = p;
        }
      }
      if (sweep == 1) {
        while (n > 3 && HasQuickMatingMove(c, static_cast<uint16_t>(n - 2))) n -= 2;
        byLength[static_cast<uint16_t>(n)].push_back(i);
      }
      if (n == 0) {
        refuted = true;
        AddReply(list, replies[i], c);
      }
    }
  }
  if (refuted) return 0;
  if (byLength.empty()) return 254;
  auto longest = std::prev(byLength.end());
  if (byLength.size() > 1) {
    const uint16_t l1 = longest->first;
    uint16_t l2 = std::prev(longest)->first;
    const bool crowded = CountMen(b) > 12;
    if (l2 > 13 || (l2 == 13 && crowded)) {
      if (allDefences || l1 == l2 + 2) return 254;
      l2 = crowded ? 11 : 13;
    }
    std::vector<int>& group = longest->second;
    std::vector<int> kept;
    for (const int i : group) {
      TChessboard* c = CopyToChildSlot(b);
      TMove m = replies[i];
      if (MakeBlackMove(c, &m, 0) == BlackMoveRefused) {
        kept.push_back(i);
        continue;
      }
      c->m_nHeur = 0;
      c->m_nHeurParams = 0;
      c->m_nPass = 2;
      if (!HasMateWithin(c, l2)) kept.push_back(i);
    }
    group = kept;
    if (group.empty()) return 254;
  }
  for (const int i : longest->second) {
    TChessboard* c = CopyToChildSlot(b);
    TMove m = replies[i];
    if (MakeBlackMove(c, &m, 0) == BlackMoveRefused) continue;
    AddReply(list, replies[i], c);
  }
  return list->empty() ? 254 : 1;
}

int16_t AnalyseRepliesWithGlobalRegister(TChessboard* b, std::vector<TPlayedMove>* list, bool allDefences) {
  int men = 2;
  for (const uint8_t c : b->m_aCounts) men += c;
  const TSolverWorkArea* area = b->m_pWorkArea;
  if (men > 7 && (!area || area->m_aSingleQueenVariants[0] == 255)) return -1;
  TMove replies[MaxMoves];
  int n = GenerateBlackReplies(b, replies);
  n = FilterLegalBlackMoves(b, replies, static_cast<uint8_t>(n));
  int16_t best = -1;
  int chosen = -1;
  bool decided = true, refuted = false;
  std::set<int> flagged;
  std::vector<TPlayedMove> texts(static_cast<size_t>(n));
  auto refute = [&](int i) {
    if (!allDefences && !refuted) flagged.clear();
    refuted = true;
    flagged.insert(i);
    best = Refuted;
    chosen = i;
  };
  for (int i = 0; i < n; ++i) {
    TChessboard* c = CopyToChildSlot(b);
    TMove m = replies[i];
    const uint8_t verdict = MakeBlackMove(c, &m, 0);
    if (verdict == BlackMoveRefused) continue;
    texts[static_cast<size_t>(i)] = LastMoveText(c);
    if (verdict == BlackMoveNoMate) {
      refute(i);
      continue;
    }
    TGlobalRegister* reg = FindGlobalRegisterForPosition(GlobalRegisterManager(), c);
    if (reg && HasNoCastlingOrEnPassant(c)) {
      const int16_t d = reg->IsMateByIndex(c);
      if (d == 0) {
        refute(i);
      } else if (d < 0) {
        decided = false;
      } else if (d == best) {
        if (d > static_cast<int16_t>(b->m_shPliesLeft)) flagged.insert(i);
      } else if (d > best) {
        if (!allDefences) flagged.clear();
        if (d > static_cast<int16_t>(b->m_shPliesLeft)) flagged.insert(i);
        best = d;
        chosen = i;
      } else if (allDefences && d > static_cast<int16_t>(b->m_shPliesLeft)) {
        flagged.insert(i);
      }
    } else {
      decided = false;
    }
    if (reg) ReleaseGlobalRegisterUse(&reg);
  }
  if (best != Refuted && !decided) return -1;
  auto add = [&](int i) {
    for (const TPlayedMove& m : *list)
      if (SameMove(m.m_Move, replies[i])) return;
    list->push_back(TPlayedMove{replies[i], texts[static_cast<size_t>(i)].m_strText});
  };
  if (chosen >= 0) add(chosen);
  if (allDefences)
    for (const int i : flagged)
      if (i != chosen) add(i);
  return best == Refuted ? 0 : best;
}
