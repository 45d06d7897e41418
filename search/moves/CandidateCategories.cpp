#include "search/moves/CandidateCategories.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/KingFlight.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "board/TempMove.h"
#include "problems/Problem.h"
#include "problems/SortIndication.h"
#include "problems/WorkArea.h"
#include "search/PositionTests.h"
#include "search/RestrictedMoves.h"
#include "search/moves/CandidateMoves.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/SolverPredicates.h"
#include "search/predicates/PassThreats.h"

namespace {

bool IsListed(const TMove* list, uint8_t n, const TMove& m) {
  for (int i = 0; i < n; ++i)
    if (SameMove(list[i], m)) return true;
  return false;
}

bool IsLegalWhiteMove(TChessboard* p, const TMove& m) {
  TMove copy = m;
  return FilterLegalWhiteMoves(p, &copy, 1) == 1;
}

// The legal white move of the position that equals m (castling flags and all); false if none.
bool FindLegalWhiteMove(TChessboard* p, const TMove& m, TMove* out) {
  TMove moves[MaxMoves];
  const uint8_t count = GenerateWhiteMovesOrEvasions(p, moves);
  for (int i = 0; i < count; ++i)
    if (SameMove(moves[i], m) && IsLegalWhiteMove(p, moves[i])) {
      *out = moves[i];
      return true;
    }
  return false;
}

TMove Appended(const TMove& m) { return MakeMove(m.from, m.to, m.flags, 0); }

bool IsKingStep(int a, int b) { return a != b && KingDistance(a, b) == 1; }

uint8_t GenerateEveryWhitePieceCaptures(const TChessboard* p, TMove* out) {
  int count = 0;
  TMove piece[PieceMoveCapacity];
  for (int s = 0; s < 64; ++s) {
    if (!IsWhitePiece(p->m_aBoard[s])) continue;
    const uint8_t k = GenerateWhitePieceCaptures(p, static_cast<uint8_t>(s), piece);
    for (int i = 0; i < k && count < MaxMoves; ++i) out[count++] = piece[i];
  }
  return static_cast<uint8_t>(count);
}

int BlackOfficers(const TChessboard* p) {
  return p->m_aCounts[CntBlackQueens] + p->m_aCounts[CntBlackRooks] + p->m_aCounts[CntBlackBishops] +
         p->m_aCounts[CntBlackKnights];
}

bool HasWhiteHeavyPiece(const TChessboard* p) { return p->m_aCounts[CntWhiteQueens] + p->m_aCounts[CntWhiteRooks] > 0; }

uint16_t Material(const TChessboard* p, bool white) {
  const int o = white ? 0 : 1;
  return static_cast<uint16_t>(p->m_aCounts[CntWhitePawns + o] + 3 * p->m_aCounts[CntWhiteKnights + o] +
                               3 * p->m_aCounts[CntWhiteBishops + o] + 5 * p->m_aCounts[CntWhiteRooks + o] +
                               9 * p->m_aCounts[CntWhiteQueens + o]);
}

enum class Threat : uint8_t { One, Figure, Two, Three, Few, Short, UpToFive };

bool HoldsThreat(TChessboard* child, Threat t) {
  if (child->m_shPliesLeft < 2) return false;  // no ply for the pass and the mate
  switch (t) {
    case Threat::One: return ThreatensMateInOne(child) > 0;
    case Threat::Figure: return ThreatensFigureMateInOne(child) != 0;
    case Threat::Two: return ThreatensMateInTwo(child) != 0;
    case Threat::Three: return ThreatensMateInThree(child) != 0;
    case Threat::Few: return ThreatensMateInFewMoves(child) != 0;
    case Threat::Short: return ThreatensShortMate(child) != 0;
    case Threat::UpToFive: return ThreatensMateUpToFive(child) != 0;
  }
  return false;
}

Threat StageThreat(uint8_t stage) {
  switch (stage) {
    case 3: return Threat::One;
    case 4: return Threat::Figure;
    case 5: return Threat::Two;
    case 6: return Threat::Three;
    case 7: return Threat::Few;
    case 8: return Threat::Short;
    default: return Threat::UpToFive;
  }
}

// The three pawn moves of the pawn on a (push, capture towards a, capture towards h) that the
// board allows, with the pin rule.
int PawnForwardMoves(TChessboard* p, int a, uint8_t* targets) {
  int count = 0;
  const int f = FileOf(a);
  if (a + 8 < 64 && p->m_aBoard[a + 8] == Empty) targets[count++] = static_cast<uint8_t>(a + 8);
  if (f > 0 && a + 7 < 64 && IsBlackPiece(p->m_aBoard[a + 7]) && p->m_aBoard[a + 7] != BK)
    targets[count++] = static_cast<uint8_t>(a + 7);
  if (f < 7 && a + 9 < 64 && IsBlackPiece(p->m_aBoard[a + 9]) && p->m_aBoard[a + 9] != BK)
    targets[count++] = static_cast<uint8_t>(a + 9);
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if (!IsWhitePiecePinnedOffLine(p, static_cast<uint8_t>(a), targets[i])) targets[kept++] = targets[i];
  return kept;
}

// Black's replies in child are each answered by a white move after which the threat holds.
bool AnswersEveryBlackReplyWithThreat(TChessboard* child, Threat t) {
  TMove replies[MaxMoves];
  const uint8_t count = GenerateBlackReplies(child, replies);
  for (int i = 0; i < count; ++i) {
    TChessboard* after = CopyToChildSlot(child);
    const uint8_t made = replies[i].IsPass() ? MakeBlackPass(after) : MakeBlackMove(after, replies[i]);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return false;
    bool answered = false;
    if (t == Threat::One) {
      answered = HasWhiteMoveThreateningMate(after);
    } else {
      TMove answers[MaxMoves];
      const uint8_t k = GenerateWhiteMovesOrEvasions(after, answers);
      for (int j = 0; j < k && !answered; ++j) {
        TChessboard* next = CopyToChildSlot(after);
        answered = MakeWhiteMove(next, answers[j]) && HoldsThreat(next, t);
      }
    }
    if (!answered) return false;
  }
  return true;
}

}  // namespace

