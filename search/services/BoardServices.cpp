#include "search/services/BoardServices.h"

#include <cstdio>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/KingFlight.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/Validation.h"
#include "search/HeurParams.h"
#include "problems/Heuristics.h"
#include "problems/Problem.h"
#include "search/nodes/MateSearchCore.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"

namespace {

bool OnBorder(int square) {
  const int f = FileOf(square), r = RankOf(square);
  return f == 0 || f == 7 || r == 0 || r == 7;
}

// Whether the two squares share a rank, a file or a diagonal (and differ).
bool Aligned(int a, int b) {
  const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
  return (df || dr) && (df == 0 || dr == 0 || std::abs(df) == std::abs(dr));
}

}  // namespace

bool MirrorFiles(TChessboard* position) {
  PieceCode* b = position->m_aBoard;
  const bool whiteSetUp = (b[4] == WK || b[3] == WK) && (b[0] == WR || b[7] == WR);
  const bool blackSetUp = (b[60] == BK || b[59] == BK) && (b[56] == BR || b[63] == BR);
  for (int rank = 0; rank < 8; ++rank)
    for (int file = 0; file < 4; ++file) std::swap(b[SquareOf(file, rank)], b[SquareOf(7 - file, rank)]);
  ValidatePosition(position, true);
  // The problem's solved-problem records and sort indications belong to the new board.
  if (TChessProblem* problem = position->m_pProblem) {
    problem->m_Register.SetPosition(position->m_aBoard, nullptr);
    MirrorSortIndicationsAndVariants(problem->m_SortIndications);
  }
  return !(whiteSetUp || blackSetUp);
}

bool HasSaneDerivedFields(const TChessboard* position) {
  for (int i = CntWhiteQueens; i <= CntBlackKnights; ++i)
    if (position->m_aCounts[i] > 64) return false;
  if (position->m_nWhiteKingFile >= 8 || position->m_nWhiteKingRank >= 8 || position->m_nBlackKingFile >= 8 ||
      position->m_nBlackKingRank >= 8)
    return false;
  for (const uint8_t check : {position->m_nWhiteCheck, position->m_nBlackCheck})
    if (check > DoubleCheck && check != NoSquare) return false;
  return position->m_aTracked[TrkValid] <= 1;
}

uint8_t FindPawnOnPromotionRank(const PieceCode board[64]) {
  uint8_t found = NoSquare;
  for (int s = 0; s < 64; ++s) {
    const bool promoting = (s < 8 && board[s] == BP) || (s >= 56 && board[s] == WP);
    if (!promoting) continue;
    if (found != NoSquare) return 64;
    found = static_cast<uint8_t>(s);
  }
  return found;
}

void AddEnPassantCapturesToMoveMap(const TChessboard* position, TTablebaseMoveMap* map) {
  if (!position->m_pParent) return;
  const TMove last = position->m_LastMove;
  const int step = static_cast<int>(last.to) - static_cast<int>(last.from);
  if ((step != 16 && step != -16) || last.to >= 64 || KindOf(position->m_aBoard[last.to]) != KindPawn) return;
  const bool white = position->WhiteToMove();
  const PieceCode pawn = white ? WP : BP;
  const int to = last.to;
  const int behind = white ? to + 8 : to - 8;
  if (behind < 0 || behind >= 64) return;
  for (const int df : {-1, 1}) {
    const int file = FileOf(to) + df;
    if (file < 0 || file > 7) continue;
    const uint8_t from = SquareOf(file, RankOf(to));
    if (position->m_aBoard[from] != pawn) continue;
    const TMove capture = MakeMove(from, static_cast<uint8_t>(behind));
    const bool illegal = white ? IsWhiteEnPassantIllegal(position, capture) : IsBlackEnPassantIllegal(position, capture);
    if (illegal) continue;
    char text[8];
    std::snprintf(text, sizeof text, "%c%d:%c%d", 'a' + FileOf(from), RankOf(from) + 1, 'a' + FileOf(behind),
                  RankOf(behind) + 1);
    (*map)[UnevaluatedMoveKey].push_back(TTablebaseMoveEntry{capture, text, 255});
  }
}

uint8_t FindPinnedBlackPiece(const TChessboard* position, uint8_t square) {
  const uint8_t king = position->BlackKingSquare();
  if (king == NoSquare || square >= 64 || !Aligned(square, king)) return 0;
  const int df = Sign(FileOf(king) - FileOf(square)), dr = Sign(RankOf(king) - RankOf(square));
  const bool straight = df == 0 || dr == 0;
  const PieceCode pinner = position->m_aBoard[square];
  if (straight ? !IsWhiteLineMover(pinner) : !IsWhiteDiagonalMover(pinner)) return 0;
  int s = square + df + 8 * dr;
  while (s != king && position->m_aBoard[s] == Empty) s += df + 8 * dr;
  if (s == king) return 0;
  const PieceCode piece = position->m_aBoard[s];
  if (!IsBlackPiece(piece)) return 0;
  if (straight ? IsBlackLineMover(piece) : IsBlackDiagonalMover(piece)) return 0;
  for (int t = s + df + 8 * dr; t != king; t += df + 8 * dr)
    if (position->m_aBoard[t] != Empty) return 0;
  return static_cast<uint8_t>(s);
}

