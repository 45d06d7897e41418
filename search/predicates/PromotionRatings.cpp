#include "search/predicates/PromotionRatings.h"

#include <cstring>
#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "problems/WorkArea.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/MovesOntoSquare.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool IsBlackPawnCode(PieceCode c) { return IsBlackPiece(c) && KindOf(c) == KindPawn; }

bool HasWhiteFigures(const TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  return n[CntWhiteQueens] || n[CntWhiteRooks] || n[CntWhiteBishops] || n[CntWhiteKnights];
}
bool HasBlackFigures(const TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  return n[CntBlackQueens] || n[CntBlackRooks] || n[CntBlackBishops] || n[CntBlackKnights];
}

// The white king may step onto x: next to it (at most maxDistance away), and x not attacked
// by Black with the king's square emptied.
bool WhiteKingMayTake(TChessboard* p, uint8_t x, int minDistance) {
  const uint8_t k = p->WhiteKingSquare();
  if (k == NoSquare) return false;
  const int d = KingDistance(k, x);
  if (d > 1 || d < minDistance) return false;
  TLiftedSquareScope lifted(p, k);
  return !IsSquareAttackedByBlack(p, FileOf(x), RankOf(x));
}

bool BlackKingMayTake(TChessboard* p, uint8_t x, int minDistance) {
  const uint8_t k = p->BlackKingSquare();
  if (k == NoSquare) return false;
  const int d = KingDistance(k, x);
  if (d > 1 || d < minDistance) return false;
  TLiftedSquareScope lifted(p, k);
  return !IsSquareCoveredByWhite(p, FileOf(x), RankOf(x));
}

// White can take on x: with no check, a check by the man on x or a single check whose line x
// interrupts, the king or an unpinned piece; otherwise only the king.
bool WhiteTakesOn(TChessboard* p, uint8_t x) {
  const uint8_t check = p->m_nWhiteCheck;
  const uint8_t k = p->WhiteKingSquare();
  const bool free = check == NoSquare || check == x || (check != DoubleCheck && k != NoSquare && IsSquareBetween(x, k, check));
  if (!free) return WhiteKingMayTake(p, x, 1);
  uint8_t attacker = NoSquare;
  return WhiteKingMayTake(p, x, 0) || FindUnpinnedWhitePieceAttacker(p, FileOf(x), RankOf(x), &attacker);
}

// Black can take back on x: with no check or a check by the man on x, the king or an
// unpinned piece; otherwise only the king.
bool BlackTakesBackOn(TChessboard* p, uint8_t x) {
  const uint8_t check = p->m_nBlackCheck;
  if (check != NoSquare && check != x) return BlackKingMayTake(p, x, 1);
  uint8_t attacker = NoSquare;
  return BlackKingMayTake(p, x, 0) || FindUnpinnedBlackPieceAttacker(p, FileOf(x), RankOf(x), &attacker);
}

// The board-stack slot of the position's child, saved and put back on scope exit.
class TSavedChildSlot {
 public:
  explicit TSavedChildSlot(const TChessboard* p) : m_pSlot(&p->m_pWorkArea->m_pBoardStack[p->m_shPliesLeft]) {
    std::memcpy(static_cast<void*>(&m_Saved), m_pSlot, sizeof m_Saved);
  }
  ~TSavedChildSlot() { std::memcpy(static_cast<void*>(m_pSlot), &m_Saved, sizeof m_Saved); }
  TSavedChildSlot(const TSavedChildSlot&) = delete;
  TSavedChildSlot& operator=(const TSavedChildSlot&) = delete;

 private:
  TChessboard* m_pSlot;
  TChessboard m_Saved;
};

// One capture of the checking man, tried on the child copy: legal, and White then still
// reaches the promotion square a with the pawn on c lifted.
bool CaptureKeepsPromotionSquare(TChessboard* p, const TMove& capture, uint8_t a, uint8_t c) {
  TSavedChildSlot saved(p);
  TChessboard* child = CopyToChildSlot(p);
  TMove m = capture;
  return MakeWhiteMove(child, &m) && CanWhiteCaptureOnWithout(child, FileOf(a), RankOf(a), c);
}

