#include "app/shell/BoardView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/Attacks.h"
#include "board/ChessException.h"
#include "board/Move.h"
#include "board/Validation.h"
#include "problems/BoardViewMoves.h"
#include "problems/Problem.h"
#include "problems/SetUp.h"
#include "problems/Variant.h"
#include "problems/WorkArea.h"
#include "search/boardview/BoardViewMoves.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/HeurParams.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "search/services/RegisterMateAnalysis.h"
#include "search/services/TempRegisterInfo.h"
#include "search/services/ThreatLists.h"

namespace tavrel::app {

uint8_t SquareAtPoint(int x, int y, bool rotated) {
  if (x < 0 || x > 400 || y < 31 || y > 430) return NoSquare;
  const int column = std::min(x / SquarePixels, 7), row = std::min((430 - y) / SquarePixels, 7);
  return SquareOf(ViewCoordinate(column, rotated), ViewCoordinate(row, rotated));
}

void SquareOrigin(uint8_t square, bool rotated, int* left, int* top) {
  *left = SquarePixels * ViewCoordinate(FileOf(square), rotated);
  *top = 380 - SquarePixels * ViewCoordinate(RankOf(square), rotated);
}

PieceCode ColumnToPiece(int column) {
  static const PieceCode kinds[7] = {KindKing, KindQueen, KindRook, KindBishop, KindKnight, KindPawn, KindPawn};
  if (column < 0 || column > 6) throw std::string("Cannot convert column to piece.");
  return kinds[column];
}

uint8_t PieceToColumn(PieceCode piece) {
  if (piece == 0) return 255;
  switch (KindOf(piece)) {
    case KindKing: return 0;
    case KindQueen: return 1;
    case KindRook: return 2;
    case KindBishop: return 3;
    case KindKnight: return 4;
    case KindPawn: return 5;
    default: throw std::string("Unknown figure code passed to PieceToColumn.");
  }
}

PieceCode PalettePieceAtPoint(int x, int y) {
  if (x < 430 || x > 623 || y < 30 || y > 95) return 0;
  return static_cast<PieceCode>(ColumnToPiece((x - 430) / 32) | (y <= 57 ? WhiteBit : BlackBit));
}

uint8_t PromotionAtPoint(int x, int y) {
  const bool upper = ((430 - y) / 25) % 2 == 1;
  const bool right = (x / 25) % 2 == 1;
  return upper ? (right ? KindRook : KindQueen) : (right ? KindKnight : KindBishop);
}

TBoardButton BoardButtonAt(int x, int y) {
  auto in = [&](int l, int t, int r, int b) { return x >= l && x <= r && y >= t && y <= b; };
  if (in(430, 95, 458, 123)) return TBoardButton::Back;
  if (in(463, 95, 493, 124)) return TBoardButton::Redo;
  if (in(400, 430, 433, 469)) return TBoardButton::HandTool;
  return TBoardButton::None;
}

// ---------------------------------------------------------------------------

void TBoardView::SetProblem(TChessProblem* problem) {
  m_pProblem = problem;
  EndDrag();
  palettePiece = 0;
  status.clear();
  positionConfirmed = true;
  if (problem && problem->GetStartPosition()) {
    // A line shown by other means (a variant) stays; otherwise the start position is shown.
    if (!problem->m_pCurrent || IsSharedScratchBoard(problem->m_pCurrent)) problem->m_pCurrent = problem->GetStartPosition();
    positionConfirmed = CheckPositionValid(problem->GetStartPosition(), false);
  }
}

TChessboard* TBoardView::Shown() const { return m_pProblem ? m_pProblem->GetCurrentPosition() : nullptr; }
TChessboard* TBoardView::Start() const { return m_pProblem ? m_pProblem->GetStartPosition() : nullptr; }

bool TBoardView::PositionSettingMode() const { return m_pProblem && !positionConfirmed && Shown() == Start(); }

void TBoardView::Show(TChessboard* board) {
  if (m_pProblem) m_pProblem->m_pCurrent = board;
}

void TBoardView::EndDrag() {
  dragFrom = marked = dragOver = NoSquare;
  dragTargetIllegal = dragPromotes = false;
}

std::vector<TMove>& TBoardView::NextMoves() { return m_mapNextMoves[m_pProblem]; }

bool TBoardView::HasMovesMade() const { return m_pProblem && Shown() != Start(); }

std::vector<std::string> TBoardView::MovesMadeTexts() const {
  std::vector<std::string> texts;
  const TChessboard* start = Start();
  for (const TChessboard* b = Shown(); b && b != start && b->m_pParent; b = b->m_pParent)
    texts.insert(texts.begin(), LastMoveToShortNotationText(b));
  return texts;
}

// ---- Moves list --------------------------------------------------------------

TMoveListLayout TBoardView::MoveList(bool running) const {
  TMoveListLayout layout;
  const TChessboard* shown = Shown();
  const TChessboard* start = Start();
  if (!shown || !start || !m_pProblem) return layout;
  auto it = m_mapNextMoves.find(m_pProblem);
  const std::vector<TMove> none;
  const std::vector<TMove>& next = it == m_mapNextMoves.end() ? none : it->second;
  // Moves made, oldest first.
  std::vector<const TChessboard*> line;
  for (const TChessboard* b = shown; b && b != start && b->m_pParent; b = b->m_pParent) line.insert(line.begin(), b);
  std::vector<TMoveCell> items;
  for (size_t k = 0; k < line.size(); ++k) {
    const TChessboard* b = line[k];
    char buffer[16];
    TMoveCell cell;
    cell.text = FormatLastMove(b, buffer);
    const bool last = k + 1 == line.size() && next.empty();
    if (last && !running && IsMateOnBoard(const_cast<TChessboard*>(b), false))
      cell.text += "x";
    else if (GetCheckKind(b) == 2)
      cell.text += "++";
    else if (GetCheckKind(b) == 1)
      cell.text += "+";
    else if (last && !b->WhiteToMove() && IsBlackStalemateOnBoard(const_cast<TChessboard*>(b)))
      cell.text += "=";
    items.push_back(cell);
  }
  // The redo list, the next move first (it stands last in the list); texts from a plain
  // replay of the squares.
  PieceCode squares[64];
  std::memcpy(squares, shown->m_aBoard, 64);
  for (size_t j = next.size(); j-- > 0;) {
    const TMove& m = next[j];
    if (m.from >= 64 || m.to >= 64) break;
    const PieceCode piece = squares[m.from];
    const bool pawn = KindOf(piece) == KindPawn;
    const bool capture = squares[m.to] != Empty || (pawn && FileOf(m.from) != FileOf(m.to));
    TMoveCell cell;
    cell.text = MoveText(m, piece, capture);
    cell.next = true;
    if (pawn && squares[m.to] == Empty && FileOf(m.from) != FileOf(m.to)) squares[SquareOf(FileOf(m.to), RankOf(m.from))] = Empty;
    if (KindOf(piece) == KindKing && std::abs(FileOf(m.to) - FileOf(m.from)) == 2) {
      const int rank = RankOf(m.from);
      const bool kingSide = m.to > m.from;
      squares[SquareOf(kingSide ? 5 : 3, rank)] = squares[SquareOf(kingSide ? 7 : 0, rank)];
      squares[SquareOf(kingSide ? 7 : 0, rank)] = Empty;
    }
    squares[m.to] = m.Promotion() ? static_cast<PieceCode>((piece & 0xC0) | m.Promotion()) : piece;
    squares[m.from] = Empty;
    items.push_back(cell);
  }
  // Agreement with the stored variants; a failure leaves the cells without it.
  try {
    TNextMoveList further;
    further.m_vecMoves = next;
    const int main = m_pProblem->CountMainVariantMovesPlayed(shown, &further);
    const TVariant* mainVariant = m_pProblem->FindMainVariant();
    const TVariant* best = nullptr;
    const int matching = m_pProblem->FindBestMatchingVariant(shown, &further, &best);
    for (size_t i = 0; i < items.size(); ++i) {
      const TVariant* source = nullptr;
      if (static_cast<int>(i) < main && mainVariant) {
        items[i].tone = TMoveTone::MainVariant;
        source = mainVariant;
      } else if (static_cast<int>(i) < matching && best) {
        items[i].tone = TMoveTone::BestVariant;
        source = best;
      }
      if (source && i < source->m_Moves.size()) items[i].comment = source->m_Moves[i].m_wsComment;
    }
    TPositionVariantMap leaving, following;
    TMoveTextVariantMap branches;
    m_pProblem->CollectVariantsAlongPath(shown, leaving, following, branches);
    for (size_t k = 0; k < line.size(); ++k) {
      const auto l = leaving.find(line[k]), f = following.find(line[k]);
      items[k].variantMarker = (l != leaving.end() && !l->second.empty()) || (f != following.end() && !f->second.empty());
    }
  } catch (...) {
    for (TMoveCell& cell : items) {
      cell.tone = TMoveTone::Other;
      cell.comment.clear();
      cell.variantMarker = false;
    }
  }
  const int n = static_cast<int>(items.size());
  if (n == 0) return layout;
  const int capacity = 42;
  layout.rowHeight = n <= 24 ? 25 : 16;
  const int first = std::max(0, std::min(n - capacity, static_cast<int>(line.size())));
  const int offset = start->WhiteToMove() ? 0 : 1;  // a line that Black begins starts in column 1
  for (int i = first; i < n && i - first < capacity + (first == 0 ? -offset : 0); ++i) {
    TMoveCell cell = items[i];
    const int index = i - first + (first == 0 ? offset : 0);
    cell.row = index / 2;
    cell.column = index % 2;
    const int moveNumber = (i + offset) / 2 + 1;
    if (cell.column == 0 || i == first) cell.number = std::to_string(moveNumber) + ".";
    layout.cells.push_back(cell);
    layout.lastRow = cell.row;
    layout.lastColumn = cell.column;
    if (cell.next) ++layout.nextShown;
  }
  return layout;
}

void MoveCellColour(const TMoveCell& cell, uint8_t rgb[3]) {
  static const uint8_t colours[2][3][3] = {{{0, 0, 0}, {0, 64, 0}, {0, 0, 64}},
                                           {{186, 186, 186}, {166, 240, 166}, {166, 166, 240}}};
  const uint8_t* c = colours[cell.next ? 1 : 0][static_cast<int>(cell.tone)];
  rgb[0] = c[0];
  rgb[1] = c[1];
  rgb[2] = c[2];
}

std::string VariantSwitchHintText() {
  return SelectLanguageText(
      "Kliknij, aby przełączyć warianty, lub kliknij prawym przyciskiem, aby wyświetlić menu kontekstowe wariantów/odgałęzień",
      "Click to switch variants or right click to display context menu with variants/branches",
      "Клацніть, щоб перемкнути варіанти, або клацніть правою кнопкою, щоб відкрити контекстне меню варіантів/гілок");
}

std::string MoveCommentHintText() {
  return SelectLanguageText(
      "Naciśnij prawy przycisk myszy, aby dodać komentarz do ruchu (możliwe tylko, gdy ruch jest już częścią wariantu). "
      "Naciśnij lewy przycisk myszy, aby wykonać ten ruch na szachownicy.",
      "Press the right mouse button to add a comment to the move (available only if the move is already a part of a "
      "variant). Press the left mouse button to make this move on the chessboard.",
      "Натисніть праву кнопку миші, щоб додати коментар до ходу (можливо лише, якщо хід уже є частиною варіанту). "
      "Натисніть ліву кнопку миші, щоб зробити цей хід на шахівниці.");
}

std::string MoveListTooltipAt(const TMoveListLayout& layout, int x, int y) {
  for (const TMoveCell& cell : layout.cells) {
    const int left = 475 + 80 * cell.column, top = MoveListTop + cell.row * layout.rowHeight;
    const int bottom = top + layout.rowHeight - 1;
    if (y < top || y > bottom) continue;
    if (cell.variantMarker && x >= left - 14 && x <= left - 1 && y >= top + 2) return VariantSwitchHintText();
    const int right = std::max(left + 15, left + 75 - 15);
    if (x >= left && x < right) return cell.comment.empty() ? MoveCommentHintText() : cell.comment;
  }
  return std::string();
}

bool TBoardView::ClickMoveList(int x, int y, bool running) {
  if (running || dragFrom != NoSquare) return false;
  const TMoveListLayout layout = MoveList(running);
  if (layout.cells.empty() || x < MoveListLeft || x > 600 || y < MoveListTop) return false;
  const int row = (y - MoveListTop) / layout.rowHeight, column = std::min((x - MoveListLeft) / 80, 1);
  if (row > layout.lastRow || (row == layout.lastRow && column > layout.lastColumn)) return false;
  // A cell before the first move of a line that Black begins counts as that move.
  const int k = 2 * row + column;
  const int steps = k - (2 * layout.lastRow + layout.lastColumn - layout.nextShown);
  for (int i = 0; i < steps; ++i)
    if (!RedoMove(true)) break;
  for (int i = 0; i > steps; --i) MoveBack(true);
  if (TChessboard* shown = Shown(); shown && shown->WhiteToMove())
    status = TemporaryRegisterInfoText(shown, std::string());
  return true;
}

// ---- Mouse -----------------------------------------------------------------

void TBoardView::ButtonDown(int x, int y) {
  TChessboard* board = Shown();
  if (!board) return;
  const uint8_t square = SquareAtPoint(x, y, rotated);
  if (PositionSettingMode()) {
    if (square != NoSquare && !Running() && board->m_aBoard[square] != Empty) {
      dragFrom = marked = square;
      m_bUndoPushedThisClick = false;
      Repaint();
    } else if (square == NoSquare && !Running()) {
      const PieceCode piece = PalettePieceAtPoint(x, y);
      if (piece) {
        palettePiece = piece;
        Repaint();
      }
    }
    return;
  }
  if (square == NoSquare || Running() || board->m_shPliesLeft == 0) return;
  const PieceCode piece = board->m_aBoard[square];
  if (piece != Empty && (board->WhiteToMove() ? IsWhitePiece(piece) : IsBlackPiece(piece))) {
    dragFrom = marked = square;
    Repaint();
  }
}

void TBoardView::MouseMove(int x, int y) {
  TChessboard* board = Shown();
  if (!board || dragFrom == NoSquare) return;
  const uint8_t square = SquareAtPoint(x, y, rotated);
  if (square == NoSquare) {
    if (dragOver != NoSquare) {
      dragOver = NoSquare;
      dragPromotes = false;
      Repaint();
    }
    return;
  }
  if (square == dragOver) return;
  dragPromotes = false;
  dragOver = square;
  if (PositionSettingMode() || square == marked) {
    dragTargetIllegal = false;
  } else {
    TMove move = MakeMove(marked, square);
    const bool pawn = KindOf(board->m_aBoard[marked]) == KindPawn;
    if (pawn && (RankOf(square) == 0 || RankOf(square) == 7)) move.flags = KindQueen;
    const bool legal = MakeMoveIfLegal(board, move);
    dragTargetIllegal = !legal;
    dragPromotes = legal && move.flags != 0;
  }
  Repaint();
}

bool TBoardView::ButtonUp(int x, int y) {
  TChessboard* board = Shown();
  dragTargetIllegal = false;
  if (!board) return false;
  const uint8_t square = SquareAtPoint(x, y, rotated);
  if (!PositionSettingMode()) {
    if (dragFrom == NoSquare) return false;
    if (square != NoSquare && !OnUserMove(x, y)) return true;
    EndDrag();
    Repaint();
    return true;
  }
  if (square != NoSquare && !Running()) {
    PlaceOrDropPiece(FileOf(square), RankOf(square));
    return true;
  }
  if (dragFrom != NoSquare) {
    // Dragged off the board: the piece leaves it.
    marked = NoSquare;
    if (!Running()) {
      if (!m_bUndoPushedThisClick && pushUndo) pushUndo(Start());
      board->m_aBoard[dragFrom] = Empty;
    }
    dragFrom = dragOver = NoSquare;
    Repaint();
    return true;
  }
  const PieceCode piece = PalettePieceAtPoint(x, y);
  if (piece && !Running()) {
    palettePiece = piece;
    Repaint();
    return true;
  }
  return false;
}

// ---- User moves ------------------------------------------------------------

namespace {

// "threat: Qh5, Qg4 (#2)Rd8 (#3)": White's mates after a black pass, shortest first.
std::string ThreatText(TChessboard* child) {
  child->m_nHeur = 0;
  child->m_nHeurParams = ComputeHeurParams(child);
  TThreatMap threats;
  if (ListThreatMatingMoves(child, 7, &threats) <= 0 || threats.empty()) return std::string();
  std::string text = SelectLanguageText("grozi ", "threat: ", "загроза: ");
  for (const auto& [plies, moves] : threats) {
    for (size_t i = 0; i < moves.size(); ++i) text += (i ? ", " : "") + moves[i].m_strText;
    text += " (#" + std::to_string(plies / 2 + 1) + ")";
  }
  return text;
}

int CountUnits(const TChessboard* board) {
  int n = 0;
  for (int s = 0; s < 64; ++s) n += board->m_aBoard[s] != Empty;
  return n;
}

// The global register's verdict on a position with White to move; false when no register answers.
bool RegisterVerdictText(TChessboard* child, std::string* text) {
  if (CountUnits(child) > 7 || !HasNoCastlingOrEnPassant(child)) return false;
  const uint16_t value = LookUpRegisterMateValue(child);
  if (value == 0xFFFF) return false;
  const int16_t plies = static_cast<int16_t>(value);
  if (plies == 0) {
    *text = SelectLanguageText("Brak mata w bieżącej pozycji", "No mate in this position", "На поточній позиції немає мата ");
  } else if (plies > 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer,
                  SelectLanguageText("#%d w bieżącej pozycji", "#%d in current position", "#%d на поточній позиції"),
                  plies / 2 + 1);
    *text = buffer;
  }
  return true;
}

}  // namespace

