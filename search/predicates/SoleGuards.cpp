#include "search/predicates/SoleGuards.h"

#include <cstdlib>
#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/RuleServices.h"
#include "search/moves/Trials.h"
#include "search/predicates/PinLineTests.h"

namespace {

// Takes the unit on square off the board with its counter for the life of the scope; the whole
// record is written back.
class TLiftUnit {
 public:
  TLiftUnit(TChessboard* p, int square) : m_pPosition(p), m_Saved(*p) {
    const PieceCode c = p->m_aBoard[square];
    p->m_aBoard[square] = Empty;
    if (CounterIndexOf(c) >= 0) --p->m_aCounts[CounterIndexOf(c)];
    if (IsWhitePiece(c) && c != WK) p->m_aTracked[TrkValid] = 0;
  }
  ~TLiftUnit() { *m_pPosition = m_Saved; }
  TLiftUnit(const TLiftUnit&) = delete;
  TLiftUnit& operator=(const TLiftUnit&) = delete;

 private:
  TChessboard* m_pPosition;
  TChessboard m_Saved;
};

// Empties one board byte for the life of the scope.
class TEmptySquare {
 public:
  TEmptySquare(TChessboard* p, int square) : m_pByte(&p->m_aBoard[square]), m_nSaved(*m_pByte) { *m_pByte = Empty; }
  ~TEmptySquare() { *m_pByte = m_nSaved; }
  TEmptySquare(const TEmptySquare&) = delete;
  TEmptySquare& operator=(const TEmptySquare&) = delete;

 private:
  PieceCode* m_pByte;
  PieceCode m_nSaved;
};

// The legal moves of the black unit on square after which Black attacks target.
int GuardingMovesOf(TChessboard* p, int square, int target, TMove* out) {
  TMove moves[PieceMoveCapacity];
  const int n = GenerateBlackPieceMoves(p, static_cast<uint8_t>(square), moves);
  int k = 0;
  for (int i = 0; i < n; ++i) {
    const TChessboard saved = *p;
    const bool legal = PlayTrialMove(p, moves[i]);
    const bool guards = legal && IsSquareAttackedByBlack(p, FileOf(target), RankOf(target));
    *p = saved;
    if (guards) out[k++] = moves[i];
  }
  return k;
}

// The pawn on square is examined without the frozen test: on its king's file with the square in
// front empty, or with its king diagonally behind and nothing but a white figure or the board's
// end beyond it on that diagonal.
bool PawnSkipsFrozenTest(const TChessboard* p, int i) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return false;
  if (FileOf(bk) == FileOf(i) && i >= 8 && p->m_aBoard[i - 8] == Empty) return true;
  for (const int df : {-1, 1}) {
    if (FileOf(i) + df < 0 || FileOf(i) + df > 7 || RankOf(i) + 1 > 7 || SquareOf(FileOf(i) + df, RankOf(i) + 1) != bk)
      continue;
    const int bf = FileOf(i) - df, br = RankOf(i) - 1;
    if (!IsOnBoard(bf, br)) return true;
    const PieceCode c = p->At(bf, br);
    if (c == WQ || c == WR || c == WB || c == WN) return true;
  }
  return false;
}

bool IsSafeGuardingMove(TChessboard* p, const TMove& m) {
  {
    TLiftUnit lifted(p, m.from);
    uint8_t attacker;
    if (FindUnpinnedWhitePieceAttacker(p, FileOf(m.to), RankOf(m.to), &attacker)) return false;
  }
  const uint8_t wk = p->WhiteKingSquare();
  if (wk < 64 && KingDistance(wk, m.to) == 1) {
    TEmptySquare vacated(p, m.from);
    if (!IsSquareAttackedByBlack(p, FileOf(m.to), RankOf(m.to))) return false;
  }
  return true;
}

// Calls visit on every collected guarding move in order until it answers true.
template <typename Visit>
bool ForEachGuardingMove(TChessboard* p, int g, Visit visit) {
  for (int i = 0; i < 64; ++i) {
    const PieceCode c = p->m_aBoard[i];
    if (!IsBlackPiece(c)) continue;
    TMove moves[PieceMoveCapacity];
    int n = 0;
    if (i != g) {
      if (c != BK) {
        const bool test = !(c == BP && PawnSkipsFrozenTest(p, i));
        if (test && IsBlackFigureFrozenByPin(p, FileOf(i), RankOf(i))) continue;
      }
      n = GuardingMovesOf(p, i, g, moves);
    } else if (c != BP) {
      n = GenerateBlackPieceMoves(p, static_cast<uint8_t>(i), moves);
      n = FilterLegalBlackMoves(p, moves, static_cast<uint8_t>(n));
    }
    for (int k = 0; k < n; ++k)
      if (visit(moves[k])) return true;
  }
  return false;
}

}  // namespace

uint8_t ListSafeBlackGuardingMoves(TChessboard* p, int file, int rank, TMove* list) {
  int n = 0;
  ForEachGuardingMove(p, SquareOf(file, rank), [&](const TMove& m) {
    list[n++] = m;
    return false;
  });
  int kept = 0;
  for (int i = 0; i < n; ++i)
    if (IsSafeGuardingMove(p, list[i])) list[kept++] = list[i];
  return static_cast<uint8_t>(kept);
}

bool CanBlackGuardSquareSafely(TChessboard* p, int file, int rank) {
  return ForEachGuardingMove(p, SquareOf(file, rank), [&](const TMove& m) { return IsSafeGuardingMove(p, m); });
}

bool IsSoleGuardOfSquare(TChessboard* p, uint8_t t, uint8_t s) {
  if (t >= 64 || s >= 64) return false;
  const PieceCode c = p->m_aBoard[s];
  if (c == Empty) return false;
  const bool white = IsWhitePiece(c);
  const int df = FileOf(t) - FileOf(s), dr = RankOf(t) - RankOf(s);
  const int adf = std::abs(df), adr = std::abs(dr);
  auto clear = [&]() {
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = FileOf(s) + sf, r = RankOf(s) + sr; SquareOf(f, r) != t; f += sf, r += sr)
      if (p->At(f, r) != Empty) return false;
    return true;
  };
  switch (KindOf(c)) {
    case KindKing: {
      if (KingDistance(s, t) != 1) return false;
      TEmptySquare lifted(p, s);
      const bool attacked = white ? IsSquareAttackedByBlack(p, FileOf(t), RankOf(t))
                                  : IsSquareCoveredByWhite(p, FileOf(t), RankOf(t));
      if (attacked) return false;
      break;
    }
    case KindPawn:
      if (adf != 1 || dr != (white ? 1 : -1) || IsMovePinBound(p, s, t)) return false;
      break;
    case KindBishop:
      if (adf != adr || adf == 0 || !clear() || IsMovePinBound(p, s, t)) return false;
      break;
    case KindRook:
      if ((df != 0) == (dr != 0) || !clear() || IsMovePinBound(p, s, t)) return false;
      break;
    case KindQueen:
      if (!((df == 0) != (dr == 0) || (adf == adr && adf != 0)) || !clear() || IsMovePinBound(p, s, t)) return false;
      break;
    case KindKnight:
      if (!((adf == 1 && adr == 2) || (adf == 2 && adr == 1)) || IsMovePinBound(p, s, t)) return false;
      break;
    default:
      return false;
  }
  uint8_t list[AttackerListCapacity];
  const int n = white ? ListUnpinnedWhitePieceAttackers(p, FileOf(t), RankOf(t), list)
                      : ListUnpinnedBlackPieceAttackers(p, FileOf(t), RankOf(t), list);
  return n == 0 || (n == 1 && list[0] == s);
}
