// Temporary bodies of services whose owners are not built yet. They never
// claim anything: no move is played, no mate or stalemate is seen.
#include "board/ChessException.h"
#include "problems/BoardServices.h"

TChessboard* MakeMove(TChessboard*, const std::string&) { return nullptr; }

uint8_t IsMate(const TChessboard*, bool) { return 0; }

std::string LastMoveToShortNotation(const TChessboard*) { return std::string(); }

bool IsBlackStalemate(const TChessboard*) { return false; }

std::string MateKindText(uint8_t kind) {
  if (kind == 3)
    return SelectLanguageText(" mat idealny", " ideal mate",
                              " \xD1\x96\xD0\xB4\xD0\xB5\xD0\xB0\xD0\xBB\xD1\x8C\xD0\xBD\xD0\xB8\xD0\xB9 \xD0\xBC\xD0\xB0\xD1\x82");
  if (kind >= 2)
    return SelectLanguageText(" mat wzorowy", " model mate",
                              " \xD0\xB7\xD1\x80\xD0\xB0\xD0\xB7\xD0\xBA\xD0\xBE\xD0\xB2\xD0\xB8\xD0\xB9 \xD0\xBC\xD0\xB0\xD1\x82");
  return std::string();
}
