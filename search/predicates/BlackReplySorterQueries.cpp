#include "search/predicates/BlackReplySorterQueries.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/LineGeometry.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/Evasions.h"
#include "search/PositionProbes.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/MovesOntoSquare.h"
#include "search/predicates/PawnCaptureSelection.h"
#include "search/predicates/PawnRaces.h"
#include "search/predicates/ReplyTrials.h"
#include "search/predicates/TrialMoves.h"
#include "search/predicates/Mobility.h"
#include "search/sorters/SorterPositionTests.h"

namespace {

// The black man on from may not step toward target because of a pin against its king.
bool IsFrozenBlack(const TChessboard* p, int from, int target) { return !IsFreeOfPinForMove(p, from, target, false); }
bool IsFrozenWhite(const TChessboard* p, int from, int target) { return !IsFreeOfPinForMove(p, from, target, true); }

constexpr TDirection AttackerDiagonals[4] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
constexpr TDirection AttackerLines[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
constexpr TDirection AllDirections[8] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};

}  // namespace

uint8_t* GetMoveFromSquareAndValue(uint8_t* buffer, const TMoveWithValue& pair) {
  buffer[0] = pair.m_Move.from;
  buffer[1] = pair.m_nValue;
  return buffer;
}

uint8_t ListBlackPieceAttackers(const TChessboard* p, int file, int rank, uint8_t* list) {
  const int t = SquareOf(file, rank);
  const uint8_t* c = p->m_aCounts;
  uint8_t n = 0;
  auto add = [&](int s) { list[n++] = static_cast<uint8_t>(s + (IsFrozenBlack(p, s, t) ? 64 : 0)); };
  if (c[CntBlackPawns] && rank < 6) {
    for (int side = -1; side <= 1; side += 2)
      if (IsOnBoard(file + side, rank + 1) && p->At(file + side, rank + 1) == BP) add(SquareOf(file + side, rank + 1));
  }
  if (c[CntBlackKnights]) {
    const TKnightOffsets& jumps = KnightOffsetTable[t];
    for (int i = 0; i < jumps.m_nCount; ++i)
      if (p->m_aBoard[t + jumps.m_aOffsets[i]] == BN) add(t + jumps.m_aOffsets[i]);
  }
  auto scan = [&](const TDirection* dirs, bool diagonal) {
    for (int i = 0; i < 4; ++i) {
      const uint8_t s = FirstPieceOnRay(p, file, rank, dirs[i].df, dirs[i].dr);
      if (s == NoSquare) continue;
      const PieceCode code = p->m_aBoard[s];
      if (diagonal ? IsBlackDiagonalMover(code) : IsBlackLineMover(code)) add(s);
    }
  };
  if (c[CntBlackBishops] + c[CntBlackQueens]) scan(AttackerDiagonals, true);
  if (c[CntBlackRooks] + c[CntBlackQueens]) scan(AttackerLines, false);
  return n;
}

uint8_t ListBlackPieceAttackersWithSquareLifted(TChessboard* p, int file, int rank, uint8_t* list, uint8_t lifted) {
  const PieceCode saved = p->m_aBoard[lifted];
  p->m_aBoard[lifted] = Empty;
  const uint8_t n = ListBlackPieceAttackersWithXRays(p, file, rank, list);
  p->m_aBoard[lifted] = saved;
  return n;
}

bool CanBlackQueenGiveSafeCheck(TChessboard* p, uint8_t square) {
  const uint8_t wk = p->WhiteKingSquare();
  if (wk >= 64 || square >= 64) return false;
  const int qf = FileOf(square), qr = RankOf(square);
  for (const TDirection& d : AllDirections) {
    for (int f = qf + d.df, r = qr + d.dr; IsOnBoard(f, r); f += d.df, r += d.dr) {
      const int t = SquareOf(f, r);
      const PieceCode code = p->m_aBoard[t];
      if (IsBlackPiece(code)) break;
      // The queen still stands on its old square while the line to the king is looked at.
      if (AreOnOneLine(t, wk) && IsPathClear(p, t, wk) && !IsFrozenBlack(p, square, t) &&
          !CanWhiteCaptureOnWithout(p, f, r, square))
        return true;
      if (code != Empty) break;
    }
  }
  return false;
}

