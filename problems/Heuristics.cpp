#include "problems/Heuristics.h"

#include "board/Chessboard.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"

namespace {

const char* const HeuristicNames[32] = {
    "SH_AREKINGSNEAR",
    "SH_SWEEPINGWHITEROOK",
    "SH_KEEPKINGONTHEEDGE",
    "SH_ONECOLORPLAYPOSSIBLE",
    "SH_ZUGZWANGTRIANGLES",
    "SH_DONTLEAVEMAINDIAGONAL",
    "SH_KEEPKINGWITHINEXTEDGE",
    "SH_DONTLETFIGUREUNBLOCK",
    nullptr,
    "SH_FINDFORCEDMATE",
    "SH_DONTRECEDEBLACKKING",
    "SH_DONTLETPROMOTEDQUEENMOVE",
    "SH_KEYLINE",
    "SH_KEYDIAGONAL",
    "SH_SAVEQUEEN/ROOK",
    "SH_DONTLOSEANYFIGURES",
    "SH_DONTLETBLACKQUEENCHECKTWICE",
    "SH_USEBLOCKBLACKPAWNSLEVEL",
    "SH_KEYSQUARE",
    "SH_ASSERTBLACKKINGSURROUNDED",
    "SH_SINGLEQUEENMATE",
    "SH_3MOVESTOMATE",
    "SH_KEYWHITEFIGURE",
    "SH_CAPTUREKNIGHT",
    "SH_SKIPWORSTWHITEMOVES",
    "SH_DONTLETPROMOTEDFIGUREMOVE",
    "SH_KEEPKINGNEARCORNER",
    "SH_SEASNAKE",
    nullptr,
    nullptr,
    "SH_REDUCTIONTOGLOBREGPOS",
    "SH_ZUGZWANG",
};

// Appends a word, preceded by a comma unless it is the first.
void AddWord(std::string& words, const std::string& word) {
  if (!words.empty()) words += ',';
  words += word;
}

// A letter followed by a decimal number.
std::string LetterNumber(const char* letter, int value) {
  std::string word(letter);
  word += std::to_string(value);
  return word;
}

// The relaxation words of the edge heuristics, then the ext-edge corner and strict words.
void EdgeRelaxationWords(std::string& words, const TSolverWorkArea& wa, bool withCorner) {
  if (wa.m_nRelaxOnCaptures) AddWord(words, LetterNumber("C", wa.m_nRelaxOnCaptures) + (wa.m_bRelaxCountPawns ? "" : "f"));
  if (wa.m_bRelaxOnAdvancedPawn) AddWord(words, "A");
  if (wa.m_shEdgeRelaxMoves) {
    AddWord(words, LetterNumber("D", wa.m_shEdgeRelaxMoves));
    AddWord(words, LetterNumber("M", wa.m_shEdgeRelaxPly));
  }
  if (withCorner && wa.m_bEdgeInclCorner) AddWord(words, "incl.corner");
  if (wa.m_bExtEdgeStrict) AddWord(words, "strict");
}

}  // namespace

const char* HeuristicName(uint32_t bit) {
  if (bit == 0 || (bit & (bit - 1)) != 0) return "...";
  const char* name = HeuristicNames[__builtin_ctz(bit)];
  return name ? name : "...";
}

std::string SquareTextOr(uint8_t square, const char* fallback) {
  if (square >= 64) return fallback ? fallback : "";
  return std::string{static_cast<char>('A' + FileOf(square)), static_cast<char>('1' + RankOf(square))};
}

