#include "search/moves/MakeMove.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/RayGeometry.h"
#include "board/FirstAttackers.h"
#include "board/KingFlight.h"
#include "board/KingZone.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/Mobility.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/TempMove.h"
#include "board/Validation.h"
#include "registers/GlobalRegister.h"
#include "search/HeurParams.h"
#include "problems/Heuristics.h"
#include "search/MateProbes.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "problems/WorkArea.h"

namespace {

constexpr uint8_t WhiteCaptureLogMask = 0x30, WhiteCaptureLogShift = 4;
constexpr uint8_t BlackCaptureLogMask = 0x0C, BlackCaptureLogShift = 2;

inline bool SharesLine(int a, int b) { return AreOnOneLine(a, b); }
inline bool IsStraight(int a, int b) { return FileOf(a) == FileOf(b) || RankOf(a) == RankOf(b); }

// The mover's king (on kingSq) is exposed through the vacated square s: the first piece from
// the king through s is an enemy slider of that line. lineMask / diagMask are the enemy codes
// (0x88 / 0x84 against White, 0x48 / 0x44 against Black).
bool IsExposedThrough(const TChessboard* p, int kingSq, int s, uint8_t lineMask, uint8_t diagMask, bool enemyLine,
                      bool enemyDiag) {
  if (kingSq == NoSquare || !SharesLine(kingSq, s)) return false;
  const bool straight = IsStraight(kingSq, s);
  if (straight ? !enemyLine : !enemyDiag) return false;
  const uint8_t hit = raygeo::FirstOccupied(p->m_aBoard, kingSq, Sign(FileOf(s) - FileOf(kingSq)), Sign(RankOf(s) - RankOf(kingSq)));
  if (hit == NoSquare) return false;
  const uint8_t mask = straight ? lineMask : diagMask;
  return (p->m_aBoard[hit] & mask) == mask;
}

// Check given to the enemy king by the side that has just moved (White when White).
// castling: the rook on its new square checks for the king; epSquare: the square of a pawn
// taken en passant, or -1.
template <bool White>
uint8_t CheckAfterMove(const TChessboard* p, int from, int to, bool castling, int epSquare) {
  const int king = White ? p->BlackKingSquare() : p->WhiteKingSquare();
  if (king == NoSquare) return NoSquare;
  const uint8_t lineMask = White ? 0x48 : 0x88, diagMask = White ? 0x44 : 0x84;
  const bool ownLine = White ? (p->m_aCounts[CntWhiteQueens] + p->m_aCounts[CntWhiteRooks]) != 0
                             : (p->m_aCounts[CntBlackQueens] + p->m_aCounts[CntBlackRooks]) != 0;
  const bool ownDiag = White ? (p->m_aCounts[CntWhiteQueens] + p->m_aCounts[CntWhiteBishops]) != 0
                             : (p->m_aCounts[CntBlackQueens] + p->m_aCounts[CntBlackBishops]) != 0;
  uint8_t check = NoSquare;
  // Direct check.
  const int d = castling ? (to > from ? from + 1 : from - 1) : to;
  const PieceCode code = p->m_aBoard[d];
  const int df = std::abs(FileOf(d) - FileOf(king)), dr = std::abs(RankOf(d) - RankOf(king));
  switch (KindOf(code)) {
    case KindKnight:
      if (df * dr == 2) check = static_cast<uint8_t>(d);
      break;
    case KindPawn:
      if (df == 1 && RankOf(king) - RankOf(d) == (White ? 1 : -1)) check = static_cast<uint8_t>(d);
      break;
    case KindBishop:
    case KindRook:
    case KindQueen: {
      const bool diagonal = df == dr && df != 0, straight = (df == 0) != (dr == 0);
      const bool moves = (diagonal && (code & 0x04)) || (straight && (code & 0x08));
      if (moves && IsPathClear(p, d, king)) check = static_cast<uint8_t>(d);
      break;
    }
    default: break;
  }
  // A pawn taken en passant may open a line.
  if (epSquare >= 0 && check == NoSquare && SharesLine(king, epSquare)) {
    const bool straight = IsStraight(king, epSquare);
    const uint8_t hit =
        raygeo::FirstOccupied(p->m_aBoard, king, Sign(FileOf(epSquare) - FileOf(king)), Sign(RankOf(epSquare) - RankOf(king)));
    const uint8_t mask = straight ? lineMask : diagMask;
    if (hit != NoSquare && hit != to && (p->m_aBoard[hit] & mask) == mask) {
      check = hit;
      if (straight) return check;
    }
  }
  // Discovered check through from, when the moving piece left the line.
  if (SharesLine(king, from)) {
    const int kf = FileOf(king), kr = RankOf(king);
    const bool stays = (FileOf(to) - kf) * (RankOf(from) - kr) == (RankOf(to) - kr) * (FileOf(from) - kf);
    const bool straight = IsStraight(king, from);
    if (!stays && (straight ? ownLine : ownDiag)) {
      const uint8_t hit = raygeo::FirstOccupied(p->m_aBoard, king, Sign(FileOf(from) - kf), Sign(RankOf(from) - kr));
      const uint8_t mask = straight ? lineMask : diagMask;
      if (hit != NoSquare && hit != to && (p->m_aBoard[hit] & mask) == mask) {
        if (check == NoSquare)
          check = hit;
        else if (check != hit)
          check = DoubleCheck;
      }
    }
  }
  return check;
}

// The castling right of a king on home moving to `to`, judged on the parent: king and rook
// unmoved on the line, the rook home, the squares between empty, the king not in check and
// the square it crosses not attacked. The destination is tested by the caller.
template <bool White>
bool IsCastlingAllowed(const TChessboard* parent, int home, int to) {
  if (!parent) return false;
  const bool kingSide = to > home;
  const int rookHome = kingSide ? home + 3 : home - 4;
  const PieceCode rook = White ? WR : BR;
  if (parent->m_aBoard[home] != (White ? WK : BK) || parent->m_aBoard[rookHome] != rook) return false;
  for (int s = std::min(home, rookHome) + 1; s < std::max(home, rookHome); ++s)
    if (parent->m_aBoard[s] != Empty) return false;
  if ((White ? parent->m_nWhiteCheck : parent->m_nBlackCheck) != NoSquare) return false;
  const int crossed = kingSide ? home + 1 : home - 1;
  const bool attacked = White ? IsSquareAttackedByBlack(parent, FileOf(crossed), RankOf(crossed))
                              : IsSquareAttackedByWhite(parent, FileOf(crossed), RankOf(crossed));
  if (attacked) return false;
  return IsCastlingSquareUnmoved(parent, static_cast<uint8_t>(rookHome)) &&
         IsCastlingSquareUnmoved(parent, static_cast<uint8_t>(home));
}

void ClearPlyValue(TChessboard* p) {
  if (p->m_pWorkArea && p->m_shPliesLeft < BoardStackSize) p->m_pWorkArea->m_ashPlyValue[p->m_shPliesLeft] = 0;
}

void RecomputeHeurParams(TChessboard* p) { p->m_nHeurParams = ComputeHeurParams(p); }

int WhiteFigures(const TChessboard* p) {
  return p->m_aCounts[CntWhiteQueens] + p->m_aCounts[CntWhiteRooks] + p->m_aCounts[CntWhiteBishops] +
         p->m_aCounts[CntWhiteKnights];
}
int BlackFigures(const TChessboard* p) {
  return p->m_aCounts[CntBlackQueens] + p->m_aCounts[CntBlackRooks] + p->m_aCounts[CntBlackBishops] +
         p->m_aCounts[CntBlackKnights];
}
int Units(const TChessboard* p) {
  int n = 0;
  for (uint8_t c : p->m_aCounts) n += c;
  return n;
}


// Colour of the white bishops: true when they all stand on one colour; reference receives
// the first one (tracked pair when tracked, else a scan in square order).
bool WhiteBishopsOnOneColour(const TChessboard* p, int* reference) {
  *reference = -1;
  if (p->m_aTracked[TrkValid]) {
    *reference = p->m_aTracked[TrkBishop1];
    if (p->m_aCounts[CntWhiteBishops] < 2) return true;
    return SquareColour(p->m_aTracked[TrkBishop1]) == SquareColour(p->m_aTracked[TrkBishop2]);
  }
  for (int s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != WB) continue;
    if (*reference < 0)
      *reference = s;
    else if (SquareColour(s) != SquareColour(*reference))
      return false;
  }
  return true;
}

