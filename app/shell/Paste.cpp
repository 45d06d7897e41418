#include "app/shell/Paste.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "app/shell/BoardImage.h"
#include "app/shell/BoardView.h"
#include "app/shell/TextUtils.h"
#include "app/shell/CollectionState.h"
#include "problems/PrizeCompositions.h"
#include "app/shell/CollectionSearch.h"
#include "app/shell/PositionDetails.h"
#include "board/ChessException.h"
#include "board/Validation.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/ProblemFile.h"
#include "problems/ProblemText.h"
#include "problems/Variant.h"
#include "problems/WorkArea.h"
#include "search/boardview/BoardViewMoves.h"
#include "search/boardview/MadeMoves.h"
#include "search/services/BoardServices.h"

namespace tavrel::app {

std::string CopyProblemText(TChessProblem& problem) {
  std::string text = WriteProblemText(problem, true);
  while (!text.empty() && (text.front() == '\n' || text.front() == '\r')) text.erase(text.begin());
  return text;
}

std::string CopyPositionText(int32_t number, TChessboard* position, bool variants, bool tags) {
  return std::to_string(number) + " " + ProblemToText(position, variants, true, tags);
}

bool VariantsHaveComments(const TChessProblem& problem) {
  for (const auto& [name, variant] : problem.m_Variants)
    for (const TVariantMove& m : variant.m_Moves)
      if (!m.m_wsComment.empty()) return true;
  return false;
}

std::string VariantsToText(const TChessProblem& problem, TChessboard* base, bool withComments, bool shortNotation) {
  std::string out;
  const TVariant* main = nullptr;
  auto found = problem.m_Variants.find(MainVariantName(g_nLanguageId));
  if (found != problem.m_Variants.end()) main = &found->second;
  const TVariant* previous = nullptr;
  if (main) {
    main->ToText(out, withComments, 255, true, nullptr, nullptr, base, shortNotation);
    out += "\n";
    previous = main;
    auto shared = [main](const TVariant& v) {
      size_t n = 0;
      while (n < v.m_Moves.size() && n < main->m_Moves.size() && v.m_Moves[n] == main->m_Moves[n] &&
             v.m_Moves[n].m_sText == main->m_Moves[n].m_sText)
        ++n;
      return n;
    };
    std::vector<const TVariant*> others;
    for (const auto& [name, variant] : problem.m_Variants)
      if (&variant != main) others.push_back(&variant);
    std::stable_sort(others.begin(), others.end(), [&](const TVariant* a, const TVariant* b) { return shared(*a) > shared(*b); });
    for (const TVariant* v : others) {
      v->ToText(out, withComments, 255, true, main, previous, base, shortNotation);
      out += "\n";
      previous = v;
    }
  } else {
    for (const auto& [name, variant] : problem.m_Variants) {
      variant.ToText(out, withComments, 255, true, nullptr, previous, base, shortNotation);
      out += "\n";
      previous = &variant;
    }
  }
  return out;
}

std::string CleanPastedMoveText(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\r' || c == '\n' || c == '\t') {
      out += ' ';
    } else if (c == '!' || c == '?' || c == '+' || c == 'x' || c == '#') {
    } else if (c == '(') {
      const size_t close = s.find(')', i);
      if (close == std::string::npos) break;
      i = close;
    } else if (c == '.' && i + 2 < s.size() && s[i + 1] == '.' && s[i + 2] == '.' && (i + 3 >= s.size() || s[i + 3] != '.')) {
      i += 2;
    } else if (c >= '1' && c <= '9' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t' || s[i - 1] == '\n')) {
      while (i < s.size() && s[i] != '.' && s[i] != ' ') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

std::string ReplaceFigurineGlyphs(const std::string& text) {
  static const std::pair<const char*, const char*> glyphs[] = {
      {"\u2654", "K"}, {"\u2655", "Q"}, {"\u2656", "R"}, {"\u2657", "B"}, {"\u2658", "N"}, {"\u00D7", ":"}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [glyph, letter] : glyphs) {
      const size_t n = std::strlen(glyph);
      if (text.compare(i, n, glyph) == 0) {
        out += letter;
        i += n;
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

TChessboard* ApplyPastedMoveText(TChessboard* board, const std::string& text, std::string* error) {
  if (error) error->clear();
  if (!board) return nullptr;
  if (TrimSpaces(text).empty()) return text.empty() ? nullptr : board;
  TChessboard* p = board;
  int expected = 1;
  size_t i = 0;
  while (true) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) return p;
    const std::string number = std::to_string(expected) + ".";
    if (text.compare(i, number.size(), number) == 0) {
      i += number.size();
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
      if (i >= text.size()) return p;
    }
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(i, end - i);
    i = end;
    if (word.size() >= 15) return nullptr;
    TChessboard* next = MakeMoveFromText(p, word);
    if (!next) {
      if (p->m_shPliesLeft == 0 && error) *error = "Stipulation too low to make all the moves";
      return nullptr;
    }
    p = next;
    if (p->WhiteToMove()) ++expected;
  }
}

namespace {

// A problem text ("#3 ..." or "12 #3 ..."), read with the file reader; null when it is none.
std::unique_ptr<TChessProblem> ReadPastedProblem(const std::string& text) {
  const size_t hash = text.find(" #");
  std::string body = text;
  if (text.size() >= 2 && hash != std::string::npos && hash >= 1) {
    bool digits = true;
    for (size_t k = 0; k < hash; ++k) digits &= std::isdigit(static_cast<unsigned char>(text[k])) != 0;
    if (digits) body = text.substr(hash + 1);
  }
  if (body.empty() || body[0] != '#') return nullptr;
  TProblemMap problems;
  ReadProblemFileText("UTF-8\n\n1 " + body + "\n", "clipboard", problems);
  if (problems.empty()) return nullptr;
  return std::move(problems.begin()->second);
}

}  // namespace

TPasteOutcome PasteText(TBoardView& view, const std::string& raw, bool mirror, bool running,
                        const std::set<std::string>* knownTags) {
  TPasteOutcome outcome;
  TChessProblem* problem = view.Problem();
  if (!problem) return outcome;
  if (running) {
    outcome.kind = TPasteOutcome::Kind::Refused;
    outcome.message = SelectLanguageText("Analiza problemu w toku - modyfikacja pozycji nie jest możliwa.",
                                         "Analysis pending - position cannot be modified",
                                         "Виконується аналіз проблеми - зміна елемента неможлива.");
    return outcome;
  }
  const std::string savedMoves = MadeMovesToText(view.Shown(), false, false);
  std::string ignored;
  if (view.PositionSettingMode()) view.TogglePositionSettingMode(&ignored);
  if (view.pushUndo) view.pushUndo(view.Start());
  const std::string text = TrimSpaces(ReplaceFigurineGlyphs(raw));

  // A move list played on from the shown position.
  std::string movesError;
  if (TChessboard* played = ApplyPastedMoveText(view.Shown(), CleanPastedMoveText(text), &movesError)) {
    if (played != view.Shown()) {
      while (!view.NextMoves().empty()) view.NextMoves().pop_back();
      problem->m_pCurrent = played;
    }
    outcome.kind = TPasteOutcome::Kind::Moves;
    if (view.positionInfo && view.Shown()) view.status = view.positionInfo(view.Shown());
    return outcome;
  }

  // Positions: the start position is replaced.
  view.ResetToStartingPosition(true, false);
  TChessboard* start = view.Start();
  bool narrowed = false, enPassant = false;
  std::string error;
  std::string description;
  bool problemText = false;
  try {
    if (ParseFen(start, text, &narrowed, &enPassant, false, &error)) {
      outcome.kind = TPasteOutcome::Kind::Fen;
    } else if (const std::string board = CheckFenBoard(text); !board.empty() && ParseFen(start, board, nullptr, nullptr, false, &error)) {
      outcome.kind = TPasteOutcome::Kind::FenBoard;
    } else if (PieceCode squares[64]; BoardFromPositionId(squares, text.c_str())) {
      TChessboard copy = *start;
      std::memcpy(copy.m_aBoard, squares, 64);
      ValidatePosition(&copy, true);  // throws for an illegal position
      std::memcpy(start->m_aBoard, squares, 64);
      ValidatePosition(start, true);
      outcome.kind = TPasteOutcome::Kind::PositionId;
    } else if (std::unique_ptr<TChessProblem> pasted = ReadPastedProblem(text)) {
      const std::string fen = GetFen(pasted->GetStartPosition(), false);
      bool white = true;
      if (!ReadFenIntoTaskRoot(start, problem, fen, &white, &error)) throw ChessException(error);
      problem->m_shPlies = pasted->m_shPlies;
      problem->m_shPlies2 = pasted->m_shPlies2;
      problem->m_nKind = pasted->m_nKind;
      problem->m_Variants = pasted->m_Variants;
      problem->m_Tags = pasted->m_Tags;
      problem->m_SortIndications = pasted->m_SortIndications;
      description = pasted->m_wsDescription;
      problemText = true;
      outcome.kind = TPasteOutcome::Kind::ProblemText;
    } else {
      throw ChessException(error.empty() ? "Unrecognised clipboard text" : error);
    }
  } catch (const ChessException& e) {
    outcome.message = e.what();
  } catch (const std::exception& e) {
    outcome.message = e.what();
  }
  if (!outcome.message.empty()) {
    // Not a position: a composition of a listing, else known tag names.
    outcome.kind = TPasteOutcome::Kind::Failed;
    TImportedComposition composition;
    ParsePrizedCompositionText(start, composition, raw);
    if (composition.m_bRecognised && ApplyImportedComposition(start, composition)) {
      outcome.kind = TPasteOutcome::Kind::Composition;
      outcome.message.clear();
    } else if (knownTags) {
      for (const std::string& tag : CollectKnownTags(TrimSpaces(raw), *knownTags))
        if (!problem->m_Tags.count(tag)) outcome.offeredTags.push_back(tag);
      if (!outcome.offeredTags.empty()) {
        outcome.kind = TPasteOutcome::Kind::Tags;
        outcome.message.clear();
        return outcome;
      }
    }
    if (outcome.kind == TPasteOutcome::Kind::Failed)
      outcome.message = std::string(SelectLanguageText("Operacja nie powiodła się:", "Operation failed:", "Операція не вдалася:")) +
                        "\n" + outcome.message + (movesError.empty() ? "" : " or " + movesError);
  }
  if (outcome.kind == TPasteOutcome::Kind::Failed) {
    if (view.popUndo) view.popUndo();
    if (TChessboard* replayed = ApplyPastedMoveText(view.Shown(), savedMoves, &ignored)) problem->m_pCurrent = replayed;
    return outcome;
  }
  if (mirror) {
    try {
      outcome.mirrorCastlingNote = !MirrorFiles(start);
    } catch (const ChessException& e) {
      outcome.message = e.what();
    }
  }
  if (mirror && problemText && !problem->m_Variants.empty()) outcome.variantsNotMirrored = !MirrorVariants(problem->m_Variants);
  if (problemText && !description.empty()) {
    if (mirror)
      description = description.rfind("Mirror: ", 0) == 0 ? description.substr(8) : "Mirror: " + description;
    problem->m_wsDescription = description;
  }
  outcome.castlingOrEnPassantNote = narrowed || enPassant;
  view.positionConfirmed = false;
  if (view.positionInfo && view.Shown()) view.status = view.positionInfo(view.Shown());
  return outcome;
}

std::string AnalysedPositionText(TChessProblem& problem, const TProgressLineCell& cell, int index, bool fenBoard) {
  if (fenBoard) {
    TChessboard board{};
    std::memcpy(board.m_aBoard, cell.m_aBoard, 64);
    return GetFen(&board, true);
  }
  const TChessboard* start = problem.GetStartPosition();
  return PositionAfterMovesToText(cell.m_aBoard, index + 1, start->m_shPliesAtRoot - index - 1, problem.m_wsDescription);
}

TPictureOutcome PastePicture(TBoardView& view, int width, int height, const uint8_t* pixels, size_t bytes, bool mirror) {
  TPictureOutcome outcome;
  TChessProblem* problem = view.Problem();
  if (!problem) return outcome;
  view.ResetToStartingPosition(true, false);
  TChessboard* start = view.Start();
  if (view.pushUndo) view.pushUndo(start);
  TBoardImage record;
  if (RecogniseBoardImage(record, width, height, pixels, bytes)) {
    std::memcpy(start->m_aBoard, record.squares, 64);
    outcome.recognised = true;
  }
  if (mirror) {
    try {
      outcome.mirrorCastlingNote = !MirrorFiles(start);
    } catch (const ChessException&) {
      // The squares are turned already; an unfinished set-up is corrected in the setting mode.
    }
    if (!problem->m_Variants.empty()) outcome.variantsNotMirrored = !MirrorVariants(problem->m_Variants);
  }
  view.positionConfirmed = false;
  if (view.positionInfo && view.Shown()) view.status = view.positionInfo(view.Shown());
  return outcome;
}

namespace {

// Castling value read from the squares alone: 2 for the queen-side rook, 1 for the
// king-side rook, with the king on its start square; -1 when the king is not there.
int CastlingAlone(const TChessboard* p, bool white) {
  const int rank = white ? 0 : 7;
  if (p->m_aBoard[SquareOf(4, rank)] != (white ? WK : BK)) return -1;
  const PieceCode rook = white ? WR : BR;
  return (p->m_aBoard[SquareOf(0, rank)] == rook ? 2 : 0) + (p->m_aBoard[SquareOf(7, rank)] == rook ? 1 : 0);
}

}  // namespace

bool ReadsDifferentlyAlone(const TChessboard* position, const TChessProblem& problem) {
  if (!position || !position->m_pParent) return false;
  if (!LegalEnPassantCaptures(position).empty()) return true;
  const TChessboard* root = position;
  std::vector<uint8_t> targets;
  for (; root->m_pParent; root = root->m_pParent) targets.push_back(root->m_LastMove.to);
  auto untouched = [&](uint8_t square) {
    return !problem.IsSquareMovedBeforeRoot(square) && std::find(targets.begin(), targets.end(), square) == targets.end();
  };
  for (bool white : {true, false}) {
    const int alone = CastlingAlone(position, white);
    if (alone <= 0) continue;
    const int rank = white ? 0 : 7;
    const PieceCode rook = white ? WR : BR;
    int line = 0;
    if (root->m_aBoard[SquareOf(4, rank)] == (white ? WK : BK) && untouched(SquareOf(4, rank))) {
      for (const auto& [file, value] : {std::pair{0, 2}, std::pair{7, 1}}) {
        const uint8_t corner = SquareOf(file, rank);
        if (position->m_aBoard[corner] == rook && root->m_aBoard[corner] == rook && untouched(corner)) line += value;
      }
    }
    if (line != alone) return true;
  }
  return false;
}

std::set<std::string> CollectKnownTags(const std::string& text, const std::set<std::string>& known) {
  std::set<std::string> found;
  std::vector<std::string> parts;
  SplitWideString(text, parts, ',');
  for (const std::string& part : parts) {
    const std::string tag = TrimChars(part, ' ');
    if (!tag.empty() && known.count(tag)) found.insert(tag);
  }
  return found;
}

std::string AddTagsQuestion(const std::vector<std::string>& tags, int language) {
  std::string text = tags.size() == 1 ? (language == 0 ? "Czy dodać etykietę '" : "Do you want to add tag/label '")
                                      : (language == 0 ? "Czy dodać etykiety '" : "Do you want to add tags/labels '");
  for (size_t i = 0; i < tags.size(); ++i) text += (i ? ", " : "") + tags[i];
  return text + "' ?";
}

std::string TagsAddedText(size_t count, int language) {
  if (count == 1) return language == 0 ? "Etykieta dodana." : "Label added.";
  return language == 0 ? "Etykiety dodane." : "Labels added.";
}

std::string ReadsDifferentlyQuestion() {
  return SelectLanguageText(
      "Bieżąca pozycja traktowana niezależnie może być interpretowana odmiennie niż oryginalny problem (kwestie bicia "
      "w przelocie i/lub roszady)\nCzy chcesz mimo to kontynuować?",
      "Current position treated independently can be interpreted in another way than the original/starting position "
      "(castling and/or en-passant issues)\nDo you want to continue?",
      "Поточна позиція, розглянута окремо, може трактуватися інакше, ніж початкова позиція (питання рокіровки та/або "
      "взяття на проході)\nПродовжити?");
}

}  // namespace tavrel::app