std::string TBoardView::WhiteMoveText(TChessboard* child, bool withMateStep) {
  std::string text;
  if (m_pProblem && m_pProblem->m_nKind == ProblemDirectMate) {
    if (IsBlackStalemateOnBoard(child))
      text = SelectLanguageText("Pat", "Stalemate", "Патова ситуація");
    else
      text = ThreatText(child);
  }
  if (text.empty() && withMateStep) {
    const uint8_t kind = IsMateOnBoard(child, true);
    text = kind >= 2 ? MateKindText(kind) : std::string();
    if (kind == 0) text = LastMoveNoMateText(child);
  }
  return text;
}

bool TBoardView::OnUserMove(int x, int y) {
  TChessboard* board = Shown();
  if (!board || dragFrom == NoSquare) return true;
  const uint8_t target = SquareAtPoint(x, y, rotated);
  if (target == dragFrom || target == NoSquare) return true;
  TMove move = MakeMove(dragFrom, target);
  if (KindOf(board->m_aBoard[dragFrom]) == KindPawn && (RankOf(target) == 0 || RankOf(target) == 7))
    move.flags = PromotionAtPoint(x, y);
  if (board->m_shPliesLeft == board->m_shPliesAtRoot) {
    TChessboard copy = *board;
    bool valid = true;
    try {
      ValidatePosition(&copy, true);
    } catch (const ChessException& e) {
      status = std::string(SelectLanguageText("Niepoprawna pozycja: ", "Invalid position: ", "Неправильне положення: ")) +
               e.what();
      valid = false;
    } catch (...) {
      status = SelectLanguageText("Niepoprawna pozycja", "Invalid position", "Неправильне положення");
      valid = false;
    }
    const uint8_t bk = board->BlackKingSquare();
    if (bk < 64 && IsSquareAttackedByWhite(board, FileOf(bk), RankOf(bk))) {
      status = SelectLanguageText(
          "Niepoprawna pozycja: Czarny król nie może być szachowany w pozycji startowej.",
          "Invalid position: Black king cannot be checked in starting position.",
          "Неправильна позиція: Чорний король може не перебувати під шахом із вихідної позиції.");
      return true;
    }
    if (!valid) return true;
  }
  PlayUserMove(move);
  return true;
}