// Step 2: a capture of the single checking man after which White still holds a.
bool CheckerCaptureHoldsPromotionSquare(TChessboard* p, uint8_t a, uint8_t c) {
  const uint8_t e = p->m_nWhiteCheck;
  if (e == NoSquare || e == DoubleCheck || p->m_LastMove.from == a || !p->m_pWorkArea) return false;
  TMove captures[AttackerListCapacity + 3];
  int n = 0;
  uint8_t list[AttackerListCapacity];
  const uint8_t attackers = ListUnpinnedWhitePieceAttackers(p, FileOf(e), RankOf(e), list);
  for (int i = 0; i < attackers; ++i) {
    const uint8_t from = list[i] & AttackerSquareMask;
    const bool promotes = KindOf(p->m_aBoard[from]) == KindPawn && RankOf(e) == 7;
    captures[n++] = MakeMove(from, e, promotes ? KindQueen : 0);
  }
  const uint8_t k = p->WhiteKingSquare();
  if (k != NoSquare && KingDistance(k, e) == 1 && WhiteKingMayTake(p, e, 1)) captures[n++] = MakeMove(k, e);
  const TMove& last = p->m_LastMove;
  if (IsBlackPawnCode(p->m_aBoard[e]) && RankOf(e) == 4 && last.to == e && last.from == e + 16) {
    for (int side : {-1, 1}) {
      const int f = FileOf(e) + side;
      if (f < 0 || f > 7) continue;
      const uint8_t from = static_cast<uint8_t>(e + side);
      if (p->m_aBoard[from] != WP) continue;
      const TMove ep = MakeMove(from, static_cast<uint8_t>(e + 8));
      if (!IsWhiteEnPassantIllegal(p, ep)) captures[n++] = ep;
    }
  }
  for (int i = 0; i < n; ++i)
    if (CaptureKeepsPromotionSquare(p, captures[i], a, c)) return true;
  return false;
}

// Step 3: White controlled the promotion square before the black move.
bool WhiteHeldPromotionSquare(TChessboard* q, uint8_t a, uint8_t c) {
  if (q->m_nBlackCheck == NoSquare) return CanWhiteCaptureOnWithout(q, FileOf(a), RankOf(a), c);
  TLiftedManScope lifted(q, c);
  uint8_t attacker = NoSquare;
  if (FindUnpinnedWhitePieceAttacker(q, FileOf(a), RankOf(a), &attacker)) return true;
  const uint8_t k = q->WhiteKingSquare();
  return k != NoSquare && KingDistance(k, a) == 1 && !IsSquareAttackedByBlack(q, FileOf(a), RankOf(a));
}

// Step 10: the pawn's step off its square uncovers a black slider's line onto the white king.
bool PromotionUncoversCheck(const TChessboard* p, uint8_t c) {
  const uint8_t* n = p->m_aCounts;
  if (!n[CntBlackQueens] && !n[CntBlackRooks] && !n[CntBlackBishops]) return false;
  const uint8_t k = p->WhiteKingSquare();
  if (k == NoSquare || FileOf(k) == FileOf(c)) return false;
  const int df = FileOf(c) - FileOf(k), dr = RankOf(c) - RankOf(k);
  const bool straight = df == 0 || dr == 0;
  if (!straight && std::abs(df) != std::abs(dr)) return false;
  const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  int f = FileOf(k) + sf, r = RankOf(k) + sr;
  for (; SquareOf(f, r) != c; f += sf, r += sr)
    if (p->m_aBoard[SquareOf(f, r)] != Empty) return false;
  for (f += sf, r += sr; IsOnBoard(f, r); f += sf, r += sr) {
    const PieceCode code = p->m_aBoard[SquareOf(f, r)];
    if (code == Empty) continue;
    if (!IsBlackPiece(code)) return false;
    const PieceCode kind = KindOf(code);
    if (kind == KindKnight || kind == KindPawn || kind == KindKing) return false;
    return (kind & (straight ? KindRook : KindBishop)) != 0;
  }
  return false;
}

}  // namespace

bool CanWhitePawnPromoteUnopposed(TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  for (uint8_t c = 48; c < 64; ++c) {
    if (p->m_aBoard[c] != WP || c >= 56) continue;
    const int f = FileOf(c);
    uint8_t targets[3];
    int n = 0;
    if (p->m_aBoard[c + 8] == Empty) targets[n++] = static_cast<uint8_t>(c + 8);
    if (f > 0 && IsBlackPiece(p->m_aBoard[c + 7])) targets[n++] = static_cast<uint8_t>(c + 7);
    if (f < 7 && IsBlackPiece(p->m_aBoard[c + 9])) targets[n++] = static_cast<uint8_t>(c + 9);
    for (int i = 0; i < n; ++i) {
      const uint8_t t = targets[i];
      if (bk != NoSquare && KingDistance(t, bk) <= 1) continue;
      TLiftedManScope lifted(p, c);
      if (!IsSquareAttackedByBlackPieces(p, FileOf(t), RankOf(t))) return true;
    }
  }
  return false;
}