// ---- Quiet mate threats and queen or checker captures ----------------------------------------

uint8_t AppendQuietMateThreats(TChessboard* p, uint8_t n, TMove* list, QuietThreatMoves kind, bool firstHit) {
  if (p->m_shPliesLeft <= 1) return n;
  const uint8_t listed = n;
  auto qualifies = [&](const TMove& m) {
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, m)) return false;
    if (kind != QuietThreatMoves::Pawns) {
      if (child->m_nBlackCheck != NoSquare) return false;
      const bool pawnCapture = kind == QuietThreatMoves::Captures && child->m_aBoard[m.to] == WP;
      if (!pawnCapture && IsSquareAttackedByBlack(child, FileOf(m.to), RankOf(m.to))) return false;
    }
    return ThreatensMateInOne(child) > 0;
  };
  if (kind == QuietThreatMoves::Captures) {
    TMove moves[MaxMoves];
    const uint8_t count = GenerateEveryWhitePieceCaptures(p, moves);
    for (int i = 0; i < count && n < MaxMoves; ++i) {
      if (IsListed(list, listed, moves[i]) || !qualifies(moves[i])) continue;
      if (firstHit) {
        list[listed] = Appended(moves[i]);
        return listed + 1;
      }
      list[n++] = Appended(moves[i]);
    }
    return n;
  }
  const PieceCode piece = kind == QuietThreatMoves::Bishops ? WB : WP;
  TMove moves[PieceMoveCapacity];
  for (int s = 0; s < 64 && n < MaxMoves; ++s) {
    if (p->m_aBoard[s] != piece) continue;
    const uint8_t count = GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves);
    for (int i = 0; i < count && n < MaxMoves; ++i) {
      if (p->m_aBoard[moves[i].to] != Empty) continue;
      // Bishop moves are compared with the listed ones too: a second copy would only be searched twice.
      if (IsListed(list, listed, moves[i]) || !qualifies(moves[i])) continue;
      if (firstHit) {
        list[listed] = Appended(moves[i]);
        return listed + 1;
      }
      list[n++] = Appended(moves[i]);
    }
  }
  return n;
}

