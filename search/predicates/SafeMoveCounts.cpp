#include "search/predicates/SafeMoveCounts.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Evasions.h"
#include "board/Legality.h"
#include "board/Pins.h"
#include "board/MoveGen.h"
#include "search/PositionTests.h"
#include "search/moves/MakeMove.h"
#include "search/moves/Trials.h"
#include "search/moves/SafeChecks.h"
#include "search/predicates/TrialMoves.h"
#include "search/solvers/FigureProbes.h"

uint8_t CountSafeWhiteMoves(TChessboard* p) {
  if (!p->WhiteToMove()) {
    if (p->m_nBlackCheck != NoSquare) return 0;
    TChessboard* child = CopyToChildSlot(p);
    if (MakeBlackPass(child) != BlackMoveMade) return 0;
    return CountSafeWhiteMoves(child);
  }
  TMove moves[MaxMoves];
  const uint8_t n = FilterLegalWhiteMoves(p, moves, GenerateWhiteMoves(p, moves));
  uint8_t count = 0;
  for (int i = 0; i < n; ++i) {
    if (IsPassiveKingStep(p, moves[i])) continue;
    if (IsWhiteMoveSafeInPlace(p, moves[i])) ++count;
  }
  return count;
}

namespace {

bool Collinear(int a, int b, int c) {
  const int abF = FileOf(b) - FileOf(a), abR = RankOf(b) - RankOf(a);
  const int acF = FileOf(c) - FileOf(a), acR = RankOf(c) - RankOf(a);
  return abF * acR == abR * acF;
}

// s lies strictly between a and b on their common line.
bool StrictlyBetween(int a, int b, int s) {
  if (!AreOnOneLine(a, b) || !Collinear(a, b, s) || s == a || s == b) return false;
  const int lo = std::min(FileOf(a), FileOf(b)), hi = std::max(FileOf(a), FileOf(b));
  const int loR = std::min(RankOf(a), RankOf(b)), hiR = std::max(RankOf(a), RankOf(b));
  return FileOf(s) >= lo && FileOf(s) <= hi && RankOf(s) >= loR && RankOf(s) <= hiR;
}

// The checking rule of both pawn tests: the pawn takes the checker, or interposes against a
// checker that is itself pinned to its own king along a line off the destination.
bool MeetsCheck(const TChessboard* p, uint8_t check, int ownKing, int otherKing, int to, bool checkerOfWhite) {
  if (check == NoSquare || check == to) return true;
  if (check == DoubleCheck || ownKing >= 64 || otherKing >= 64) return false;
  if (!StrictlyBetween(check, ownKing, to)) return false;
  if (!AreOnOneLine(check, otherKing) || Collinear(check, otherKing, to)) return false;
  return checkerOfWhite ? IsPinnedAgainstWhiteKing(p, FileOf(check), RankOf(check))
                        : IsPinnedAgainstBlackKing(p, FileOf(check), RankOf(check));
}

// The first man from s stepping (df, dr); 255 at the edge.
int FirstFrom(const TChessboard* p, int s, int df, int dr) {
  for (int f = FileOf(s) + df, r = RankOf(s) + dr; IsOnBoard(f, r); f += df, r += dr)
    if (p->At(f, r) != Empty) return SquareOf(f, r);
  return NoSquare;
}

// The white man's move from `from` to `to` uncovers a slider onto the black king.
bool UncoversBlackKing(const TChessboard* p, int from, int to) {
  const int k = p->BlackKingSquare();
  if (k >= 64 || !AreOnOneLine(from, k) || !IsPathClear(p, from, k) || Collinear(from, k, to)) return false;
  const int df = Sign(FileOf(from) - FileOf(k)), dr = Sign(RankOf(from) - RankOf(k));
  const int behind = FirstFrom(p, from, df, dr);
  if (behind == NoSquare) return false;
  const PieceCode c = p->m_aBoard[behind];
  return (df == 0 || dr == 0) ? IsWhiteLineMover(c) : IsWhiteDiagonalMover(c);
}

}  // namespace

bool IsWhitePawnMoveSafe(TChessboard* p, int fromFile, int fromRank, int toFile, int toRank) {
  const int from = SquareOf(fromFile, fromRank), to = SquareOf(toFile, toRank);
  const int wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  if (!MeetsCheck(p, p->m_nWhiteCheck, wk, bk, to, false)) return false;
  if (wk < 64 && IsPinnedAgainstWhiteKing(p, fromFile, fromRank) && !Collinear(wk, from, to)) return false;
  const bool enPassant = fromFile != toFile && p->m_aBoard[to] == Empty;
  const bool uncovers = enPassant ? DoesMoveUncoverBlackKing(p, MakeMove(static_cast<uint8_t>(from), static_cast<uint8_t>(to)))
                                  : UncoversBlackKing(p, from, to);
  const PieceCode pawn = p->m_aBoard[from];
  p->m_aBoard[from] = Empty;
  bool safe = true;
  uint8_t attacker;
  if (!uncovers && FindUnpinnedBlackPieceAttacker(p, toFile, toRank, &attacker)) safe = false;
  if (safe && bk < 64 && KingDistance(bk, to) == 1) safe = IsSquareAttackedByWhite(p, toFile, toRank);
  p->m_aBoard[from] = pawn;
  return safe;
}

