#include "search/predicates/QueenChecks.h"

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/SingleManMoves.h"
#include "search/predicates/TrialMoves.h"
#include "search/solvers/SafeCheckProbes.h"

namespace {

// The white queen on q takes the man on target along a free line, its pin allowing, and Black
// cannot take back on target with q lifted.
bool QueenTakesSafely(TChessboard* p, uint8_t q, uint8_t target) {
  if (!AreOnOneLine(q, target) || !IsPathClear(p, q, target)) return false;
  if (!WhitePinAllowsDirection(p, q, Sign(FileOf(target) - FileOf(q)), Sign(RankOf(target) - RankOf(q)))) return false;
  return !CanBlackCaptureOnWithout(p, FileOf(target), RankOf(target), q);
}

// The target of the capture for the queens on the listed squares.
uint8_t SafeQueenCapture(TChessboard* p, const uint8_t* queens, int count) {
  const uint8_t check = p->m_nWhiteCheck;
  if (check == DoubleCheck) return NoSquare;
  if (check != NoSquare) {
    for (int i = 0; i < count; ++i)
      if (QueenTakesSafely(p, queens[i], check)) return check;
    return NoSquare;
  }
  const uint8_t k = p->BlackKingSquare();
  if (k == NoSquare) return NoSquare;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      for (int f = FileOf(k) + df, r = RankOf(k) + dr; IsOnBoard(f, r); f += df, r += dr) {
        const uint8_t m = static_cast<uint8_t>(SquareOf(f, r));
        const PieceCode c = p->m_aBoard[m];
        if (c == Empty) continue;
        if (IsBlackPiece(c))
          for (int i = 0; i < count; ++i)
            if (QueenTakesSafely(p, queens[i], m)) return m;
        break;
      }
    }
  return NoSquare;
}

}  // namespace

bool HasWhiteQueenSafeCheck(TChessboard* p) {
  const bool blackToMove = !p->WhiteToMove();
  if (blackToMove && p->m_nBlackCheck == DoubleCheck) return false;
  for (uint8_t s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != WQ) continue;
    if (blackToMove && p->m_nBlackCheck == s) continue;
    if (HasSafeCheckByFigureWhiteToMove(p, s)) return true;
  }
  return false;
}

bool HasWhiteQueenSafeContactCheck(TChessboard* p, uint8_t q) {
  const uint8_t k = p->BlackKingSquare();
  if (q >= 64 || k == NoSquare) return false;
  TMove moves[MaxMoves];
  uint8_t n = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      for (int f = FileOf(q) + df, r = RankOf(q) + dr; IsOnBoard(f, r); f += df, r += dr) {
        const uint8_t t = static_cast<uint8_t>(SquareOf(f, r));
        const PieceCode c = p->m_aBoard[t];
        if (IsWhitePiece(c)) break;
        if (AreOnOneLine(t, k) && IsPathClear(p, t, k)) moves[n++] = MakeMove(q, t);
        if (c != Empty) break;
      }
    }
  n = FilterLegalWhiteMoves(p, moves, n);
  for (int i = 0; i < n; ++i) {
    const uint8_t t = moves[i].to;
    if (KingDistance(t, k) != 1) continue;
    TLiftedSquareScope lifted(p, q);
    uint8_t attacker = NoSquare;
    if (IsSquareCoveredByWhite(p, FileOf(t), RankOf(t)) && !FindUnpinnedBlackPieceAttacker(p, FileOf(t), RankOf(t), &attacker))
      return true;
  }
  return false;
}

bool HasAnyWhiteQueenSafeContactCheck(TChessboard* p) {
  if (!p->m_aCounts[CntWhiteQueens]) return false;
  if (p->m_aTracked[TrkValid]) return HasWhiteQueenSafeContactCheck(p, p->m_aTracked[TrkQueen]);
  for (uint8_t s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == WQ && HasWhiteQueenSafeContactCheck(p, s)) return true;
  return false;
}

uint8_t FindSafeQueenCaptureTracked(TChessboard* p) {
  const uint8_t q = p->m_aTracked[TrkQueen];
  if (q >= 64 || p->m_aBoard[q] != WQ) return NoSquare;
  return SafeQueenCapture(p, &q, 1);
}

uint8_t FindSafeQueenCaptureScan(TChessboard* p) {
  uint8_t queens[64];
  int n = 0;
  for (uint8_t s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == WQ) queens[n++] = s;
  return SafeQueenCapture(p, queens, n);
}

uint8_t FindSafeQueenCapture(TChessboard* p) {
  if (!p->m_aCounts[CntWhiteQueens]) return NoSquare;
  return p->m_aTracked[TrkValid] ? FindSafeQueenCaptureTracked(p) : FindSafeQueenCaptureScan(p);
}
