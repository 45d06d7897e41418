#include "search/sorters/WhiteMoveEvaluation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/HeuristicBits.h"
#include "board/KingFlight.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/FixedDepthSolvers.h"
#include "search/HeurParams.h"
#include "search/PlainSearch.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/moves/CandidateCategories.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/RestrictedMoves.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/PassThreats.h"
#include "search/solvers/FigureProbes.h"
#include "search/sorters/LineHistory.h"

TWhiteMoveEvaluation::TWhiteMoveEvaluation(const TMove& move) {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  m_Move = move;
  m_shMinKingZone = m_shMinKingZoneAfterCapture = 0x7fff;
}

TWhiteMoveEvaluation::TWhiteMoveEvaluation(const TMove& move, uint8_t tag, uint8_t pawnSquare, uint16_t word,
                                           void* data)
    : TWhiteMoveEvaluation(move) {
  m_nCallerTag = tag;
  m_nWatchedPawnSquare = pawnSquare;
  m_shCallerValue = word;
  m_pCallerData = data;
}

TWhiteMoveEvaluation::~TWhiteMoveEvaluation() { delete m_pExtraReplies; }

void TWhiteMoveEvaluation::ClearAfterMove() {
  delete m_pExtraReplies;
  const TMove move = m_Move;
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  m_Move = move;
  m_shMinKingZone = m_shMinKingZoneAfterCapture = 0x7fff;
}

namespace {

int WhiteFigures(const TChessboard* p) {
  return p->m_aCounts[CntWhiteQueens] + p->m_aCounts[CntWhiteRooks] + p->m_aCounts[CntWhiteBishops] +
         p->m_aCounts[CntWhiteKnights];
}

int AllFigures(const TChessboard* p) {
  return WhiteFigures(p) + p->m_aCounts[CntBlackQueens] + p->m_aCounts[CntBlackRooks] +
         p->m_aCounts[CntBlackBishops] + p->m_aCounts[CntBlackKnights];
}

bool IsFigure(PieceCode c) {
  const PieceCode k = KindOf(c);
  return k == KindBishop || k == KindRook || k == KindQueen || k == KindKnight;
}

// A copy of g in its child slot standing in g's place with the given plies; g itself when
// the plies are g's.
TChessboard* RelabelledCopy(TChessboard* g, uint16_t plies) {
  if (g->m_shPliesLeft == plies) return g;
  TChessboard* r = CopyToChildSlot(g);
  r->m_pParent = g->m_pParent;
  r->m_shPliesLeft = plies;
  if (TSolverWorkArea* wa = g->m_pWorkArea; wa && plies < BoardStackSize && g->m_shPliesLeft < BoardStackSize)
    wa->m_ashPlyValue[plies] = wa->m_ashPlyValue[g->m_shPliesLeft];
  return r;
}

void Publish(TChessboard* p, uint8_t d) {
  if (p->m_pWorkArea) p->m_pWorkArea->m_shSortSubSearchDepth = d == EvaluationDeepMarker ? 9 : d;
}

// The seventh-rank pawn on w still captures onto the eighth rank in g (White's check decides
// which captures count).
bool WatchedPawnStillCaptures(TChessboard* g, int w) {
  const uint8_t check = g->m_nWhiteCheck;
  if (check == DoubleCheck) return false;
  for (int side = -1; side <= 1; side += 2) {
    const int f = FileOf(w) + side;
    if (f < 0 || f >= 8) continue;
    const int t = SquareOf(f, 7);
    if (!IsBlackPiece(g->m_aBoard[t]) || g->m_aBoard[t] == BK) continue;
    if (check != NoSquare && check != t) continue;
    if (IsWhitePiecePinnedOffLine(g, static_cast<uint8_t>(w), static_cast<uint8_t>(t))) continue;
    return true;
  }
  return false;
}

}  // namespace