bool IsBlackPawnMoveOntoKingLineSafe(TChessboard* p, int fromFile, int fromRank, int toFile, int toRank) {
  const int from = SquareOf(fromFile, fromRank), to = SquareOf(toFile, toRank);
  const int wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  if (!MeetsCheck(p, p->m_nBlackCheck, bk, wk, to, true)) return false;
  if (bk < 64 && IsPinnedAgainstBlackKing(p, fromFile, fromRank) && !Collinear(bk, from, to)) return false;
  if (wk >= 64 || !AreOnOneLine(to, wk)) return false;
  const PieceCode pawn = p->m_aBoard[from];
  p->m_aBoard[from] = Empty;
  bool safe = IsPathClear(p, to, wk);
  uint8_t attacker;
  if (safe && FindUnpinnedWhitePieceAttacker(p, toFile, toRank, &attacker)) safe = false;
  if (safe && KingDistance(wk, to) == 1) safe = IsSquareAttackedByBlack(p, toFile, toRank);
  p->m_aBoard[from] = pawn;
  return safe;
}

namespace {

// Black to move: a move of the man on square after which White has no figure mate in one
// (or can no longer mate at all).
bool BlackManEscapesMateInOne(TChessboard* p, uint8_t square) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateBlackPieceMoves(p, square, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    const uint8_t verdict = MakeBlackMove(child, &m, 0);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate || !CanFigureMateInOne(child)) return true;
  }
  return false;
}

}  // namespace

bool HasBlackManMoveWithoutMateInOne(TChessboard* p, uint8_t square) {
  if (!p->WhiteToMove()) return BlackManEscapesMateInOne(p, square);
  if (p->m_nWhiteCheck == NoSquare) {
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhitePass(child)) return false;
    return BlackManEscapesMateInOne(child, square);
  }
  TMove evasions[MaxMoves];
  const uint8_t n = GenerateWhiteEvasions(p, evasions);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = evasions[i];
    if (!MakeWhiteMove(child, &m)) continue;
    if (m.to == square || !BlackManEscapesMateInOne(child, square)) return false;
  }
  return true;
}

bool CanWhiteCaptureOnFirstRankWithoutPiece(TChessboard* p, int file, uint8_t lifted) {
  const int target = SquareOf(file, 0);
  const uint8_t whiteCheck = p->m_nWhiteCheck, blackCheck = p->m_nBlackCheck;
  bool answer;
  {
    TLiftedManScope man(p, lifted);
    p->m_nWhiteCheck = NoSquare;
    const int king = p->WhiteKingSquare();
    bool done = false;
    answer = false;
    if (king < 64 && KingDistance(king, target) == 1) {
      TLiftedSquareScope kingOff(p, static_cast<uint8_t>(king));
      if (!IsSquareAttackedByBlack(p, file, 0)) answer = done = true;
    }
    if (!done) {
      uint8_t attacker;
      answer = FindUnpinnedWhitePieceAttacker(p, file, 0, &attacker);
    }
  }
  p->m_nWhiteCheck = whiteCheck;
  p->m_nBlackCheck = blackCheck;
  return answer;
}

bool HasBlackKnightUsefulMove(TChessboard* p, int file, int rank) {
  if (!IsOnBoard(file, rank) || IsPinnedAgainstBlackKing(p, file, rank)) return false;
  const uint8_t from = static_cast<uint8_t>(SquareOf(file, rank));
  const uint8_t k = p->BlackKingSquare();
  const bool blockade = rank == 7 && p->At(file, 6) == WP;
  for (const int offset : {-17, -15, -10, -6, 6, 10, 15, 17}) {
    const int to = from + offset;
    if (to < 0 || to >= 64 || std::abs(FileOf(to) - file) + std::abs(RankOf(to) - rank) != 3) continue;
    const uint8_t t = static_cast<uint8_t>(to);
    if (IsBlackPiece(p->m_aBoard[t])) continue;
    const TMove move = MakeMove(from, t);
    if (!CanWhiteCaptureAfterBlackMove(p, t, move)) return true;
    if (!blockade || TestMoveAgainstPromotionBlock(p, from, move, t)) {
      if (IsWhitePiece(p->m_aBoard[t])) return true;
      uint8_t list[32];
      if (k < 64 && KingDistance(k, t) == 1 && ListWhiteAttackersWithXRays(p, FileOf(t), RankOf(t), list) < 2)
        return true;
    }
    if (CanMovedPieceBeCaptured(p, t, move)) return true;
  }
  return false;
}
