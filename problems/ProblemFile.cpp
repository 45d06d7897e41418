#include "problems/ProblemFile.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

#include "board/ChessException.h"
#include "platform/AtomicFile.h"
#include "platform/TextEncoding.h"
#include "platform/UiHook.h"
#include "problems/CpLexer.h"
#include "problems/CpParser.h"
#include "problems/Fen.h"
#include "board/PieceLetters.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/Heuristics.h"

bool g_bCommentCompatibilityMode = false;

namespace fs = std::filesystem;

namespace {

// One reader or writer at a time: problems read from a file share one scratch board.
std::recursive_mutex g_FileMutex;

const char* const kInitialPositionFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// Texts of one line in the file: line breaks would end the line early.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

std::string CompatibilityPath(const std::string& path) {
  return !path.empty() && path.back() == 'x' ? path : path + "x";
}

// The key move as the writer writes it, judged on the start position.
std::string AnswerMoveText(const TMove& move, const TChessboard* start) {
  if (move.from == move.to) return "-";
  if (move.from >= 64 || move.to >= 64) return std::string();
  char text[32];
  const bool capture = start->m_aBoard[move.to] != Empty;
  std::snprintf(text, sizeof text, "%c%d%c%c%d", 'a' + FileOf(move.from), RankOf(move.from) + 1, capture ? ':' : '-',
                'a' + FileOf(move.to), RankOf(move.to) + 1);
  std::string out = text;
  const PieceCode kind = KindOf(start->m_aBoard[move.from]);
  if (move.Promotion()) return out + PieceKindToLetter(move.Promotion());
  if (kind == KindKing && std::abs(FileOf(move.from) - FileOf(move.to)) >= 2)
    return FileOf(move.to) == 6 ? "0-0" : "0-0-0";
  if (kind != KindPawn) out.insert(out.begin(), PieceKindToLetter(kind));
  return out;
}

// Plays a move on a bare board for its text: pieces, castling rook, en passant, promotion.
void ApplyForText(PieceCode* board, const TMove& move) {
  const PieceCode piece = board[move.from];
  if (KindOf(piece) == KindPawn && FileOf(move.from) != FileOf(move.to) && board[move.to] == Empty)
    board[SquareOf(FileOf(move.to), RankOf(move.from))] = Empty;
  if (KindOf(piece) == KindKing && std::abs(FileOf(move.from) - FileOf(move.to)) == 2) {
    const bool kingSide = FileOf(move.to) > FileOf(move.from);
    const uint8_t rookFrom = SquareOf(kingSide ? 7 : 0, RankOf(move.from));
    board[SquareOf(kingSide ? 5 : 3, RankOf(move.from))] = board[rookFrom];
    board[rookFrom] = Empty;
  }
  board[move.to] = move.Promotion() ? static_cast<PieceCode>((piece & 0xC0) | move.Promotion()) : piece;
  board[move.from] = Empty;
}

std::string FullMoveText(const TMove& move, const PieceCode* before) {
  const PieceCode piece = before[move.from];
  const bool capture =
      before[move.to] != Empty || (KindOf(piece) == KindPawn && FileOf(move.from) != FileOf(move.to));
  return MoveText(move, piece, capture);
}

// The moves of a game from its start to the shown position, oldest first.
std::string GameMovesText(TChessProblem& p) {
  std::string out;
  const bool ownPosition = !IsSharedScratchBoard(p.m_pStart);
  std::vector<const TChessboard*> chain;
  if (ownPosition && p.m_pCurrent && p.m_pCurrent != p.m_pStart) {
    for (const TChessboard* b = p.m_pCurrent; b && b != p.m_pStart && chain.size() <= BoardStackSize; b = b->m_pParent)
      chain.push_back(b);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const TChessboard* parent = (*it)->m_pParent;
      if (!parent) break;
      out += " " + FullMoveText((*it)->m_LastMove, parent->m_aBoard);
    }
    return out;
  }
  if (p.m_GameMoves.empty()) return out;
  TChessboard board{};
  ParseFen(&board, kInitialPositionFen, nullptr, nullptr, true);
  for (const TMove& move : p.m_GameMoves) {
    if (move.from >= 64 || move.to >= 64) break;
    out += " " + FullMoveText(move, board.m_aBoard);
    ApplyForText(board.m_aBoard, move);
  }
  return out;
}

