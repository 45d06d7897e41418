// Variants: named lines of play stored with a problem.
#pragma once
#include <string>
#include <vector>

#include "board/Chessboard.h"

struct TVariantMove {
  TMove m_Move{};
};

struct TVariant {
  std::string m_wsName;
  std::vector<TVariantMove> m_Moves;
};
