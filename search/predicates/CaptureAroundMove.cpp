#include "search/predicates/CaptureAroundMove.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/Lines.h"
#include "search/PositionTests.h"
#include "search/SearchServices.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

namespace {

int StepSign(int x) { return (x > 0) - (x < 0); }

// The move leaves the line from its square to the black king open for a white line piece.
bool UncoversCheck(const TChessboard* p, int from, int to, int king) {
  const int df = FileOf(king) - FileOf(from), dr = RankOf(king) - RankOf(from);
  const bool orthogonal = df == 0 || dr == 0;
  if (!orthogonal && std::abs(df) != std::abs(dr)) return false;
  const int sf = StepSign(df), sr = StepSign(dr);
  for (int f = FileOf(from) + sf, r = RankOf(from) + sr; f != FileOf(king) || r != RankOf(king); f += sf, r += sr)
    if (p->m_aBoard[SquareOf(f, r)] != Empty) return false;
  // The destination stays on the line (on either side of the square left).
  const int tf = FileOf(to) - FileOf(from), tr = RankOf(to) - RankOf(from);
  if (tf * sr == tr * sf) return false;
  for (int f = FileOf(from) - sf, r = RankOf(from) - sr; IsOnBoard(f, r); f -= sf, r -= sr) {
    const PieceCode c = p->m_aBoard[SquareOf(f, r)];
    if (c == Empty) continue;
    if (!IsWhitePiece(c)) return false;
    const PieceCode k = KindOf(c);
    return orthogonal ? (k == KindRook || k == KindQueen) : (k == KindBishop || k == KindQueen);
  }
  return false;
}

bool IsBlackKingNextTo(const TChessboard* p, int square) {
  const int k = p->BlackKingSquare();
  return k < 64 && KingDistance(k, square) <= 1;
}

// The black king can take on the square: next to it, and White does not cover it once the king has left.
bool CanBlackKingTake(TChessboard* p, int square) {
  if (!IsBlackKingNextTo(p, square)) return false;
  TLiftedSquareScope lifted(p, p->BlackKingSquare());
  return !IsSquareCoveredByWhite(p, FileOf(square), RankOf(square));
}

}  // namespace

bool IsMovedWhitePieceCapturable(TChessboard* position, const TMove& move) {
  const int from = move.from, to = move.to;
  const int king = position->BlackKingSquare();
  const PieceCode mover = position->m_aBoard[from];
  {
    TLiftedSquareScope lifted(position, static_cast<uint8_t>(from));
    if (!IsSquareAttackedByBlackPieces(position, FileOf(to), RankOf(to))) {
      if (king >= 64 || KingDistance(king, to) > 1) return false;
      if (mover != WK && IsSquareCoveredByWhite(position, FileOf(to), RankOf(to))) return false;
    }
  }
  if (king < 64 && KingDistance(king, to) <= 1) return true;
  if (mover == WP && FileOf(from) != FileOf(to) && position->m_aBoard[to] == Empty)
    return !DoesMoveUncoverBlackKing(position, move);
  return king >= 64 || !UncoversCheck(position, from, to, king);
}

bool CanBlackCaptureLastMovedWhiteFigure(TChessboard* position) {
  TChessboard* p = position;
  const int to = p->m_LastMove.to;
  if (to >= 64) return false;
  const PieceCode man = p->m_aBoard[to];
  if (man == WK || man == WP) return false;
  const uint8_t* c = p->m_aCounts;
  const int figures = c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] + c[CntWhiteKnights];
  if (c[CntWhiteQueens] + c[CntWhiteRooks] > 1 && figures > 3) return false;
  if (const TChessboard* parent = p->m_pParent) {
    const PieceCode taken = parent->m_aBoard[to];
    if (IsBlackPiece(taken) && KindOf(taken) >= KindBishop) return false;
    if (taken != Empty && !p->m_LastMove.IsPass() && IsBlackKingNextTo(p, to)) return false;
  }
  const uint8_t checker = p->m_nBlackCheck;
  if (checker == NoSquare || checker == to) {
    if (CanBlackKingTake(p, to)) return true;
    uint8_t attacker;
    return FindUnpinnedBlackPieceAttacker(p, FileOf(to), RankOf(to), &attacker);
  }
  return CanBlackKingTake(p, to);
}

