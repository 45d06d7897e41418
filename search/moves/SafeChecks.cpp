#include "search/moves/SafeChecks.h"

#include <cstdlib>
#include <cstring>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/CheckingMoves.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/Lines.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/moves/Trials.h"
#include "problems/Problem.h"
#include "search/PositionProbes.h"
#include "problems/WorkArea.h"

namespace {

enum class Member { InPlace, List, NoRepetition, Plain, GiveCheck };

// The square of the first piece from s stepping (df, dr); 255 at the edge.
int FirstFrom(const TChessboard* p, int s, int df, int dr) {
  for (int f = FileOf(s) + df, r = RankOf(s) + dr; IsOnBoard(f, r); f += df, r += dr)
    if (p->At(f, r) != Empty) return SquareOf(f, r);
  return NoSquare;
}

// The king-step rule: a one-square king move counts only when it uncovers a check.
bool KingStepUncovers(const TChessboard* p, const TMove& m) {
  const int k = p->BlackKingSquare(), f = m.from, t = m.to;
  if (!AreOnOneLine(f, k) || !IsPathClear(p, f, k)) return false;
  const int df = Sign(FileOf(f) - FileOf(k)), dr = Sign(RankOf(f) - RankOf(k));
  const int sf = FileOf(t) - FileOf(f), sr = RankOf(t) - RankOf(f);
  if ((sf == df && sr == dr) || (sf == -df && sr == -dr)) return false;
  const int behind = FirstFrom(p, f, df, dr);
  if (behind == NoSquare) return false;
  const PieceCode c = p->m_aBoard[behind];
  return (df == 0 || dr == 0) ? IsWhiteLineMover(c) : IsWhiteDiagonalMover(c);
}

// Candidates: the checking moves of one piece (or of all when square is 255).
int Candidates(TChessboard* p, uint8_t square, bool legalOnly, TMove* out) {
  TMove all[MaxMoves];
  const int n = GenerateWhiteCheckingMoves(p, all);
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (square == NoSquare || all[i].from == square) out[count++] = all[i];
  if (legalOnly) count = FilterLegalWhiteMoves(p, out, static_cast<uint8_t>(count));
  return count;
}

bool IsKingStep(const TChessboard* p, const TMove& m) {
  return KindOf(p->m_aBoard[m.from]) == KindKing && std::abs(FileOf(m.to) - FileOf(m.from)) <= 1;
}

// The in-place safety test.
bool IsSafeInPlace(TChessboard* p, const TMove& m) {
  if (CanMovedPieceBeCaptured(p, m.to, m)) return false;
  const int k = p->BlackKingSquare(), f = m.from, t = m.to;
  const bool enPassant =
      KindOf(p->m_aBoard[f]) == KindPawn && FileOf(f) != FileOf(t) && p->m_aBoard[t] == Empty;
  int uncovered = NoSquare;
  bool uncovers = false;
  if (enPassant) {
    uncovers = DoesMoveUncoverBlackKing(p, m);
  } else if (AreOnOneLine(f, k) && IsPathClear(p, f, k)) {
    const int df = Sign(FileOf(f) - FileOf(k)), dr = Sign(RankOf(f) - RankOf(k));
    if (df == 0 || dr == 0) {
      const int behind = FirstFrom(p, f, df, dr);
      const bool keeps = (FileOf(t) == FileOf(f) && FileOf(f) == FileOf(k)) || (RankOf(t) == RankOf(f) && RankOf(f) == RankOf(k));
      if (behind != NoSquare && IsWhiteLineMover(p->m_aBoard[behind]) && !keeps) uncovers = true, uncovered = behind;
    } else if (IsWhiteDiagonalMoverOnRay(p, FileOf(f), RankOf(f), df, dr)) {
      const int tf = FileOf(t) - FileOf(f), tr = RankOf(t) - RankOf(f);
      const int kf = FileOf(t) - FileOf(k), kr = RankOf(t) - RankOf(k);
      const bool onBoth = (tf == tr || tf == -tr) && (kf == kr || kf == -kr);
      if (!onBoth) uncovers = true, uncovered = FirstFrom(p, f, df, dr);
    }
  }
  if (!uncovers) return true;
  if (DoesPieceAttackSquareAfterMove(p, k, t, m)) return true;
  const int checker = enPassant ? FindDiscoveredCheckerAfterPawnMove(p, m) : uncovered;
  if (checker == NoSquare) return true;
  return !CanMovedPieceBeCaptured(p, static_cast<uint8_t>(checker), m);
}

// The capture tests of the child test for square q of the child c.
bool KingTakes(TChessboard* c, int q) {
  const int k = c->BlackKingSquare();
  return KingDistance(q, k) <= 1 && !IsSquareCoveredByWhiteIgnoring(c, FileOf(q), RankOf(q), k);
}
bool PieceTakes(TChessboard* c, int q) {
  uint8_t attacker;
  return FindUnpinnedBlackPieceAttacker(c, FileOf(q), RankOf(q), &attacker);
}
bool EnPassantTakes(TChessboard* c, int q) {
  if (c->m_aBoard[q] != WP || RankOf(q) != 3 || c->m_LastMove.to != q || c->m_LastMove.from != q - 16) return false;
  for (int side = -1; side <= 1; side += 2) {
    const int f = FileOf(q) + side;
    if (f < 0 || f > 7 || c->At(f, 3) != BP) continue;
    if (!IsBlackEnPassantIllegal(c, MakeMove(SquareOf(f, 3), static_cast<uint8_t>(q - 8)))) return true;
  }
  return false;
}
bool Takes(TChessboard* c, int q) { return KingTakes(c, q) || PieceTakes(c, q) || EnPassantTakes(c, q); }

bool IsSafeChild(TChessboard* c, int t) {
  const uint8_t check = c->m_nBlackCheck;
  if (check == NoSquare) return false;
  if (check == t) return !Takes(c, t);
  if (KingDistance(t, c->BlackKingSquare()) == 1 && KingTakes(c, t)) return false;
  if (check != DoubleCheck && Takes(c, check)) return false;
  return true;
}

// The black castling state compared by the repetition rule.
int BlackCastlingState(const TChessboard* p) {
  if (!IsCastlingSquareUnmoved(p, 60)) return 0;
  const TChessboard* root = RootPositionOf(p);
  int state = 0;
  if (p->m_aBoard[56] == BR && root->m_aBoard[56] == BR && IsCastlingSquareUnmoved(p, 56)) state += 2;
  if (p->m_aBoard[63] == BR && root->m_aBoard[63] == BR && IsCastlingSquareUnmoved(p, 63)) state += 1;
  return state;
}

// The child c repeats an earlier position of the line through reversible moves, at a ply
// count that makes the repetition count.
bool RepeatsEarlierPosition(const TChessboard* c) {
  const TChessboard* node = c;
  for (int depth = 1; node->m_pParent; ++depth) {
    const TMove& m = node->m_LastMove;
    const TChessboard* parent = node->m_pParent;
    const bool reversible =
        m.from == m.to || (KindOf(node->m_aBoard[m.to]) != KindPawn && parent->m_aBoard[m.to] == Empty);
    if (!reversible) return false;
    node = parent;
    if (depth < 4 || (depth & 1)) continue;
    if (std::memcmp(node->m_aBoard, c->m_aBoard, 64) != 0) continue;
    const TChessboard* root = RootPositionOf(c);
    const bool compareCastling = node->m_aBoard[60] == BK && c->m_aBoard[60] == BK && root->m_aBoard[60] == BK &&
                                 (node->m_aBoard[56] == BR || node->m_aBoard[63] == BR) &&
                                 (c->m_aBoard[56] == BR || c->m_aBoard[63] == BR);
    if (compareCastling && BlackCastlingState(node) != BlackCastlingState(c)) continue;
    const uint16_t searchPlies = c->m_pProblem ? c->m_pProblem->m_shPlies2 : 0xFFFF;
    return ((node->m_shPliesLeft ^ c->m_shPliesLeft) & 1) == 0 && node->m_shPliesLeft <= searchPlies &&
           node->m_shPliesLeft != 0;
  }
  return false;
}

// Black passes on a copy in the child slot.
TChessboard* PassForBlack(TChessboard* p) {
  TChessboard* child = CopyToChildSlot(p);
  MakeBlackPass(child);
  return child;
}

bool BatteryTest(TChessboard* p, int s) {
  const int k = p->BlackKingSquare();
  const PieceCode code = p->m_aBoard[s];
  if (!AreOnOneLine(s, k)) return false;
  const bool straight = FileOf(s) == FileOf(k) || RankOf(s) == RankOf(k);
  if (straight ? !IsWhiteLineMover(code) : !IsWhiteDiagonalMover(code)) return false;
  const int df = Sign(FileOf(k) - FileOf(s)), dr = Sign(RankOf(k) - RankOf(s));
  int pieces = 0, b = -1;
  for (int f = FileOf(s) + df, r = RankOf(s) + dr; SquareOf(f, r) != k; f += df, r += dr)
    if (p->At(f, r) != Empty) ++pieces, b = SquareOf(f, r);
  if (pieces != 1 || !IsWhitePiece(p->m_aBoard[b])) return false;
  if (!HasWhitePieceLegalMove(p, static_cast<uint8_t>(b))) return false;
  const PieceCode front = p->m_aBoard[b];
  switch (KindOf(front)) {
    case KindBishop:
    case KindRook:
    case KindQueen:
    case KindKnight: return true;
    case KindKing: {
      p->m_aBoard[b] = Empty;
      bool found = false;
      for (int sf = -1; sf <= 1 && !found; ++sf)
        for (int sr = -1; sr <= 1 && !found; ++sr) {
          if ((!sf && !sr) || (sf == df && sr == dr) || (sf == -df && sr == -dr)) continue;
          const int f = FileOf(b) + sf, r = RankOf(b) + sr;
          if (!IsOnBoard(f, r) || IsWhitePiece(p->At(f, r))) continue;
          found = !IsSquareAttackedByBlack(p, f, r);
        }
      p->m_aBoard[b] = front;
      return found;
    }
    case KindPawn: {
      if (FileOf(b) != FileOf(k)) return true;
      const int wk = p->WhiteKingSquare();
      for (int side = -1; side <= 1; side += 2) {
        const int f = FileOf(b) + side, r = RankOf(b) + 1;
        if (!IsOnBoard(f, r) || !IsBlackPiece(p->At(f, r))) continue;
        const int t = SquareOf(f, r);
        if (wk == NoSquare || !AreOnOneLine(b, wk)) return true;
        const int kf = FileOf(wk) - FileOf(b), kr = RankOf(wk) - RankOf(b);
        if ((kf == kr || kf == -kr) && (FileOf(t) - FileOf(b)) * kr == (RankOf(t) - RankOf(b)) * kf) return true;
        if (!IsPinnedAgainstWhiteKing(p, FileOf(b), RankOf(b))) return true;
      }
      return false;
    }
    default: return false;
  }
}

// The members on a position with White to move.
int Run(TChessboard* p, uint8_t square, Member member, TMove* out) {
  if (!p->WhiteToMove()) return Run(PassForBlack(p), square, member, out);
  if (p->BlackKingSquare() == NoSquare) return 0;
  if (square != NoSquare && !IsWhitePiece(p->m_aBoard[square])) return 0;
  TMove moves[MaxMoves];
  const bool inPlace = member == Member::InPlace;
  const int n = Candidates(p, square, inPlace, moves);
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    if (member != Member::GiveCheck && IsKingStep(p, m) && !KingStepUncovers(p, m)) continue;
    if (inPlace) {
      if (IsSafeInPlace(p, m)) return 1;
      continue;
    }
    TChessboard* c = CopyToChildSlot(p);
    TMove made = m;
    if (!MakeWhiteMove(c, &made)) continue;
    if (member == Member::GiveCheck) {
      if (c->m_nBlackCheck != NoSquare) return 1;
      continue;
    }
    if (member == Member::NoRepetition && RepeatsEarlierPosition(c)) continue;
    if (!IsSafeChild(c, m.to)) continue;
    if (member != Member::List) return 1;
    out[count++] = m;
  }
  if (member == Member::GiveCheck && square != NoSquare) return BatteryTest(p, square) ? 1 : 0;
  return count;
}

}  // namespace

