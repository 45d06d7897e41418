#include "search/predicates/WhiteAnswersInCheck.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/LineGeometry.h"
#include "board/MoveGen.h"
#include "board/RayGeometry.h"
#include "board/SquareSets.h"
#include "board/TempMove.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/TrialMoves.h"
#include "search/solvers/FigureProbes.h"

namespace {

bool IsKnightJump(int a, int b) { return std::abs(FileOf(a) - FileOf(b)) * std::abs(RankOf(a) - RankOf(b)) == 2; }

bool IsAttackedByBlackWithoutKing(TChessboard* p, int k, int s) {
  TLiftedSquareScope king(p, static_cast<uint8_t>(k));
  return IsSquareAttackedByBlack(p, FileOf(s), RankOf(s));
}

}  // namespace

uint8_t GenerateWhiteKingMovesUnmaskingSquare(const TChessboard* p, int file, int rank, TMove* out) {
  const int k = p->WhiteKingSquare();
  if (k >= 64 || !IsOnBoard(file, rank)) return 0;
  const int t = SquareOf(file, rank);
  int df, dr;
  if (!raygeo::LineStepTowards(t, k, &df, &dr) || !IsOnLineAndClear(p, t, k)) return 0;
  const bool diagonal = df != 0 && dr != 0;
  PieceCode behind = Empty;
  for (int f = FileOf(k) + df, r = RankOf(k) + dr; IsOnBoard(f, r) && behind == Empty; f += df, r += dr) behind = p->At(f, r);
  if (!(diagonal ? IsWhiteDiagonalMover(behind) : IsWhiteLineMover(behind))) return 0;
  TMove moves[PieceMoveCapacity];
  const uint8_t n = GenerateWhitePieceMoves(p, static_cast<uint8_t>(k), moves);
  uint8_t count = 0;
  for (int i = 0; i < n; ++i) {
    int mf, mr;
    const int to = moves[i].to;
    if (to == t || (raygeo::LineStepTowards(t, to, &mf, &mr) && mf == df && mr == dr)) continue;
    out[count++] = MakeMove(moves[i].from, moves[i].to);
  }
  return count;
}

uint8_t CollectWhiteAnswersInCheck(TChessboard* p, int captureFile, int captureRank, int targetFile, int targetRank,
                                   TMove* out) {
  const int k = p->WhiteKingSquare();
  if (k >= 64 || !IsOnBoard(captureFile, captureRank) || !IsOnBoard(targetFile, targetRank)) return 0;
  const int c = SquareOf(captureFile, captureRank), t = SquareOf(targetFile, targetRank);
  const uint8_t king = static_cast<uint8_t>(k);
  int n = 0;
  if (KingDistance(k, c) == 1 && !IsAttackedByBlackWithoutKing(p, k, c)) out[n++] = MakeMove(king, static_cast<uint8_t>(c));
  const int distance = KingDistance(k, t);
  if (distance == 1) {
    if (!IsAttackedByBlackWithoutKing(p, k, t)) {
      TChessboard* child = CopyToChildSlot(p);
      if (MakeWhiteMove(child, MakeMove(king, static_cast<uint8_t>(t))) && !HasBlackCheckOrSafeMove(child, 0, NoSquare))
        out[n++] = MakeMove(king, static_cast<uint8_t>(t));
    }
  } else if (distance == 0 || distance == 2) {
    TSquareSet squares{};
    GetCommonNeighbourSquares(king, static_cast<uint8_t>(t), &squares);
    const int bk = p->BlackKingSquare();
    for (int i = 0; i < squares.m_nCount; ++i) {
      const int w = squares.m_aSquares[i];
      if (IsAttackedByBlackWithoutKing(p, k, w)) continue;
      const bool occupied = p->m_aBoard[c] != Empty && c != k;
      TLiftedPiece captured;
      if (occupied) LiftPiece(&captured, p, static_cast<uint8_t>(c));
      bool attacked;
      {
        TLiftedSquareScope lifted(p, king);
        attacked = IsSquareAttackedByBlackPieces(p, targetFile, targetRank);
      }
      if (occupied) RestoreLiftedPiece(&captured);
      if (!attacked && !(bk < 64 && KingDistance(bk, t) == 1)) out[n++] = MakeMove(king, static_cast<uint8_t>(w));
    }
  }
  const uint8_t x = p->m_nWhiteCheck;
  if (x < 64) {
    bool knights = IsKnightJump(x, t), lines = false, diagonals = false;
    int df, dr;
    if (raygeo::LineStepTowards(x, t, &df, &dr) && IsOnLineAndClear(p, x, t)) (df != 0 && dr != 0 ? diagonals : lines) = true;
    uint8_t list[AttackerListCapacity];
    const uint8_t count = ListUnpinnedWhitePieceAttackers(p, FileOf(x), RankOf(x), list);
    for (int i = 0; i < count && n < MaxMoves; ++i) {
      const uint8_t s = list[i] & AttackerSquareMask;
      const PieceCode kind = KindOf(p->m_aBoard[s]);
      const bool fits = (knights && kind == KindKnight) || (lines && (kind == KindRook || kind == KindQueen)) ||
                        (diagonals && (kind == KindBishop || kind == KindQueen));
      if (fits) out[n++] = MakeMove(s, x);
    }
  }
  if (n + 8 <= MaxMoves) n += GenerateWhiteKingMovesUnmaskingSquare(p, targetFile, targetRank, out + n);
  return static_cast<uint8_t>(n);
}