int16_t EvaluateWhiteMoveForSort(WhiteMoveEvaluationMember member, TChessboard* parent, TWhiteMoveEvaluation* e,
                                 uint8_t quick, uint8_t countLineFigures, uint8_t reserved,
                                 uint8_t assessCheckingReplies) {
  const bool rootMember = member == WhiteMoveEvaluationMember::Root;
  if (rootMember) assessCheckingReplies = 0;
  const TMove move = e->m_Move;
  const bool pass = move.from == move.to;
  const bool atRoot = parent->m_shPliesLeft == parent->m_shPliesAtRoot;
  const uint32_t heur = parent->m_nHeur;

  // 1. Line flags.
  const int figures = WhiteFigures(parent);
  const TChessboard* grand = parent->m_pParent;
  const bool blackCaptured = grand && parent->m_LastMove.from != parent->m_LastMove.to &&
                             grand->m_aBoard[parent->m_LastMove.to] != Empty;

  // 2. Make the move.
  TChessboard* child = CopyToChildSlot(parent);
  e->m_pChild = child;
  const PieceCode moving = parent->m_aBoard[move.from];
  const PieceCode captured = pass ? Empty : parent->m_aBoard[move.to];
  const bool made = pass ? MakeWhitePass(child) : MakeWhiteMove(child, move);
  if (!made) return -1;

  // 3. Check flags.
  e->m_bCheck = child->m_nBlackCheck != NoSquare;
  e->m_bIndirectCheck = e->m_bCheck && (child->m_nBlackCheck == DoubleCheck || child->m_nBlackCheck != move.to);

  // 4. Line figures.
  if (countLineFigures)
    e->m_nWhiteLineFigures = static_cast<uint8_t>(child->m_aCounts[CntWhiteRooks] + child->m_aCounts[CntWhiteBishops] +
                                                  child->m_aCounts[CntWhiteKnights]);

  // 5. Repetition.
  const bool edgeSwitches = (heur & SH_KEEPKINGONTHEEDGE) && parent->m_pWorkArea &&
                            parent->m_pWorkArea->m_bEdgeStrict && parent->m_pWorkArea->m_bEdgeAlmostStrict &&
                            figures <= 1;
  if (parent->m_nPass >= 2 || edgeSwitches || (heur & SH_FINDFORCEDMATE)) {
    if (IsAcceptedRepetition(child, FindLineRepetition(child))) {
      e->m_bRepetition = true;
      return 127;
    }
  }

  // 6. Pawn or piece.
  bool promotionAvailable = false;
  if (moving == WP) {
    e->m_bLosesMaterial = GetHangingHeavyPieceValue(child) != 0;
    if (RankOf(move.to) == 6) promotionAvailable = HasUsefulSeventhRankPromotion(child);
  } else {
    AssessNonPawnWhiteMove(parent, child, &e->m_bLosesMaterial, &e->m_bDeflectionFlag);
  }

  // 8. Black's replies.
  TMove replies[MaxMoves];
  uint8_t count = 0;
  if (child->m_nBlackCheck == NoSquare) {
    TMove piece[PieceMoveCapacity];
    for (int s = 0; s < 64; ++s) {
      if (!IsBlackPiece(child->m_aBoard[s])) continue;
      const uint8_t k = GenerateBlackPieceMoves(child, static_cast<uint8_t>(s), piece);
      for (int i = 0; i < k && count < MaxMoves; ++i) replies[count++] = piece[i];
    }
    if ((child->m_nOneColourPlay & 3) && count < MaxMoves) {
      const uint8_t b = child->BlackKingSquare();
      replies[count++] = MakeMove(b, b, 0, 0);
    }
  } else {
    count = GenerateBlackEvasions(child, replies);
  }
  if (atRoot) count = FilterLegalBlackMoves(child, replies, count);

  // 9. Depth.
  const uint16_t childPlies = child->m_shPliesLeft;
  uint8_t d;
  const int bk = parent->BlackKingSquare(), wk = parent->WhiteKingSquare();
  const bool kingsTwoApart = bk != NoSquare && wk != NoSquare && KingDistance(bk, wk) == 2;
  if (IsCheckingPromotionThreat(child)) {
    d = static_cast<uint8_t>(std::min<int>(childPlies - 1, 7));
  } else if (child->m_aCounts[CntWhiteQueens] >= 4 && (captured == BR || captured == BQ)) {
    d = static_cast<uint8_t>(std::min<int>(childPlies - 1, 7));
  } else if (IsFigure(captured) && IsBlackPiece(captured) && kingsTwoApart && figures < 3 &&
             parent->m_pWorkArea && parent->m_pWorkArea->m_bSortCaptureDepthSwitch && IsListedGuardSquare(parent, move.to) &&
             !IsWhitePieceCapturable(child, move.to)) {
    d = 7;
  } else if (quick) {
    d = promotionAvailable ? 3 : 1;
  } else if (!(child->m_nHeur & SH_SWEEPINGWHITEROOK)) {
    d = 3;
    bool decided = false;
    if (parent->m_shPliesLeft > 61 ||
        (rootMember && parent->m_shPliesLeft >= 13 && AllFigures(parent) >= 11)) {
      d = blackCaptured ? 7 : 5;
      decided = true;
    }
    if (!decided && atRoot) {
      if (parent->m_shPliesAtRoot > 20 && child->m_nBlackCheck == NoSquare && count < 11) {
        d = EvaluationDeepMarker;
      } else if (parent->m_shPliesAtRoot > 22 && kingsTwoApart && !parent->m_aCounts[CntWhiteQueens] &&
                 !parent->m_aCounts[CntBlackQueens] && parent->m_aCounts[CntWhiteRooks] >= 2 &&
                 CountWhiteLineCutters(parent) > 1) {
        d = 7;
      }
    }
  } else {
    d = 3;
  }
  if (d != EvaluationDeepMarker && !pass && captured != Empty && d < 5 &&
      !IsSquareAttackedByBlack(child, FileOf(move.to), RankOf(move.to)) && parent->m_shPliesLeft >= 13) {
    d += 2;
    if (d < 5 && parent->m_shPliesLeft + 2 == parent->m_shPliesAtRoot) d += 2;
  }
  const bool oneColour = (heur & SH_ONECOLORPLAYPOSSIBLE) && (parent->m_nOneColourPlay & 3);
  if (d > 3 && oneColour) d = 3;
  Publish(parent, d);
  e->m_bPromotionSurvives = true;

  // 10. Replies.
  int n = 0;
  uint8_t escapes[MaxMoves];
  bool noCaptureOfMovedPiece = true;
  bool singleEscapeTookPiece = false;
  const int w = e->m_nWatchedPawnSquare;
  for (int i = 0; i < count; ++i) {
    const TMove& r = replies[i];
    TChessboard* g = CopyToChildSlot(child);
    const uint8_t answer = r.IsPass() ? MakeBlackPass(g) : MakeBlackMove(g, r, 0);
    if (answer == BlackMoveRefused) continue;
    if (answer == BlackMoveNoMate) {
      ++e->m_nLegalReplies;
      e->m_bMateBecomesImpossible = true;
      e->m_bPromotionSurvives = false;
      return static_cast<int16_t>(96 + n);
    }
    ++e->m_nLegalReplies;
    const bool takesMoved = !pass && r.to == move.to;
    if (e->m_bPromotionSurvives && (takesMoved || !HasWhitePromotionMove(g))) e->m_bPromotionSurvives = false;

    // Repetition: the reply refutes.
    if (IsAcceptedRepetition(g, FindLineRepetition(g))) {
      e->m_bRefuted = true;
      e->m_bPieceCheckReply = e->m_bCheckReply = 1;
      ++e->m_nScore;
      ++e->m_shRefutations;
      return static_cast<int16_t>(48 + n);
    }

    // The small mate search.
    const uint8_t dr = d;
    const int rootDistance = parent->m_shPliesAtRoot - parent->m_shPliesLeft;
    const bool figureTest = (dr == 1 && (rootDistance <= 2 || (parent->m_shPliesLeft >= 23 && rootDistance <= 4))) ||
                            (moving == WP && std::abs(move.to - move.from) == 16);
    bool mated = g->m_shPliesLeft >= 1 && (figureTest ? CanFigureMateInOne(g) : IsMateInOne(g));
    if (!mated && dr > 1 && g->m_shPliesLeft >= 1) {
      const uint16_t p = g->m_shPliesLeft;
      if (dr != 3 && p > 3) {
        TChessboard* copy;
        if (dr == EvaluationDeepMarker) {
          copy = RelabelledCopy(g, 9);
          if (CountBlackKingFlightSquares(parent) < 2 && figures > 1) {
            copy->m_nHeur |= SH_ASSERTBLACKKINGSURROUNDED;
            copy->m_nHeurParams = ComputeHeurParams(copy);
          }
        } else {
          copy = RelabelledCopy(g, dr);
        }
        mated = FindMateAtDepth(copy, 1) == 1;
      } else if (p == 1) {
        mated = IsMateInOne(g);
      } else if (p <= 3) {
        mated = IsMateInTwo(g);
      } else if (p <= 14 || child->m_aCounts[CntWhiteRooks] + child->m_aCounts[CntWhiteQueens] < 3) {
        mated = IsMateInTwo(RelabelledCopy(g, 3));
      } else {
        mated = IsMateInThree(RelabelledCopy(g, 5));
      }
    }

    if (mated) {
      if (takesMoved && bk != NoSquare && KingDistance(r.to, bk) > 1) ++e->m_nDistantCaptures;
      if ((heur & SH_SWEEPINGWHITEROOK) && parent->m_pWorkArea) {
        const TMove& m = parent->m_pWorkArea->m_FoundMatingMove;
        const int gbk = g->BlackKingSquare();
        if (m.from < 8 && m.to < 64 && g->m_aBoard[m.from] == WR && gbk != NoSquare && RankOf(m.from) != RankOf(gbk) &&
            FileOf(m.from) != FileOf(gbk) && RankOf(m.to) != 0 && g->m_aBoard[m.to] == Empty)
          ++e->m_nSweepingRookMates;
      }
      continue;
    }

    // An escaping reply.
    if (takesMoved) {
      ++e->m_nCapturesOfMovedPiece;
      noCaptureOfMovedPiece = false;
      if (bk != NoSquare && KingDistance(r.to, bk) > 1) ++e->m_nDistantCaptures;
    }
    if (r.Promotion()) {
      ++e->m_nEscapingPromotions;
      if (!IsSquareAttackedByWhite(g, FileOf(r.to), RankOf(r.to)) || IsSquareAttackedByBlack(g, FileOf(r.to), RankOf(r.to)))
        ++e->m_nSafePromotions;
    }
    escapes[n++] = static_cast<uint8_t>(i);
    e->m_LastEscape = r;
    if (d == EvaluationDeepMarker) {
      d = 3;
      Publish(parent, d);
    }
    const PieceCode now = g->m_aBoard[r.to];
    const uint8_t v = PieceValue(child->m_aBoard[r.to]);
    if (now == BP) {
      ++e->m_nPawnEscapes;
    } else if (now == BK) {
      ++e->m_nKingEscapes;
      const bool cornerOrigin = LineRingTable[FileOf(r.from)] == 0 && LineRingTable[RankOf(r.from)] == 0;
      if (IsEdgeSquare(r.to) && !cornerOrigin) ++e->m_nKingToEdgeEscapes;
    } else if (e->m_nScore == 0 &&
               (v > 1 || (!IsSquareAttackedByWhitePawn(g, FileOf(r.to), RankOf(r.to)) &&
                          (!IsSquareAttackedByWhite(g, FileOf(r.to), RankOf(r.to)) ||
                           IsSquareAttackedByBlack(g, FileOf(r.to), RankOf(r.to)))))) {
      e->m_nScore = 1;
    }
    if (g->m_nWhiteCheck != NoSquare) {
      e->m_bCheckReply = 1;
      if (now != BP) {
        e->m_bPieceCheckReply = 1;
        if (assessCheckingReplies && !e->m_bSafeCheckReply) e->m_bSafeCheckReply = !IsLastMovedFigureHanging(g);
      }
    }
    if (IsFigure(child->m_aBoard[r.to]) && IsWhitePiece(child->m_aBoard[r.to])) ++e->m_nFigureCaptures;
    if (w != 255 && w != move.from && w < 64) {
      if (r.to == w) {
        e->m_bWatchedSquareTaken = 1;
      } else if (!e->m_bWatchedPawnStopped && now == BK && w + 8 < 64 && KingDistance(r.to, w + 8) <= 1 &&
                 !IsSquareAttackedByWhite(g, FileOf(w + 8), RankOf(w + 8))) {
        if (RankOf(w) < 6) e->m_bWatchedPawnStopped = 1;
        else if (RankOf(w) == 6 && (g->m_aBoard[w] != WP || !WatchedPawnStillCaptures(g, w))) e->m_bWatchedPawnStopped = 1;
      }
    }
  }

  // 11. Post-processing.
  if (n == 1) {
    const TMove& r = replies[escapes[0]];
    const PieceCode taken = child->m_aBoard[r.to];
    bool pieceTaken = IsWhitePiece(taken) && KindOf(taken) != KindPawn && KindOf(taken) != KindKing;
    if (pieceTaken) {
      const bool promotion = move.Promotion() != 0 && moving == WP;
      const bool excused =
          (promotion && IsSquareAttackedByWhitePawn(child, FileOf(r.to), RankOf(r.to))) ||
          (IsEdgeSquare(r.to) && child->m_aBoard[r.from] == BK && IsKingCaptureTrapped(child, FileOf(r.to), RankOf(r.to)));
      if (!excused) e->m_bLosesMaterial = true;
    }
    if (parent->m_shPliesLeft + 2 == parent->m_shPliesAtRoot && parent->m_pProblem &&
        !parent->m_pProblem->m_RememberedPositions.empty()) {
      TChessboard* g = CopyToChildSlot(child);
      if (MakeBlackMove(g, r, 0) == BlackMoveMade) {
        TBoardBytes board;
        std::memcpy(board.data(), g->m_aBoard, 64);
        if (parent->m_pProblem->m_RememberedPositions.count(board)) n = 32;
      }
    }
    if (captured == Empty || pass) {
      TChessboard* g = CopyToChildSlot(child);
      const uint8_t answer = MakeBlackMove(g, r, 0);
      e->m_bSingleEscapeFlag = answer == BlackMoveNoMate ? 1 : (CanBlackPawnEnterVacatedSquare(g) ? 1 : 0);
    }
    singleEscapeTookPiece = pieceTaken;
  } else if (n == 2 && quick) {
    e->ClearAfterMove();
    const WhiteMoveEvaluationMember again = member == WhiteMoveEvaluationMember::RecordingRescore
                                                ? WhiteMoveEvaluationMember::Recording
                                            : member == WhiteMoveEvaluationMember::PlainRescore
                                                ? WhiteMoveEvaluationMember::Plain
                                                : member;
    return EvaluateWhiteMoveForSort(again, parent, e, 0, countLineFigures, reserved, assessCheckingReplies);
  }
  if (e->m_nLegalReplies == 0 && child->m_nBlackCheck != NoSquare) e->m_bMate = true;
  if (e->m_bLosesMaterial && noCaptureOfMovedPiece && !singleEscapeTookPiece && GetHangingHeavyPieceValue(child) <= 1)
    e->m_bLosesMaterial = false;
  if (n == 0) return 0;
  return static_cast<int16_t>(n);
}

uint8_t CountSafeQuietMateThreats(TChessboard* p, uint8_t count, const TMove* moves) {
  uint8_t n = 0;
  for (int i = 0; i < count; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, moves[i])) continue;
    if (child->m_nBlackCheck != NoSquare || IsMovedWhitePieceEnPrise(child)) continue;
    if (ThreatensMateInOne(child) > 0 || ThreatensMateInTwo(child)) ++n;
  }
  return n;
}