bool TBoardView::PlayUserMove(const TMove& move) {
  TChessboard* board = Shown();
  if (!board || board->m_shPliesLeft == 0 || !MakeMoveIfLegal(board, move)) return false;
  TChessboard* child = BoardViewChildSlot(board);
  TMove made = move;
  const bool white = board->WhiteToMove();
  const uint8_t result = white ? MakeWhiteMovePlain(*child, made) : MakeBlackMovePlain(*child, made);
  if (!result) return false;
  child->m_shFlags2 &= static_cast<uint16_t>(~0x4);
  std::string verdict;
  if (white) {
    status = WhiteMoveText(child, true);
  } else if (RegisterVerdictText(child, &verdict)) {
    if (!verdict.empty()) status = verdict;
  } else if (IsMateInOne(child)) {
    status = SelectLanguageText("#1 w bieżącej pozycji", "#1 in current position", "#1 на поточній позиції");
  } else {
    status = TemporaryRegisterInfoText(child, std::string());
  }
  std::vector<TMove>& next = NextMoves();
  if (!next.empty() && SameMove(next.back(), move))
    next.pop_back();
  else
    next.clear();
  Show(child);
  Repaint();
  return true;
}

bool TBoardView::MoveBack(bool clearStatus) {
  TChessboard* board = Shown();
  TChessboard* start = Start();
  if (!board || board == start || !board->m_pParent) return false;
  const int made = board->m_shPliesAtRoot - board->m_shPliesLeft;
  if (made <= 0) return false;
  NextMoves().push_back(board->m_LastMove);
  if (made == 1) {
    Show(start);
    positionConfirmed = true;
  } else {
    Show(board->m_pParent);
  }
  if (clearStatus) status.clear();
  Repaint();
  return true;
}