int FirstWhitePawn(const TChessboard* p) {
  for (int s = 8; s < 56; ++s)
    if (p->m_aBoard[s] == WP) return s;
  return -1;
}

// The mate tests of the knights-only rule: Black in check, no flight, the checker safe.
bool IsMatePattern(TChessboard* p) {
  const uint8_t c = p->m_nBlackCheck;
  if (c == NoSquare) return false;
  const int bk = p->BlackKingSquare();
  if (HasBlackKingFlightSquare(p, FileOf(bk), RankOf(bk))) return false;
  if (c == DoubleCheck) return true;
  if (KingDistance(c, bk) <= 1 && !IsSquareCoveredByWhiteIgnoring(p, FileOf(c), RankOf(c), bk)) return false;
  uint8_t attacker;
  return !FindUnpinnedBlackPieceAttacker(p, FileOf(c), RankOf(c), &attacker);
}

}  // namespace

TChessboard* CopyToChildSlot(const TChessboard* position) {
  TChessboard* child = &position->m_pWorkArea->m_pBoardStack[position->m_shPliesLeft];
  *child = *position;
  child->m_pParent = const_cast<TChessboard*>(position);
  return child;
}

void PromoteWhitePawnCounts(TChessboard* p, const TMove& m) {
  uint8_t* counts = p->m_aCounts;
  uint8_t* tracked = p->m_aTracked;
  if (counts[CntWhitePawns]) --counts[CntWhitePawns];
  const uint8_t to = m.to;
  switch (m.Promotion()) {
    case KindBishop:
      if (tracked[TrkValid]) {
        if (counts[CntWhiteBishops] == 0)
          tracked[TrkBishop1] = to;
        else if (counts[CntWhiteBishops] == 1 && SquareColour(tracked[TrkBishop1]) != SquareColour(to))
          tracked[TrkBishop2] = to;
        else
          tracked[TrkValid] = 0;
      }
      ++counts[CntWhiteBishops];
      break;
    case KindRook:
    case KindKnight: {
      const int cnt = m.Promotion() == KindRook ? CntWhiteRooks : CntWhiteKnights;
      const int slot = m.Promotion() == KindRook ? TrkRook1 : TrkKnight1;
      if (tracked[TrkValid]) {
        if (counts[cnt] < 2)
          tracked[slot + counts[cnt]] = to;
        else
          tracked[TrkValid] = 0;
      }
      ++counts[cnt];
      break;
    }
    case KindQueen:
      if (tracked[TrkValid]) {
        if (counts[CntWhiteQueens] == 0)
          tracked[TrkQueen] = to;
        else
          tracked[TrkValid] = 0;
      }
      ++counts[CntWhiteQueens];
      break;
    default: break;
  }
}

void PromoteBlackPawnCounts(TChessboard* p, const TMove& m) {
  if (p->m_aCounts[CntBlackPawns]) --p->m_aCounts[CntBlackPawns];
  switch (m.Promotion()) {
    case KindBishop: ++p->m_aCounts[CntBlackBishops]; break;
    case KindRook: ++p->m_aCounts[CntBlackRooks]; break;
    case KindQueen: ++p->m_aCounts[CntBlackQueens]; break;
    case KindKnight: ++p->m_aCounts[CntBlackKnights]; break;
    default: break;
  }
}

void RefreshGlobalRegisterProbeFlag(TChessboard* p, bool afterBlackMove, bool captured, bool promotion) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  TGlobalRegisterManager* manager = GlobalRegisterManager();
  const int plies = p->m_shPliesLeft;
  const int units = Units(p);
  const uint8_t setting = g_nMaxMemRatioForPrecalculatedData;
  auto set = [&] { p->m_shFlags |= PF_GlobalRegisterProbe; };
  auto clear = [&] { p->m_shFlags &= static_cast<uint16_t>(~PF_GlobalRegisterProbe); };
  auto keyLookup = [&] {
    if (plies < 3 || (plies < 5 && p->m_aCounts[CntWhiteQueens] == 0)) return clear();
    const uint64_t key = GetPositionTypeKey(p);
    if (key && IsPositionTypeKeyReady(manager, key))
      set();
    else
      clear();
  };
  const bool modeA = wa && wa->m_nShortSearchNesting && wa->m_shShortSearchBound;
  // The register look-up of the mode; true when it decided.
  auto find = [&]() -> bool {
    if (modeA) {
      TGlobalRegister* reg = FindGlobalRegisterForPosition2(manager, p);
      if (!reg) return false;
      ReleaseRegisterUse(manager, reg, false);
      set();
      return true;
    }
    TGlobalRegister* reg = FindGlobalRegisterForPosition(manager, p);
    if (!reg) return false;
    if (plies < 13 && IsGlobalRegisterReadingFromDisk(reg))
      clear();
    else
      set();
    ReleaseRegisterUse(manager, reg, false);
    return true;
  };
  if (setting == 0 || (!modeA && plies < 11)) return keyLookup();
  if (units == 0) return clear();
  if (units <= 5) {
    if (!find()) keyLookup();
    return;
  }
  // More than five units: positions that reduce to a blocked register position go to H.
  bool toH = (p->m_nHeur & SH_SINGLEQUEENMATE) != 0;
  if (!toH) {
    if (!(plies == p->m_shPliesAtRoot || captured || promotion)) return keyLookup();
    if (afterBlackMove) {
      toH = IsLockedPositionWithoutQueen(p, false) || IsLockedPositionWithoutQueen(p, true);
    } else if (plies > 7 && BlackFigures(p) >= 2 && p->m_aCounts[CntWhiteQueens] == 1) {
      int queen = -1;
      for (int s = 0; s < 64 && queen < 0; ++s)
        if (p->m_aBoard[s] == WQ) queen = s;
      if (queen >= 0) {
        p->m_aBoard[queen] = Empty;
        --p->m_aCounts[CntWhiteQueens];
        toH = (AreBlackPiecesBlocked(p) && AreWhiteFiguresBlockedByDefendedPawns(p)) ||
              (AreBlackPiecesPermanentlyBlocked(p) && AreWhiteFiguresBlockedByDefendedPawns(p));
        p->m_aBoard[queen] = WQ;
        ++p->m_aCounts[CntWhiteQueens];
      }
    }
    if (!toH) return keyLookup();
  }
  // H.
  if (plies != p->m_shPliesAtRoot) {
    if (p->m_aCounts[CntWhiteQueens] == 0) return clear();
    const uint8_t to = p->m_LastMove.to;
    if (captured && wa && IsSquareInList(&wa->m_lstSingleQueenMateSquares, to) &&
        !IsSquareInList(&wa->m_lstSingleQueenMateExits, to))
      return clear();
  }
  if (!find()) keyLookup();
}

