#include "app/shell/CollectionSearch.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/shell/CollectionState.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "board/ChessboardId.h"
#include "registers/TemporaryRegister.h"

namespace tavrel::app {

namespace {

const char* L(int language, const char* polish, const char* english, const char* ukrainian) {
  return language == 0 ? polish : language == 2 ? ukrainian : english;
}

PieceCode PieceOfLetter(char c) {
  switch (c) {
    case 'K': return WK;
    case 'Q': return WQ;
    case 'R': return WR;
    case 'B': return WB;
    case 'N': return WN;
    case 'P': return WP;
    case 'k': return BK;
    case 'q': return BQ;
    case 'r': return BR;
    case 'b': return BB;
    case 'n': return BN;
    case 'p': return BP;
    default: return Empty;
  }
}

// Limits of one regular-expression match: backtracking steps, nesting depth and
// heap memory. A user's pattern cannot hang or exhaust the program.
constexpr uint32_t RegexMatchLimit = 1000000;
constexpr uint32_t RegexDepthLimit = 10000;
constexpr uint32_t RegexHeapLimitKb = 16384;

struct TPcre {
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  pcre2_match_context* context = nullptr;
  ~TPcre() {
    if (data) pcre2_match_data_free(data);
    if (context) pcre2_match_context_free(context);
    if (code) pcre2_code_free(code);
  }
  bool Compile(const std::string& pattern, uint32_t options, std::string* error) {
    int errorCode = 0;
    PCRE2_SIZE offset = 0;
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options | PCRE2_UTF | ((options & PCRE2_LITERAL) ? 0 : PCRE2_UCP),
                         &errorCode, &offset, nullptr);
    if (!code) {
      PCRE2_UCHAR buffer[256];
      pcre2_get_error_message(errorCode, buffer, sizeof buffer);
      if (error) *error = reinterpret_cast<const char*>(buffer);
      return false;
    }
    data = pcre2_match_data_create_from_pattern(code, nullptr);
    context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context, RegexMatchLimit);
    pcre2_set_depth_limit(context, RegexDepthLimit);
    pcre2_set_heap_limit(context, RegexHeapLimitKb);
    return data && context;
  }
  // 1 found, 0 not found, -1 a limit was hit or the text is no UTF-8.
  int Search(const std::string& text) {
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data, context);
    if (rc >= 0) return 1;
    if (rc == PCRE2_ERROR_NOMATCH) return 0;
    return -1;
  }
};

void CountMaterial(const PieceCode* b, uint8_t counts[MaterialRangeCount]) {
  int white = 0, black = 0, whiteFig = 0, blackFig = 0, whiteMajor = 0, blackMajor = 0, whitePawns = 0, blackPawns = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = b[s];
    if (c == Empty) continue;
    const bool w = IsWhitePiece(c);
    const PieceCode k = KindOf(c);
    (w ? white : black)++;
    if (k == KindPawn)
      (w ? whitePawns : blackPawns)++;
    else
      (w ? whiteFig : blackFig)++;
    if (k == KindQueen || k == KindRook) (w ? whiteMajor : blackMajor)++;
  }
  const int v[MaterialRangeCount] = {white + black, whiteFig + blackFig, white, black, whiteFig, blackFig,
                                      whiteMajor + blackMajor, whiteMajor, blackMajor, whitePawns + blackPawns,
                                      whitePawns, blackPawns};
  for (int i = 0; i < MaterialRangeCount; ++i) counts[i] = static_cast<uint8_t>(v[i]);
}

unsigned PlainDistance(const PieceCode* a, const PieceCode* b) {
  int differing = 0;
  for (int s = 0; s < 64; ++s) differing += a[s] != b[s];
  static const PieceCode kinds[12] = {WK, WQ, WR, WB, WN, WP, BK, BQ, BR, BB, BN, BP};
  for (PieceCode kind : kinds) {
    int onlyA = 0, onlyB = 0;
    for (int s = 0; s < 64; ++s) {
      onlyA += a[s] == kind && b[s] == Empty;
      onlyB += b[s] == kind && a[s] == Empty;
    }
    differing -= std::min(onlyA, onlyB);
  }
  return static_cast<unsigned>(differing);
}

std::string Join(const std::set<std::string>& tags) {
  std::string out;
  for (const auto& t : tags) out += (out.empty() ? "" : ", ") + t;
  return out;
}

}  // namespace