bool TBoardView::RedoMove(bool quiet) {
  std::vector<TMove>& next = NextMoves();
  TChessboard* board = Shown();
  if (next.empty() || !board) return false;
  if (board->m_shPliesLeft == 0) {
    if (!quiet) message = "No more moves can be made within the current stipulation.";
    return false;
  }
  TMove move = next.back();
  move.flags &= PromotionMask;
  if (!CheckPositionValid(board, false) || !PlayUserMove(move)) {
    if (!quiet) message = SelectLanguageText("Nieprawidłowe posunięcie", "Illegal move", "Незаконний хід");
    return false;
  }
  return true;
}

int TBoardView::MoveBackSeveral() {
  if (Running()) return 0;
  int n = 0;
  for (const TChessboard* b = Shown(); b && b != Start() && b->m_pParent && n < 10; b = b->m_pParent) ++n;
  int done = 0;
  for (int i = 0; i < n; ++i) done += MoveBack(true) ? 1 : 0;
  return done;
}

int TBoardView::RedoSeveral() {
  if (Running()) return 0;
  const int n = static_cast<int>(std::min<size_t>(NextMoves().size(), 10));
  int done = 0;
  for (int i = 0; i < n && RedoMove(false); ++i) ++done;
  return done;
}

int TBoardView::ResetToStartingPosition(bool clearNextMoves, bool clearStatus) {
  int count = 0;
  while (Shown() && Shown() != Start() && MoveBack(clearStatus)) ++count;
  if (clearNextMoves && m_pProblem) NextMoves().clear();
  return count;
}

