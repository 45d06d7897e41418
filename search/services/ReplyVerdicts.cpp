#include "search/services/ReplyVerdicts.h"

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

// The two-move mate test on a child with White to move.
bool MateInTwoMovesTest(TChessboard* c) {
  if (c->m_shPliesLeft <= 1) return IsMateInOne(c);
  if (c->m_shPliesLeft <= 3) return IsMateInTwo(c);
  TChessboard* copy = CopyToChildSlot(c);
  *copy = *c;
  copy->m_shPliesLeft = 3;
  return IsMateInTwo(copy);
}

}  // namespace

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

int16_t AnalyseRepliesWithGlobalRegister(TChessboard* b, std::vector<TPlayedMove>* list, bool allDefences) {
  int men = 2;
  for (const uint8_t c : b->m_aCounts) men += c;
  const TSolverWorkArea* area = b->m_pWorkArea;
  if (men > 7 && (!area || area->m_nSingleQueenMateVariant == 255)) return -1;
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