std::string MoveListText(const TMoveVector& moves, const TChessboard* start) {
  std::string out;
  for (size_t i = 0; i < moves.m_vecMoves.size(); ++i) {
    TMove m = moves.m_vecMoves[i];
    // The search marks a move of the expected order that failed by adding 64 to its squares.
    if (m.from >= 64 && m.from < 128 && m.to >= 64 && m.to < 128) {
      m.from -= 64;
      m.to -= 64;
    }
    if (i) out += ", ";
    out += " " + AnswerMoveText(m, start);
  }
  return out;
}

std::string HeaderLine(const TChessProblem& p) {
  std::string h = std::to_string(p.m_nId);
  if (p.m_nKind == ProblemDirectMate)
    h += " #" + std::to_string((p.m_shPlies + 1) / 2);
  else if (p.m_nKind == ProblemSelfMate)
    h += " s#" + std::to_string(p.m_shPlies / 2);
  else
    h += " ";
  const uint32_t o = p.m_nOptions;
  const auto word = [&](uint32_t bit, const char* text) {
    if (o & bit) h += std::string(" ") + text;
  };
  word(OPT_NoMirror, "NoMirror");
  word(OPT_MirrorOnly, "MirrorOnly");
  word(OPT_AllSolutions, "AllSolutions");
  word(OPT_StopOnDual, "StopOnDual");
  word(OPT_StopOn3Sol, "StopOn3Sol");
  word(OPT_StopOn4Sol, "StopOn4Sol");
  word(OPT_UseMainVariantAsSortIndications, "UseMainVariantAsSortIndications");
  word(OPT_UseVariantsAsSortIndications, "UseVariantsAsSortIndications");
  if (o & OPT_GuiCheck) {
    h += " GUICHECK";
    if (p.m_shGuiCheckCount > 1) h += " " + std::to_string(p.m_shGuiCheckCount);
  }
  if (o & OPT_GuiCheckBestDefence) {
    h += " GUICHECKBESTDEFENCE";
    if (p.m_shGuiCheckCount > 1) h += " " + std::to_string(p.m_shGuiCheckCount);
  }
  if (p.m_nThreadsOption != -1 || p.m_nLevelsOption != -1) {
    h += " THREADS " + std::to_string(p.m_nThreadsOption);
    if (p.m_nLevelsOption != -1) h += "^" + std::to_string(p.m_nLevelsOption);
  }
  word(OPT_SafeMode, "SAFEMODE");
  word(OPT_RequiresSyzygy, "RequiresSyzygy");
  word(OPT_AllSolutionsRequiresSyzygy, "AllSolutionsRequiresSyzygy");
  word(OPT_UsePredefinedSettings, "UsePredefinedSettings");
  word(OPT_HybridBruteForce, "HybridBruteForce");
  word(OPT_BruteForce, "BruteForce");
  // Every other keyword the reader accepts, so that a saved file reads back the same.
  word(OPT_NoGlobReg, "NoGlobReg");
  if (p.m_nGlobRegMbOption != -1) h += " GlobRegMB " + std::to_string(p.m_nGlobRegMbOption);
  if (p.m_shSchedulerLevelsOption != -1) h += " SchedulerLevels " + std::to_string(p.m_shSchedulerLevelsOption);
  if (p.m_shLichessLevelsOption != -1) h += " LichessLevels " + std::to_string(p.m_shLichessLevelsOption);
  word(OPT_DontRelaxHeuristics, "DontRelaxHeuristics");
  word(OPT_DontRunPassTwo, "DontRunPassTwo");
  if (p.m_bStopRelaxOnFirstSolution) h += " StopRelaxHeuristicsOnFirstSolution";
  for (const auto& [bit, text] : p.m_HeuristicOptions) {
    h += std::string(" ") + HeuristicName(bit);
    if (text == "OFF")
      h += " OFF";
    else
      h += "(" + OneLine(text) + ")";
  }
  if (!p.m_sLookForBestDefencesAfterText.empty())
    h += " LookForBestDefencesAfter(" + OneLine(p.m_sLookForBestDefencesAfterText) + ")";
  for (const std::string& w : p.m_Requires) h += " Requires " + w;
  for (const std::string& w : p.m_AllSolutionsRequires) h += " AllSolutionsRequires " + w;
  return h;
}