bool HasWhiteQueenSafeMove(TChessboard* p, uint8_t square) {
  const int qf = FileOf(square), qr = RankOf(square);
  const uint8_t bk = p->BlackKingSquare();
  for (const TDirection& d : AllDirections) {
    if (!IsOnBoard(qf + d.df, qr + d.dr) || IsFrozenWhite(p, square, SquareOf(qf + d.df, qr + d.dr))) continue;
    for (int f = qf + d.df, r = qr + d.dr; IsOnBoard(f, r); f += d.df, r += d.dr) {
      const int t = SquareOf(f, r);
      const PieceCode code = p->m_aBoard[t];
      if (IsWhitePiece(code)) break;
      if (code == BQ) return true;
      bool safe;
      {
        const PieceCode queen = p->m_aBoard[square];
        p->m_aBoard[square] = Empty;
        uint8_t attacker = NoSquare;
        safe = !FindUnpinnedBlackPieceAttacker(p, f, r, &attacker);
        p->m_aBoard[square] = queen;
      }
      if (safe) {
        if (bk >= 64 || KingDistance(bk, t) > 1) return true;
        uint8_t list[AttackerListCapacity];
        if (ListWhiteAttackersWithXRays(p, f, r, list) > 1) return true;
      }
      if (code != Empty) break;
    }
  }
  return false;
}

uint16_t GetEffectiveBlackFigureMaterial(const TChessboard* p) {
  return static_cast<uint16_t>(CountFreeBlackMaterial(p) - p->m_aCounts[CntBlackPawns]);
}

bool IsWhiteFigureNearBlackKing(const TChessboard* p, int file, int rank) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return false;
  const int kf = FileOf(bk), kr = RankOf(bk);
  const int df = std::abs(file - kf), dr = std::abs(rank - kr);
  const PieceCode code = p->At(file, rank);
  if (code == WN) return std::max(df, dr) <= 3 && df + dr <= 5;
  if (IsWhiteLineMover(code)) {
    // Along its own file toward the king's rank, or along its own rank toward the king's file;
    // a square within one line of the king counts before its occupancy is looked at.
    if (df <= 1) {
      if (dr <= 1) return true;
      const int step = Sign(kr - rank);
      for (int r = rank + step;; r += step) {
        if (std::abs(r - kr) <= 1) return true;
        if (p->At(file, r) != Empty) break;
      }
    } else if (dr <= 1) {
      const int step = Sign(kf - file);
      for (int f = file + step;; f += step) {
        if (std::abs(f - kf) <= 1) return true;
        if (p->At(f, rank) != Empty) break;
      }
    }
    if (code != WQ) return false;
  }
  if (IsWhiteDiagonalMover(code)) {
    if (df == 0) return dr <= 2;
    if (dr == 0) return df <= 2;
    if (std::abs(df - dr) > 2) return false;
    if (df <= 2 && dr <= 2) return true;
    const int sf = Sign(kf - file), sr = Sign(kr - rank);
    for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr) {
      if (std::abs(f - kf) <= 1 && std::abs(r - kr) <= 1) return true;
      if (p->At(f, r) != Empty) return false;
    }
    return false;
  }
  return false;
}

