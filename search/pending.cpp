// Temporary bodies of services and position tests whose owners are not built yet.
// They never claim a proof: neutral answers only, pieces count as free, nothing
// counts as trapped or blocked, Black counts as able to defend. Each goes when its
// owner provides the real one.
#include <cstdlib>

#include "search/EntryStorageAllocator.h"
#include "search/PositionTests.h"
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

// The neighbour rule alone; the further look is not taken (a failing neighbour fails).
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

#include "search/SearchServices.h"

// No guards are counted as held: every black figure counts as a free defender.
uint8_t CountActiveUnblockGuardQueens(const TChessboard*) { return 0; }
uint8_t CountActiveUnblockGuardRooks(const TChessboard*) { return 0; }
uint8_t CountActiveUnblockGuardBishops(const TChessboard*) { return 0; }
uint8_t CountActiveUnblockGuardKnights(const TChessboard*) { return 0; }
// No pawn is taken to promote, no king march and no pawn run is claimed.
bool DoesWhitePawnStillPromoteAfter(TChessboard*, const TMove&, uint8_t) { return false; }
bool KingMarch(TChessboard*, int, int, TSpecialHeuristicRecord*, uint8_t*, bool, uint8_t*) { return false; }
bool CanWhitePawnRunToPromotion(TChessboard*, int, int) { return false; }