// Throws when a line of text is longer than the reader accepts.
void CheckLineLengths(const std::string& text, int32_t number) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    if (end - begin > MaxProblemFileLineBytes)
      throw ChessException("Problem " + std::to_string(number) + " has a line of " + std::to_string(end - begin) +
                           " characters, more than a problem file may hold (" +
                           std::to_string(MaxProblemFileLineBytes) + ")");
    begin = end + 1;
  }
}

// Line number (from 1) of a position in the text.
size_t LineOf(const std::string& text, size_t offset) {
  if (offset > text.size()) offset = text.size();
  size_t line = 1;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') ++line;
  return line;
}

// The line of the last character that the reader consumed before the cursor.
size_t LineOfCursor(const std::string& text, const char* cursor) {
  const char* base = text.c_str();
  if (!cursor || cursor < base || cursor > base + text.size()) return 0;
  size_t offset = static_cast<size_t>(cursor - base);
  while (offset > 0 && cpfile::IsLexerBlank(text[offset - 1])) --offset;
  return LineOf(text, offset > 0 ? offset - 1 : 0);
}

// Offset of the first byte that breaks UTF-8, or npos.
size_t FindInvalidUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    const size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > text.size() || !platform::IsValidUtf8(std::string_view(text).substr(i, len))) return i;
    i += len;
  }
  return std::string::npos;
}

std::string WhereText(const std::string& path, size_t line) {
  std::string s = "\nwhen loading file " + path;
  if (line) s += ", line " + std::to_string(line);
  return s;
}

void KeepBackupCopy(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return;
  std::string backup = path + ".BAK";
  for (int n = 1; fs::exists(backup, ec) && n < 10000; ++n) backup = path + ".BAK" + std::to_string(n);
  fs::copy_file(path, backup, fs::copy_options::skip_existing, ec);  // a failed copy does not stop the save
}

std::string NewFileText() {
  const char* description = SelectLanguageText(
      "\tDesc: Kliknij, aby zmieni\xC4\x87 opis problemu\n", "\tDesc: Click here to change problem description\n",
      "\tDesc: \xD0\x9D\xD0\xB0\xD1\x82\xD0\xB8\xD1\x81\xD0\xBD\xD1\x96\xD1\x82\xD1\x8C \xD1\x82\xD1\x83\xD1\x82, "
      "\xD1\x89\xD0\xBE\xD0\xB1 \xD0\xB7\xD0\xBC\xD1\x96\xD0\xBD\xD0\xB8\xD1\x82\xD0\xB8 \xD0\xBE\xD0\xBF\xD0\xB8"
      "\xD1\x81 \xD0\xBF\xD1\x80\xD0\xBE\xD0\xB1\xD0\xBB\xD0\xB5\xD0\xBC\xD0\xB8 \n");
  return std::string("UTF-8\n1 #2\n{\n") + description + "\tWhite: Ke1\n\tBlack: Ke8\n}\n";
}

}  // namespace

std::string WriteTagsSection(const TChessProblem& problem) {
  if (problem.m_Tags.empty()) return std::string();
  std::string out = "//#TAGS\n";
  for (const std::string& tag : problem.m_Tags) out += "//#" + OneLine(tag) + "\n";
  return out;
}