uint8_t AppendQueenAndCheckerCaptures(TChessboard* p, uint8_t n, TMove* list, bool firstHit) {
  if (p->m_shPliesLeft <= 1) return n;
  const uint8_t listed = n;
  const uint8_t checker = p->m_nWhiteCheck;
  TMove moves[MaxMoves];
  const uint8_t count = GenerateEveryWhitePieceCaptures(p, moves);
  for (int i = 0; i < count && n < MaxMoves; ++i) {
    const TMove& m = moves[i];
    const bool singleChecker = checker != NoSquare && checker != DoubleCheck && m.to == checker;
    if (p->m_aBoard[m.to] != BQ && !singleChecker) continue;
    if (IsListed(list, listed, m)) continue;
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, m) || child->m_nBlackCheck != NoSquare) continue;
    if (firstHit) {
      list[listed] = Appended(m);
      return listed + 1;
    }
    list[n++] = Appended(m);
  }
  return n;
}

// ---- Sort indications ------------------------------------------------------------------------

namespace {

bool IndicationApplies(const TChessboard* p, const SortIndication& indication) {
  if (!p->m_pParent) return true;
  const TVariant* variant = indication.m_pVariant;
  const int d = indication.m_shDepth;
  if (!variant || d < 2) return false;
  const auto& moves = variant->GetMoves();
  if (moves.size() < static_cast<size_t>(2 * d - 2)) return false;
  const TChessboard* at = p;
  for (int k = 2 * d - 3; k >= 0; --k) {
    if (!at) return false;
    if (!SameMove(at->m_LastMove, moves[k].m_Move)) return false;
    at = at->m_pParent;
  }
  return true;
}

}  // namespace

uint8_t AppendSortIndicationMove(TChessboard* p, TMove* list, uint8_t n) {
  if (!p->m_pProblem || n >= MaxMoves) return n;
  const auto& map = p->m_pProblem->m_PredefinedSortIndications.Indications();
  if (map.empty()) return n;
  if (p->m_pWorkArea && p->m_pWorkArea->m_nQuickerMateNesting != 0) return n;
  const int moveNumber = (p->m_shPliesAtRoot - p->m_shPliesLeft) / 2 + 1;
  const SortIndication* found = nullptr;
  for (int depth : {moveNumber, 0}) {
    const auto it = map.find(static_cast<int16_t>(depth));
    if (it == map.end()) continue;
    for (const SortIndication& indication : it->second)
      if (IndicationApplies(p, indication)) {
        found = &indication;
        break;
      }
    if (found) break;
  }
  if (!found) return n;
  const TMove move = MakeMove(found->m_nFrom, found->m_nTo, found->m_nPromotion, 0);
  if (move.from >= 64 || move.from == move.to || IsListed(list, n, move)) return n;
  if (!IsMovePlausible(p, move)) return n;
  // Only a legal move joins the list (the node would reject any other).
  TMove legal;
  if (!FindLegalWhiteMove(p, move, &legal)) return n;
  list[n] = Appended(legal);
  return n + 1;
}

// ---- Promotions, black queen captures, advanced pawns, near-king captures -----------------

uint8_t AppendPawnPromotions(TChessboard* p, uint8_t n, TMove* list) {
  const uint8_t checker = p->m_nWhiteCheck;
  if (checker == DoubleCheck) return n;
  const int wk = p->WhiteKingSquare();
  for (int a = 48; a < 56 && n < MaxMoves; ++a) {
    if (p->m_aBoard[a] != WP) continue;
    uint8_t targets[3];
    const int count = PawnForwardMoves(p, a, targets);
    for (int i = 0; i < count && n < MaxMoves; ++i) {
      const uint8_t to = targets[i];
      if (checker != NoSquare && to != checker) {
        if (wk == NoSquare || RankOf(wk) != 7 || RankOf(checker) != 7) continue;
        const int lo = std::min(FileOf(wk), FileOf(checker)), hi = std::max(FileOf(wk), FileOf(checker));
        if (!(FileOf(to) > lo && FileOf(to) < hi)) continue;
      }
      uint8_t attackers[32];
      const uint8_t k = ListUnpinnedBlackPieceAttackers(p, FileOf(to), RankOf(to), attackers);
      bool cramped = false;
      for (int j = 0; j < k && !cramped; ++j) cramped = IsCrampedBlackQueen(p, attackers[j] & 63);
      if (cramped) continue;
      const TMove m = MakeMove(static_cast<uint8_t>(a), to, KindQueen, 0);
      if (IsListed(list, n, m) || !IsLegalWhiteMove(p, m)) continue;
      list[n++] = m;
    }
  }
  return n;
}

