#include "search/predicates/SafeInterposition.h"

#include <initializer_list>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Blockers.h"
#include "board/Evasions.h"
#include "board/LineGeometry.h"
#include "search/predicates/InPlaceTrials.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

namespace {

int StepSign(int x) { return (x > 0) - (x < 0); }

// The blocker on q stays when Black does not attack q after the move, White's pieces defend
// it, or it stands next to the white king with fewer than two black attackers on it.
bool IsSafeBlock(TChessboard* p, const TMove& move) {
  const int f = FileOf(move.to), r = RankOf(move.to);
  if (!IsSquareAttackedByBlackAfterMove(p, f, r, move)) return true;
  if (IsSquareAttackedByWhitePiecesAfterMove(p, f, r, move)) return true;
  const int wk = p->WhiteKingSquare();
  return wk < 64 && KingDistance(wk, move.to) == 1 && CountBlackAttackersAfterMove(p, f, r, move) < 2;
}

bool InterposeInCheck(TChessboard* p, uint8_t a, uint8_t b) {
  TMove evasions[MaxMoves];
  const uint8_t n = GenerateWhiteEvasions(p, evasions);
  for (int i = 0; i < n; ++i) {
    const TMove& m = evasions[i];
    if (!IsSquareBetween(m.to, a, b)) continue;
    if (p->m_aBoard[m.from] == WK) {
      TLiftedSquareScope lifted(p, m.from);
      if (IsSquareAttackedByBlack(p, FileOf(m.to), RankOf(m.to))) continue;
    } else if (!IsMoveFreeOfPin(p, true, m.from, m.to)) {
      continue;
    }
    if (IsSafeBlock(p, m)) return true;
  }
  return false;
}

bool Interpose(TChessboard* p, uint8_t a, uint8_t b, bool throughOwnMen) {
  if (a >= 64 || b >= 64) return false;
  if (p->m_nWhiteCheck != NoSquare) return InterposeInCheck(p, a, b);
  const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
  if ((df && dr && df != dr && df != -dr) || (!df && !dr)) return false;
  const int step = StepSign(dr) * 8 + StepSign(df);
  for (int q = a + step; q != b; q += step) {
    if (IsWhitePiece(p->m_aBoard[q]) && !throughOwnMen) continue;
    uint8_t pairs[2 * BlockerPairCapacity];
    const uint8_t n = ListWhiteBlockerPairs(p, FileOf(q), RankOf(q), pairs);
    for (int i = 0; i < n; ++i) {
      const uint8_t from = static_cast<uint8_t>(SquareOf(pairs[2 * i], pairs[2 * i + 1]));
      if (!IsMoveFreeOfPin(p, true, from, static_cast<uint8_t>(q))) continue;
      const uint8_t flags = p->m_aBoard[from] == WP && RankOf(q) == 7 ? KindQueen : 0;
      if (IsSafeBlock(p, TMove{from, static_cast<uint8_t>(q), flags, 0})) return true;
    }
  }
  return false;
}

}  // namespace

bool CanWhiteInterposeSafely(TChessboard* position, uint8_t a, uint8_t b) { return Interpose(position, a, b, false); }

bool CanWhiteInterposeSafelyThroughOwnMen(TChessboard* position, uint8_t a, uint8_t b) {
  return Interpose(position, a, b, true);
}

bool IsSquareAttackedByWhitePiecesAfterMove(TChessboard* position, int file, int rank, const TMove& move) {
  TTrialMoveScope trial(position, move);
  return IsSquareAttackedByWhitePieces(position, file, rank);
}

uint8_t CountBlackAttackersAfterMove(TChessboard* position, int file, int rank, const TMove& move) {
  uint8_t list[64];
  return ListBlackAttackersWithXRaysAfterMove(position, file, rank, list, move);
}

uint8_t ListBlackInterpositions(const TChessboard* p, uint8_t a, uint8_t b, TMove* out) {
  if (a >= 64 || b >= 64) return 0;
  const int ef = FileOf(b) - FileOf(a), er = RankOf(b) - RankOf(a);
  if ((ef == 0 && er == 0) || (ef != 0 && er != 0 && ef != er && ef != -er)) return 0;
  uint8_t n = 0;
  if (p->m_nBlackCheck == NoSquare) {
    const int df = Sign(ef), dr = Sign(er);
    for (int f = FileOf(a) + df, r = RankOf(a) + dr; SquareOf(f, r) != b; f += df, r += dr) {
      const uint8_t t = static_cast<uint8_t>(SquareOf(f, r));
      if (p->m_aBoard[t] != Empty) continue;
      uint8_t pairs[2 * BlockerPairCapacity];
      const uint8_t m = ListBlackBlockerPairs(p, f, r, pairs);
      for (uint8_t i = 0; i < m; ++i) {
        const uint8_t from = static_cast<uint8_t>(SquareOf(pairs[2 * i], pairs[2 * i + 1]));
        if (p->m_aBoard[from] == BP && r == 0) {
          for (const uint8_t kind : {uint8_t(KindQueen), uint8_t(KindRook), uint8_t(KindBishop), uint8_t(KindKnight)})
            out[n++] = MakeMove(from, t, kind);
        } else {
          out[n++] = MakeMove(from, t);
        }
      }
    }
    return n;
  }
  TMove evasions[MaxMoves];
  const uint8_t count = GenerateBlackEvasions(p, evasions);
  const uint8_t king = p->BlackKingSquare();
  for (uint8_t i = 0; i < count; ++i) {
    const TMove& m = evasions[i];
    if (!IsSquareBetween(m.to, a, b)) continue;
    if (m.from == king) {
      TChessboard lifted = *p;
      lifted.m_aBoard[king] = Empty;
      if (IsSquareAttackedByWhite(&lifted, FileOf(m.to), RankOf(m.to))) continue;
    } else if (!IsMoveFreeOfPin(p, false, m.from, m.to)) {
      continue;
    }
    out[n++] = m;
  }
  return n;
}