bool CanBlackPawnPromoteUnhindered(const TChessboard* p, uint8_t c) {
  const uint8_t wk = p->WhiteKingSquare();
  if (wk != NoSquare && KingDistance(wk, c) <= 2 && RankOf(wk) < RankOf(c) + 2) return false;
  if (!HasWhiteFigures(p)) return true;
  uint8_t attacker = NoSquare;
  if (FindUnpinnedWhitePieceAttacker(p, FileOf(c), 0, &attacker)) return false;
  if (FindUnpinnedWhitePieceAttacker(p, FileOf(c), 1, &attacker)) return false;
  return true;
}

bool CanWhitePawnPromoteUnhindered(const TChessboard* p, uint8_t c) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk != NoSquare && KingDistance(bk, c) <= 2 && RankOf(bk) > RankOf(c) - 2) return false;
  if (!HasBlackFigures(p)) return true;
  return !IsSquareAttackedByBlackPieces(p, FileOf(c), 7) && !IsSquareAttackedByBlackPieces(p, FileOf(c), 6);
}

uint8_t FindBlackPawnPromotingUnhindered(const TChessboard* p) {
  for (uint8_t s = 0; s < 16; ++s)
    if (IsBlackPawnCode(p->m_aBoard[s]) && CanBlackPawnPromoteUnhindered(p, s)) return s;
  return NoSquare;
}

bool HasWhitePawnPromotingUnhindered(const TChessboard* p) {
  for (uint8_t s = 48; s < 64; ++s)
    if (p->m_aBoard[s] == WP && CanWhitePawnPromoteUnhindered(p, s)) return true;
  return false;
}

bool HasUncapturableWhiteMoveOnto(TChessboard* p, int file, int rank) {
  const uint8_t t = static_cast<uint8_t>(SquareOf(file, rank));
  if (IsWhitePiece(p->m_aBoard[t])) return false;
  TMove moves[MaxMoves];
  const uint8_t n = ListLegalWhiteMovesToSquare(p, t, moves);
  for (int i = 0; i < n; ++i)
    if (!CanBlackCaptureOnWithout(p, file, rank, moves[i].from)) return true;
  return false;
}

uint8_t GetBlackPromotionRating(TChessboard* p, uint8_t c) {
  if (c < 8 || c >= 16 || !IsBlackPawnCode(p->m_aBoard[c])) return PromotionThreatNone;
  const uint8_t a = static_cast<uint8_t>(c - 8);
  if (p->m_aBoard[a] != Empty || p->m_LastMove.to == c) return PromotionThreatNone;
  TChessboard* q = p->m_pParent;
  if (!q) return PromotionThreatNone;
  if (CheckerCaptureHoldsPromotionSquare(p, a, c)) return PromotionThreatNone;
  if (!WhiteHeldPromotionSquare(q, a, c)) return PromotionThreatNone;
  const int fa = FileOf(a), ra = RankOf(a);
  if (!CanBlackCaptureOnWithout(q, fa, ra, c) && !CanBlackCaptureOnWithout(p, fa, ra, c) && WhiteTakesOn(p, c))
    return PromotionThreatNone;
  if (CanWhiteCaptureOn(p, FileOf(c), RankOf(c))) return PromotionThreatNone;
  if (WhiteTakesOn(p, a) && !BlackTakesBackOn(p, a)) return PromotionThreatNone;
  if (WhiteTakesOn(p, c)) return PromotionThreatAnswered;
  if (CanWhiteCaptureOnWithout(p, fa, ra, c)) return PromotionThreatAnswered;
  if (p->m_nWhiteCheck != NoSquare) return PromotionThreatStrong;
  if (PromotionUncoversCheck(p, c)) return PromotionThreatStrong;
  TLiftedManScope lifted(p, c);
  return HasUncapturableWhiteMoveOnto(p, fa, ra) ? PromotionThreatAnswered : PromotionThreatStrong;
}

TPromotionRating* FindBestBlackPromotion(TChessboard* p, TPromotionRating* record) {
  record->rating = 0;
  record->square = NoSquare;
  for (uint8_t s = 8; s < 16; ++s) {
    if (!IsBlackPawnCode(p->m_aBoard[s])) continue;
    const int8_t r = static_cast<int8_t>(GetBlackPromotionRating(p, s));
    if (r > record->rating) {
      record->rating = r;
      record->square = s;
    }
  }
  return record;
}