// ---- Position setting --------------------------------------------------------

bool TBoardView::TogglePositionSettingMode(std::string* error) {
  if (error) error->clear();
  if (!m_pProblem) return false;
  if (Running()) {
    if (error)
      *error = SelectLanguageText("Narzędzie niedostępne podczas analizy pozycji",
                                  "The tool is unavailable when engine is analysing a position",
                                  "Інструмент недоступний, коли двигун аналізує позицію ");
    return !PositionSettingMode();
  }
  TChessboard* start = Start();
  if (PositionSettingMode()) {
    const uint16_t plies = static_cast<uint16_t>(((m_pProblem->m_shPlies + 1) & ~1) - 1);
    try {
      SetUpStartPosition(start, plies, true);
    } catch (const ChessException& e) {
      if (error) *error = e.what();
      return false;
    } catch (const std::string& e) {
      if (error) *error = e;
      return false;
    }
    positionConfirmed = true;
    status = positionInfo ? positionInfo(start) : std::string();
    Repaint();
    return true;
  }
  ResetToStartingPosition(true, false);
  positionConfirmed = false;
  NextMoves().clear();
  Show(start);
  Repaint();
  return false;
}

void TBoardView::PlaceOrDropPiece(int file, int rank) {
  TChessboard* board = Start();
  if (!board) return;
  const uint8_t square = SquareOf(file, rank);
  if (dragFrom != NoSquare) {
    const uint8_t from = dragFrom;
    EndDrag();
    if (square != from) {
      if (pushUndo) pushUndo(board);
      m_bUndoPushedThisClick = true;
      board->m_aBoard[square] = board->m_aBoard[from];
      board->m_aBoard[from] = Empty;
      if (positionInfo) status = positionInfo(board);
      Repaint();
      return;
    }
  }
  if (board->m_aBoard[square] == Empty) {
    if (!palettePiece) return;
    if (pushUndo) pushUndo(board);
    board->m_aBoard[square] = palettePiece;
  } else if (!palettePiece) {
    if (pushUndo) pushUndo(board);
    palettePiece = board->m_aBoard[square];
  }
  if (positionInfo) status = positionInfo(board);
  Repaint();
}

}  // namespace tavrel::app
