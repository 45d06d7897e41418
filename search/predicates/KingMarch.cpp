#include "search/predicates/KingMarch.h"

#include <cstring>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/Evasions.h"
#include "board/HeuristicBits.h"
#include "board/Pins.h"
#include "board/SquareSets.h"
#include "problems/WorkArea.h"
#include "search/HeurParams.h"
#include "search/SearchServices.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/BlackPawnCaptures.h"
#include "search/predicates/MarchContinuations.h"
#include "search/predicates/PawnStructure.h"
#include "search/predicates/TrialMoves.h"

namespace {

using MarchTest = uint8_t (*)(TChessboard*, int, int, TSpecialHeuristicRecord*, TSquareSet*, uint8_t, uint8_t*);
using Continuation = uint8_t (*)(TChessboard*, const TMove&, TSquareSet*, TSpecialHeuristicRecord*);

// Children need the board stack; Black to move needs a white move left after its reply.
bool CanPlay(const TChessboard* p) {
  return p->m_pWorkArea && p->m_pWorkArea->m_pBoardStack && p->m_shPliesLeft < BoardStackSize &&
         (p->WhiteToMove() ? p->m_shPliesLeft >= 3 : p->m_shPliesLeft >= 2);
}

// White passes on a child copy, even in check; White is then no longer in check.
TChessboard* WhitePassChild(const TChessboard* p) {
  TChessboard* child = PassOnChildCopyInCheck(p);
  child->m_nWhiteCheck = NoSquare;
  return child;
}

// Takes the man on s off the board (s is not the white king's square).
void TakeManOff(TChessboard* p, uint8_t s) {
  const PieceCode man = p->m_aBoard[s];
  p->m_aBoard[s] = Empty;
  const int counter = CounterIndexOf(man);
  if (counter < 0) return;
  const uint8_t before = p->m_aCounts[counter];
  if (before) --p->m_aCounts[counter];
  if (IsWhitePiece(man) && before > 1 && p->m_aTracked[TrkValid]) {
    int first = -1;
    switch (KindOf(man)) {
      case KindRook: first = TrkRook1; break;
      case KindBishop: first = TrkBishop1; break;
      case KindKnight: first = TrkKnight1; break;
      default: break;
    }
    if (first >= 0 && p->m_aTracked[first] == s) p->m_aTracked[first] = p->m_aTracked[first + 1];
  }
  if (p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) {
    for (const uint8_t guard : p->m_aUnblockGuards) {
      if (guard != s) continue;
      p->m_nHeur &= ~SH_DONTLETFIGUREUNBLOCK;
      p->m_nHeurParams = ComputeHeurParams(p);
      break;
    }
  }
}

// Puts the white king on s and sets the black-check square from White's attackers.
void PlaceWhiteKing(TChessboard* p, uint8_t s) {
  const uint8_t w = p->WhiteKingSquare();
  if (w == s) return;
  if (p->m_aBoard[s] != Empty) TakeManOff(p, s);
  if (w < 64) p->m_aBoard[w] = Empty;
  p->m_aBoard[s] = WK;
  p->m_nWhiteKingFile = static_cast<uint8_t>(FileOf(s));
  p->m_nWhiteKingRank = static_cast<uint8_t>(RankOf(s));
  const uint8_t b = p->BlackKingSquare();
  if (b >= 64) return;
  uint8_t list[AttackerListCapacity];
  if (ListWhiteAttackersFlaggingPins(p, FileOf(b), RankOf(b), list) > 0)
    p->m_nBlackCheck = static_cast<uint8_t>(list[0] & 0x3F);
}

uint8_t March(TChessboard* p, int file, int rank, TSpecialHeuristicRecord* record, TSquareSet* deps, uint8_t mode,
              uint8_t* outFlag, MarchTest self, Continuation withoutFigure, Continuation withFigure, bool flagAnswer) {
  if (!CanPlay(p)) return 0;
  if (p->WhiteToMove()) return self(WhitePassChild(p), file, rank, record, deps, mode, outFlag);
  TChessboard saved;
  std::memcpy(static_cast<void*>(&saved), p, sizeof saved);
  const bool held = IsBlackKingHeldByPawnPairOn6th(p);
  const uint8_t s = static_cast<uint8_t>(SquareOf(file, rank));
  PlaceWhiteKing(p, s);
  const uint8_t k = record ? FindKeyFigureSquare(p, record) : NoSquare;
  const uint8_t blackKing = p->BlackKingSquare();
  const TSolverWorkArea* area = p->m_pWorkArea;

  TMove moves[MaxMoves];
  const uint8_t n = GenerateBlackReplies(p, moves);
  uint8_t result = 1;
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    if (k != NoSquare && m.from == k) continue;
    if (held && m.from == blackKing) continue;
    if (KindOf(p->m_aBoard[m.from]) == KindPawn && IsBlackPiece(p->m_aBoard[m.from]) &&
        !(CanBlackPawnCaptureOnDiagonal(p, m.to) && !CanBlackPieceCheckOrPinWhiteKing(p) &&
          DoesBlackMoveCreateCheckOrPin(p, m)))
      continue;
    if (area && IsSquareInSet(&area->m_aMarkedBlackSquares, m.from)) break;
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, m);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) {
      result = 0;
      break;
    }
    if (IsMateInOne(child)) continue;
    if (!(k == NoSquare ? withoutFigure : withFigure)(child, m, deps, record)) {
      result = 0;
      break;
    }
  }
  std::memcpy(static_cast<void*>(p), &saved, sizeof saved);
  if (!flagAnswer || mode == 0) return result;
  if (result && outFlag) *outFlag = 1;
  return 0;
}