uint8_t AppendBlackQueenCaptures(TChessboard* p, uint8_t n, TMove* list) {
  if (p->m_aCounts[CntBlackQueens] != 1 || p->m_aCounts[CntBlackRooks] != 0) return n;
  int queen = -1;
  for (int s = 0; s < 64 && queen < 0; ++s)
    if (p->m_aBoard[s] == BQ) queen = s;
  if (queen < 0) return n;
  TMove captures[MaxMoves];
  const uint8_t count = GenerateWhiteCapturesOntoSquare(p, captures, static_cast<uint8_t>(queen));
  const uint8_t listed = n;
  for (int i = 0; i < count && n < MaxMoves; ++i)
    if (!IsListed(list, listed, captures[i]) && IsLegalWhiteMove(p, captures[i])) list[n++] = Appended(captures[i]);
  return n;
}

uint8_t AppendAdvancedPawnMoves(TChessboard* p, uint8_t n, TMove* list, uint8_t stage) {
  if (p->m_shPliesLeft <= 3) return n;
  const Threat threat = StageThreat(stage);
  TMove collected[48];
  int count = 0;
  for (int a = 40; a < 56; ++a) {
    if (p->m_aBoard[a] != WP) continue;
    uint8_t targets[3];
    const int k = PawnForwardMoves(p, a, targets);
    for (int i = 0; i < k; ++i) {
      const uint8_t to = targets[i];
      if (RankOf(a) == 6) {
        collected[count++] = MakeMove(static_cast<uint8_t>(a), to, KindQueen, 0);
        continue;
      }
      const int front = to + 8;
      if (p->m_aBoard[front] != Empty) continue;
      TLiftedPiece lifted;
      LiftPiece(&lifted, p, static_cast<uint8_t>(a));
      const bool attacked = IsSquareAttackedByBlackPieces(p, FileOf(front), RankOf(front));
      RestoreLiftedPiece(&lifted);
      if (!attacked) collected[count++] = MakeMove(static_cast<uint8_t>(a), to, 0, 0);
    }
  }
  const uint8_t listed = n;
  for (int i = 0; i < count && n < MaxMoves; ++i) {
    if (IsListed(list, listed, collected[i])) continue;
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, collected[i])) continue;
    if (AnswersEveryBlackReplyWithThreat(child, threat)) list[n++] = collected[i];
  }
  return n;
}

bool IsBlackFigureNearBlackKing(const TChessboard* p, int file, int rank) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return false;
  const int kf = FileOf(k), kr = RankOf(k), s = SquareOf(file, rank);
  const int df = std::abs(file - kf), dr = std::abs(rank - kr);
  const PieceCode c = p->At(file, rank);
  if (c == BN) return KingDistance(s, k) <= 3 && df + dr <= 5;
  if (c == BR || c == BQ) {
    if (KingDistance(s, k) <= 1) return true;
    if (df <= 1) {
      const int step = Sign(kr - rank);
      for (int r = rank + step; r >= 0 && r < 8; r += step) {
        if (std::abs(r - kr) <= 1) return true;
        if (p->At(file, r) != Empty) break;
      }
    } else if (dr <= 1) {
      const int step = Sign(kf - file);
      for (int f = file + step; f >= 0 && f < 8; f += step) {
        if (std::abs(f - kf) <= 1) return true;
        if (p->At(f, rank) != Empty) break;
      }
    }
    if (c == BR) return false;
  }
  if (c == BB || c == BQ) {
    if (file == kf) return dr <= 2;
    if (rank == kr) return df <= 2;
    const int sf = Sign(kf - file), sr = Sign(kr - rank);
    for (int f = file + sf, r = rank + sr;; f += sf, r += sr) {
      if (!IsOnBoard(f, r)) return false;
      if (KingDistance(SquareOf(f, r), k) <= 1) return true;
      if (p->At(f, r) != Empty) return false;
    }
  }
  return false;
}