bool HasSolvedMark(const PieceCode* board) {
  try {
    TChessboardId id{};
    id.Encode(board);
    TChessboardRegister<bool> data;
    data.m_sCpdbPath = CpdbFileNameOf(id);
    if (!data.ReadSolvedProblemData()) return false;
    return data.SolvedDataMatches(-1) || data.SecondSolvedDataMatches(-1);
  } catch (...) {
    return false;  // a board that has no id has no record
  }
}

std::vector<TSearchItem> CollectSearchItems(TProblemCollection& collection, bool readSolvedMarks) {
  std::vector<TSearchItem> items;
  items.reserve(collection.m_mapProblems.size());
  for (auto& [number, problem] : collection.m_mapProblems) {
    if (number == HiddenProblemNumber) break;
    if (!problem) continue;
    TSearchItem item;
    item.number = number;
    item.description = problem->m_wsDescription;
    item.board = StartSquares(*problem);
    item.plies = problem->m_shPlies;
    item.tags = problem->m_Tags;
    if (readSolvedMarks) item.solved = HasSolvedMark(item.board.data());
    items.push_back(std::move(item));
  }
  return items;
}

bool BoardFromFenPart(const std::string& part, PieceCode* squares) {
  PieceCode out[64];
  std::fill(std::begin(out), std::end(out), Empty);
  int rank = 7, file = 0;
  for (char c : part) {
    if (c == '/') {
      if (file != 8 || rank == 0) return false;
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 8) return false;
    } else {
      const PieceCode p = PieceOfLetter(c);
      if (p == Empty || file >= 8) return false;
      out[SquareOf(file++, rank)] = p;
    }
  }
  if (rank != 0 || file != 8) return false;
  std::memcpy(squares, out, 64);
  return true;
}

std::string CheckFenBoard(const std::string& text) {
  std::string out;
  int squares = 0;
  for (char c : text) {
    int width;
    if (c >= '1' && c <= '8')
      width = c - '0';
    else if (PieceOfLetter(c) != Empty)
      width = 1;
    else
      return std::string();
    if (squares % 8 + width > 8) return std::string();
    out += c;
    squares += width;
    if (squares % 8 == 0 && squares < 64) out += '/';
  }
  return squares == 64 ? out : std::string();
}

unsigned SimilarityDistance(const PieceCode* board, const PieceCode* pattern, bool tryVariants) {
  unsigned best = PlainDistance(board, pattern);
  if (!tryVariants) return best;
  PieceCode moved[64];
  for (int s = 0; s < 64; ++s) moved[s] = pattern[SquareOf(7 - FileOf(s), RankOf(s))];
  best = std::min(best, PlainDistance(board, moved) + 1);
  const int shifts[6][2] = {{1, 0}, {-1, 0}, {2, 0}, {-2, 0}, {0, 1}, {0, -1}};
  for (const auto& shift : shifts) {
    std::fill(std::begin(moved), std::end(moved), Empty);
    unsigned pushedOff = 0;
    for (int s = 0; s < 64; ++s) {
      if (pattern[s] == Empty) continue;
      const int f = FileOf(s) + shift[0], r = RankOf(s) + shift[1];
      if (f < 0 || f > 7 || r < 0 || r > 7)
        ++pushedOff;
      else
        moved[SquareOf(f, r)] = pattern[s];
    }
    best = std::min(best, PlainDistance(board, moved) + pushedOff);
  }
  return best;
}

