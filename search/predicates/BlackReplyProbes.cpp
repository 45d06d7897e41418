#include "search/predicates/BlackReplyProbes.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/LastMovedFigure.h"
#include "search/predicates/QuickMateProbes.h"
#include "search/predicates/ShortSolves.h"
#include "search/predicates/TrialMoves.h"
#include "search/solvers/EscapeTests.h"
#include "search/solvers/FigureProbes.h"

namespace {

bool IsRefutedAtOnce(TChessboard* child, bool strict) {
  return IsLastMovedFigureHanging(child) || CanWhiteWinBlackQueenOnOpenedDiagonal(child) || IsMateInOne(child) ||
         (strict && IsMovedBlackPieceEnPrise(child));
}

// A straight pawn step is sound when no free white pawn attacked its target before the move,
// fewer than two white units cover it after, or Black's pieces defend it.
bool PassesPawnRule(const TChessboard* parent, const TChessboard* child, const TMove& m) {
  const int f = FileOf(m.to), r = RankOf(m.to);
  if (!IsSquareAttackedByWhitePawn(parent, f, r)) return true;
  uint8_t list[AttackerListCapacity];
  return ListUnpinnedWhiteAttackersWithXRays(child, f, r, list) < 2 || IsSquareAttackedByBlackPieces(child, f, r);
}

bool HasSoundMove(TChessboard* p, uint8_t square, bool capturesOnly, bool strict, bool pawnRule) {
  if (square >= 64 || !IsBlackPiece(p->m_aBoard[square])) return false;
  const bool pawn = p->m_aBoard[square] == BP;
  TMove moves[PieceMoveCapacity];
  const uint8_t n = GenerateBlackPieceMoves(p, square, moves);
  for (int i = 0; i < n; ++i) {
    const TMove m = moves[i];
    const bool straight = pawn && FileOf(m.from) == FileOf(m.to);
    if (capturesOnly && p->m_aBoard[m.to] == Empty && !(pawn && !straight)) continue;
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, m);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return true;
    if (IsRefutedAtOnce(child, strict)) continue;
    if (!pawnRule || !straight || PassesPawnRule(p, child, m)) return true;
  }
  return false;
}

}  // namespace

bool HasBlackSavingReplyExcept(TChessboard* p, uint16_t excluded) {
  const uint8_t exFrom = static_cast<uint8_t>(excluded >> 8), exTo = static_cast<uint8_t>(excluded & 0xFF);
  TMove replies[MaxMoves];
  const uint8_t n = ListBlackFullReplies(p, replies);
  for (int i = 0; i < n; ++i) {
    const TMove reply = replies[i];
    if (reply.from == exFrom && reply.to == exTo) continue;
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, reply);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return true;
    if (IsMateInOne(child)) continue;
    if (child->m_nWhiteCheck == NoSquare) return true;
    if (child->m_shPliesLeft > 1 && IsMateWithinThreePlies(child)) continue;
    if (reply.to != exTo) return true;
    if (child->m_shPliesLeft <= 1) return true;
    const bool escape = child->m_shPliesLeft == 3 ? HasBlackFigureMoveAvoidingMateInOne(child)
                                                  : HasBlackFigureMoveAvoidingQuickMate(child);
    if (escape) return true;
  }
  return false;
}

bool CanBlackPieceEscapeMateInOne(TChessboard* p, uint8_t square) {
  if (square >= 64 || !IsBlackPiece(p->m_aBoard[square])) return false;
  TMove moves[PieceMoveCapacity];
  const uint8_t n = GenerateBlackPieceMoves(p, square, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, moves[i]);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate || !CanFigureMateInOne(child)) return true;
  }
  return false;
}

bool HasBlackPieceSoundMove(TChessboard* p, uint8_t square, bool capturesOnly) {
  return HasSoundMove(p, square, capturesOnly, false, true);
}

bool HasBlackPieceSoundMoveStrict(TChessboard* p, uint8_t square, bool capturesOnly) {
  return HasSoundMove(p, square, capturesOnly, true, true);
}

uint8_t CountBlackPiecesWithSoundMoves(TChessboard* p, TSquareSet* set) {
  if (p->WhiteToMove()) {
    TChessboard* child = PassOnChildCopyInCheck(p);
    return child ? CountBlackPiecesWithSoundMoves(child, set) : 0;
  }
  const uint8_t credit = IsCheckModePass(p) ? p->m_pParent->m_nWhiteCheck : NoSquare;
  const bool checkMode = credit != NoSquare;
  uint8_t count = 0;
  for (int s = 0; s < 64; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s])) continue;
    bool counts;
    if (checkMode && s == credit) {
      counts = true;
    } else if (checkMode) {
      TMove moves[PieceMoveCapacity];
      const uint8_t n = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
      counts = FilterLegalBlackMoves(p, moves, n) > 0;
    } else {
      counts = HasSoundMove(p, static_cast<uint8_t>(s), false, false, false);
    }
    if (!counts) continue;
    ++count;
    if (set) AddSquareToSet(set, static_cast<uint8_t>(s));
  }
  return count;
}