uint8_t AppendCapturesNearBlackKing(TChessboard* p, uint8_t n, TMove* list) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return n;
  const int kf = FileOf(k), kr = RankOf(k);
  for (int df = -3; df <= 3; ++df)
    for (int dr = -3; dr <= 3; ++dr) {
      if (!df && !dr) continue;
      const int f = kf + df, r = kr + dr;
      if (!IsOnBoard(f, r)) continue;
      const PieceCode c = p->At(f, r);
      const bool heavy = c == BR || c == BQ;
      const bool minor = (c == BB || c == BN) && std::abs(df) <= 2 && std::abs(dr) <= 2;
      if (!heavy && !minor) continue;
      const uint8_t target = SquareOf(f, r);
      const bool justMoved = !p->IsRoot() && p->m_pParent && p->m_LastMove.to == target;
      if (justMoved && p->m_shPliesLeft < 5) continue;
      if (!IsBlackFigureNearBlackKing(p, f, r)) continue;
      if (IsSquareAttackedByBlack(p, f, r)) continue;
      TMove captures[MaxMoves];
      const uint8_t count = GenerateWhiteCapturesOntoSquare(p, captures, target);
      for (int i = 0; i < count && n < MaxMoves; ++i) {
        const TMove& m = captures[i];
        if (IsListed(list, n, m) || !IsLegalWhiteMove(p, m)) continue;
        if (justMoved) {
          TChessboard* child = CopyToChildSlot(p);
          if (!MakeWhiteMove(child, m) || !ThreatensMateInThree(child)) continue;
        }
        list[n++] = Appended(m);
      }
    }
  return n;
}

// ---- Capture tests, the material squeeze, restricting moves and mating attacks ---------------

bool IsBlackPieceCapturable(TChessboard* p, uint8_t s) {
  const int k = p->WhiteKingSquare();
  const int f = FileOf(s), r = RankOf(s);
  const bool byKing = k != NoSquare && IsKingStep(k, s) && !IsSquareAttackedByBlackIgnoring(p, f, r, k);
  if (p->m_nWhiteCheck == NoSquare || p->m_nWhiteCheck == s) {
    uint8_t attacker;
    return byKing || FindUnpinnedWhitePieceAttacker(p, f, r, &attacker);
  }
  return byKing;
}

bool IsWhitePieceCapturable(TChessboard* c, uint8_t s) {
  const int b = c->BlackKingSquare();
  const int f = FileOf(s), r = RankOf(s);
  const bool byKing = b != NoSquare && IsKingStep(b, s) && !IsSquareCoveredByWhiteIgnoring(c, f, r, b);
  const uint8_t check = c->m_nBlackCheck;
  if (check != NoSquare && check != s) return byKing;
  if (byKing) return true;
  uint8_t attacker;
  if (FindUnpinnedBlackPieceAttacker(c, f, r, &attacker)) return true;
  if (c->m_aBoard[s] == WP && RankOf(s) == 3 && c->m_LastMove.to == s && c->m_LastMove.from + 16 == s)
    for (int side = -1; side <= 1; side += 2) {
      if (!IsOnBoard(f + side, 3) || c->At(f + side, 3) != BP) continue;
      const TMove ep = MakeMove(SquareOf(f + side, 3), static_cast<uint8_t>(s - 8), 0, 0);
      if (!IsBlackEnPassantIllegal(c, ep)) return true;
    }
  return false;
}