bool IsSquareOnOpenKingLine(const TChessboard* p, uint8_t square) {
  for (int white = 0; white <= 1; ++white) {
    const uint8_t k = white ? p->WhiteKingSquare() : p->BlackKingSquare();
    if (k >= 64 || !AreOnOneLine(k, square) || !IsPathClear(p, k, square)) continue;
    const int df = Sign(FileOf(square) - FileOf(k)), dr = Sign(RankOf(square) - RankOf(k));
    const uint8_t behind = FirstPieceOnRay(p, FileOf(square), RankOf(square), df, dr);
    if (behind == NoSquare) continue;
    const PieceCode c = p->m_aBoard[behind];
    const bool diagonal = df && dr;
    if (white ? (diagonal ? IsBlackDiagonalMover(c) : IsBlackLineMover(c))
              : (diagonal ? IsWhiteDiagonalMover(c) : IsWhiteLineMover(c)))
      return true;
  }
  return false;
}

bool CanWhitePawnPromoteWithoutMan(TChessboard* p, uint8_t square) {
  if (square >= 64 || p->m_aBoard[square] == Empty) return CanWhitePawnPromote(p) || CanWhitePawnPromoteInTime(p);
  const TLiftedManScope lifted(p, square);
  return CanWhitePawnPromote(p) || CanWhitePawnPromoteInTime(p);
}

bool HasWhiteMoveOntoSquareWinningPromotion(TChessboard* p, uint8_t square) {
  if (!IsSquareAttackedByWhitePawn(p, FileOf(square), RankOf(square)) && !IsSquareOnOpenKingLine(p, square))
    return CanWhitePawnPromoteWithoutMan(p, square);
  TMove moves[MaxMoves];
  const uint8_t n = ListLegalWhiteMovesToSquare(p, square, moves);
  for (int i = 0; i < n; ++i) {
    const bool wins = DoesWhiteMoveWithstandReplies(p, moves[i], [](TChessboard* g, const TMove&, uint8_t verdict) {
      return verdict == BlackMoveNoMate || !(CanWhitePawnPromote(g) || CanWhitePawnPromoteInTime(g));
    });
    if (wins) return true;
  }
  return false;
}

namespace {

// The black pawn on square just made its double step and a white pawn beside it takes en passant.
bool CanWhiteTakeEnPassant(const TChessboard* p, uint8_t square) {
  const TMove& last = p->m_LastMove;
  if (RankOf(square) != 4 || last.to != square || last.from != square + 16 || !p->m_pParent || !p->WhiteToMove())
    return false;
  for (const int side : {-1, 1}) {
    const int f = FileOf(square) + side;
    if (f < 0 || f > 7 || p->At(f, 4) != WP) continue;
    if (!IsWhiteEnPassantIllegal(p, MakeMove(SquareOf(f, 4), static_cast<uint8_t>(square + 8)))) return true;
  }
  return false;
}

}  // namespace

void ClassifyBlackPawnsForCapture(TChessboard* p, TSquareSet* selected, uint8_t* classes, TSquareSet* noted) {
  const uint8_t check = p->m_nWhiteCheck, wk = p->WhiteKingSquare();
  for (uint8_t s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    TPawnSelectionRecord record{0, classes};
    if (!SelectBlackPawnForCapture(p, FileOf(s), RankOf(s), &record)) {
      if (record.m_nNoted) AddSquareToSet(noted, s);
      continue;
    }
    const bool compatible = check == NoSquare || check == s || (check < 64 && wk < 64 && IsSquareBetween(s, check, wk));
    uint8_t dummy = 0;
    bool takes = CanWhiteKingTakeOn(p, s);
    if (!takes && compatible)
      takes = FindUnpinnedWhitePieceAttacker(p, FileOf(s), RankOf(s), &dummy) || CanWhiteTakeEnPassant(p, s);
    const uint8_t cls = !takes ? 0 : CanWhiteCaptureOn(p, FileOf(s), RankOf(s)) ? 2 : 1;
    // The class goes with the pawn's entry, so a second run keeps sets and classes in step.
    const uint8_t* entry = AddSquareToSet(selected, s);
    if (entry) classes[entry - selected->m_aSquares] = cls;
  }
}
