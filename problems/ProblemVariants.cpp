// The problem's variants compared with the line shown on the board.
#include "problems/Problem.h"
#include "problems/Variant.h"

const TVariant* TChessProblem::FindMainVariant() const {
  const auto it = m_Variants.find(MainVariantName());
  return it == m_Variants.end() ? nullptr : &it->second;
}

int TChessProblem::FindBestMatchingVariant(const TChessboard* position, const TNextMoveList* furtherMoves,
                                           const TVariant** best) const {
  return ::FindBestMatchingVariant(m_Variants, position, furtherMoves, best);
}

int TChessProblem::CountMainVariantMovesPlayed(const TChessboard* position, const TNextMoveList* furtherMoves) const {
  const TVariant* main = FindMainVariant();
  return main ? CountVariantMovesPlayed(position, furtherMoves, *main) : 0;
}

bool TChessProblem::IsCurrentPositionOnMainVariant() {
  const TVariant* main = FindMainVariant();
  if (!main) return false;
  const TChessboard* start = GetStartPosition();
  const TChessboard* current = GetCurrentPosition();
  if (!start || !current || current == start) return false;
  if (main->m_Moves.size() + current->m_shPliesLeft != start->m_shPliesLeft) return false;
  const TChessboard* p = current;
  for (size_t i = main->m_Moves.size(); i-- > 0; p = p->m_pParent) {
    if (!p || p == start) return false;
    const TMove& a = p->m_LastMove;
    const TMove& b = main->m_Moves[i].m_Move;
    if (a.from != b.from || a.to != b.to || a.Promotion() != b.Promotion()) return false;
  }
  return true;
}

void TChessProblem::CollectVariantsAlongPath(const TChessboard* position, TPositionVariantMap& leaving,
                                             TPositionVariantMap& following, TMoveTextVariantMap& next) const {
  ::CollectVariantsAlongPath(m_Variants, position, leaving, following, next);
}