uint8_t OccupySquare(TChessboard* p, int file, int rank, TSpecialHeuristicRecord* record, TSquareSet* deps,
                     uint8_t* outFlag, MarchTest march,
                     uint8_t (*self)(TChessboard*, int, int, TSpecialHeuristicRecord*, TSquareSet*, uint8_t*)) {
  if (outFlag) *outFlag = 0;
  if (!CanPlay(p)) return 0;
  if (p->WhiteToMove()) p = WhitePassChild(p);
  const uint8_t s = static_cast<uint8_t>(SquareOf(file, rank));
  const PieceCode there = p->m_aBoard[s];
  const bool keyFigure = record && s == record->m_nSecondSquare && there == record->m_nPieceCode;
  if (!(there == Empty || there == WK || there == BP || keyFigure)) return 0;
  const uint8_t w = p->WhiteKingSquare();
  if (w < 64) p->m_aBoard[w] = Empty;
  const bool attacked = IsSquareAttackedByBlack(p, file, rank);
  if (w < 64) p->m_aBoard[w] = WK;
  if (!attacked) return march(p, file, rank, record, deps, 0, outFlag);
  if (!outFlag || rank >= 6 || p->m_aCounts[CntBlackPawns] == 0) return 0;

  const uint8_t b = p->BlackKingSquare();
  // A pawn that a pin holds off the diagonal through the tested square.
  auto pinnedOffLine = [&](int pf, int pr, int sign) {
    if (b >= 64) return false;
    const int df = FileOf(b) - pf, dr = RankOf(b) - pr;
    const bool sharesLine = df == 0 || dr == 0 || df == dr || df == -dr;
    if (!sharesLine || df == sign * dr) return false;
    return IsPinnedAgainstBlackKing(p, pf, pr);
  };
  const bool leftPawn = file > 0 && p->At(file - 1, rank + 1) == BP;
  const bool rightPawn = file < 7 && p->At(file + 1, rank + 1) == BP;
  uint8_t pawns[2];
  int count = 0;
  if (leftPawn && !pinnedOffLine(file - 1, rank + 1, -1)) {
    pawns[count++] = static_cast<uint8_t>(SquareOf(file - 1, rank + 1));
    if (rightPawn) pawns[count++] = static_cast<uint8_t>(SquareOf(file + 1, rank + 1));
  } else {
    if (!rightPawn || pinnedOffLine(file + 1, rank + 1, 1)) return 0;
    if (leftPawn) pawns[count++] = static_cast<uint8_t>(SquareOf(file - 1, rank + 1));
    pawns[count++] = static_cast<uint8_t>(SquareOf(file + 1, rank + 1));
  }
  auto lift = [&](PieceCode code) {
    for (int i = 0; i < count; ++i) p->m_aBoard[pawns[i]] = code;
  };
  lift(Empty);
  const bool stillAttacked = IsSquareAttackedByBlack(p, file, rank);
  lift(BP);
  if (stillAttacked) return 0;
  TSquareSet scratch;
  uint8_t flag = 0;
  for (int i = 0; i < count; ++i) {
    const int pf = FileOf(pawns[i]), pr = RankOf(pawns[i]);
    if (IsSquareAttackedByBlack(p, pf, pr)) return 0;
    ClearSquareSet(&scratch);
    if (!self(p, pf, pr, record, &scratch, &flag)) return 0;
  }
  lift(Empty);
  ClearSquareSet(&scratch);
  *outFlag = self(p, file, rank, record, &scratch, &flag);
  lift(BP);
  return 0;
}

}  // namespace

