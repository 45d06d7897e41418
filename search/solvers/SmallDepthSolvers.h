// Small-depth forced-mate solvers (5 and 7 plies) and the register guards they share with the
// shallow probes and the runtime-depth node.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// ---- Register guards ----------------------------------------------------------------------
// The board bytes identify the position: no en-passant capture is open for the side to move
// and the castling rights the board suggests are those the line still holds. A position
// without parent is always exact.
bool IsBoardKeyExact(const TChessboard* position);
// Castling rights the line still holds for one side: 2 for the a-file rook plus 1 for the
// h-file rook.
uint8_t CastlingRightsOfLine(const TChessboard* position, bool white);
// A verdict of the position may be stored: root of 7 or more plies, 3 or more plies left, no
// stop or copy-moves request for this worker, pause state at most 1, no scheduler abort and
// no cut-short flag.
bool MayStoreSearchResult(const TChessboard* position);
// In one-colour play (mode 1 or 2) a black bishop on the first empty square of the mode's
// colour makes the register key distinct. Returns the square, or NoSquare when nothing was
// marked; NoMarkSquareFree when the mode asks for a mark and no square is free.
constexpr uint8_t NoMarkSquareFree = 254;
uint8_t MarkOneColourPlay(TChessboard* position);
void UnmarkOneColourPlay(TChessboard* position, uint8_t square);
// The marking for the life of the guard, taken off on every exit.
class TOneColourPlayMark {
 public:
  explicit TOneColourPlayMark(TChessboard* position) : m_pPosition(position), m_nSquare(MarkOneColourPlay(position)) {}
  ~TOneColourPlayMark() { UnmarkOneColourPlay(m_pPosition, m_nSquare); }
  TOneColourPlayMark(const TOneColourPlayMark&) = delete;
  TOneColourPlayMark& operator=(const TOneColourPlayMark&) = delete;
  // Without a free square the key would be that of ordinary play.
  bool IsKeyUsable() const { return m_nSquare != NoMarkSquareFree; }

 private:
  TChessboard* m_pPosition;
  uint8_t m_nSquare;
};
// Verdicts of the register probe.
constexpr uint8_t SmallDepthMate = 1;
constexpr uint8_t SmallDepthNoMate = 0;
constexpr uint8_t SmallDepthUnknown = 254;
// 1 when the main table knows a mate within mateBound plies, else 0 when it knows there is
// none within noMateBound plies, else 254 (also for a position whose key is not exact).
uint8_t ProbeSmallDepthRegister(TChessboard* position, uint16_t mateBound, uint16_t noMateBound);
// Stores a verdict for plies plies when the guards allow it.
void StoreSmallDepthResult(TChessboard* position, uint16_t plies, bool mate);

// ---- Solvers (White to move) -----------------------------------------------------------------
// White forces mate within 5 plies (within the remaining plies when fewer). False also when
// the answer is not proven.
bool FindMateInFewMoves(TChessboard* position);
// The same within 7 plies.
bool FindMateInFewMovesDeep(TChessboard* position);
// The 5- and 7-ply members that read the register together with the results recorded under
// the position's heuristics and order the replies with the solver-consulting sorter.
bool FindMateInFewMovesUnderHeuristics(TChessboard* position);
bool FindMateInFewMovesDeepUnderHeuristics(TChessboard* position);
// FindMateInFewMovesDeep without its register look-up (it still stores its verdict).
bool FindMateInFewMovesDeepUnprobed(TChessboard* position);

// The first white move after which Black is mated or every reply is mated within depth with the
// help of the global register (0: the remaining plies); the all-zero move when none.
void FindMatingMoveWithGlobalRegister(TChessboard* position, TMove* out, uint16_t depth);
// White threatens mate (Black to move).
bool HasWhiteMateThreat(TChessboard* position);
// The single-queen mate search of the variant in the work area; 1 with its key moves in the
// work area's found moves.
uint8_t SearchSingleQueenMate(TChessboard* position);

// Black to move: some legal black move onto (file, rank) leaves White without a mate in one.
// White to move: the same after a white pass (in check: an unpinned black piece attacks it).
bool CanBlackCaptureOnSquareAvoidingMateInOne(TChessboard* position, int file, int rank);
// White to move: a shallow search (plies) for a line winning at least minGain in taken values on
// which the work area's goal test holds.
uint8_t FindMaterialGainLine(TChessboard* position, uint16_t plies, uint8_t minGain, uint8_t gainSoFar, uint8_t a, uint8_t b,
                             uint8_t c);

// ---- Forced mate of a probe ----------------------------------------------------------------
// 1 when White forces mate within the position's remaining plies (either side to move; mate
// in one at one ply), else 0: also when the run control asks the search to stop.
uint8_t SearchForcedMate(TChessboard* position);