TSearchStatus SearchItems(const std::vector<TSearchItem>& items, const TSearchCriteria& criteria, TSearchResults& results,
                          int language, const std::atomic<bool>* stop, const std::function<void(double, size_t)>& progress,
                          std::string* error) {
  results.Reset();
  std::vector<std::string> lines;
  // FEN or position-id text.
  std::string text = criteria.text;
  std::string trimmed = text;
  trimmed.erase(0, trimmed.find_first_not_of(' '));
  if (const size_t e = trimmed.find_last_not_of(' '); e != std::string::npos) trimmed.erase(e + 1);
  std::string fenPart;
  PieceCode fenBoard[64];
  if (!trimmed.empty() && IsValidFen(trimmed)) fenPart = trimmed.substr(0, trimmed.find(' '));
  if (fenPart.empty() && !trimmed.empty()) fenPart = CheckFenBoard(trimmed);
  if (!fenPart.empty() && !BoardFromFenPart(fenPart, fenBoard)) fenPart.clear();
  int fenUnits = 0;
  for (char c : fenPart) fenUnits += std::isalpha(static_cast<unsigned char>(c)) != 0;
  PieceCode idBoard[64];
  const bool idMode = fenPart.empty() && !trimmed.empty() && BoardFromPositionId(idBoard, trimmed.c_str());

  // The description matcher: the user's expression, or the text as a literal.
  TPcre matcher;
  if (!text.empty() && fenPart.empty() && !idMode) {
    uint32_t options = criteria.caseSensitive ? 0 : PCRE2_CASELESS;
    if (!criteria.regularExpression) options |= PCRE2_LITERAL;
    std::string reason;
    if (!matcher.Compile(text, options, &reason)) {
      if (error) *error = reason;
      return TSearchStatus::Failed;
    }
  }

  if (criteria.similarOnly)
    lines.push_back(L(language, "Tylko podobne pozycje", "Similar positions only", "Лише схожі позиції"));
  if (!items.empty()) {
    if (!criteria.text.empty())
      lines.push_back(std::string(L(language, "Szukanie problemów wg FEN lub z opisem zawierającym: ",
                                    "Search for problems by FEN or with description containing: ",
                                    "Пошук задач за FEN або з описом, що містить: ")) +
                      criteria.text);
    if (!criteria.tags.empty())
      lines.push_back(std::string(L(language, "Szukanie problemów z etykietami: ",
                                    "Search for problems tagged/labelled with: ", "Пошук задач з мітками: ")) +
                      Join(criteria.tags));
    if (!criteria.fen.empty()) lines.push_back("Search by FEN code: " + criteria.fen);
    if (criteria.stipulationMin != 1 || criteria.stipulationMax != 300)
      lines.push_back("Search by stipulation (num.of moves) : from #" + std::to_string(criteria.stipulationMin) +
                      " to #" + std::to_string(criteria.stipulationMax));
    if (criteria.blackKingOnEdge)
      lines.push_back(L(language, "Szukanie pozycji tylko z czarnym królem na brzegu",
                        "Search positions when black king on edge only", "Пошук позицій лише з чорним королем на краю"));
    if (criteria.unsolvedOnly)
      lines.push_back("Search for unsolved problems only (solved problems are marked with book(s) sign in the left "
                      "bottom corner)");
    static const char* names[MaterialRangeCount] = {"pieces", "figures", "white pieces", "black pieces",
                                                    "white figures", "black figures", "major figures",
                                                    "white major figures", "black major figures", "pawns",
                                                    "white pawns", "black pawns"};
    for (int i = 0; i < MaterialRangeCount; ++i)
      if (criteria.material[i].min != DefaultMaterialRanges[i].min || criteria.material[i].max != DefaultMaterialRanges[i].max)
        lines.push_back(std::string("Search by num.of ") + names[i] + " on board: from " +
                        std::to_string(criteria.material[i].min) + " to " + std::to_string(criteria.material[i].max));
  }
  const bool materialSet = criteria.material != DefaultMaterialRanges;

  std::set<int32_t> found;
  unsigned tolerance = 0;
  size_t visits = 0;
  const size_t total = items.size() * 2;
  for (;;) {
    for (const TSearchItem& item : items) {
      ++visits;
      if (stop && stop->load(std::memory_order_relaxed)) break;
      if (progress && visits % 10 == 1) progress(double(visits) / double(total ? total : 1), found.size());
      const PieceCode* board = item.board.data();
      if (!text.empty()) {
        if (!fenPart.empty()) {
          if (tolerance > 0) {
            if (SimilarityDistance(board, fenBoard, true) > tolerance) continue;
            if (criteria.similarOnly && std::memcmp(board, fenBoard, 64) == 0) continue;
          } else {
            if (criteria.similarOnly || std::memcmp(board, fenBoard, 64) != 0) continue;
          }
        } else if (idMode) {
          if (std::memcmp(board, idBoard, 64) != 0) continue;
        } else {
          const int r = matcher.Search(item.description);
          if (r < 0) {
            if (error)
              *error = "The regular expression exceeded its match limits on problem " + std::to_string(item.number);
            results.found.clear();
            results.lines = lines;
            return TSearchStatus::Failed;
          }
          if (r == 0) continue;
        }
      }
      bool tagsOk = true;
      for (const std::string& tag : criteria.tags) tagsOk = tagsOk && item.tags.count(tag);
      if (!tagsOk) continue;
      if (!criteria.fen.empty()) {
        PieceCode fenCriterion[64];
        if (!BoardFromFenPart(criteria.fen, fenCriterion) || std::memcmp(board, fenCriterion, 64) != 0) continue;
      }
      const int n = (item.plies + 1) / 2;
      if (n < criteria.stipulationMin || n > criteria.stipulationMax) continue;
      if (criteria.blackKingOnEdge) {
        bool edge = false;
        for (int s = 0; s < 64; ++s)
          if (board[s] == BK) edge = FileOf(s) == 0 || FileOf(s) == 7 || RankOf(s) == 0 || RankOf(s) == 7;
        if (!edge) continue;
      }
      if (criteria.unsolvedOnly && item.solved) continue;
      if (materialSet) {
        uint8_t counts[MaterialRangeCount];
        CountMaterial(board, counts);
        bool ok = true;
        for (int i = 0; i < MaterialRangeCount && ok; ++i)
          ok = counts[i] >= criteria.material[i].min && counts[i] <= criteria.material[i].max;
        if (!ok) continue;
      }
      found.insert(item.number);
    }
    const bool stopped = stop && stop->load(std::memory_order_relaxed);
    if (stopped || tolerance > 0 || !found.empty() || fenPart.empty()) break;
    tolerance = static_cast<unsigned>(fenUnits / 5 + 1);
  }
  results.found = std::move(found);
  results.lines = std::move(lines);
  results.index = 0;
  results.similarState = (!results.found.empty() && tolerance > 0) ? 1 : 0;
  return stop && stop->load() ? TSearchStatus::Stopped : TSearchStatus::Done;
}