std::string WriteVariantsSection(const TVariantMap& variants, bool normaliseMainVariantName, bool withComments) {
  if (variants.empty()) return std::string();
  std::string out = "//!VARIANTS\n";
  for (const auto& [name, variant] : variants) {
    std::string line;
    variant.ToText(line, withComments, normaliseMainVariantName ? 1 : 0, false);
    out += "//!" + OneLine(line) + "\n";
  }
  return out + "//!ENDVARIANTS\n";
}

std::string WriteProblemText(TChessProblem& p, bool withComments) {
  TChessboard* start = p.GetStartPosition();
  std::string out = "\n" + HeaderLine(p) + "\n";
  out += WriteTagsSection(p);
  out += WriteVariantsSection(p.m_Variants, true, withComments);
  if (!p.m_SortIndications.Empty()) out += "//@SortIndications: " + p.m_SortIndications.ToText() + "\n";
  // The reader trims both texts of blanks: so does the writer.
  const std::string pinned = TrimSpaces(OneLine(p.m_wsPinnedRegisterPath));
  if (!pinned.empty()) out += "//@tmpreg=" + std::to_string(p.m_nPinnedRegisterNumber) + "," + pinned + "\n";
  out += "{\n";
  const std::string description = TrimSpaces(OneLine(p.m_wsDescription));
  if (!description.empty()) out += "\tDescription: " + description + "\n";
  out += "\tFEN: " + GetFen(start, true) + "\n";
  // The reader takes the moves of a game before the answer section.
  if (p.m_nKind == ProblemGamePosition) {
    const std::string moves = GameMovesText(p);
    if (!moves.empty()) out += "   Moves:    " + moves + "\n";
  }
  if (p.m_nOptions & OPT_Answer) {
    out += "\tAnswer: " + MoveListText(p.m_Answer, start) + "\n";
  } else if (p.m_nOptions & OPT_ExpectedSortWhiteMoves) {
    const bool only = (p.m_nOptions & OPT_ExpectedSortWhiteMovesOnly) != 0;
    out += std::string(only ? "\tExpectedSortWhiteMovesOnly: " : "\tExpectedSortWhiteMoves: ") +
           MoveListText(p.m_ExpectedSortWhiteMoves, start) + "\n";
  }
  out += "}\n";
  CheckLineLengths(out, p.m_nId);
  return out;
}

std::string WriteCollectionText(const TProblemCollection& collection, bool withComments) {
  std::lock_guard<std::recursive_mutex> lock(g_FileMutex);
  std::string out = "UTF-8\n";
  for (const auto& [number, problem] : collection.m_mapProblems)
    if (problem && number != HiddenProblemNumber) out += WriteProblemText(*problem, withComments);
  return out;
}

void WriteProblemFile(const std::string& path, TProblemCollection& collection) {
  std::lock_guard<std::recursive_mutex> lock(g_FileMutex);
  // The whole text is built first: a problem that cannot be written stops the save before any file changes.
  std::vector<std::pair<std::string, std::string>> files;
  if (g_bCommentCompatibilityMode) {
    files.emplace_back(CompatibilityPath(path), WriteCollectionText(collection, true));
    files.emplace_back(path, WriteCollectionText(collection, false));
  } else {
    files.emplace_back(path, WriteCollectionText(collection, true));
  }
  collection.CloseChangeNotification();
  for (const auto& [file, text] : files) {
    KeepBackupCopy(file);
    std::string reason;
    if (!platform::WriteFileAtomically(file, text, &reason)) {
      collection.WatchFile();
      throw ChessException("Error opening file: " + file);
    }
  }
  collection.WatchFile();
}

void WriteProblemFile(const std::string& path) { WriteProblemFile(path, g_ProblemCollection); }