std::string HeuristicOptionWords(uint32_t bit, const TChessboard* position) {
  std::string words;
  if (!position) return words;
  if (bit == SH_ONECOLORPLAYPOSSIBLE) {
    switch (position->m_nOneColourPlay & 3) {
      case 1: return "WhiteSquaresOnly";
      case 2: return "BlackSquaresOnly";
      case 3: return "SeparatedBlackBishop";
      default: return words;
    }
  }
  if (bit == SH_KEYLINE) {
    const uint8_t file = KeyLineFile(position->m_pProblem);
    if (file < 26) words += static_cast<char>('A' + file);
    return words;
  }
  if (bit == SH_KEYDIAGONAL) {
    uint8_t squares[2];
    KeyDiagonal(position->m_pProblem, squares);
    return SquareTextOr(squares[0], nullptr) + "-" + SquareTextOr(squares[1], nullptr);
  }
  const TSolverWorkArea* area = position->m_pWorkArea;
  if (!area) return words;
  const TSolverWorkArea& wa = *area;
  switch (bit) {
    case SH_KEEPKINGONTHEEDGE:
      if (wa.m_bEdgeStrict) AddWord(words, wa.m_bEdgeAlmostStrict ? "ALMOST_STRICT" : "STRICT");
      if (wa.m_bEdgeInclCorner) AddWord(words, "incl.corner");
      if ((wa.m_bRelaxOnAdvancedPawn || wa.m_nRelaxOnCaptures || wa.m_shEdgeRelaxMoves) && !wa.m_bRelaxExtEdgeOnly) {
        std::string relax;
        EdgeRelaxationWords(relax, wa, false);
        // A strict form stands two commas before the relaxation words.
        if (wa.m_bEdgeStrict) words += ',';
        AddWord(words, relax);
      }
      break;
    case SH_KEEPKINGWITHINEXTEDGE:
      EdgeRelaxationWords(words, wa, true);
      break;
    case SH_DONTLEAVEMAINDIAGONAL:
      if (wa.m_nMainDiagonalBlackPiece != 255) words = SquareTextOr(wa.m_nMainDiagonalBlackPiece, nullptr);
      break;
    case SH_DONTLETFIGUREUNBLOCK: {
      if (wa.m_bGuardsRelaxed) words = "EFF";
      const int n = wa.m_nUnblockGuardCount > 8 ? 8 : wa.m_nUnblockGuardCount;
      for (int i = 0; i < n; ++i) {
        if (i > 0 || wa.m_bGuardsRelaxed) words += ',';
        words += SquareTextOr(wa.m_aUnblockGuardSquares[i], nullptr);
      }
      break;
    }
    case SH_FINDFORCEDMATE: {
      static const char* const stages[] = {"CheckOnly", "#1", "#1+", "#2", "#2+", "#3", "#4", "#5"};
      if (wa.m_nHeuristicsStage >= 2 && wa.m_nHeuristicsStage <= 9) words = stages[wa.m_nHeuristicsStage - 2];
      if (static_cast<int8_t>(wa.m_nVerifyHeuristics) > 0) words += "-WithOtherHeuristics";
      if (wa.m_bFfmPreliminary) words += "-Preliminary";
      if (wa.m_bFfmCustom) words += "-Custom";
      break;
    }
    case SH_DONTLETPROMOTEDQUEENMOVE:
    case SH_DONTLETPROMOTEDFIGUREMOVE:
      if (wa.m_bPromotedStrict) words = "strict";
      break;
    case SH_DONTLOSEANYFIGURES:
      if (wa.m_nDontLosePawns == 1)
        words = "incl.pawns";
      else if (wa.m_nDontLosePawns >= 2)
        words = "incl.pawnsBeforePromo";
      break;
    case SH_KEYSQUARE:
      words = SquareTextOr(wa.m_nKeySquare, nullptr);
      break;
    case SH_ASSERTBLACKKINGSURROUNDED:
      if (wa.m_bAssertSurroundedStrict) words = "strict";
      break;
    case SH_KEYWHITEFIGURE:
      words = SquareTextOr(wa.m_nKeyFigureSquare, nullptr);
      break;
    case SH_SKIPWORSTWHITEMOVES:
      if (wa.m_bSkipPassive) words = "SkipPassive";
      break;
    case SH_KEEPKINGNEARCORNER:
      if (wa.m_nNearCornerLimit > 0)
        words = std::to_string(wa.m_nNearCornerLimit) + "S";
      else
        words = std::to_string(-static_cast<int>(wa.m_nNearCornerLimit)) + "M";
      break;
    case SH_SEASNAKE: {
      const TSeaSnakeParams& snake = wa.m_SpecialHeuristicRecord;
      words = SquareTextOr(snake.m_aAfterSquares[0], nullptr) + "," + SquareTextOr(snake.m_aAfterSquares[1], nullptr);
      if (wa.m_nSeaSnakeMoves > 0) words += "," + std::to_string(wa.m_nSeaSnakeMoves);
      break;
    }
    default:
      break;
  }
  return words;
}

void NormaliseHeuristicName(std::string& text) {
  if (text == "SH_KEEPKINGONTHEEDGE(strict)" || text == "SH_KEEPKINGONTHEEDGE(STRICT)")
    text = "SH_DONTLETKINGMOVE";
  else if (text == "SH_KEEPKINGONTHEEDGE(ALMOST_STRICT)")
    text = "SH_DONTLETKINGMOVE(excptns)";
  else if (text == "SH_SKIPWORSTWHITEMOVES(SkipPassive)")
    text = "SH_SKIPPASSIVEWHITEMOVES";
}

void CollectHeuristicBits(uint32_t heur, std::set<uint32_t>& bits) {
  bits.clear();
  for (int i = 0; i < 32; ++i)
    if (heur & (1u << i)) bits.insert(1u << i);
}

std::string DescribeHeuristics(const TChessboard* position, bool quickMode) {
  std::string result;
  if (!position) return result;
  const uint32_t heur = position->m_nHeur;
  std::set<uint32_t> bits;
  CollectHeuristicBits(heur, bits);
  for (uint32_t bit : bits) {
    std::string entry = HeuristicName(bit);
    const std::string words = HeuristicOptionWords(bit, position);
    if (!words.empty()) {
      entry += "(" + words + ")";
      NormaliseHeuristicName(entry);
    }
    if (!result.empty()) result += ", ";
    result += entry;
  }
  const TSolverWorkArea* wa = position->m_pWorkArea;
  const bool edgeAlmostStrict = wa && wa->m_bEdgeStrict && wa->m_bEdgeAlmostStrict;
  const int8_t whiteFigures = static_cast<int8_t>(position->m_aCounts[CntWhiteQueens] + position->m_aCounts[CntWhiteRooks] +
                                                  position->m_aCounts[CntWhiteBishops] + position->m_aCounts[CntWhiteKnights]);
  if (quickMode && position->m_nPass < 2 && !IsSafeMode(position->m_pProblem) && !(heur & SH_FINDFORCEDMATE) &&
      !((heur & SH_KEEPKINGONTHEEDGE) && edgeAlmostStrict && whiteFigures <= 1)) {
    if (!result.empty()) result += ", ";
    result += " QuickMode";
  }
  if (!wa || !wa->m_bApplyGuardsDynamically) result += " (CannotApplyDLFUDynamically)";
  return result;
}