namespace {

// In double check only the king's capture can help, and only when it uncovers a check itself.
uint8_t KingCaptureWithDiscovery(TChessboard* p, int square, TMove* out) {
  const int wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  if (wk >= 64 || bk >= 64 || KingDistance(wk, square) != 1) return 0;
  {
    TLiftedSquareScope lifted(p, static_cast<uint8_t>(wk));
    if (IsSquareAttackedByBlack(p, FileOf(square), RankOf(square))) return 0;
  }
  const int df = FileOf(wk) - FileOf(bk), dr = RankOf(wk) - RankOf(bk);
  const bool orthogonal = df == 0 || dr == 0;
  if (!orthogonal && std::abs(df) != std::abs(dr)) return 0;
  const int sf = StepSign(df), sr = StepSign(dr);
  for (int f = FileOf(bk) + sf, r = RankOf(bk) + sr; f != FileOf(wk) || r != RankOf(wk); f += sf, r += sr)
    if (p->m_aBoard[SquareOf(f, r)] != Empty) return 0;
  const bool onLine = (FileOf(square) - FileOf(wk)) * sr == (RankOf(square) - RankOf(wk)) * sf;
  if (onLine) return 0;
  const bool behind = orthogonal ? IsWhiteLineMoverOnRay(p, FileOf(wk), RankOf(wk), sf, sr)
                                 : IsWhiteDiagonalMoverOnRay(p, FileOf(wk), RankOf(wk), sf, sr);
  if (!behind) return 0;
  out[0] = TMove{static_cast<uint8_t>(wk), static_cast<uint8_t>(square), 0, 0};
  return 1;
}

}  // namespace

uint8_t ListWhiteCheckingCapturesOfSquare(TChessboard* position, uint8_t square, TMove* out) {
  TChessboard* p = position;
  if (square >= 64) return 0;
  const uint8_t checker = p->m_nWhiteCheck;
  if (checker == 64) return KingCaptureWithDiscovery(p, square, out);
  if (checker != NoSquare && checker != square) return 0;
  const int f = FileOf(square), r = RankOf(square);
  uint8_t attackers[64];
  const uint8_t n = IsSquareAttackedByBlack(p, f, r) ? ListUnpinnedWhitePieceAttackers(p, f, r, attackers)
                                                     : ListUnpinnedWhiteAttackers(p, f, r, attackers);
  uint8_t count = 0;
  auto tryMove = [&](uint8_t from, uint8_t flags) {
    const TMove move{from, square, flags, 0};
    if (!DoesWhiteMoveGiveCheck(p, move)) return false;
    out[count++] = move;
    return true;
  };
  for (int i = 0; i < n; ++i) {
    const uint8_t from = attackers[i] & 63;
    if (p->m_aBoard[from] == WP && r == 7) {
      if (tryMove(from, KindQueen)) {
        tryMove(from, KindRook);
        tryMove(from, KindBishop);
      }
      tryMove(from, KindKnight);
    } else {
      tryMove(from, 0);
    }
  }
  return count;
}

bool CanWhitePieceRemoveSoleBlackGuard(TChessboard* position, uint8_t square, uint8_t target) {
  TChessboard* p = position;
  if (square >= 64 || target >= 64) return false;
  const int bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  uint8_t list[64];
  const uint8_t n = ListBlackAttackersFlaggingPins(p, FileOf(target), RankOf(target), list);
  int guards = 0, unpinned = 0, guard = -1;
  for (int i = 0; i < n; ++i) {
    const int s = list[i] & 63;
    if (s == bk) continue;
    ++guards;
    if (!(list[i] & 0x40)) ++unpinned, guard = s;
  }
  if (!guards || unpinned != 1) return false;
  if (bk < 64 && KingDistance(bk, target) <= 1 && !IsSquareAttackedByWhite(p, FileOf(target), RankOf(target)))
    return false;
  if (square == wk) {
    if (KingDistance(wk, guard) != 1) return false;
    TLiftedSquareScope lifted(p, square);
    return !IsSquareAttackedByBlack(p, FileOf(guard), RankOf(guard));
  }
  if (DoesPieceAttackSquare(p, guard, square) && IsMoveFreeOfPin(p, true, square, static_cast<uint8_t>(guard)))
    return true;
  const int df = FileOf(guard) - FileOf(target), dr = RankOf(guard) - RankOf(target);
  if ((df && dr && std::abs(df) != std::abs(dr)) || KingDistance(guard, target) < 2) return false;
  const int sf = StepSign(df), sr = StepSign(dr);
  for (int f = FileOf(target) + sf, r = RankOf(target) + sr; f != FileOf(guard) || r != RankOf(guard); f += sf, r += sr) {
    const int q = SquareOf(f, r);
    if (DoesPieceAttackSquare(p, q, square) && IsMoveFreeOfPin(p, true, square, static_cast<uint8_t>(q))) return true;
  }
  return false;
}