bool CreateNewProblemFile(const std::string& path, void* ownerWindow, int mode) {
  std::error_code ec;
  if (fs::exists(path, ec)) {
    if (mode == 0) return false;
    if (mode == 1) {
      const std::string question =
          SelectLanguageText("Plik ", "File ", "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB ") + path +
          SelectLanguageText(" ju\xC5\xBC istnieje.\nCzy chcesz go zast\xC4\x85pi\xC4\x87 nowym plikiem?",
                             " already exists.\nDo you want to replace it with a new file?",
                             " \xD0\xB2\xD0\xB6\xD0\xB5 \xD1\x96\xD1\x81\xD0\xBD\xD1\x83\xD1\x94.\n\xD0\x97\xD0\xB0"
                             "\xD0\xBC\xD1\x96\xD0\xBD\xD0\xB8\xD1\x82\xD0\xB8 \xD0\xB9\xD0\xBE\xD0\xB3\xD0\xBE "
                             "\xD0\xBD\xD0\xB0 \xD0\xBD\xD0\xBE\xD0\xB2\xD0\xB8\xD0\xB9 \xD1\x84\xD0\xB0\xD0\xB9"
                             "\xD0\xBB?");
      const std::string caption =
          SelectLanguageText("Pytanie", "Question", "\xD0\x9F\xD0\xB8\xD1\x82\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8F");
      if (platform::Ui().Ask(question, caption, false, platform::Answer::No) != platform::Answer::Yes) return false;
    }
  }
  (void)ownerWindow;
  const std::string text = NewFileText();
  bool ok = true;
  if (g_bCommentCompatibilityMode) ok = platform::WriteFileAtomically(CompatibilityPath(path), text);
  return platform::WriteFileAtomically(path, text) && ok;
}

void ReadProblemFileText(const std::string& input, const std::string& path, TProblemMap& problems) {
  std::lock_guard<std::recursive_mutex> lock(g_FileMutex);
  problems.clear();
  if (input.size() > MaxProblemFileBytes)
    throw ChessException("File too large (more than " + std::to_string(MaxProblemFileBytes) + " bytes)" +
                         WhereText(path, 0));
  // Lines written on Windows end in CR LF: they read as LF lines.
  std::string text;
  text.reserve(input.size());
  size_t i = 0;
  bool bom = false;
  if (input.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    bom = true;
    i = 3;
  }
  for (; i < input.size(); ++i) {
    if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') continue;
    text.push_back(input[i]);
  }
  // Bytes the text may not hold, and lines too long to be meant.
  const size_t nul = text.find('\0');
  if (nul != std::string::npos)
    throw ChessException("Unexpected character (code 0) in the text" + WhereText(path, LineOf(text, nul)));
  for (size_t begin = 0; begin < text.size();) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    if (end - begin > MaxProblemFileLineBytes)
      throw ChessException("Line too long (more than " + std::to_string(MaxProblemFileLineBytes) + " characters)" +
                           WhereText(path, LineOf(text, begin)));
    begin = end + 1;
  }
  const char* cursor = text.c_str();
  while (*cursor == ' ' || *cursor == '\t') ++cursor;
  bool utf8 = bom;
  if (std::strncmp(cursor, "UTF-8", 5) == 0) {
    utf8 = true;
    cursor += 5;
  }
  if (utf8) {
    const size_t bad = FindInvalidUtf8(text);
    if (bad != std::string::npos)
      throw ChessException("The file is marked as UTF-8 but holds a byte sequence that is not UTF-8" +
                           WhereText(path, LineOf(text, bad)));
  }
  TProblemMap read;
  size_t errorLine = 0;  // the line to name when it is not the cursor's
  try {
    TChessboard* scratch = SharedScratchBoard();
    TDefaultOptions defaults;
    while (ReadDefaultClause(cursor, defaults)) {
    }
    for (size_t count = 0;; ++count) {
      if (count == MaxProblemsPerFile)
        throw ChessException("Too many problems in one file (at most " + std::to_string(MaxProblemsPerFile) + ")");
      std::memset(scratch->m_aBoard, 0, sizeof scratch->m_aBoard);
      auto problem = std::make_unique<TChessProblem>(scratch);
      const char* numberEnd = cursor;  // for the line of a repeated number
      cpfile::NextLexem(numberEnd, false, false);
      ParseProblem(*problem, cursor, utf8, defaults);
      std::memcpy(problem->m_aStoredBoard, scratch->m_aBoard, sizeof problem->m_aStoredBoard);
      problem->m_Register.SetPosition(problem->m_aStoredBoard, problem.get());
      const int32_t number = problem->m_nId;
      // A repeated number would lose a problem of the file: the whole file is refused.
      if (read.count(number)) {
        errorLine = LineOfCursor(text, numberEnd);
        throw ChessException("Problem id " + std::to_string(number) + " defined more than once.");
      }
      read[number] = std::move(problem);
      const char* peek = cursor;
      if (cpfile::ReadLexemLine(peek, false, false).empty()) break;
    }
  } catch (const ChessException& e) {
    throw ChessException(e.m_strMessage + WhereText(path, errorLine ? errorLine : LineOfCursor(text, cursor)));
  } catch (const std::bad_alloc&) {
    throw ChessException("Cannot allocate memory" + WhereText(path, 0));
  } catch (const std::exception& e) {
    throw ChessException(e.what() + WhereText(path, LineOfCursor(text, cursor)));
  }
  problems.swap(read);
}