uint8_t FindKeyFigureSquare(const TChessboard* p, const TSpecialHeuristicRecord* record) {
  if (record->m_nFirstSquare & 0x80) return NoSquare;
  if (p->m_aBoard[record->m_nFirstSquare] == record->m_nPieceCode) return record->m_nFirstSquare;
  if (record->m_nSecondSquare < 64 && p->m_aBoard[record->m_nSecondSquare] == record->m_nPieceCode)
    return record->m_nSecondSquare;
  const uint8_t found = LocateKeyFigure(p, record);
  return (found & 0x80) ? NoSquare : found;
}

uint8_t KingMarchInner(TChessboard* p, int file, int rank, TSpecialHeuristicRecord* record, TSquareSet* deps,
                       uint8_t mode, uint8_t* outFlag) {
  return March(p, file, rank, record, deps, mode, outFlag, KingMarchInner, DoesWhiteWinAfterMarchReplyInner,
               DoesWhiteWinAfterMarchReply, true);
}

uint8_t KingMarch(TChessboard* p, int file, int rank, TSpecialHeuristicRecord* record, TSquareSet* deps, uint8_t mode,
                  uint8_t* outFlag) {
  return March(p, file, rank, record, deps, mode, outFlag, KingMarch, DoesWhiteWinAfterMarchReply,
               DoesWhiteWinAfterMarchReplyMode1, true);
}

uint8_t KingMarchMode1(TChessboard* p, int file, int rank, TSpecialHeuristicRecord* record, TSquareSet* deps,
                       uint8_t mode, uint8_t* outFlag) {
  return March(p, file, rank, record, deps, mode, outFlag, KingMarchMode1, DoesWhiteWinAfterMarchReplyMode1,
               DoesWhiteWinAfterMarchReplyMode0, false);
}

uint8_t KingMarchMode0(TChessboard* p, int file, int rank, TSpecialHeuristicRecord* record, TSquareSet* deps,
                       uint8_t mode, uint8_t* outFlag) {
  return March(p, file, rank, record, deps, mode, outFlag, KingMarchMode0, DoesWhiteWinAfterMarchReplyMode0,
               DoesWhiteWinAfterMarchReplyLast, false);
}

uint8_t CanWhiteKingOccupySquareInner(TChessboard* p, int file, int rank, TSpecialHeuristicRecord* record,
                                      TSquareSet* deps, uint8_t* outFlag) {
  return OccupySquare(p, file, rank, record, deps, outFlag, KingMarchInner, CanWhiteKingOccupySquareInner);
}

uint8_t CanWhiteKingOccupySquareMode2(TChessboard* p, int file, int rank, TSpecialHeuristicRecord* record,
                                      TSquareSet* deps, uint8_t* outFlag) {
  return OccupySquare(p, file, rank, record, deps, outFlag, KingMarch, CanWhiteKingOccupySquareMode2);
}

uint8_t CanWhiteKingOccupySquareMode1(TChessboard* p, int file, int rank, TSpecialHeuristicRecord* record,
                                      TSquareSet* deps, uint8_t* outFlag) {
  return OccupySquare(p, file, rank, record, deps, outFlag, KingMarchMode1, CanWhiteKingOccupySquareMode1);
}

uint8_t CanWhiteKingOccupySquareMode0(TChessboard* p, int file, int rank, TSpecialHeuristicRecord* record,
                                      TSquareSet* deps, uint8_t* outFlag) {
  return OccupySquare(p, file, rank, record, deps, outFlag, KingMarchMode0, CanWhiteKingOccupySquareMode0);
}