bool MakeWhitePass(TChessboard* child) {
  if (child->m_pParent && child->m_pParent->m_nWhiteCheck != NoSquare) return false;
  return ForceWhitePass(child);
}

bool ForceWhitePass(TChessboard* child) {
  const uint8_t k = child->WhiteKingSquare();
  child->m_LastMove.from = child->m_LastMove.to = k;
  child->m_LastMove.flags = 0;
  --child->m_shPliesLeft;
  ClearPlyValue(child);
  if (child->m_pParent) child->m_nBlackCheck = child->m_pParent->m_nBlackCheck;
  return true;
}

uint8_t MakeBlackPass(TChessboard* child) {
  if (child->m_pParent && child->m_pParent->m_nBlackCheck != NoSquare) return BlackMoveRefused;
  const uint8_t k = child->BlackKingSquare();
  child->m_LastMove.from = child->m_LastMove.to = k;
  child->m_LastMove.flags = 0;
  --child->m_shPliesLeft;
  ClearPlyValue(child);
  if (child->m_pParent) child->m_nWhiteCheck = child->m_pParent->m_nWhiteCheck;
  return BlackMoveMade;
}

namespace {

// view: 0 the engine; the board view's family never prunes: 1 the full routine,
// 2 the last white move of a line, 3 a replayed variant (2 plus the promoted-piece
// count and the wrong-bishop flag).
bool MakeWhiteMoveImpl(TChessboard* P, TMove* M, bool bookkeeping, int view = 0) {
  TSolverWorkArea* wa = P->m_pWorkArea;
  const TChessboard* parent = P->m_pParent;
  const uint8_t from = M->from, to = M->to;
  PieceCode* board = P->m_aBoard;
  const PieceCode moving = board[from];
  const PieceCode kind = KindOf(moving);
  PieceCode captured = board[to];

  // 1. One-colour play.
  const uint8_t mode = P->m_nOneColourPlay & 3;
  if (mode == 1 || mode == 2) {
    if (((to + to / 8) ^ P->m_nOneColourPlay) & 1) return false;
    if (kind == KindPawn && to == from + 16) return false;
  } else if (mode == 3 && wa) {
    if (view == 0 && P->m_shPliesLeft == P->m_shPliesAtRoot) {
      for (int s = 0; s < 64; ++s)
        if (board[s] == BB) {
          board[s] = Empty;
          if (P->m_aCounts[CntBlackBishops]) --P->m_aCounts[CntBlackBishops];
          break;
        }
    }
    if (IsSquareInSet(&wa->m_setForbiddenWhiteTargets, to)) return false;
    if (IsSquareInList(&wa->m_lstForbiddenWhiteSquares, to)) return false;
    if (parent && parent->m_pParent && wa->m_setForbiddenWhiteTargets.m_nCount &&
        IsSquareInSet(&wa->m_setForbiddenWhiteTargets, P->m_LastMove.from))
      return false;
    if (kind != KindKing && kind != KindKnight) {
      const int df = Sign(FileOf(to) - FileOf(from)), dr = Sign(RankOf(to) - RankOf(from));
      for (int f = FileOf(from) + df, r = RankOf(from) + dr; SquareOf(f, r) != to && IsOnBoard(f, r); f += df, r += dr)
        if (IsSquareInList(&wa->m_lstForbiddenWhiteSquares, SquareOf(f, r))) return false;
    }
  }

  // 2. En-passant mark.
  const bool enPassant = kind == KindPawn && captured == Empty && FileOf(from) != FileOf(to);
  M->score = enPassant ? 1 : 0;

  // 3. Place the piece.
  const uint8_t promotion = M->Promotion();
  if (promotion) {
    board[to] = static_cast<PieceCode>(WhiteBit | promotion);
    PromoteWhitePawnCounts(P, *M);
    if (promotion == KindQueen) P->m_shFlags2 |= PF2_WhiteQueenPromotion;
    if (promotion & KindRook)
      P->m_shFlags &= static_cast<uint16_t>(~PF_WeakWhiteMaterial);
    else if ((P->m_shFlags & PF_WeakWhiteMaterial) && !IsWeakWhiteMaterial(P))
      P->m_shFlags &= static_cast<uint16_t>(~PF_WeakWhiteMaterial);
  } else {
    board[to] = moving;
  }
  board[from] = Empty;

  // 4. By the kind of the moving piece.
  const int king = P->WhiteKingSquare();
  const bool inCheck = P->m_nWhiteCheck != NoSquare;
  const bool blackLine = (P->m_aCounts[CntBlackQueens] + P->m_aCounts[CntBlackRooks]) != 0;
  const bool blackDiag = (P->m_aCounts[CntBlackQueens] + P->m_aCounts[CntBlackBishops]) != 0;
  bool castling = false;
  int epSquare = -1;
  auto kingAttacked = [&] { return IsSquareAttackedByBlack(P, FileOf(king), RankOf(king)); };
  auto exposed = [&](int s) { return IsExposedThrough(P, king, s, 0x88, 0x84, blackLine, blackDiag); };
  if (kind == KindKing) {
    if (from == 4 && std::abs(to - from) == 2) {
      if (!IsCastlingAllowed<true>(parent, from, to)) return false;
      castling = true;
      const int rookHome = to > from ? 7 : 0, rookTo = to > from ? 5 : 3;
      board[rookTo] = board[rookHome];
      board[rookHome] = Empty;
      if (P->m_aTracked[TrkRook1] == rookHome)
        P->m_aTracked[TrkRook1] = static_cast<uint8_t>(rookTo);
      else
        P->m_aTracked[TrkRook2] = static_cast<uint8_t>(rookTo);
    }
    if (view == 0 && (P->m_nHeur & SH_SINGLEQUEENMATE) && wa && IsSquareInList(&wa->m_lstSingleQueenMateSquares, from))
      return false;
    if (IsSquareAttackedByBlack(P, FileOf(to), RankOf(to))) return false;
    P->m_nWhiteKingFile = static_cast<uint8_t>(FileOf(to));
    P->m_nWhiteKingRank = static_cast<uint8_t>(RankOf(to));
  } else {
    if (enPassant) {
      captured = BP;
      epSquare = SquareOf(FileOf(to), RankOf(from));
      board[epSquare] = Empty;
    } else if (kind != KindPawn) {
      switch (kind) {
        case KindQueen: P->m_aTracked[TrkQueen] = to; break;
        case KindBishop:
        case KindRook:
        case KindKnight: {
          const int slot = kind == KindBishop ? TrkBishop1 : kind == KindRook ? TrkRook1 : TrkKnight1;
          if (P->m_aTracked[slot] == from)
            P->m_aTracked[slot] = to;
          else
            P->m_aTracked[slot + 1] = to;
          break;
        }
        default: break;
      }
    }
    if (inCheck) {
      if (kingAttacked()) return false;
    } else {
      if (epSquare >= 0 && exposed(epSquare)) return false;
      if (exposed(from)) return false;
    }
  }

  // 5. Captures.
  const uint8_t capturedSquare = static_cast<uint8_t>(epSquare >= 0 ? epSquare : to);
  if (captured != Empty) {
    const int index = CounterIndexOf(captured);
    if (index >= 0 && P->m_aCounts[index]) --P->m_aCounts[index];
    const uint8_t k = (P->m_nOneColourPlay & WhiteCaptureLogMask) >> WhiteCaptureLogShift;
    if (k < 3 && wa) {
      wa->m_aWhiteCaptureCodes[k] = captured;
      wa->m_aWhiteCaptureSquares[k] = capturedSquare;
      P->m_nOneColourPlay = static_cast<uint8_t>((P->m_nOneColourPlay & ~WhiteCaptureLogMask) |
                                                 ((k + 1) << WhiteCaptureLogShift));
    }
    const uint16_t promoted = P->m_shFlags2 & PF2_BlackPromotionCount;
    if ((bookkeeping || view == 3) && KindOf(captured) != KindPawn && (promoted == 1 || promoted == 2) && parent && IsPromotedBlackPiece(parent, to))
      P->m_shFlags2 = static_cast<uint16_t>((P->m_shFlags2 & ~PF2_BlackPromotionCount) | (promoted - 1));
    if (BlackFigures(P) == 0 && P->m_aCounts[CntBlackPawns] == 0) {
      if (view == 0 && P->m_aCounts[CntWhiteQueens] + P->m_aCounts[CntWhiteRooks] + P->m_aCounts[CntWhitePawns] +
                               P->m_aCounts[CntWhiteKnights] ==
                           0) {
        if (P->m_aCounts[CntWhiteBishops] < 2) return false;
        int reference;
        if (WhiteBishopsOnOneColour(P, &reference)) return false;
      }
      P->m_shFlags |= PF_BlackBareKing;
    }
    // Wrong-bishop flag.
    const bool noHeavy = P->m_aCounts[CntWhiteRooks] + P->m_aCounts[CntWhiteKnights] + P->m_aCounts[CntWhiteQueens] == 0;
    auto wrongBishop = [&](int pawnFile) {
      int reference;
      if (!noHeavy || P->m_aCounts[CntWhiteBishops] == 0) return false;
      if (!WhiteBishopsOnOneColour(P, &reference) || reference < 0) return false;
      return SquareColour(reference) != SquareColour(56 + pawnFile) && AreWhitePawnsOnOneEdgeFile(P);
    };
    if (!bookkeeping && view != 3) {
    } else if (kind == KindPawn && !promotion) {
      if (P->m_shFlags2 & PF2_WrongBishopRookPawns) {
        if (FileOf(to) != 0 && FileOf(to) != 7) P->m_shFlags2 &= static_cast<uint16_t>(~PF2_WrongBishopRookPawns);
      } else if ((FileOf(to) == 0 || FileOf(to) == 7) && wrongBishop(FileOf(to))) {
        P->m_shFlags2 |= PF2_WrongBishopRookPawns;
      }
    } else if (!(P->m_shFlags2 & PF2_WrongBishopRookPawns) && P->m_aCounts[CntWhitePawns]) {
      const int pawn = FirstWhitePawn(P);
      if (pawn >= 0 && wrongBishop(FileOf(pawn))) P->m_shFlags2 |= PF2_WrongBishopRookPawns;
    }
  }

  // 6, 7. Last move and the check of the black king.
  P->m_LastMove = *M;
  if (P->m_shPliesLeft != 0) P->m_nBlackCheck = CheckAfterMove<true>(P, from, to, castling, epSquare);

  // 8.
  --P->m_shPliesLeft;

  if (!bookkeeping) {
    P->m_nWhiteCheck = NoSquare;
    return true;
  }

  // 9. After a capture.
  if (captured != Empty) {
    if (P->m_nHeur & SH_DONTLETFIGUREUNBLOCK) {
      for (uint8_t& guard : P->m_aUnblockGuards)
        if (guard == capturedSquare) {
          guard = NoSquare;
          if ((P->m_nHeur & SH_KEYSQUARE) && wa && wa->m_nKeySquare < 64 &&
              KingDistance(capturedSquare, wa->m_nKeySquare) == 1 &&
              (KindOf(captured) == KindRook || KindOf(captured) == KindQueen)) {
            P->m_nHeur &= ~SH_KEYSQUARE;
            P->m_shFlags2 &= static_cast<uint16_t>(~PF2_KeySquareCleared);
            RecomputeHeurParams(P);
          }
          break;
        }
    }
    RefreshGlobalRegisterProbeFlag(P, false, true, promotion != 0);
    // Knights only.
    if (view == 0 && P->m_shPliesLeft >= 2 && P->m_aCounts[CntWhitePawns] == 0 && P->m_aCounts[CntBlackPawns] == 0 &&
        P->m_aCounts[CntWhiteQueens] + P->m_aCounts[CntWhiteRooks] + P->m_aCounts[CntWhiteBishops] == 0 &&
        P->m_aCounts[CntWhiteKnights] <= 2) {
      const int bk = P->BlackKingSquare();
      const int bq = P->m_aCounts[CntBlackQueens], br = P->m_aCounts[CntBlackRooks];
      const int bMinor = P->m_aCounts[CntBlackBishops] + P->m_aCounts[CntBlackKnights];
      if (bq + br + bMinor == 0) {
        if (P->m_aCounts[CntWhiteKnights] < 2) return false;
        if (!IsEdgeSquare(bk) || P->m_nBlackCheck == NoSquare || HasBlackKingFlightSquare(P, FileOf(bk), RankOf(bk)))
          return false;
      } else if (bMinor == 0 && br == 0) {
        if (!(IsCornerSquare(bk) && P->m_nBlackCheck != NoSquare) && !IsMatePattern(P)) return false;
      } else if (bMinor == 0) {
        if (!(IsCornerSquare(bk) && !HasBlackKingFlightSquare(P, FileOf(bk), RankOf(bk))) && !IsMatePattern(P))
          return false;
      }
    }
    // Relaxation of the king-zone heuristics.
    if (wa && wa->m_bRelaxOnCapture && KindOf(captured) != KindPawn) {
      const uint32_t heur = P->m_nHeur;
      if (!(heur & SH_ASSERTBLACKKINGSURROUNDED) && !(heur & SH_KEEPKINGONTHEEDGE)) {
        if ((heur & SH_CAPTUREKNIGHT) && captured == BN) {
          P->m_nHeur &= ~(SH_KEEPKINGWITHINEXTEDGE | SH_CAPTUREKNIGHT);
          RecomputeHeurParams(P);
        }
      } else {
        const bool queen = P->m_aCounts[CntWhiteQueens] != 0;
        const int bFig = BlackFigures(P);
        const bool blackSmall =
            bFig == 0 || (bFig == 1 && P->m_aCounts[CntBlackQueens] + P->m_aCounts[CntBlackRooks] == 0 && queen);
        const bool assert = (heur & SH_ASSERTBLACKKINGSURROUNDED) != 0;
        const bool fewPawns = !assert && (queen || (P->m_aCounts[CntBlackPawns] < 5 && CountBlackPawnsNearBlackKing(P) < 3));
        const bool manyPawns = wa->m_bRelaxWithManyPawns &&
                               (WhiteFigures(P) > 1 || (queen && KingDistance(P->WhiteKingSquare(), P->BlackKingSquare()) <= 3));
        if (P->m_shPliesLeft > 9 && (!(heur & SH_KEEPKINGONTHEEDGE) || !wa->m_bKeepKingOnTheEdgeOption) &&
            (queen || P->m_aCounts[CntWhiteRooks]) && blackSmall && wa->m_bRelaxWithFewPawns && (fewPawns || manyPawns)) {
          bool pawnOnSecond = false;
          for (int s = 0; s < 64; ++s)
            if (board[s] == BP) {
              pawnOnSecond = RankOf(s) == 1;
              break;
            }
          if (!IsWhiteQueenOrRookEnPrise(P, NoSquare) && !pawnOnSecond) {
            if (assert) {
              P->m_nHeur &= ~SH_ASSERTBLACKKINGSURROUNDED;
            } else {
              P->m_nHeur = (P->m_nHeur & ~SH_KEEPKINGONTHEEDGE) | SH_KEEPKINGWITHINEXTEDGE;
              if (P->m_aCounts[CntWhiteQueens] + P->m_aCounts[CntWhiteRooks] == 1) P->m_nHeur |= SH_SAVEQUEEN_ROOK;
            }
            RecomputeHeurParams(P);
          }
        }
      }
    }
  }

  // 10.
  if ((P->m_shFlags2 & PF2_Initialised) && !(M->flags & MoveMarkLowScore))
    P->m_shFlags2 &= static_cast<uint16_t>(~PF2_Initialised);

  // 11. After a promotion.
  if (promotion) {
    RefreshGlobalRegisterProbeFlag(P, false, captured != Empty, true);
    const uint32_t zone = SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGWITHINEXTEDGE | SH_KEEPKINGONTHEEDGE;
    const uint32_t allowed =
        wa && wa->m_bKeepKingOnTheEdgeOption ? (SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGWITHINEXTEDGE) : zone;
    if (promotion == KindQueen && (P->m_nHeur & allowed) && WhiteFigures(P) > 1 && wa && !wa->m_bKeepZoneAfterPromotion &&
        P->m_nBlackCheck == to && IsStraight(to, P->BlackKingSquare())) {
      const int bk = P->BlackKingSquare();
      uint8_t attacker;
      if ((KingDistance(to, bk) > 1 || IsSquareCoveredByWhiteIgnoring(P, FileOf(to), RankOf(to), bk)) &&
          !FindUnpinnedBlackPieceAttacker(P, FileOf(to), RankOf(to), &attacker)) {
        P->m_nHeur &= ~zone;
        RecomputeHeurParams(P);
      }
    }
    if ((P->m_shFlags2 & PF2_WrongBishopRookPawns) &&
        !(P->m_aCounts[CntWhiteBishops] == 1 && P->m_aCounts[CntWhitePawns] >= 1))
      P->m_shFlags2 &= static_cast<uint16_t>(~PF2_WrongBishopRookPawns);
  }

  // 12.
  ClearPlyValue(P);
  P->m_nWhiteCheck = NoSquare;
  return true;
}

}  // namespace

