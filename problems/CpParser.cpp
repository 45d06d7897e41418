#include "problems/CpParser.h"

#include <climits>
#include <limits>
#include <cstdlib>
#include <cstring>

#include "board/ChessException.h"
#include "board/Move.h"
#include "board/Validation.h"
#include "platform/AnsiCodePage.h"
#include "problems/BoardViewMoves.h"
#include "problems/CpLexer.h"
#include "problems/Fen.h"
#include "board/PieceLetters.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/Heuristics.h"
#include "problems/WorkArea.h"

using namespace cpfile;

namespace {

const char* const kInitialPositionFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

std::string Upper(std::string s) { return UpperCaseString(s); }

bool EqualsNoCase(const std::string& a, const char* b) {
  std::string x = a, y = b;
  return UpperCaseString(x) == UpperCaseString(y);
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// atol/atoi of the C library, saturating instead of overflowing.
long long ReadNumber(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

template <typename T>
T Clamped(long long v) {
  if (v < static_cast<long long>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v > static_cast<long long>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

// File letter (either case) and rank digit of two characters; 255 when they name no square.
uint8_t SquareOfText(char file, char rank) {
  int f = -1;
  if (file >= 'a' && file <= 'h') f = file - 'a';
  if (file >= 'A' && file <= 'H') f = file - 'A';
  const int r = rank >= '1' && rank <= '8' ? rank - '1' : -1;
  return f < 0 || r < 0 ? 255 : SquareOf(f, r);
}

// A promotion letter of a move: queen, rook, bishop or knight; 0 for any other letter.
uint8_t PromotionKind(char letter) {
  const uint8_t kind = PieceLetterToKind(letter);
  return kind == KindQueen || kind == KindRook || kind == KindBishop || kind == KindKnight ? kind : 0;
}

// The option words of the header that only set bits.
struct TFlagKeyword {
  const char* word;
  uint32_t bits;
};
const TFlagKeyword kFlagKeywords[] = {
    {"NOMIRROR", OPT_NoMirror},
    {"ALLSOLUTIONS", OPT_AllSolutions},
    {"STOPONDUAL", OPT_StopOnDual},
    {"STOPON3SOL", OPT_StopOn3Sol},
    {"STOPON4SOL", OPT_StopOn4Sol},
    {"MIRRORONLY", OPT_MirrorOnly},
    {"NOGLOBREG", OPT_NoGlobReg},
    {"SAFEMODE", OPT_SafeMode},
    {"REQUIRESSYZYGY", OPT_RequiresSyzygy},
    {"ALLSOLUTIONSREQUIRESSYZYGY", OPT_AllSolutionsRequiresSyzygy},
    {"USEPREDEFINEDSETTINGS", OPT_UsePredefinedSettings},
    {"DONTRELAXHEURISTICS", OPT_DontRelaxHeuristics},
    {"DONTRUNPASSTWO", OPT_DontRunPassTwo},
    {"HYBRIDBRUTEFORCE", OPT_HybridBruteForce},
    {"BRUTEFORCE", OPT_BruteForce},
};

class TProblemReader {
 public:
  TProblemReader(TChessProblem& problem, const char*& cursor, bool utf8, TDefaultOptions& defaults)
      : m_Problem(problem), m_Cursor(cursor), m_bUtf8(utf8), m_Defaults(defaults) {}

  void Read();

 private:
  std::string Lexem(bool special) { return ReadLexemLine(m_Cursor, true, special); }
  std::string Text(const std::string& bytes) const { return FileTextToUtf8(bytes, m_bUtf8); }
  void ReadStipulation(std::string& lexem);
  void ReadOption(std::string word);
  void ReadLookForBestDefencesAfter();
  void ReadHeuristicOption(const std::string& word, uint32_t bit);
  void ReadSpecialLines(std::string& lexem);
  std::string ReadBody();
  std::string ReadPieces(bool white);
  std::string ReadGameMoves();
  void ReadAnswer(TMoveVector& moves);

  TChessProblem& m_Problem;
  const char*& m_Cursor;
  bool m_bUtf8;
  TDefaultOptions& m_Defaults;
};

void TProblemReader::ReadStipulation(std::string& lexem) {
  TChessProblem& p = m_Problem;
  TChessboard* start = p.m_pStart;
  bool selfmate = false;
  if (lexem == "s") {
    selfmate = true;
    lexem = ReadLexemLine(m_Cursor, true, false);
  }
  if (lexem == "#") {
    p.m_nKind = selfmate ? ProblemSelfMate : ProblemDirectMate;
    const std::string number = ReadIdentifier(m_Cursor);
    const long long n = ReadNumber(number);
    if (n < 1 || n > MaxStipulationMoves)
      throw ChessException("Number of moves out of range (1 to " + std::to_string(MaxStipulationMoves) +
                           "): " + number);
    p.m_shPlies = static_cast<uint16_t>(selfmate ? 2 * n + 1 : 2 * n - 1);
    for (const std::string& word : m_Defaults[static_cast<int32_t>(n)]) {
      if (!EqualsNoCase(word, "AllSolutions")) throw ChessException("Unrecognizable option: " + word);
      p.m_nOptions |= OPT_AllSolutions;
    }
    lexem = Lexem(true);
  } else {
    p.m_nKind = ProblemGamePosition;
    p.m_shPlies = 255;
  }
  p.m_shPlies2 = p.m_shPlies;
  start->m_shPliesLeft = start->m_shPliesAtRoot = p.m_shPlies;
}

void TProblemReader::ReadLookForBestDefencesAfter() {
  TChessProblem& p = m_Problem;
  if (ReadLexemLine(m_Cursor, true, false) != "(")
    throw ChessException("Unexpected lexem after LookForBestDefencesAfter (expected opening bracket)");
  const char* close = std::strchr(m_Cursor, ')');
  if (!close) throw ChessException("Unexpected lexems after LookForBestDefencesAfter (closing bracket not found)");
  const std::string inner(m_Cursor, close);
  std::vector<std::string> pieces;
  SplitString(inner, ';', pieces);
  if (pieces.size() != 2)
    throw ChessException(
        "Unexpected lexems after LookForBestDefencesAfter (expected exactly one semicolon between the brackets)");
  ParseVariantLine(p.m_LookForBestDefencesAfterVariant, Text("{VariantForLookForBestDefenceAfter}" + pieces[0]),
                   false);
  p.m_LookForBestDefencesAfterMoves.m_vecMoves.clear();
  ParseMoveListText(p.m_LookForBestDefencesAfterMoves, pieces[1]);
  p.m_sLookForBestDefencesAfterText = Text(inner);
  m_Cursor = close + 1;
}

void TProblemReader::ReadHeuristicOption(const std::string& word, uint32_t bit) {
  const std::string lexem = ReadLexemLine(m_Cursor, true, false);
  if (lexem == "(") {
    std::string text;
    for (std::string part; (part = ReadLexemLine(m_Cursor, true, false)) != ")";) text += part;
    m_Problem.m_HeuristicOptions[bit] = Text(text);
  } else if (EqualsNoCase(lexem, "OFF")) {
    m_Problem.m_HeuristicOptions[bit] = "OFF";
  } else {
    throw ChessException("Unexpected lexem after " + word + ": " + lexem + " (expected opening bracket or OFF)");
  }
}

void TProblemReader::ReadOption(std::string word) {
  TChessProblem& p = m_Problem;
  UpperCaseString(word);
  for (const TFlagKeyword& k : kFlagKeywords)
    if (word == k.word) {
      p.m_nOptions |= k.bits;
      return;
    }
  const auto value = [&] { return ReadLexemLine(m_Cursor, true, false); };
  if (word == "THREADS") {
    const std::string v = value();
    const size_t caret = v.find('^');
    if (caret != std::string::npos) p.m_nLevelsOption = Clamped<int8_t>(ReadNumber(v.substr(caret + 1)));
    p.m_nThreadsOption = Clamped<int8_t>(ReadNumber(v.substr(0, caret)));
  } else if (word == "USEMAINVARIANTASSORTINDICATIONS") {
    p.m_nOptions |= OPT_UseMainVariantAsSortIndications;
    p.m_nVariantsAsSortIndications = 1;
  } else if (word == "USEVARIANTSASSORTINDICATIONS") {
    p.m_nOptions |= OPT_UseVariantsAsSortIndications;
    p.m_nVariantsAsSortIndications = 2;
  } else if (word == "LOOKFORBESTDEFENCESAFTER") {
    ReadLookForBestDefencesAfter();
  } else if (word == "SCHEDULERLEVELS") {
    p.m_shSchedulerLevelsOption = Clamped<int16_t>(ReadNumber(value()));
  } else if (word == "GLOBREGMB") {
    p.m_nGlobRegMbOption = Clamped<int32_t>(ReadNumber(value()));
  } else if (word == "LICHESSLEVELS") {
    p.m_shLichessLevelsOption = Clamped<int16_t>(ReadNumber(value()));
  } else if (word == "GUICHECKBESTDEFENCEANDAUX" || word == "GUICHECKBESTDEFENCE" || word == "GUICHECK") {
    p.m_nOptions |= word == "GUICHECKBESTDEFENCE" ? OPT_GuiCheckBestDefence : OPT_GuiCheck;
    const char* peek = m_Cursor;
    const long long count = ReadNumber(ReadLexemLine(peek, true, false));
    if (count > 0) {
      p.m_shGuiCheckCount = Clamped<uint16_t>(count);
      m_Cursor = peek;
    } else {
      p.m_shGuiCheckCount = 1;
    }
  } else if (word == "ONLYIFAVAIL" || word == "REQUIRES") {
    // The words name precalculated data: identifiers, which also read back as one lexem.
    p.m_Requires.insert(ReadIdentifier(m_Cursor));
  } else if (word == "ALLSOLUTIONSREQUIRES") {
    p.m_AllSolutionsRequires.insert(ReadIdentifier(m_Cursor));
  } else if (word == "STOPRELAXHEURISTICSONFIRSTSOLUTION") {
    p.m_bStopRelaxOnFirstSolution = 1;
  } else {
    const uint32_t bit = HeuristicBitFromName(word);
    if (bit == 0xFFFFFFFFu)
      throw ChessException("Opening bracket expected { or unrecognized option encountered: " + word);
    ReadHeuristicOption(word, bit);
  }
}

void TProblemReader::ReadSpecialLines(std::string& lexem) {
  TChessProblem& p = m_Problem;
  if (lexem == "//#TAGS") {
    while (StartsWith(lexem = Lexem(true), "//#")) {
      const std::string tag = Text(lexem.substr(3));
      p.m_Tags.insert(tag);
      g_setAllTags.insert(tag);
    }
  }
  if (lexem == "//!VARIANTS") {
    while (StartsWith(lexem = Lexem(true), "//!") && lexem != "//!ENDVARIANTS") {
      TVariant variant;
      ParseVariantLine(variant, Text(lexem.substr(3)), false);
      p.m_Variants[variant.m_wsName] = std::move(variant);
    }
    if (lexem == "//!ENDVARIANTS") lexem = Lexem(true);
  }
  if (StartsWith(lexem, "//@SortIndications: ")) {
    p.m_SortIndications.Parse(lexem.substr(20));
    lexem = Lexem(true);
  }
  if (StartsWith(lexem, "//@tmpreg=")) {
    const std::string rest = lexem.substr(10);
    const int32_t number = Clamped<int32_t>(ReadNumber(rest));
    const size_t comma = rest.find(',');
    if (number != 0 && comma != std::string::npos) {
      p.m_wsPinnedRegisterPath = TrimSpaces(Text(rest.substr(comma + 1)));
      p.m_nPinnedRegisterNumber = number;
    }
    lexem = Lexem(true);
  }
}

std::string TProblemReader::ReadPieces(bool white) { return ReadFigureList(m_Cursor, m_Problem.m_pStart->m_aBoard, white); }

std::string TProblemReader::ReadGameMoves() {
  TChessProblem& p = m_Problem;
  TChessboard* start = p.m_pStart;
  if (!ParseFen(start, kInitialPositionFen, nullptr, nullptr, true)) throw ChessException("Improper FEN code");
  start->m_shPliesLeft = start->m_shPliesAtRoot = 255;
  ValidatePosition(start, true);
  p.m_shPlies = 255;
  p.m_shPlies2 = 255;
  p.m_GameMoves.clear();
  TChessboard* position = start;
  TSolverWorkArea* area = start->m_pWorkArea;
  bool white = true;
  for (TMove move{}; ParseMoveToken(m_Cursor, move, white); white = !white) {
    if (p.m_GameMoves.size() >= static_cast<size_t>(MaxGamePlies) || !area || !area->m_pBoardStack)
      throw ChessException("Too many moves in the Moves section (at most " + std::to_string(MaxGamePlies) +
                           " plies).");
    TChessboard* child = &area->m_pBoardStack[position->m_shPliesLeft];
    *child = *position;
    child->m_pParent = position;
    if (!PlayMoveOnCopy(child, move, white))
      throw ChessException("Illegal move in Moves section: " + SquareName(move.from) + "-" + SquareName(move.to));
    p.m_GameMoves.push_back(move);
    position = child;
  }
  p.m_pCurrent = position;
  return ReadLexemLine(m_Cursor, true, false);
}

void TProblemReader::ReadAnswer(TMoveVector& moves) {
  if (ReadLexemLine(m_Cursor, true, false) != ":") throw ChessException("Colon expected after correct answer identifier.");
  for (;;) {
    std::string element = ReadLexemLine(m_Cursor, true, false);
    if (element == "}") return;
    if (element == ",") element = ReadLexemLine(m_Cursor, true, false);
    TMove move{0, 0, 0, 0};
    if (element.size() == 1) {
      if (element != "0") throw ChessException("Invalid correct answer ('from' element): " + element);
      if (ReadLexemLine(m_Cursor, true, false) != "-")
        throw ChessException("Hyphen expected to separate correct answer elements");
      std::string lexem = ReadLexemLine(m_Cursor, true, false);
      if (lexem != "0") throw ChessException("Invalid correct answer: " + lexem);
      move.from = SquareOf(4, 0);
      move.to = SquareOf(6, 0);
      lexem = ReadLexemLine(m_Cursor, true, false);
      if (lexem == "-") {
        lexem = ReadLexemLine(m_Cursor, true, false);
        if (lexem != "0") throw ChessException("Invalid correct answer: " + lexem);
        move.to = SquareOf(2, 0);
        lexem = ReadLexemLine(m_Cursor, true, false);
      }
      moves.m_vecMoves.push_back(move);
      if (lexem == "}") return;
      if (lexem != ",")
        throw ChessException("Comma should separate various solutions of the problem, but encountered: " + lexem);
      continue;
    }
    const std::string from = element.size() == 3 ? element.substr(1) : element;
    if (from.size() != 2 || SquareOfText(from[0], from[1]) == 255)
      throw ChessException("Invalid correct answer ('from' element): " + element);
    move.from = SquareOfText(from[0], from[1]);
    const std::string hyphen = ReadLexemLine(m_Cursor, true, false);
    if (hyphen != "-" && hyphen != ":") throw ChessException("Hyphen expected to separate correct answer elements");
    const std::string to = ReadIdentifier(m_Cursor);
    if ((to.size() != 2 && to.size() != 3) || SquareOfText(to[0], to[1]) == 255)
      throw ChessException("Invalid correct answer ('to' element): " + to);
    move.to = SquareOfText(to[0], to[1]);
    // A move to its own square is no move (and could not be written back).
    if (move.to == move.from) throw ChessException("Invalid correct answer ('to' element): " + to);
    if (to.size() == 3 && !(move.flags = PromotionKind(to[2])))
      throw ChessException("Invalid correct answer ('to' element): " + to);
    moves.m_vecMoves.push_back(move);
  }
}

std::string TProblemReader::ReadBody() {
  TChessProblem& p = m_Problem;
  std::string id = Upper(ReadIdentifier(m_Cursor));
  if (id == "D" || id == "DESC" || id == "DESCRIPTION") {
    if (ReadLexemLine(m_Cursor, true, false) != ":")
      throw ChessException("Colon ':' expected after description identifier.");
    const char* end = std::strchr(m_Cursor, '\n');
    if (!end) end = m_Cursor + std::strlen(m_Cursor);
    p.m_wsDescription = TrimSpaces(Text(std::string(m_Cursor, end)));
    m_Cursor = *end ? end + 1 : end;
    id = Upper(ReadLexemLine(m_Cursor, true, false));
  }
  if (id == "W" || id == "WH" || id == "WHITE") {
    if (ReadLexemLine(m_Cursor, true, false) != ":")
      throw ChessException("Colon ':' expected after white figures identifier.");
    std::string next;
    if (NextIsClosingBrace(m_Cursor))
      next = ReadLexemLine(m_Cursor, true, false);
    else
      next = Upper(ReadPieces(true));
    if (next != "B" && next != "BL" && next != "BLACK")
      throw ChessException("Black figures identifier expected (B, BL or BLACK).");
    if (ReadLexemLine(m_Cursor, true, false) != ":")
      throw ChessException("Colon expected after black figures identifier.");
    if (NextIsClosingBrace(m_Cursor))
      id = ReadLexemLine(m_Cursor, true, false);
    else
      id = Upper(ReadPieces(false));
  } else if (id == "FEN") {
    if (ReadLexemLine(m_Cursor, true, false) != ":")
      throw ChessException("Colon ':' expected after FEN identifier.");
    const std::string fen = ReadFenText(m_Cursor);
    if (fen.empty() || !ParseFen(p.m_pStart, fen, nullptr, nullptr, true)) throw ChessException("Improper FEN code");
    id = Upper(ReadLexemLine(m_Cursor, true, false));
  } else {
    throw ChessException("White figures identifier expected (W, WH or WHITE).");
  }
  if (id == "MOVES") {
    if (ReadLexemLine(m_Cursor, true, false) != ":") throw ChessException("Colon expected after Moves section start.");
    id = Upper(ReadGameMoves());
  }
  p.m_nOptions &= ~OPT_Answer;
  p.m_Answer.m_vecMoves.clear();
  if (id == "SOLUTION" || id == "ANSWER" || id == "A") {
    p.m_nOptions |= OPT_Answer;
    ReadAnswer(p.m_Answer);
    id = "}";
  } else if (id == "EXPECTEDSORTWHITEMOVES" || id == "SWM" || id == "EXPECTEDSORTWHITEMOVESONLY") {
    p.m_nOptions |= OPT_ExpectedSortWhiteMoves;
    if (id == "EXPECTEDSORTWHITEMOVESONLY") p.m_nOptions |= OPT_ExpectedSortWhiteMovesOnly;
    ReadAnswer(p.m_ExpectedSortWhiteMoves);
    id = "}";
  }
  return id;
}

void TProblemReader::Read() {
  TChessProblem& p = m_Problem;
  // A number out of range would be clamped onto another problem's.
  const std::string number = ReadIdentifier(m_Cursor);
  const long long id = ReadNumber(number);
  constexpr long long Highest = std::numeric_limits<int32_t>::max();
  if (id > Highest)
    throw ChessException("Problem number " + number + " is out of range (at most " + std::to_string(Highest) + ").");
  p.m_nId = static_cast<int32_t>(id);
  std::string lexem = Lexem(true);
  ReadStipulation(lexem);
  while (lexem != "{" && lexem != "//#TAGS" && lexem != "//!VARIANTS" && !StartsWith(lexem, "//@")) {
    ReadOption(lexem);
    lexem = Lexem(true);
  }
  ReadSpecialLines(lexem);
  if (lexem != "{") throw ChessException("Opening bracket expected.");
  if (ReadBody() != "}") throw ChessException("Closing bracket expected.");
  try {
    ValidatePosition(p.m_pStart, false);  // derives the fields; a file may hold an illegal position
  } catch (const ChessException&) {
  }
}

}  // namespace

std::string FileTextToUtf8(const std::string& text, bool utf8) { return utf8 ? text : platform::AnsiToUtf8(text); }

uint32_t HeuristicBitFromName(const std::string& word) {
  for (int i = 0; i < 32; ++i)
    if (EqualsNoCase(word, HeuristicName(1u << i))) return 1u << i;
  return 0xFFFFFFFFu;
}

const char* ParseProblem(TChessProblem& problem, const char*& cursor, bool utf8, TDefaultOptions& defaults) {
  std::memset(problem.m_pStart->m_aBoard, 0, sizeof problem.m_pStart->m_aBoard);
  try {
    TProblemReader(problem, cursor, utf8, defaults).Read();
  } catch (const ChessException& e) {
    throw ChessException("Error parsing problem " + std::to_string(problem.m_nId) + ": " + e.m_strMessage);
  }
  return cursor;
}

bool ReadDefaultClause(const char*& cursor, TDefaultOptions& defaults) {
  const char* p = cursor;
  const std::string lexem = ReadLexemLine(p, false, true);
  if (lexem.size() < 10 || !StartsWith(lexem, "//!default")) return false;
  cursor = p;  // an error below names this line
  std::vector<std::string> pieces;
  SplitString(lexem, ' ', pieces);
  if (pieces.size() != 3) throw ChessException("Incorrect 'default' clause.");
  const long long n = pieces[1].size() > 1 && pieces[1][0] == '#' ? ReadNumber(pieces[1].substr(1)) : 0;
  if (n == 0 || n < INT32_MIN || n > INT32_MAX) throw ChessException("Error in 'default' clause.");
  defaults[static_cast<int32_t>(n)].insert(pieces[2]);
  cursor = p;
  return true;
}

bool ParseMoveToken(const char*& cursor, TMove& move, bool whiteToMove) {
  const char* p = cursor;
  std::string lexem = ReadLexemLine(p, true, false);
  if (lexem != "0" && lexem.size() != 2 && lexem.size() != 3) return false;
  move = TMove{0, 0, 0, 0};
  const int rank = whiteToMove ? 0 : 7;
  if (lexem == "0") {
    if (ReadLexemLine(p, true, false) != "-") throw ChessException("Hyphen expected.");
    lexem = ReadLexemLine(p, true, false);
    if (lexem != "0") throw ChessException("Incorrect castling symbol: " + lexem);
    move.from = SquareOf(4, rank);
    move.to = SquareOf(6, rank);
    const char* q = p;
    if (ReadLexemLine(q, true, false) == "-") {
      lexem = ReadLexemLine(q, true, false);
      if (lexem != "0") throw ChessException("Incorrect castling symbol: " + lexem);
      move.to = SquareOf(2, rank);
      p = q;
    }
    cursor = p;
    return true;
  }
  UpperCaseString(lexem);
  move.from = SquareOfText(lexem[lexem.size() - 2], lexem[lexem.size() - 1]);
  if (move.from == 255) throw ChessException("Invalid 'from' position: " + lexem);
  const std::string hyphen = ReadLexemLine(p, true, false);
  if (hyphen != "-" && hyphen != ":") throw ChessException("Invalid lexem encountered: " + hyphen);
  std::string target = ReadLexemLine(p, true, false);
  UpperCaseString(target);
  if ((target.size() != 2 && target.size() != 3) || SquareOfText(target[0], target[1]) == 255)
    throw ChessException("Invalid 'to' position: " + target);
  move.to = SquareOfText(target[0], target[1]);
  if (target.size() == 3 && !(move.flags = PromotionKind(target[2])))
    throw ChessException("Invalid 'to' position: " + target);
  cursor = p;
  return true;
}

void ParseMoveListText(TMoveVector& moves, const std::string& text) {
  std::vector<std::string> pieces;
  SplitString(text, ' ', pieces);
  for (const std::string& piece : pieces) {
    const std::string move = TrimSpaces(piece);
    if (move.empty()) continue;
    TMove m{};
    ParseFullMoveText(&m, move, true);
    moves.m_vecMoves.push_back(m);
  }
}

std::string ReadFigureList(const char*& cursor, PieceCode* board, bool white) {
  const char* side = white ? "White" : "Black";
  for (;;) {
    const std::string figure = Upper(ReadIdentifier(cursor));
    uint8_t kind = KindPawn;
    std::string square = figure;
    if (figure.size() == 3) {
      kind = PieceLetterToKind(figure[0]);
      square = figure.substr(1);
    } else if (figure.size() != 2) {
      throw ChessException(std::string(side) + " figure entry is invalid: " + figure);
    }
    const uint8_t sq = SquareOfText(square[0], square[1]);
    if (sq == 255) throw ChessException(std::string(side) + " figure position is invalid: " + figure);
    if (board[sq] != Empty) throw ChessException("Square " + SquareName(sq) + " already occupied.");
    board[sq] = static_cast<PieceCode>((white ? WhiteBit : BlackBit) | kind);
    std::string next = ReadLexemLine(cursor, true, false);
    if (next != ",") return next;
  }
}