const char* OnlySimilarFoundText(int language) {
  return L(language, "Znaleziono tylko podobne pozycje", "Only similar positions found", "Знайдено лише схожі позиції");
}

TFindStep FindNextProblem(TSearchResults& results, int32_t current, TFindDirection direction, bool quiet, int language) {
  TFindStep step;
  if (results.similarState == 1) {
    step.announceSimilar = !quiet;
    results.similarState = 2;
  }
  const auto& found = results.found;
  const size_t n = found.size();
  if (direction == TFindDirection::First) {
    if (n > 0) {
      results.index = 0;
      step.target = *found.begin();
    }
  } else if (direction == TFindDirection::Forward) {
    auto it = found.lower_bound(current);
    if (it != found.end() && *it == current) {
      ++it;
      if (it != found.end() && results.index < n - 1) ++results.index;
    }
    if (it != found.end()) step.target = *it;
  } else {
    auto it = found.upper_bound(current);
    if (it != found.begin()) {
      --it;
      if (*it == current) {
        if (it == found.begin()) {
          it = found.end();
        } else {
          --it;
          if (results.index > 0) --results.index;
        }
      }
      if (it != found.end()) step.target = *it;
    }
  }
  if (step.target >= 0) {
    if (direction == TFindDirection::First) {
      step.status = results.similarState != 0
                        ? std::string(L(language, "Znalezione podobne problemy: ", "Found similar problems: ",
                                        "Знайдені схожі задачі: ")) +
                              std::to_string(n)
                        : std::string(L(language, "Znalezione problemy spełniające kryteria: ",
                                        "Found problems that match criteria: ", "Знайдені задачі, що відповідають критеріям: ")) +
                              std::to_string(n);
      if (n > 1)
        step.status += L(language, " (F3/Shift+F3 przechodzi do następnego/poprzedniego problemu)",
                         " (use F3/Shift+F3 to navigate to next/previous matching problem)",
                         " (F3/Shift+F3 - перехід до наступної/попередньої задачі)");
    } else {
      step.status = std::string(L(language, "Problem ", "Problem ", "Задача ")) + std::to_string(results.index + 1) +
                    L(language, " z ", " of ", " з ") + std::to_string(n) +
                    L(language, " spełniających kryteria", " that match criteria", ", що відповідають критеріям");
    }
  } else {
    step.message = L(language, "Nie znaleziono problemu spełniającego kryteria",
                     "No problem found that matches search criteria", "Не знайдено задачі, що відповідає критеріям");
    if (!results.lines.empty()) {
      step.message += "\n\n";
      for (const auto& line : results.lines) step.message += line + "\n";
    }
  }
  return step;
}

TSearchCriteria SimilarPositionCriteria(const std::string& boardFen) {
  TSearchCriteria criteria;
  criteria.text = boardFen;
  criteria.similarOnly = true;
  return criteria;
}

}  // namespace tavrel::app
