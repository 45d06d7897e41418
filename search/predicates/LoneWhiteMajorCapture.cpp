#include "search/predicates/LoneWhiteMajorCapture.h"

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"

uint8_t FindLoneWhiteMajorSquare(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (c[CntWhiteQueens] + c[CntWhiteRooks] != 1) return NoSquare;
  const PieceCode code = c[CntWhiteQueens] ? WQ : WR;
  if (p->m_aTracked[TrkValid]) {
    const uint8_t slots[2] = {code == WQ ? p->m_aTracked[TrkQueen] : p->m_aTracked[TrkRook1],
                              code == WQ ? NoSquare : p->m_aTracked[TrkRook2]};
    for (uint8_t s : slots)
      if (s < 64 && p->m_aBoard[s] == code) return s;
  }
  for (uint8_t s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == code) return s;
  return NoSquare;
}

bool CanBlackCaptureLoneWhiteMajor(const TChessboard* p) {
  const uint8_t s = FindLoneWhiteMajorSquare(p);
  if (s == NoSquare) return false;
  const uint8_t k = p->BlackKingSquare();
  if (p->m_nBlackCheck == s) return false;
  if (p->m_nBlackCheck == DoubleCheck && k < 64 && DoesPieceAttackSquare(p, k, s)) return false;
  if (k < 64 && KingDistance(k, s) == 1) return false;
  uint8_t attacker = NoSquare;
  return FindUnpinnedBlackPieceAttacker(p, FileOf(s), RankOf(s), &attacker);
}
