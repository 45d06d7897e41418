#include "search/predicates/ImmediateGain.h"

#include <cstdlib>
#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/MoveGen.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/predicates/CaptureTests.h"

namespace {

// The square emptied for one question and put back.
class TLift {
 public:
  TLift(TChessboard* p, int s) : m_p(p), m_s(s), m_code(s >= 0 && s < 64 ? p->m_aBoard[s] : Empty) {
    if (m_code != Empty) p->m_aBoard[s] = Empty;
  }
  ~TLift() {
    if (m_code != Empty) m_p->m_aBoard[m_s] = m_code;
  }
  TLift(const TLift&) = delete;
  TLift& operator=(const TLift&) = delete;

 private:
  TChessboard* m_p;
  int m_s;
  PieceCode m_code;
};

bool IsNext(uint8_t king, int s) { return king < 64 && KingDistance(king, s) == 1; }

bool JustDoubleStepped(const TChessboard* p, int t, int from) {
  return p->m_pParent && p->m_LastMove.to == t && p->m_LastMove.from == from;
}

bool WhiteTakesOn(TChessboard* p, int t) {
  const uint8_t wk = p->WhiteKingSquare(), check = p->m_nWhiteCheck;
  const int f = FileOf(t), r = RankOf(t);
  if (IsNext(wk, t) && !IsSquareAttackedByBlackIgnoring(p, f, r, wk)) return true;
  const bool free = check == NoSquare ||
                    (check != DoubleCheck && (t == check || (wk < 64 && IsSquareBetween(uint8_t(t), wk, check))));
  if (!free) return false;
  uint8_t attacker = NoSquare;
  if (FindUnpinnedWhitePieceAttacker(p, f, r, &attacker)) return true;
  if (p->m_aBoard[t] == BP && r == 4 && JustDoubleStepped(p, t, t + 16)) {
    for (int side : {-1, 1}) {
      if (f + side < 0 || f + side > 7) continue;
      const int from = t + side;
      if (p->m_aBoard[from] == WP && !IsWhiteEnPassantIllegal(p, MakeMove(uint8_t(from), uint8_t(t + 8)))) return true;
    }
  }
  return false;
}

bool BlackTakesOn(TChessboard* p, int t) {
  const uint8_t bk = p->BlackKingSquare(), check = p->m_nBlackCheck;
  const int f = FileOf(t), r = RankOf(t);
  if (IsNext(bk, t) && !IsSquareCoveredByWhiteIgnoring(p, f, r, bk)) return true;
  if (check != NoSquare && check != t) return false;
  uint8_t attacker = NoSquare;
  if (FindUnpinnedBlackPieceAttacker(p, f, r, &attacker)) return true;
  if (p->m_aBoard[t] == WP && r == 3 && JustDoubleStepped(p, t, t - 16)) {
    for (int side : {-1, 1}) {
      if (f + side < 0 || f + side > 7) continue;
      const int from = t + side;
      if (p->m_aBoard[from] == BP && !IsBlackEnPassantIllegal(p, MakeMove(uint8_t(from), uint8_t(t - 8)))) return true;
    }
  }
  return false;
}

// A new white queen on s (the pawn lifted by the caller) cannot be taken.
bool IsNewWhiteQueenSafe(TChessboard* p, int s) {
  const uint8_t bk = p->BlackKingSquare();
  if (IsNext(bk, s) && !IsSquareCoveredByWhiteIgnoring(p, FileOf(s), RankOf(s), bk)) return false;
  uint8_t attacker = NoSquare;
  return !FindUnpinnedBlackPieceAttacker(p, FileOf(s), RankOf(s), &attacker);
}

// A new black queen on s (the pawn lifted by the caller) cannot be taken.
bool IsNewBlackQueenSafe(TChessboard* p, int s) {
  const uint8_t wk = p->WhiteKingSquare();
  if (IsNext(wk, s) && !IsSquareAttackedByBlackIgnoring(p, FileOf(s), RankOf(s), wk)) return false;
  uint8_t attacker = NoSquare;
  return !FindUnpinnedWhitePieceAttacker(p, FileOf(s), RankOf(s), &attacker);
}

// The straight promotion uncovers a check of the black king (rank or diagonal, not the file).
bool DoesPromotionUncoverCheck(const TChessboard* p, int s) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || FileOf(bk) == FileOf(s) || !AreOnOneLine(s, bk) || !IsPathClear(p, s, bk)) return false;
  const int df = Sign(FileOf(s) - FileOf(bk)), dr = Sign(RankOf(s) - RankOf(bk));
  const uint8_t beyond = FirstPieceOnRay(p, FileOf(s), RankOf(s), df, dr);
  if (beyond == NoSquare) return false;
  const PieceCode c = p->m_aBoard[beyond];
  return dr == 0 ? IsWhiteLineMover(c) : IsWhiteDiagonalMover(c);
}