bool MakeWhiteMove(TChessboard* child, TMove* move) { return MakeWhiteMoveImpl(child, move, true); }
bool MakeWhiteMoveRulesOnly(TChessboard* child, TMove* move) { return MakeWhiteMoveImpl(child, move, false); }
uint8_t MakeWhiteMovePlain(TChessboard& child, TMove& move) { return MakeWhiteMoveImpl(&child, &move, true, 1) ? 1 : 0; }
uint8_t MakeLastWhiteMovePlain(TChessboard& child, TMove& move) {
  return MakeWhiteMoveImpl(&child, &move, false, 2) ? 1 : 0;
}
uint8_t MakeVariantWhiteMove(TChessboard& child, TMove& move) {
  return MakeWhiteMoveImpl(&child, &move, false, 3) ? 1 : 0;
}

namespace {

// Step 10a of a black move: reduced white material. Returns true for "White can no longer mate".
bool IsReducedWhiteMaterialDraw(TChessboard* P, bool blackCaptured, bool whiteCaptured) {
  const uint8_t* c = P->m_aCounts;
  if (P->m_shPliesLeft <= 2 || c[CntWhiteQueens] || c[CntWhiteRooks] || c[CntWhiteKnights] + c[CntWhiteBishops] > 2)
    return false;
  const int bk = P->BlackKingSquare();
  const bool edge = IsEdgeSquare(bk);
  auto mateProbe = [&]() -> bool {
    if (P->m_shPliesLeft == 1) return IsMateInOne(P);
    if (P->m_shPliesLeft <= 3) return IsMateInTwo(P);
    if (P->m_shPliesLeft >= BoardStackSize) return true;
    TChessboard* copy = &P->m_pWorkArea->m_pBoardStack[P->m_shPliesLeft];
    *copy = *P;
    copy->m_shPliesLeft = 3;
    return IsMateInTwo(copy);
  };
  const int wn = c[CntWhiteKnights], wb = c[CntWhiteBishops];
  if (wn == 2) {
    if (c[CntWhitePawns]) return false;
    if (c[CntBlackPawns]) {
      P->m_shFlags2 |= PF2_ReducedWhiteEnding;
      return false;
    }
    const int bq = c[CntBlackQueens], br = c[CntBlackRooks], bMinor = c[CntBlackBishops] + c[CntBlackKnights];
    if (bq + br + bMinor == 0) {
      if (!edge) return true;
      if (!blackCaptured && !whiteCaptured) return true;
    } else if (bMinor) {
      return false;
    } else if (br == 0) {
      if (!edge || !IsMateInOne(P)) return true;
    } else {
      if (!edge || !mateProbe()) return true;
    }
    P->m_shFlags2 |= PF2_ReducedWhiteEnding;
    return false;
  }
  if (wn == 0 && wb == 0) return c[CntWhitePawns] == 0 || AreWhitePawnsTooSlowToPromote(P);
  if (wb == 1 && wn == 0) {
    if (c[CntWhitePawns]) return false;
    P->m_shFlags2 |= PF2_ReducedWhiteEnding;
    int n = 0;
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
        if ((df || dr) && IsOnBoard(f, r) && IsBlackPiece(P->At(f, r))) ++n;
      }
    if (n == 0) return true;
    return !(IsCornerSquare(bk) || n >= 2 || bk == 62 || bk == 57);
  }
  if (wn == 1 && wb == 0) {
    if (c[CntWhitePawns]) return false;
    P->m_shFlags2 |= PF2_ReducedWhiteEnding;
    const int bf = FileOf(bk);
    const bool rookFilePawn = (bf == 0 || bf == 7) && HasBlackPawnOnFile(P, bf);
    const int blackUnits = BlackFigures(P) + c[CntBlackPawns];
    if (!rookFilePawn && blackUnits <= 1) return true;
    if (c[CntBlackPawns]) return false;
    int n = 0;
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        const int f = bf + df, r = RankOf(bk) + dr;
        if ((df || dr) && IsOnBoard(f, r) && IsBlackPiece(P->At(f, r))) ++n;
      }
    const int score = (IsCornerSquare(bk) ? 2 : 0) + (edge ? 3 : 0) + n;
    if (score < 4) return true;
    return score < 5 && KingDistance(bk, P->WhiteKingSquare()) > 2;
  }
  return false;
}