bool IsMaterialSqueeze(TChessboard* c, const TMove& m) {
  const TChessboard* p = c->m_pParent;
  if (!p || c->m_shPliesLeft <= 2) return false;
  if (Material(c, true) <= Material(c, false)) return false;
  const PieceCode captured = m.from == m.to ? Empty : p->m_aBoard[m.to];
  int allowance = 0;
  if (captured == BB || captured == BR || captured == BQ || captured == BN) allowance = 1;
  else if (captured == BP && IsSoleStopperOfBlackPromotion(c, m.to)) allowance = 1;
  const uint8_t flights = CountBlackKingFlightSquares(c);
  if (flights > allowance) return false;
  if (FindWhitePieceEnPrise(c) != NoSquare) return false;
  return (HasBlackSafeReply(c) != 0) == (flights != 0);
}

uint8_t AppendRestrictingWhiteMoves(TChessboard* p, uint8_t n, TMove* list) {
  TMove moves[MaxMoves];
  const uint8_t count = GenerateWhiteMovesOrEvasions(p, moves);
  const uint8_t listed = n;
  for (int i = 0; i < count && n < MaxMoves; ++i) {
    const TMove& m = moves[i];
    if (IsListed(list, listed, m)) continue;
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, m)) continue;
    TMove reply;
    if ((FindSingleSafeReply(child, &reply) && ThreatensShortMate(child)) || IsMaterialSqueeze(child, m))
      list[n++] = Appended(m);
  }
  return n;
}

uint8_t AppendMatingAttackMoves(TChessboard* p, uint8_t n, TMove* list, uint8_t stage, bool otherHeuristics,
                                bool firstHit) {
  if (stage < 3) stage = 3;
  if (stage > 9) stage = 9;
  static constexpr Threat shallowOf[10] = {Threat::One,   Threat::One,   Threat::One,   Threat::One,
                                           Threat::Figure, Threat::Two,  Threat::Three, Threat::Few,
                                           Threat::Short, Threat::UpToFive};
  static constexpr Threat deepOf[10] = {Threat::Two,   Threat::Two,   Threat::Two,   Threat::Two,  Threat::Three,
                                        Threat::Few,   Threat::Short, Threat::Short, Threat::Short, Threat::Short};
  const Threat shallow = shallowOf[stage], deep = deepOf[stage];
  const bool full = stage >= 4, needsHeavy = stage == 4;
  const int bk = p->BlackKingSquare();
  const bool heavy = HasWhiteHeavyPiece(p);
  const int officers = BlackOfficers(p);

  TMove moves[MaxMoves];
  const uint8_t count = GenerateWhiteMovesOrEvasions(p, moves);
  const uint8_t listed = n;
  for (int i = 0; i < count && n < MaxMoves; ++i) {
    const TMove& m = moves[i];
    if (IsListed(list, listed, m)) continue;
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, m)) continue;
    const PieceCode captured = p->m_aBoard[m.to];
    const bool capture = IsBlackPiece(captured);
    bool take = child->m_nBlackCheck != NoSquare;
    if (!take && otherHeuristics) take = HasBlackSingleLegalMove(child);
    if (!take && capture && child->m_aBoard[m.to] != WP) take = IsSquareOnWhitePinLine(child, m.to);
    if (!take && full && capture && (!needsHeavy || heavy) && bk != NoSquare && KingDistance(m.to, bk) <= 3 &&
        captured >= BB && KindOf(captured) != KindPawn && officers <= 4 && !IsWhitePieceCapturable(child, m.to) &&
        !IsBlackPieceImmobile(p, FileOf(m.to), RankOf(m.to)))
      take = true;
    if (!take) {
      bool useDeep = capture && heavy && officers <= 4;
      if (useDeep && PieceValue(captured) <= 3 && p->m_aCounts[CntBlackQueens]) {
        for (int s = 0; s < 64; ++s)
          if (p->m_aBoard[s] == BQ && IsBlackPieceCapturable(p, static_cast<uint8_t>(s))) {
            useDeep = false;
            break;
          }
      }
      if (useDeep && deep != shallow) useDeep = !IsWhitePieceCapturable(child, m.to);
      // The tests above may have used the slots after the child; the child itself is intact.
      take = HoldsThreat(child, useDeep ? deep : shallow);
    }
    if (!take) take = IsMaterialSqueeze(child, m);
    if (!take) continue;
    if (firstHit) {
      list[listed] = Appended(m);
      return listed + 1;
    }
    list[n++] = Appended(m);
  }
  return n;
}