bool WhitePromotes(TChessboard* p) {
  const uint8_t check = p->m_nWhiteCheck;
  for (int s = 48; s < 56; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    const int f = FileOf(s);
    if (check != NoSquare) {
      if (check == DoubleCheck || RankOf(check) != 7 || std::abs(FileOf(check) - f) != 1) continue;
      bool takes;
      {
        TLift pawn(p, s);
        takes = !IsNewWhiteQueenSafe(p, check);
      }
      if (!takes && !IsWhitePiecePinnedOffLine(p, uint8_t(s), check)) return true;
      continue;
    }
    const int front = s + 8;
    if (p->m_aBoard[front] == Empty && !IsWhitePiecePinnedOffLine(p, uint8_t(s), uint8_t(front)) &&
        !CanBlackCaptureOnWithout(p, FileOf(front), RankOf(front), uint8_t(s))) {
      if (p->m_shPliesLeft <= 2 || p->m_nBlackCheck != NoSquare) return true;
      if (DoesPromotionUncoverCheck(p, s)) return true;
      if (!PlayWhiteMoveAndTestSquare(p, uint8_t(front), MakeMove(uint8_t(s), uint8_t(front), KindQueen))) return true;
    }
    for (int side : {-1, 1}) {
      if (f + side < 0 || f + side > 7) continue;
      const int target = front + side;
      if (!IsBlackPiece(p->m_aBoard[target])) continue;
      bool safe;
      {
        TLift pawn(p, s);
        safe = IsNewWhiteQueenSafe(p, target);
      }
      if (safe) {
        if (!IsWhitePiecePinnedOffLine(p, uint8_t(s), uint8_t(target))) return true;
        continue;
      }
      if (IsSquareAttackedByWhitePawn(p, FileOf(target), RankOf(target))) {
        const int aside = f + 2 * side;
        uint8_t list[32];
        uint8_t n;
        {
          TLift other(p, aside >= 0 && aside < 8 && p->m_aBoard[SquareOf(aside, 6)] == WP ? SquareOf(aside, 6) : -1);
          n = ListUnpinnedBlackAttackersWithXRays(p, FileOf(target), RankOf(target), list);
        }
        if (n < 2) return true;
      }
    }
  }
  return false;
}

bool BlackPromotes(TChessboard* p) {
  const uint8_t check = p->m_nBlackCheck;
  for (int s = 8; s < 16; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    const int f = FileOf(s);
    int targets[3];
    int n = 0;
    if (check != NoSquare) {
      if (check == DoubleCheck || RankOf(check) != 0 || std::abs(FileOf(check) - f) != 1) continue;
      targets[n++] = check;
    } else {
      if (p->m_aBoard[s - 8] == Empty) targets[n++] = s - 8;
      if (f > 0 && IsWhitePiece(p->m_aBoard[s - 9])) targets[n++] = s - 9;
      if (f < 7 && IsWhitePiece(p->m_aBoard[s - 7])) targets[n++] = s - 7;
    }
    for (int i = 0; i < n; ++i) {
      bool safe;
      {
        TLift pawn(p, s);
        safe = IsNewBlackQueenSafe(p, targets[i]);
      }
      if (safe && !IsBlackPiecePinnedOffLine(p, uint8_t(s), uint8_t(targets[i]))) return true;
    }
  }
  return false;
}

template <typename Capture>
bool TakesAny(TChessboard* p, std::initializer_list<PieceCode> codes, Capture capture) {
  for (int s = 0; s < 64; ++s)
    for (PieceCode c : codes)
      if (p->m_aBoard[s] == c && capture(p, s)) return true;
  return false;
}

}  // namespace

uint8_t GetImmediateMaterialGain(TChessboard* p) {
  if (p->WhiteToMove()) {
    if (WhitePromotes(p)) return 9;
    if (TakesAny(p, {BQ}, WhiteTakesOn)) return 9;
    if (TakesAny(p, {BR}, WhiteTakesOn)) return 5;
    if (TakesAny(p, {BB, BN}, WhiteTakesOn)) return 3;
    if (TakesAny(p, {BP}, WhiteTakesOn)) return 1;
    return 0;
  }
  if (BlackPromotes(p)) return 9;
  const bool tracked = p->m_aTracked[TrkValid] == 1;
  if (tracked) {
    if (p->m_aCounts[CntWhiteQueens] > 0 && p->m_aTracked[TrkQueen] < 64 && BlackTakesOn(p, p->m_aTracked[TrkQueen])) return 9;
  } else if (TakesAny(p, {WQ}, BlackTakesOn)) {
    return 9;
  }
  if (tracked) {
    for (int i = 0; i < p->m_aCounts[CntWhiteRooks] && i < 2; ++i)
      if (p->m_aTracked[TrkRook1 + i] < 64 && BlackTakesOn(p, p->m_aTracked[TrkRook1 + i])) return 5;
  } else if (TakesAny(p, {WR}, BlackTakesOn)) {
    return 5;
  }
  if (p->m_aCounts[CntWhiteBishops] + p->m_aCounts[CntWhiteKnights] > 0 && TakesAny(p, {WB, WN}, BlackTakesOn)) return 3;
  if (TakesAny(p, {WP}, BlackTakesOn)) return 1;
  return 0;
}