// The wrong-bishop flag after a black move; true when it is set.
bool UpdateWrongBishopFlag(TChessboard* P) {
  const uint8_t* c = P->m_aCounts;
  auto qualifies = [&](bool requireEdgePawn) {
    if (c[CntWhiteKnights] || c[CntWhiteRooks] || c[CntWhiteQueens] || !c[CntWhitePawns] || !c[CntWhiteBishops])
      return false;
    int reference;
    if (!WhiteBishopsOnOneColour(P, &reference) || !AreWhitePawnsOnOneEdgeFile(P)) return false;
    if (!requireEdgePawn) return true;
    const int pawn = FirstWhitePawn(P);
    if (pawn < 0 || (FileOf(pawn) != 0 && FileOf(pawn) != 7) || reference < 0) return false;
    return SquareColour(reference) != SquareColour(56 + FileOf(pawn));
  };
  if (P->m_shFlags2 & PF2_WrongBishopRookPawns) {
    if (!qualifies(false)) {
      P->m_shFlags2 &= static_cast<uint16_t>(~PF2_WrongBishopRookPawns);
      return false;
    }
  } else {
    if (!qualifies(true)) return false;
    P->m_shFlags2 |= PF2_WrongBishopRookPawns;
  }
  return true;
}

// Step 10b: the wrong bishop with rook pawns. True for "White can no longer mate".
bool IsWrongBishopDraw(TChessboard* P) {
  const uint8_t* c = P->m_aCounts;
  if (!UpdateWrongBishopFlag(P)) return false;
  const int pawn = FirstWhitePawn(P);
  const int bk = P->BlackKingSquare();
  if (pawn < 0 || RankOf(bk) < 6 || std::abs(FileOf(bk) - FileOf(pawn)) > 1) return false;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
      if ((df || dr) && IsOnBoard(f, r) && IsBlackPiece(P->At(f, r))) return false;
    }
  if (CanWhitePawnCapture(P)) return false;
  if (RankOf(bk) == 7 && c[CntBlackPawns] > 1 && HasBlackPawnLeverAgainstRookPawn(P, static_cast<uint8_t>(pawn)))
    return false;
  return true;
}