bool HasSafeCheckByPiece(TChessboard* p, uint8_t square) { return Run(p, square, Member::InPlace, nullptr) != 0; }
bool HasWhiteSafeCheckInPlace(TChessboard* p) { return Run(p, NoSquare, Member::InPlace, nullptr) != 0; }
uint8_t ListSafeChecksByPiece(TChessboard* p, uint8_t square, TMove* out) {
  return static_cast<uint8_t>(Run(p, square, Member::List, out));
}
bool HasWhiteSafeCheckNoRepetition(TChessboard* p) { return Run(p, NoSquare, Member::NoRepetition, nullptr) != 0; }
bool HasWhiteSafeCheck(TChessboard* p) { return Run(p, NoSquare, Member::Plain, nullptr) != 0; }
bool CanPieceGiveCheck(TChessboard* p, uint8_t square) { return Run(p, square, Member::GiveCheck, nullptr) != 0; }

bool IsPassiveKingStep(const TChessboard* p, const TMove& m) { return IsKingStep(p, m) && !KingStepUncovers(p, m); }
bool IsSafeCheckChild(TChessboard* child, uint8_t to) { return IsSafeChild(child, to); }
bool IsWhiteMoveSafeInPlace(TChessboard* p, const TMove& m) { return IsSafeInPlace(p, m); }
bool RepeatsLinePosition(const TChessboard* child) { return RepeatsEarlierPosition(child); }
