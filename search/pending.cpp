// Temporary bodies of services whose owners are not built yet. They never claim a
// proof: neutral answers only. Each goes when its owner provides the real one.

#include "board/Evasions.h"
#include "board/MakeMove.h"
#include "board/MateInOne.h"
#include "board/MoveGen.h"
#include "search/EntryStorageAllocator.h"
#include "search/MateProbes.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/PredefinedTables.h"
#include "search/WorkArea.h"
#include <cstdlib>
#include "search/ProblemAccess.h"

bool IsAuxiliaryMateRunning(const TChessProblem*) { return false; }
bool IsCountingNodes(const TChessProblem*) { return false; }
bool IsSafeMode(const TChessProblem*) { return false; }
uint8_t KeyLineFile(const TChessProblem*) { return 0; }
void KeyDiagonal(const TChessProblem*, uint8_t squares[2]) { squares[0] = squares[1] = 255; }
int MultithreadingLevelCount(const TChessProblem*) { return 0; }
uint32_t PreviousRootThreadCount(const TChessProblem*) { return 0; }
bool IsBruteForceRun(const TChessProblem*) { return false; }
bool CopyMadeMovesToClipboard(const TChessboard*) { return false; }
bool CanWhitePieceGetFree(const TChessboard*, int, int) { return true; }
bool AreWhiteFiguresBlockedByDefendedPawns(const TChessboard*) { return false; }
bool IsWhiteBishopTrappedByPawns(const TChessboard*, uint8_t) { return false; }
bool IsWhiteRookTrappedByPawns(const TChessboard*, uint8_t) { return false; }
uint8_t ListWhiteCheckingCapturesOn(TChessboard*, uint8_t, TMove*) { return 0; }
bool CanBlackFigureGuardSquare(TChessboard*, uint8_t, uint8_t, TMove*) { return true; }
bool CanBlackBlockerStepAside(const TChessboard*, uint8_t) { return true; }

bool AreQueenNeighboursBlack(const TChessboard* position, int file, int rank, TSquareSet* squares, bool allowKing, bool) {
  if (squares) AddSquareToSet(squares, SquareOf(file, rank));
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if ((!df && !dr) || !IsOnBoard(file + df, rank + dr)) continue;
      const PieceCode c = position->At(file + df, rank + dr);
      if (!IsBlackPiece(c) || (c == BK && !allowKing)) return false;
    }
  return true;
}

TEntryStorageAllocator RegisterChunkAllocator;

// Serves nothing: every buffer then comes from the C allocator.
void* TEntryStorageAllocator::Allocate(size_t) { return nullptr; }

bool TEntryStorageAllocator::Free(void* block, size_t) {
  std::free(block);
  return false;
}

const std::map<std::string, std::set<std::string>> PredefinedSortIndicationsTable;
const std::map<std::string, std::vector<std::pair<std::string, std::string>>> PredefinedPositionMovesTable;

// Draw and material tests: never claim a draw or a blocked pawn.
bool IsKingPawnVersusKingDraw(const TChessboard*) { return false; }
bool IsWrongBishopRookPawnDraw(const TChessboard*) { return false; }
bool AreWhitePawnsTooSlowToPromote(const TChessboard*) { return false; }
bool HasBlackPawnLeverAgainstRookPawn(const TChessboard*, uint8_t) { return true; }
PieceCode LiftLoneWhiteMinorPiece(TChessboard*, uint8_t*) { return 0; }
bool TryEnableSingleQueenMate(TChessboard*) { return false; }
void FillSingleQueenMateSquares(TChessboard*, TSquareList* squares, TSquareList* exits) {
  ClearSquareList(squares);
  ClearSquareList(exits);
}
bool CanWhitePawnPromote(TChessboard*) { return false; }
bool CanWhiteWinPieceByPin(TChessboard*, uint8_t, uint8_t) { return false; }
bool HasWhiteCheckDrivingKingFromSquare(TChessboard*, uint8_t, uint8_t) { return false; }
bool ProbeShortMateAfterBlackMove(TChessboard*, TMove*) { return false; }

// Plain enumeration of White's moves against every black reply (no register).
bool IsMateInTwo(TChessboard* position) {
  if (position->m_shPliesLeft < 3) return IsMateInOne(position);
  TMove moves[MaxMoves];
  int n = 0;
  if (position->m_nWhiteCheck != NoSquare) {
    n = GenerateWhiteEvasions(position, moves);
  } else {
    for (int s = 0; s < 64; ++s) {
      if (!IsWhitePiece(position->m_aBoard[s])) continue;
      TMove pieceMoves[64];
      const uint8_t count = GenerateWhitePieceMoves(position, static_cast<uint8_t>(s), pieceMoves);
      for (int i = 0; i < count && n < MaxMoves; ++i) moves[n++] = pieceMoves[i];
    }
  }
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(position);
    if (!MakeWhiteMove(child, &moves[i])) continue;
    if (child->m_nBlackCheck != NoSquare && !CanBlackEscapeCheck(child)) return true;
    TMove replies[MaxMoves];
    int m = 0;
    if (child->m_nBlackCheck != NoSquare) {
      m = GenerateBlackEvasions(child, replies);
    } else {
      for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(child->m_aBoard[s])) continue;
        TMove pieceMoves[64];
        const uint8_t count = GenerateBlackPieceMoves(child, static_cast<uint8_t>(s), pieceMoves);
        for (int k = 0; k < count && m < MaxMoves - 1; ++k) replies[m++] = pieceMoves[k];
      }
      if (child->m_nOneColourPlay & 3) replies[m++] = MakeMove(child->BlackKingSquare(), child->BlackKingSquare());
    }
    bool refuted = false, defended = false;
    for (int k = 0; k < m && !refuted; ++k) {
      TChessboard* reply = CopyToChildSlot(child);
      const uint8_t verdict = MakeBlackMove(reply, &replies[k], 0);
      if (verdict == BlackMoveRefused) continue;
      defended = true;
      refuted = verdict == BlackMoveNoMate || !IsMateInOne(reply);
    }
    if (!refuted && defended) return true;
  }
  return false;
}

bool LookForQuickerMate(TChessboard* position, int capPlies) {
  if (IsMateInOne(position)) return true;
  if (capPlies < 3 || position->m_shPliesLeft < 3) return false;
  const uint16_t plies = position->m_shPliesLeft;
  position->m_shPliesLeft = 3;
  const bool mate = IsMateInTwo(position);
  position->m_shPliesLeft = plies;
  return mate;
}