void LoadProblemFile(const std::string& requestedPath, TProblemCollection& collection, bool createWhenMissing,
                     bool watchFile) {
  std::lock_guard<std::recursive_mutex> lock(g_FileMutex);
  struct LoadingFlag {
    TProblemCollection& c;
    uint8_t previous;
    explicit LoadingFlag(TProblemCollection& col) : c(col), previous(col.m_bLoading.exchange(1)) {}
    ~LoadingFlag() { c.m_bLoading.exchange(previous); }
  } loading(collection);

  const std::string path = g_bCommentCompatibilityMode ? CompatibilityPath(requestedPath) : requestedPath;
  std::string text;
  std::string reason;
  if (!platform::ReadWholeFile(path, text, MaxProblemFileBytes, &reason)) {
    std::error_code ec;
    const bool missing = !fs::exists(path, ec) || fs::is_directory(path, ec);
    bool opened = false;
    if (createWhenMissing && missing && CreateNewProblemFile(requestedPath, nullptr, 0))
      opened = platform::ReadWholeFile(path, text, MaxProblemFileBytes, &reason);
    if (!opened) throw ChessException("Error opening file: " + path);
  }

  TProblemMap problems;
  ReadProblemFileText(text, path, problems);

  collection.LockMap();
  std::vector<int32_t> replaced;
  std::vector<TChessProblem*> dropped;
  for (auto& [number, problem] : problems) {
    TranslateMainVariantName(problem->m_Variants, g_nLanguageId);
    auto it = collection.m_mapProblems.find(number);
    if (it != collection.m_mapProblems.end()) {
      replaced.push_back(number);
      dropped.push_back(it->second);
      it->second = problem.release();
    } else {
      collection.m_mapProblems[number] = problem.release();
    }
    std::printf("Problem %d read from file.\n", number);
  }
  collection.UnlockMap();
  for (TChessProblem* old : dropped) delete old;
  for (int32_t number : replaced)
    platform::Ui().ShowMessage(
        "Problem id " + std::to_string(number) + " defined more than once - the last definition prevails.",
        SelectLanguageText("Ostrze\xC5\xBC" "enie", "Warning", "\xD0\xA3\xD0\xB2\xD0\xB0\xD0\xB3\xD0\xB0"),
        platform::MessageKind::Warning);
  if (watchFile) collection.SetFileName(path);
}

std::optional<fs::path> ResolvePinnedRegisterPath(const std::string& problemFile, const std::string& pinnedPath) {
  std::string pinned = TrimSpaces(pinnedPath);
  for (char& c : pinned)
    if (c == '\\') c = '/';
  if (pinned.empty() || pinned.front() == '/' || pinned.find(':') != std::string::npos) return std::nullopt;
  const fs::path relative(pinned);
  for (const fs::path& part : relative)
    if (part == "..") return std::nullopt;
  fs::path folder = fs::path(problemFile).parent_path();
  if (folder.empty()) folder = ".";
  return (folder / relative).lexically_normal();
}
