#include "search/predicates/LiftedCaptureTests.h"

#include <algorithm>
#include <optional>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "search/predicates/TrialMoves.h"

namespace {

int ValueOf(PieceCode c) {
  switch (KindOf(c)) {
    case KindKing: return 10;
    case KindPawn: return 1;
    case KindRook: return 5;
    case KindQueen: return 9;
    case KindBishop:
    case KindKnight: return 3;
    default: return 0;
  }
}

// The checks a slider gives through the emptied square toward each king.
void RecomputeChecksThrough(TChessboard* p, uint8_t lifted, uint8_t savedBlack, uint8_t savedWhite) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk < 64 && lifted != bk && AreOnOneLine(lifted, bk) && IsPathClear(p, lifted, bk)) {
    const uint8_t x = FindWhiteSliderOnRay(p, FileOf(lifted), RankOf(lifted), Sign(FileOf(lifted) - FileOf(bk)),
                                           Sign(RankOf(lifted) - RankOf(bk)));
    if (x != NoSquare) p->m_nBlackCheck = savedBlack == NoSquare || savedBlack == lifted ? x : DoubleCheck;
  }
  const uint8_t wk = p->WhiteKingSquare();
  if (wk < 64 && lifted != wk && AreOnOneLine(lifted, wk) && IsPathClear(p, lifted, wk)) {
    const uint8_t x = FindBlackSliderOnRay(p, FileOf(lifted), RankOf(lifted), Sign(FileOf(lifted) - FileOf(wk)),
                                           Sign(RankOf(lifted) - RankOf(wk)));
    if (x != NoSquare) p->m_nWhiteCheck = savedWhite == NoSquare || savedWhite == lifted ? x : DoubleCheck;
  }
}

class TCheckSquaresScope {
 public:
  explicit TCheckSquaresScope(TChessboard* p) : m_p(p), m_nBlack(p->m_nBlackCheck), m_nWhite(p->m_nWhiteCheck) {}
  ~TCheckSquaresScope() {
    m_p->m_nBlackCheck = m_nBlack;
    m_p->m_nWhiteCheck = m_nWhite;
  }
  uint8_t Black() const { return m_nBlack; }
  uint8_t White() const { return m_nWhite; }

 private:
  TChessboard* m_p;
  uint8_t m_nBlack, m_nWhite;
};

// White takes the black man on t by the king (an unattacked neighbour, the king lifted).
bool WhiteKingTakes(TChessboard* p, uint8_t t) {
  const uint8_t wk = p->WhiteKingSquare();
  return wk < 64 && KingDistance(wk, t) == 1 && !IsSquareAttackedByBlackIgnoring(p, FileOf(t), RankOf(t), wk);
}

// A white pawn beside the black pawn on t that has just double-stepped takes it en passant.
bool WhiteTakesEnPassant(const TChessboard* p, uint8_t t) {
  if (RankOf(t) != 4 || p->m_aBoard[t] != BP || !p->WhiteToMove() || !p->m_pParent || p->m_LastMove.to != t ||
      p->m_LastMove.from != t + 16)
    return false;
  for (int side = -1; side <= 1; side += 2) {
    const int f = FileOf(t) + side;
    if (f < 0 || f > 7) continue;
    const uint8_t s = SquareOf(f, 4);
    if (p->m_aBoard[s] == WP && !IsWhiteEnPassantIllegal(p, MakeMove(s, static_cast<uint8_t>(t + 8)))) return true;
  }
  return false;
}

}  // namespace

bool CanBlackPieceCaptureOnWithout(TChessboard* p, int file, int rank, uint8_t lifted) {
  if (lifted >= 64) return false;
  TCheckSquaresScope checks(p);
  TLiftedManScope man(p, lifted);
  RecomputeChecksThrough(p, lifted, checks.Black(), checks.White());
  const uint8_t t = SquareOf(file, rank);
  const uint8_t checker = p->m_nBlackCheck;
  if (checker != NoSquare && checker != t) {
    const uint8_t bk = p->BlackKingSquare();
    return bk < 64 && KingDistance(bk, t) == 1 && !IsSquareCoveredByWhiteIgnoring(p, file, rank, bk);
  }
  uint8_t attacker = NoSquare;
  if (FindUnpinnedBlackPieceAttacker(p, file, rank, &attacker)) return true;
  if (RankOf(t) == 3 && p->m_aBoard[t] == WP && !p->WhiteToMove() && p->m_LastMove.to == t && p->m_LastMove.from == t - 16) {
    for (int side = -1; side <= 1; side += 2) {
      const int f = file + side;
      if (f < 0 || f > 7) continue;
      const uint8_t s = SquareOf(f, 3);
      if ((p->m_aBoard[s] & ~0x20) == BP && !IsBlackEnPassantIllegal(p, MakeMove(s, static_cast<uint8_t>(t - 8)))) return true;
    }
  }
  return false;
}

bool CanWhiteCaptureOnWithoutTwo(TChessboard* p, int file, int rank, uint8_t a, uint8_t b) {
  TCheckSquaresScope checks(p);
  std::optional<TLiftedManScope> first, second;
  if (a < 64) first.emplace(p, a);
  if (b < 64 && b != a) second.emplace(p, b);
  if (a < 64) RecomputeChecksThrough(p, a, checks.Black(), checks.White());
  p->m_nWhiteCheck = NoSquare;
  const uint8_t t = SquareOf(file, rank);
  if (WhiteKingTakes(p, t)) return true;
  uint8_t attacker = NoSquare;
  if (FindUnpinnedWhitePieceAttacker(p, file, rank, &attacker)) return true;
  return WhiteTakesEnPassant(p, t);
}

uint8_t MaxCapturableBlackPieceValue(TChessboard* p) {
  const uint8_t wk = p->WhiteKingSquare();
  const uint8_t checker = p->m_nWhiteCheck;
  if (p->WhiteToMove() && checker != NoSquare) {
    int best = 0;
    if (wk < 64) {
      TLiftedSquareScope king(p, wk);
      for (int s = 0; s < 64; ++s)
        if (KingDistance(s, wk) == 1 && IsBlackPiece(p->m_aBoard[s]) && KindOf(p->m_aBoard[s]) != KindKing &&
            !IsSquareAttackedByBlack(p, FileOf(s), RankOf(s)))
          best = std::max(best, ValueOf(p->m_aBoard[s]));
    }
    if (checker >= 64 || best >= ValueOf(p->m_aBoard[checker])) return static_cast<uint8_t>(best);
    uint8_t attacker = NoSquare;
    const bool taken = WhiteKingTakes(p, checker) || FindUnpinnedWhitePieceAttacker(p, FileOf(checker), RankOf(checker), &attacker) ||
                       WhiteTakesEnPassant(p, checker);
    return static_cast<uint8_t>(taken ? ValueOf(p->m_aBoard[checker]) : best);
  }
  int best = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (c != BB && c != BR && c != BQ && c != BN) continue;
    bool taken = WhiteKingTakes(p, s);
    if (!taken && (checker == NoSquare || checker == s)) {
      uint8_t attacker = NoSquare;
      taken = FindUnpinnedWhitePieceAttacker(p, FileOf(s), RankOf(s), &attacker);
    }
    if (taken) best = std::max(best, ValueOf(c));
  }
  return static_cast<uint8_t>(best);
}