// Step 11: the single-queen mate.
void UpdateSingleQueenMate(TChessboard* P, uint8_t to, bool captured) {
  TSolverWorkArea* wa = P->m_pWorkArea;
  if (P->m_nHeur & SH_SINGLEQUEENMATE) {
    if (P->m_shPliesLeft <= 10 || g_nMaxMemRatioForPrecalculatedData == 0) return;
    const int units = Units(P);
    auto clear = [&] { P->m_shFlags &= static_cast<uint16_t>(~PF_GlobalRegisterProbe); };
    if (units == 0) return clear();
    if (units > 5 && P->m_shPliesLeft != P->m_shPliesAtRoot) {
      if (P->m_aCounts[CntWhiteQueens] == 0) return clear();
      if (captured && IsSquareInList(&wa->m_lstSingleQueenMateSquares, to) &&
          !IsSquareInList(&wa->m_lstSingleQueenMateExits, to))
        return clear();
    }
    TGlobalRegisterManager* manager = GlobalRegisterManager();
    if (TGlobalRegister* reg = FindGlobalRegisterForPosition(manager, P)) {
      if (P->m_shPliesLeft < 13 && IsGlobalRegisterReadingFromDisk(reg))
        clear();
      else
        P->m_shFlags |= PF_GlobalRegisterProbe;
      ReleaseRegisterUse(manager, reg, false);
      return;
    }
    const uint64_t key = P->m_shPliesLeft < 3 ? 0 : GetPositionTypeKey(P);
    if (key && IsPositionTypeKeyReady(manager, key))
      P->m_shFlags |= PF_GlobalRegisterProbe;
    else
      clear();
    return;
  }
  if (P->m_nHeur & SH_FINDFORCEDMATE) return;
  const int minors = P->m_aCounts[CntWhiteKnights] + P->m_aCounts[CntWhiteBishops];
  if (minors > 1) return;
  uint8_t liftedSquare = NoSquare;
  PieceCode lifted = 0;
  if (minors == 1) {
    lifted = LiftLoneWhiteMinorPiece(P, &liftedSquare);
    if (!lifted) return;
  }
  auto putBack = [&] {
    if (!lifted) return;
    P->m_aBoard[liftedSquare] = lifted;
    ++P->m_aCounts[CounterIndexOf(lifted)];
  };
  if (!TryEnableSingleQueenMate(P)) return putBack();
  if (!lifted) {
    FillSingleQueenMateSquares(P, &wa->m_lstSingleQueenMateSquares, &wa->m_lstSingleQueenMateExits);
    RefreshGlobalRegisterProbeFlag(P, true, captured, false);
    RecomputeHeurParams(P);
    return;
  }
  P->m_nHeur &= ~SH_SINGLEQUEENMATE;
  P->m_shFlags2 |= PF2_SingleQueenMateOff;
  // A pawn fork of the queen and the lifted piece keeps SH_DONTLOSEANYFIGURES off.
  const int bk = P->BlackKingSquare();
  auto attackedByFreePawn = [&](int s) {
    if (RankOf(s) >= 6) return false;
    for (int side = -1; side <= 1; side += 2) {
      const int pf = FileOf(s) + side, pr = RankOf(s) + 1;
      if (!IsOnBoard(pf, pr) || P->At(pf, pr) != BP) continue;
      const int ps = SquareOf(pf, pr);
      if (!SharesLine(ps, bk)) return true;
      if (IsEdgeSquare(ps)) {
        const bool sameEdge = (pf == FileOf(bk) && (pf == 0 || pf == 7)) || (pr == RankOf(bk) && (pr == 0 || pr == 7));
        if (!sameEdge) return true;
      }
      const int kf = FileOf(bk), kr = RankOf(bk);
      if (side < 0 ? (kr - pr == pf - kf) : (pr - kr == pf - kf)) return true;
      if (!IsPinnedAgainstBlackKing(P, pf, pr)) return true;
    }
    return false;
  };
  bool fork = false;
  if (P->m_aCounts[CntBlackPawns]) {
    int queen = -1;
    for (int s = 0; s < 64 && queen < 0; ++s)
      if (P->m_aBoard[s] == WQ) queen = s;
    fork = queen >= 0 && attackedByFreePawn(queen) && attackedByFreePawn(liftedSquare);
  }
  if (!fork) {
    P->m_nHeur |= SH_DONTLOSEANYFIGURES;
    RecomputeHeurParams(P);
  }
  putBack();
}

}  // namespace

