#include "search/boardview/MadeMoves.h"

#include <cstdlib>
#include <vector>

#include "board/Move.h"
#include "platform/UiHook.h"
#include "search/RunControl.h"
#include "search/boardview/BoardViewMoves.h"

std::string MadeMovesToText(const TChessboard* position, bool shortNotation, bool beingSolved) {
  std::vector<const TChessboard*> line;
  for (const TChessboard* p = position; p && p->m_pParent; p = p->m_pParent) line.insert(line.begin(), p);
  std::string text;
  for (size_t k = 0; k < line.size(); ++k) {
    const TChessboard* p = line[k];
    if (k % 2 == 0) text += std::to_string(k / 2 + 1) + ". ";
    if (shortNotation) {
      text += LastMoveToShortNotationText(p);
    } else {
      const TMove& m = p->m_LastMove;
      const TChessboard* parent = p->m_pParent;
      if (m.from < 64 && m.to < 64) {
        const PieceCode piece = parent->m_aBoard[m.from];
        const bool capture = (parent->m_aBoard[m.to] != Empty && m.from != m.to) ||
                             (KindOf(piece) == KindPawn && FileOf(m.from) != FileOf(m.to));
        char buffer[16];
        text += FormatMove(m, buffer, piece, capture);
      }
    }
    const uint8_t check = p->WhiteToMove() ? p->m_nWhiteCheck : p->m_nBlackCheck;
    if (k + 1 == line.size() && !beingSolved && IsMateOnBoard(const_cast<TChessboard*>(p), false))
      text += "x";
    else if (check == 64)
      text += "++";
    else if (check != NoSquare)
      text += "+";
    text += ' ';
  }
  return text;
}

bool CopyMadeMovesToClipboard(const TChessboard* position) {
  if (!position) return false;
  return platform::Ui().CopyText(MadeMovesToText(position, false, true));
}