bool CanBlackPieceBlockCheck(TChessboard* position, uint8_t square) {
  const uint8_t checker = position->m_nBlackCheck;
  const uint8_t king = position->BlackKingSquare();
  if (checker == NoSquare || checker == DoubleCheck || checker >= 64 || king == NoSquare || square >= 64) return false;
  const int cf = FileOf(checker) - FileOf(king), cr = RankOf(checker) - RankOf(king);
  if (std::abs(cf) <= 1 && std::abs(cr) <= 1) return false;
  if (std::abs(cf * cr) == 2) return false;
  if (!(cf == 0 || cr == 0 || std::abs(cf) == std::abs(cr))) return false;
  const int df = Sign(cf), dr = Sign(cr);
  const PieceCode piece = position->m_aBoard[square];
  const bool pawn = IsBlackPiece(piece) && KindOf(piece) == KindPawn;
  const int kf = FileOf(king), kr = RankOf(king);
  const bool alignedWithKing = Aligned(square, king);
  const bool kingOnEdge = kf == 0 || kf == 7 || kr == 0 || kr == 7;
  const bool edgeLine = kingOnEdge && ((FileOf(square) == kf && (kf == 0 || kf == 7)) ||
                                       (RankOf(square) == kr && (kr == 0 || kr == 7)));
  const bool mayBePinned = alignedWithKing && (!OnBorder(square) || edgeLine);
  for (int q = king + df + 8 * dr; q != checker; q += df + 8 * dr) {
    bool reaches;
    if (pawn) {
      const bool push = FileOf(square) == FileOf(q) && RankOf(square) == RankOf(q) + 1;
      const bool doubleStep = FileOf(square) == FileOf(q) && RankOf(square) == 6 && RankOf(q) == 4 &&
                              position->m_aBoard[q + 8] == Empty;
      reaches = push || doubleStep;
    } else {
      reaches = DoesPieceAttackSquare(position, q, square);
    }
    if (!reaches) continue;
    if (!mayBePinned) return true;
    const int sf = FileOf(square) - kf, sr = RankOf(square) - kr;
    const int qf = FileOf(q) - kf, qr = RankOf(q) - kr;
    if (sf * qr - sr * qf == 0 || !IsPinnedAgainstBlackKing(position, FileOf(square), RankOf(square))) return true;
  }
  return false;
}

bool CanBlackPieceBlockCheckWithout(TChessboard* position, uint8_t square, uint8_t lifted) {
  if (lifted >= 64) return CanBlackPieceBlockCheck(position, square);
  // The test runs on a copy, so the position stays exactly as it was.
  TChessboard copy = *position;
  const PieceCode piece = copy.m_aBoard[lifted];
  copy.m_aBoard[lifted] = Empty;
  const int counter = CounterIndexOf(piece);
  if (counter >= 0 && copy.m_aCounts[counter]) --copy.m_aCounts[counter];
  if (IsWhitePiece(piece))
    for (int i = TrkRook1; i <= TrkQueen; ++i)
      if (copy.m_aTracked[i] == lifted) copy.m_aTracked[TrkValid] = 0;
  return CanBlackPieceBlockCheck(&copy, square);
}

TSquareSet* ListFreeBlackPawns(TChessboard* position, TSquareSet* set) {
  const uint32_t savedHeur = position->m_nHeur, savedParams = position->m_nHeurParams;
  const int whiteFigures = position->m_aCounts[CntWhiteQueens] + position->m_aCounts[CntWhiteRooks] +
                           position->m_aCounts[CntWhiteBishops] + position->m_aCounts[CntWhiteKnights];
  position->m_nHeur = 0;
  if (CountBlackKingFlightSquares(position) < 2 && whiteFigures > 1) position->m_nHeur = SH_ASSERTBLACKKINGSURROUNDED;
  position->m_nHeurParams = ComputeHeurParams(position);
  ClearSquareSet(set);
  for (int s = 0; s < 64; ++s) {
    const PieceCode piece = position->m_aBoard[s];
    if (!IsBlackPiece(piece) || KindOf(piece) != KindPawn) continue;
    TMove moves[MaxMoves];
    const uint8_t count = GenerateBlackPieceMoves(position, static_cast<uint8_t>(s), moves);
    for (uint8_t i = 0; i < count; ++i) {
      TChessboard* child = CopyToChildSlot(position);
      const uint8_t verdict = MakeBlackMove(child, moves[i]);
      if (verdict == BlackMoveRefused) continue;
      if (verdict == BlackMoveNoMate || !LookForQuickerMateUpTo6(child)) {
        AddSquareToSet(set, static_cast<uint8_t>(s));
        break;
      }
    }
  }
  position->m_nHeur = savedHeur;
  position->m_nHeurParams = savedParams;
  return set;
}
