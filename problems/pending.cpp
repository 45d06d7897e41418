// Temporary bodies of services that the solving control and the problem collection own.
// Their real implementations replace them (a leftover body fails the link with a
// duplicate symbol).
#include "platform/Platform.h"
#include "problems/AutoSave.h"
#include "problems/Problem.h"
#include "problems/PredefinedTables.h"
#include "problems/AutoSave.h"
#include "board/ChessException.h"
#include "problems/BoardServices.h"
#include "board/Validation.h"

TChessboard* g_pDisplayedBoard = nullptr;

// Sets the thread count by the THREADS option, the argument, then the processor cores (at
// most 255) and the threaded mode bit. The position object is kept: it serves every count
// until the multithreaded root record exists.
void TChessProblem::SetThreadCount(uint32_t threads) {
  uint32_t count = m_nThreadsOption > 0 ? uint32_t(m_nThreadsOption) : threads;
  if (count == 0) count = platform::PhysicalCoreCount();
  if (count == 0) count = 1;
  if (count > 255) count = 255;
  m_nThreads = static_cast<uint8_t>(count);
  m_nPositionThreads = m_nThreads;
  if (count > 1) m_nSolveMode |= SolveThreadedBit;
}

std::string GetAutoSavePendingPath() { return "SavedTmpRegisterData/AutoSavePending.tmp"; }
std::string GetAutoSaveCpPath() { return "SavedTmpRegisterData/AutoSave.cp"; }
void MoveAutoSaveToBackup(bool) {}

// Board-view services used by the variant texts: no move is played, no mate or stalemate
// is seen, so callers fall back to the stored move texts.

TChessboard* MakeMove(TChessboard*, const std::string&) { return nullptr; }

uint8_t IsMate(const TChessboard*, bool) { return 0; }

std::string LastMoveToShortNotation(const TChessboard*) { return std::string(); }

bool IsBlackStalemate(const TChessboard*) { return false; }

std::string MateKindText(uint8_t kind) {
  if (kind == 3)
    return SelectLanguageText(" mat idealny", " ideal mate",
                              " \xD1\x96\xD0\xB4\xD0\xB5\xD0\xB0\xD0\xBB\xD1\x8C\xD0\xBD\xD0\xB8\xD0\xB9 \xD0\xBC\xD0\xB0\xD1\x82");
  if (kind >= 2)
    return SelectLanguageText(" mat wzorowy", " model mate",
                              " \xD0\xB7\xD1\x80\xD0\xB0\xD0\xB7\xD0\xBA\xD0\xBE\xD0\xB2\xD0\xB8\xD0\xB9 \xD0\xBC\xD0\xB0\xD1\x82");
  return std::string();
}

// Plain piece transfer with castling, en passant and promotion; only the
// colours of the moving and the captured piece are checked, not the piece's
// way or the king's safety. The move rules' MakeWhiteMove / MakeBlackMove
// replace it.
bool PlayMoveOnCopy(TChessboard* child, const TMove& move, bool white) {
  if (move.from >= 64 || move.to >= 64 || move.from == move.to) return false;
  PieceCode* board = child->m_aBoard;
  const PieceCode piece = board[move.from];
  const PieceCode target = board[move.to];
  if (piece == Empty || (white ? !IsWhitePiece(piece) : !IsBlackPiece(piece))) return false;
  if (target != Empty && (white ? IsWhitePiece(target) : IsBlackPiece(target))) return false;
  if (KindOf(target) == KindKing) return false;
  TMove made = move;
  made.score = 0;
  PieceCode placed = piece;
  const int lastRank = white ? 7 : 0;
  if (KindOf(piece) == KindPawn) {
    if (RankOf(move.to) == lastRank)
      placed = static_cast<PieceCode>((piece & 0xC0) | (move.Promotion() ? move.Promotion() : KindQueen));
    else if (move.Promotion())
      return false;
    if (FileOf(move.from) != FileOf(move.to) && target == Empty) {
      board[SquareOf(FileOf(move.to), RankOf(move.from))] = Empty;  // en passant
      made.score = 1;
    }
  } else if (move.Promotion()) {
    return false;
  }
  if (KindOf(piece) == KindKing && RankOf(move.from) == RankOf(move.to) &&
      (FileOf(move.to) - FileOf(move.from) == 2 || FileOf(move.from) - FileOf(move.to) == 2)) {
    const bool kingSide = FileOf(move.to) > FileOf(move.from);
    const uint8_t rookFrom = SquareOf(kingSide ? 7 : 0, RankOf(move.from));
    const uint8_t rookTo = SquareOf(kingSide ? 5 : 3, RankOf(move.from));
    if (KindOf(board[rookFrom]) != KindRook || board[rookTo] != Empty || target != Empty) return false;
    board[rookTo] = board[rookFrom];
    board[rookFrom] = Empty;
  }
  board[move.to] = placed;
  board[move.from] = Empty;
  child->m_LastMove = made;
  if (child->m_shPliesLeft > 0) --child->m_shPliesLeft;
  try {
    ValidatePosition(child, false);
  } catch (const ChessException&) {
    return false;
  }
  return true;
}

// Settings of options.ini recorded by the autosave section; the settings reader owns them.
int g_nMaxMemRatioPerProblem = -1;


// Heuristics snapshots and the root sorter's remembered positions come with the solving
// control: nothing is kept, nothing is put into the register.
void TChessProblem::TransferRememberedPositionsToRegister(const TChessboard*) {}

bool IsAuxiliaryMateRunning(const TChessProblem*) { return false; }
bool IsCountingNodes(const TChessProblem*) { return false; }
bool IsSafeMode(const TChessProblem*) { return false; }
int MultithreadingLevelCount(const TChessProblem*) { return 0; }
uint32_t PreviousRootThreadCount(const TChessProblem*) { return 0; }
bool IsBruteForceRun(const TChessProblem*) { return false; }

const std::map<std::string, std::set<std::string>> PredefinedSortIndicationsTable;
const std::map<std::string, std::vector<std::pair<std::string, std::string>>> PredefinedPositionMovesTable;
