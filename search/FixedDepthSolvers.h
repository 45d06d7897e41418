// Small exhaustive mate solvers of fixed depth, and the temporary-register services they
// share with the search nodes: the key test, the one-colour marker, the probe and the filing.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

class TAggregatedTemporaryChessboardRegister;

// ---- Register services ----------------------------------------------------------------
// The problem's temporary register, or null.
TAggregatedTemporaryChessboardRegister* TemporaryRegisterOf(const TChessboard* position);

// Castling rights that the line still holds for one side: 2 for the a-file rook, 1 for the
// h-file rook; 0 unless the king stands where it stood at the root and never moved.
uint8_t LineCastlingRights(const TChessboard* position, bool white);
// The 64 board bytes tell everything that matters: no en-passant capture is open for the side
// to move, and the castling rights the board suggests are the rights still held. A position
// without parent always passes.
bool IsRegisterKeyCanonical(const TChessboard* position);

// In one-colour play (mode 1 or 2) a black bishop on the first empty square of 1, 3, 5, ...
// (mode 1) or 0, 2, 4, ... (mode 2) makes the key distinct, for the life of the guard.
class TOneColourMarker {
 public:
  explicit TOneColourMarker(TChessboard* position);
  ~TOneColourMarker();
  TOneColourMarker(const TOneColourMarker&) = delete;
  TOneColourMarker& operator=(const TOneColourMarker&) = delete;
  // False when the key would need a marker and no square was free for it.
  bool IsKeyUsable() const { return m_bUsable; }

 private:
  TChessboard* m_pPosition;
  uint8_t m_nSquare = 255;
  bool m_bUsable = true;
};

// Verdicts of the solver probe.
constexpr uint8_t ProbeNoMate = 0;
constexpr uint8_t ProbeMate = 1;
constexpr uint8_t ProbeNone = 254;
// The main table's verdict for depth plies: mate within them, no mate within them, or none.
// Only at roots of 10 or more plies and with 3 or more plies left (or inside a look for a
// quicker mate with a slack), and only for canonical keys.
uint8_t ProbeSolverVerdict(TChessboard* position, uint16_t depth);
// Whether a verdict of the position may be filed: root of 7 or more plies, 3 or more plies
// left, no stop, copy-moves request, pause at 2 or more, abort or stop reason for this
// worker, and a canonical key.
bool RegisterInsertGuard(const TChessboard* position);
// Files the verdict in the main table when the guard allows it (count in plies).
void FileSolverVerdict(TChessboard* position, uint16_t count, bool mate);

// ---- Solvers ------------------------------------------------------------------------------
// White to move: mate in at most two moves. White's evasions in check, else every white
// piece's moves; every black reply; the mate-in-one test. Files its verdict with count 3.
bool IsMateInTwo(TChessboard* position);
// The same over every pseudo-legal white move (castling included); files mates only.
bool IsMateInTwoAllMoves(TChessboard* position);
// White to move: mate in at most three moves, with a complete first white move and black
// reply and a second white move among checks and mate-threatening captures. True is a proof;
// false only proves that no mate in two exists. Files mate 5 or 3, no mate 3.
bool IsMateInThree(TChessboard* position);
// The same searches without a look-up in the temporary register: the verdict is filed (mate 5
// or 3, no mate 3) and a mating first move goes to the work area's m_FoundMatingMove. The
// second three-move member tries at its third move every check with at most two legal
// replies, captures on a white pin line or by a slider x-raying the black king, and safe queen
// promotions, each of them mating when every legal reply allows a mate in one.
bool IsMateInTwoWithoutLookup(TChessboard* position);
bool IsMateInThreeByChecksWithoutLookup(TChessboard* position);
bool IsMateInThreeWithoutLookup(TChessboard* position);
// Black to move, without a search: 1 every legal reply is known mated within its remaining
// plies by the temporary or the global register (or Black is mated now); 0 some reply is known
// to escape, White can no longer mate after one, or Black is stalemated; -1 undecided.
int16_t IsMateAfterEveryReplyInRegisters(TChessboard* position);
// White to move: the temporary register's verdict within the remaining plies, 1 mate or 0 no
// mate; else, at fallback level 6 or more, 1 when a mate in one (one ply left) or a mate in two
// (on a copy capped at three plies) is found; else 254.
uint8_t ProbeRegisterOrShortMate(TChessboard* position, uint8_t fallbackLevel);
// Black to move: every reply is mated within depth plies by the mate-in-one test, the
// temporary register or the global register. 1 all refuted, 0 some reply escapes, -1 some
// reply undecided. depth 0: the remaining plies - 1; 0xFFFF: each child's own plies.
int16_t IsMateInTwoWithGlobalRegister(TChessboard* position, uint16_t depth);
// As IsMateInTwoWithGlobalRegister with depth = the remaining plies - 1; an undecided reply
// is handed to FindMatingMoveWithGlobalRegister.
int16_t IsMateInFourWithGlobalRegister(TChessboard* position, uint16_t unused);