namespace {

// view: 0 the engine; 1 the board view's full routine, which never answers
// BlackMoveNoMate, always tests legality and clears the per-ply word only for a pass;
// 3 a replayed variant (1 without the wrong-bishop flag and the register probe flag).
uint8_t MakeBlackMoveImpl(TChessboard* P, TMove* M, uint8_t trusted, int view) {
  if (view) trusted = 0;
  TSolverWorkArea* wa = P->m_pWorkArea;
  const TChessboard* parent = P->m_pParent;
  const uint8_t from = M->from, to = M->to;
  PieceCode* board = P->m_aBoard;

  // 1. Pass.
  if (from == to) {
    --P->m_shPliesLeft;
    ClearPlyValue(P);
    P->m_LastMove = *M;
    P->m_nWhiteCheck = NoSquare;
    return BlackMoveMade;
  }
  const PieceCode moving = board[from];
  const PieceCode kind = KindOf(moving);
  PieceCode captured = board[to];
  int epSquare = -1;

  // 2. Pawn rules.
  if (kind == KindPawn) {
    if ((moving & 0x20) && FileOf(from) == FileOf(to)) return BlackMoveRefused;
    if ((P->m_nHeur & SH_USEBLOCKBLACKPAWNSLEVEL) && wa && P->m_shPliesLeft == wa->m_shBlockBlackPawnsPly)
      return BlackMoveRefused;
  }
  if (kind == KindPawn && captured == Empty && FileOf(from) != FileOf(to)) {
    M->score = 1;
    epSquare = SquareOf(FileOf(to), RankOf(from));
    captured = WP;
    board[epSquare] = Empty;
    if (P->m_nHeur & SH_DONTLETFIGUREUNBLOCK)
      for (uint8_t& guard : P->m_aUnblockGuards)
        if (guard == epSquare) {
          guard = NoSquare;
          break;
        }
  } else {
    M->score = 0;
  }

  // 3. Place the piece.
  const uint8_t promotion = M->Promotion();
  if (promotion) {
    board[to] = static_cast<PieceCode>(BlackBit | promotion);
    PromoteBlackPawnCounts(P, *M);
    if (wa) wa->m_bPromotionMarker = 0;
    if ((P->m_shFlags2 & PF2_BlackPromotionCount) != 3) ++P->m_shFlags2;
  } else {
    board[to] = moving;
  }
  board[from] = Empty;

  // 4. Castling.
  bool castling = false;
  if (kind == KindKing && from == 60 && std::abs(to - from) == 2) {
    if (!IsCastlingAllowed<false>(parent, from, to)) return BlackMoveRefused;
    castling = true;
    const int rookHome = to > from ? 63 : 56, rookTo = to > from ? 61 : 59;
    board[rookTo] = BR;
    board[rookHome] = Empty;
    if (P->m_nHeur & SH_DONTLETFIGUREUNBLOCK)
      for (uint8_t& guard : P->m_aUnblockGuards)
        if (guard == rookHome) {
          guard = static_cast<uint8_t>(rookTo);
          break;
        }
  }

  // 5. Captures.
  const uint8_t capturedSquare = static_cast<uint8_t>(epSquare >= 0 ? epSquare : to);
  if (captured != Empty) {
    const int index = CounterIndexOf(captured);
    if (index >= 0 && P->m_aCounts[index]) --P->m_aCounts[index];
    const uint8_t k = (P->m_nOneColourPlay & BlackCaptureLogMask) >> BlackCaptureLogShift;
    if (k < 3 && wa) {
      wa->m_aBlackCaptureCodes[k] = captured;
      wa->m_aBlackCaptureSquares[k] = capturedSquare;
      P->m_nOneColourPlay = static_cast<uint8_t>((P->m_nOneColourPlay & ~BlackCaptureLogMask) |
                                                 ((k + 1) << BlackCaptureLogShift));
    }
    const PieceCode ck = KindOf(captured);
    if (ck != KindPawn && ck != KindKing) {
      if (P->m_aTracked[TrkValid]) {
        const int slot = ck == KindBishop ? TrkBishop1 : ck == KindRook ? TrkRook1 : ck == KindKnight ? TrkKnight1 : -1;
        if (slot >= 0 && P->m_aCounts[index] > 0 && P->m_aTracked[slot] == to)
          P->m_aTracked[slot] = P->m_aTracked[slot + 1];
      } else if (P->m_aCounts[CntWhiteQueens] <= 1 && P->m_aCounts[CntWhiteRooks] <= 2 &&
                 P->m_aCounts[CntWhiteBishops] <= 2 && P->m_aCounts[CntWhiteKnights] <= 2 &&
                 !AreWhiteBishopsOnSameColour(P)) {
        UpdateTrackedWhiteSquares(P);
      }
      if ((ck == KindRook || ck == KindQueen) && (M->flags & MoveMarkSolverLimit) && (P->m_nHeur & SH_SAVEQUEEN_ROOK)) {
        P->m_shFlags2 |= wa && wa->m_shSaveQueenRookPly ? PF2_SavedQueenCaptured : PF2_SavedRookCaptured;
        RecomputeHeurParams(P);
      }
      if (!(P->m_shFlags & PF_WeakWhiteMaterial) && IsWeakWhiteMaterial(P)) P->m_shFlags |= PF_WeakWhiteMaterial;
    }
  }

  const int bk = SquareOf(kind == KindKing ? FileOf(to) : P->m_nBlackKingFile,
                          kind == KindKing ? RankOf(to) : P->m_nBlackKingRank);
  if (kind == KindKing) {
    // 6. King move.
    P->m_nBlackKingFile = static_cast<uint8_t>(FileOf(to));
    P->m_nBlackKingRank = static_cast<uint8_t>(RankOf(to));
    if (!trusted && IsSquareAttackedByWhite(P, FileOf(to), RankOf(to))) return BlackMoveRefused;
    if ((P->m_nHeur & SH_KEYWHITEFIGURE) && wa && !wa->m_bKeyFigureProbeActive) {
      wa->m_bKeyFigureProbeActive = 1;
      const int k = wa->m_nKeyFigureSquare;
      bool aligned = false;
      if (k < 64) {
        const int df = FileOf(to) - FileOf(k), dr = RankOf(to) - RankOf(k);
        aligned = wa->m_bKeyFigureLineMode ? (df == 0 || dr == 0) : (df == dr || df == -dr);
      }
      if (!aligned) {
        P->m_LastMove = *M;
        P->m_nWhiteCheck = CheckAfterMove<false>(P, from, to, castling, epSquare);
        --P->m_shPliesLeft;
        P->m_nBlackCheck = NoSquare;
        bool keep = false;
        if (P->m_shPliesLeft > 2) {
          TMove scratch[MaxMoves];
          keep = ProbeShortMateAfterBlackMove(P, scratch);
        }
        if (!keep) {
          P->m_nHeur &= ~SH_KEYWHITEFIGURE;
          RecomputeHeurParams(P);
        }
        ++P->m_shPliesLeft;
      }
      wa->m_bKeyFigureProbeActive = 0;
    }
    if (M->flags & MoveMarkSolverLimit) {
      if (P->m_nHeur & SH_KEEPKINGONTHEEDGE) {
        const bool left = wa && wa->m_bKeepKingOnTheEdgeOption ? !IsCornerSquare(bk) : !IsEdgeSquare(bk);
        if (left) P->m_shFlags2 |= PF2_KingLeftKeptZone;
      }
      if ((P->m_nHeur & SH_KEEPKINGWITHINEXTEDGE) && SquareRingTable[bk] >= 2) P->m_shFlags2 |= PF2_KingLeftKeptZone;
      if (P->m_shFlags2 & PF2_KingLeftKeptZone) {
        RecomputeHeurParams(P);
        if (wa) {
          const int ply = int(P->m_shPliesLeft) - 2 * int(wa->m_shEdgeRelaxMoves);
          wa->m_shEdgeRelaxPly = static_cast<uint16_t>(ply < 1 ? 1 : ply);
        }
      }
    }
    if ((P->m_shFlags & PF_BlackBareKing) && P->m_aCounts[CntWhitePawns] == 1 &&
        P->m_aCounts[CntWhiteKnights] + P->m_aCounts[CntWhiteRooks] + P->m_aCounts[CntWhiteQueens] == 0) {
      if (view == 0 && P->m_aCounts[CntWhiteBishops] == 0 && IsKingPawnVersusKingDraw(P)) return BlackMoveNoMate;
      if (view == 0 && P->m_aCounts[CntWhiteBishops] == 1 && IsWrongBishopRookPawnDraw(P)) return BlackMoveNoMate;
    }
  } else if (!trusted) {
    // 7. Legality of any other move.
    if (P->m_nBlackCheck != NoSquare) {
      if (IsSquareAttackedByWhite(P, FileOf(bk), RankOf(bk))) return BlackMoveRefused;
    } else {
      const bool whiteLine = (P->m_aCounts[CntWhiteQueens] + P->m_aCounts[CntWhiteRooks]) != 0;
      const bool whiteDiag = (P->m_aCounts[CntWhiteQueens] + P->m_aCounts[CntWhiteBishops]) != 0;
      if (epSquare >= 0 && IsExposedThrough(P, bk, epSquare, 0x48, 0x44, whiteLine, whiteDiag)) return BlackMoveRefused;
      if (IsExposedThrough(P, bk, from, 0x48, 0x44, whiteLine, whiteDiag)) return BlackMoveRefused;
    }
  }

  // 8. Last move and the check of the white king.
  P->m_LastMove = *M;
  P->m_nWhiteCheck = CheckAfterMove<false>(P, from, to, castling, epSquare);

  // 9.
  --P->m_shPliesLeft;
  if (P->m_nHeur & SH_DONTLETFIGUREUNBLOCK) {
    for (uint8_t& guard : P->m_aUnblockGuards)
      if (guard == from) {
        guard = to;
        const PieceCode moved = KindOf(board[to]);
        if ((P->m_nHeur & SH_KEYSQUARE) && wa && wa->m_nKeySquare < 64 && KingDistance(from, wa->m_nKeySquare) == 1 &&
            (moved == KindRook || moved == KindQueen)) {
          P->m_nHeur &= ~SH_KEYSQUARE;
          P->m_shFlags2 &= static_cast<uint16_t>(~PF2_KeySquareCleared);
          RecomputeHeurParams(P);
        }
        break;
      }
  }
  P->m_nBlackCheck = NoSquare;

  // 10. Endgame tests.
  const bool blackCaptured = captured != Empty;
  bool whiteCaptured = false, whitePromoted = false, whiteMinorPromotion = false;
  if (parent) {
    const TMove& last = parent->m_LastMove;
    const uint8_t lastPromotion = last.Promotion();
    whitePromoted = lastPromotion != 0 && last.from != last.to;
    whiteMinorPromotion = lastPromotion == KindBishop || lastPromotion == KindKnight;
    if (parent->m_pParent && last.from != last.to && last.to < 64)
      whiteCaptured = parent->m_pParent->m_aBoard[last.to] != Empty || last.score == 1;
  }
  if (view == 3) {
  } else if ((P->m_shFlags2 & (PF2_ReducedWhiteEnding | PF2_WrongBishopRookPawns)) || blackCaptured ||
             whiteMinorPromotion) {
    if (view) {
      UpdateWrongBishopFlag(P);
      RefreshGlobalRegisterProbeFlag(P, true, blackCaptured, promotion != 0);
    } else {
    if (IsReducedWhiteMaterialDraw(P, blackCaptured, whiteCaptured)) return BlackMoveNoMate;
    if (IsWrongBishopDraw(P)) return BlackMoveNoMate;
    RefreshGlobalRegisterProbeFlag(P, true, blackCaptured, promotion != 0);
    }
  } else if (promotion) {
    RefreshGlobalRegisterProbeFlag(P, true, blackCaptured, true);
  }

  // 11. Single-queen mate.
  if (P->m_shPliesLeft > 9 && P->m_nPass == 1 && P->m_aCounts[CntWhitePawns] == 0 &&
      P->m_aCounts[CntWhiteRooks] == 0 && P->m_aCounts[CntWhiteQueens] == 1 &&
      (blackCaptured || whiteCaptured || whitePromoted) && wa && wa->m_nShortSearchNesting == 0 &&
      wa->m_bSorterProbeFlag == 0 && wa->m_nSorterNesting == 0)
    UpdateSingleQueenMate(P, to, blackCaptured);

  // 12.
  if (view == 0) ClearPlyValue(P);
  return BlackMoveMade;
}

}  // namespace

uint8_t MakeBlackMove(TChessboard* P, TMove* M, uint8_t trusted) { return MakeBlackMoveImpl(P, M, trusted, 0); }
uint8_t MakeBlackMovePlain(TChessboard& child, TMove& move) { return MakeBlackMoveImpl(&child, &move, 0, 1); }
uint8_t MakeVariantBlackMove(TChessboard& child, TMove& move) { return MakeBlackMoveImpl(&child, &move, 0, 3); }
