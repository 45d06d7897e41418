#include "app/shell/PositionDetails.h"

#include <tuple>

#include "app/shell/LayoutHelpers.h"
#include "board/ChessException.h"
#include "board/Legality.h"
#include "board/PieceLetters.h"
#include "online/Tablebase.h"

namespace tavrel::app {

bool TTablebaseEntryLess::operator()(const TTablebaseMoveEntry& a, const TTablebaseMoveEntry& b) const {
  return std::make_tuple(a.move.from, a.move.to, a.move.flags & PromotionMask) <
         std::make_tuple(b.move.from, b.move.to, b.move.flags & PromotionMask);
}

std::string TablebaseMoveText(const TChessboard* board, uint8_t from, uint8_t to, uint8_t promotion) {
  if (from == to) return "-";
  if (from > 63 || to > 63) return "";
  const PieceCode piece = board->m_aBoard[from];
  const bool pawn = KindOf(piece) == KindPawn;
  const bool capture = pawn ? FileOf(from) != FileOf(to) : board->m_aBoard[to] != Empty;
  if (KindOf(piece) == KindKing && (FileOf(from) > FileOf(to) ? FileOf(from) - FileOf(to) : FileOf(to) - FileOf(from)) >= 2)
    return FileOf(to) == 6 ? "0-0" : "0-0-0";
  std::string text;
  text += static_cast<char>('a' + FileOf(from));
  text += static_cast<char>('1' + RankOf(from));
  text += capture ? ':' : '-';
  text += static_cast<char>('a' + FileOf(to));
  text += static_cast<char>('1' + RankOf(to));
  if (promotion & PromotionMask)
    text += PieceKindToLetter(promotion & PromotionMask);
  else if (!pawn)
    text.insert(text.begin(), PieceKindToLetter(KindOf(piece)));
  return text;
}

std::vector<TMove> LegalEnPassantCaptures(const TChessboard* p) {
  std::vector<TMove> captures;
  const TChessboard* parent = p ? p->m_pParent : nullptr;
  if (!parent) return captures;
  const TMove& m = p->m_LastMove;
  if (m.from >= 64 || m.to >= 64 || FileOf(m.from) != FileOf(m.to)) return captures;
  const bool white = p->WhiteToMove();
  const PieceCode pawn = white ? BP : WP;
  if (p->m_aBoard[m.to] != pawn || parent->m_aBoard[m.from] != pawn) return captures;
  if (white ? (RankOf(m.from) != 6 || RankOf(m.to) != 4) : (RankOf(m.from) != 1 || RankOf(m.to) != 3)) return captures;
  const uint8_t check = white ? p->m_nWhiteCheck : p->m_nBlackCheck;
  if (check != NoSquare && check != m.to) return captures;
  const PieceCode own = white ? WP : BP;
  for (int df : {-1, 1}) {
    const int file = FileOf(m.to) + df;
    if (file < 0 || file > 7) continue;
    const uint8_t capturer = SquareOf(file, RankOf(m.to));
    if (p->m_aBoard[capturer] != own) continue;
    if (white ? IsWhiteEnPassantLegal(p, m.to, capturer) : IsBlackEnPassantLegal(p, m.to, capturer))
      captures.push_back(MakeMove(capturer, static_cast<uint8_t>(white ? m.to + 8 : m.to - 8)));
  }
  return captures;
}

void AddEnPassantCapturesToMoveMap(const TChessboard* board, TTablebaseMoveMap& map) {
  for (const TMove& m : LegalEnPassantCaptures(board))
    map[0x8000].insert({m, TablebaseMoveText(board, m.from, m.to, 0), 255});
}

namespace {

uint16_t TablebaseSortKey(const TChessboard* board, int8_t wdl, int16_t dtm) {
  const bool white = board->WhiteToMove();
  const bool unknown = dtm == -32768;
  if (unknown || (dtm == 0 && wdl != 0 && wdl >= -1)) {
    if (wdl < -1) return 0x8000;
    if (wdl == 0) return 0;
    if (wdl == -1) return white ? 0x7FFF : 0x8001;
    return white ? 0x8001 : 0x7FFF;
  }
  if (!white) return static_cast<uint16_t>(dtm);
  uint16_t key = static_cast<uint16_t>(-static_cast<int32_t>(dtm));
  if (key >= 1 && key <= 0x7FFE && key % 2 == 0) ++key;
  return key;
}

}  // namespace

bool BuildTablebaseMoveMap(const TablebaseAnswer& answer, TTablebaseMoveMap& map, const TChessboard* board) {
  if (!answer.HasAnswer()) return false;
  for (const TablebaseMove& m : answer.m_Moves) {
    const TMove move{m.m_nFrom, m.m_nTo, static_cast<uint8_t>(m.m_nPromotion & PromotionMask), 0};
    map[TablebaseSortKey(board, m.m_nWdl, m.m_shDtm)].insert(
        {move, TablebaseMoveText(board, m.m_nFrom, m.m_nTo, m.m_nPromotion), m.m_nDtz});
  }
  if (board->m_pParent) AddEnPassantCapturesToMoveMap(board, map);
  return true;
}

namespace {

bool BlackHasUnitBesidesKing(const TChessboard* board) {
  for (int s = 0; s < 64; ++s)
    if (IsBlackPiece(board->m_aBoard[s]) && KindOf(board->m_aBoard[s]) != KindKing) return true;
  return false;
}

void ValueText(int16_t v, bool fromTablebase, bool registerFlag, const TChessboard* board, TDetailsCell& cell) {
  auto colour = [&](uint8_t r, uint8_t g, uint8_t b) {
    cell.red = r;
    cell.green = g;
    cell.blue = b;
  };
  const int plies = board->m_shPliesLeft;
  auto mateColour = [&](int length) {
    if (length <= plies)
      colour(42, 171, 10);
    else
      colour(51, 63, 138);
  };
  if (!fromTablebase) {
    if (v == 0 || v == 0x7FFF) {
      cell.text += !registerFlag && BlackHasUnitBesidesKing(board) ? "No #" : "Draw";
      colour(252, 173, 3);
    } else if (v == -32768) {
      cell.text += "n.a.";
    } else if (v < 0) {
      cell.text += "L#" + std::to_string(-static_cast<int>(v));
      colour(250, 5, 46);
    } else {
      cell.text += "#" + std::to_string(v);
      mateColour(2 * v - 1);
    }
    return;
  }
  if (v == -32768) {
    cell.text += "n.a.";
  } else if (v == -32767) {
    cell.text += "Lose";
    colour(250, 5, 46);
  } else if (v == 32766) {
    cell.text += "Win";
    colour(0, 64, 0);
  } else if (v == 0 || v == 0x7FFF) {
    cell.text += "Draw";
    colour(252, 173, 3);
  } else if (v < 0) {
    // The count of moves until the loss, written positive as the register writes it.
    cell.text += "L#" + std::to_string(-static_cast<int>(v) / 2 + 1);
    colour(250, 5, 46);
  } else {
    cell.text += "#" + std::to_string(v / 2 + 1);
    mateColour(v);
  }
}

}  // namespace

TPositionDetails LayOutPositionDetails(const TTablebaseMoveMap& source, bool fromTablebase, bool registerFlag,
                                       const TChessboard* board) {
  TPositionDetails details;
  TTablebaseMoveMap map;
  for (const auto& [key, moves] : source)
    map[fromTablebase ? TablebaseKeyToPanelKey(key) : key].insert(moves.begin(), moves.end());
  std::vector<std::pair<uint16_t, const TTablebaseMoveEntry*>> items;
  for (const auto& [key, moves] : map)
    for (const TTablebaseMoveEntry& e : moves) items.emplace_back(key, &e);
  if (!board->WhiteToMove()) {
    // Descending keys; the moves of one key keep their order.
    std::vector<std::pair<uint16_t, const TTablebaseMoveEntry*>> reversed;
    for (auto it = map.rbegin(); it != map.rend(); ++it)
      for (const TTablebaseMoveEntry& e : it->second) reversed.emplace_back(it->first, &e);
    items.swap(reversed);
  }
  for (size_t j = 0; j < items.size(); ++j) {
    TDetailsCell cell;
    const int column = static_cast<int>(j / 21), row = static_cast<int>(j % 21);
    cell.left = 440 + 96 * column;
    cell.top = 130 + 16 * row;
    cell.right = cell.left + 95;
    cell.bottom = cell.top + 15;
    cell.move = items[j].second->move;
    cell.text = items[j].second->text + " ";
    ValueText(static_cast<int16_t>(items[j].first), fromTablebase, registerFlag, board, cell);
    details.cells.push_back(std::move(cell));
  }
  if (items.empty() && board->m_shPliesLeft < 2)
    details.emptyText = SelectLanguageText("Ostatni ruch - szczegóły niedostępne", "Last move - details unavailable",
                                           "Останній хід – деталі недоступні");
  return details;
}

bool DetailsMoveAt(const TPositionDetails& details, int x, int y, TMove* move) {
  for (const TDetailsCell& c : details.cells)
    if (x >= c.left && x <= c.right && y >= c.top && y <= c.bottom) {
      if (move) *move = c.move;
      return true;
    }
  return false;
}

int PanelTabAt(int x, int y) {
  if (y < 37 || y > 77) return -1;
  if (x >= 430 && x <= 526) return 0;
  if (x >= 527 && x <= 622) return 1;
  return -1;
}

const char* PanelTabText(int tab) {
  return tab == 0 ? SelectLanguageText("Wykonane posunięcia", "Moves made so far", "Зроблені ходи")
                  : SelectLanguageText("Szczegóły pozycji", "Position details", "Деталі позиції");
}

}  // namespace tavrel::app
