#include "problems/Fen.h"
#include "problems/Problem.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "board/ChessException.h"
#include "board/Move.h"
#include "board/ChessboardId.h"
#include "board/Validation.h"
#include "board/PieceLetters.h"
#include "problems/WorkArea.h"

namespace {

// Longest parent chain walked for the castling history; guards against a corrupt chain.
constexpr int MaxHistoryWalk = 4096;

bool IsFieldSeparator(char c) { return c == ' ' || c == '\t'; }
bool IsOuterWhitespace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Printable form of a piece of outside text for messages (other bytes as \xNN).
std::string Printable(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(ch);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// A decimal field of at most five digits and at most 65535; -1 when malformed.
int32_t ReadNumberField(const std::string& field) {
  if (field.empty() || field.size() > 5) return -1;
  int32_t value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value <= 65535 ? value : -1;
}

// Reads the board part into 64 squares (a1 first); false with a message when malformed.
bool ReadBoardPart(const std::string& text, PieceCode* squares, std::string* error) {
  if (text.find('{') != std::string::npos) return Fail(error, "Not a FEN: the board part contains '{'.");
  if (text.find('/') == std::string::npos) return Fail(error, "Not a FEN: the board part has no '/'.");
  std::vector<std::string> ranks(1);
  for (char c : text) {
    if (c == '/')
      ranks.emplace_back();
    else
      ranks.back().push_back(c);
  }
  if (ranks.size() != 8)
    return Fail(error, "A FEN board needs 8 ranks separated by '/', found " + std::to_string(ranks.size()) + ".");
  PieceCode board[64] = {};
  for (int r = 0; r < 8; ++r) {
    const int rank = 7 - r;
    const std::string rankName = std::to_string(rank + 1);
    int file = 0;
    for (char c : ranks[r]) {
      if (c >= '0' && c <= '9') {
        if (c == '0' || c == '9')
          return Fail(error, std::string("Invalid digit '") + c + "' in rank " + rankName + " of the FEN.");
        file += c - '0';
        if (file > 8) return Fail(error, "Rank " + rankName + " of the FEN has more than 8 squares.");
        continue;
      }
      uint8_t kind;
      try {
        kind = PieceLetterToKind(c);
      } catch (const ChessException& e) {
        return Fail(error, e.m_strMessage + " (rank " + rankName + " of the FEN)");
      }
      if (file >= 8) return Fail(error, "Rank " + rankName + " of the FEN has more than 8 squares.");
      const bool black = static_cast<unsigned char>(c) > 0x60;
      board[SquareOf(file, rank)] = static_cast<PieceCode>((black ? BlackBit : WhiteBit) | kind);
      ++file;
    }
    if (file != 8)
      return Fail(error, "Rank " + rankName + " of the FEN has " + std::to_string(file) + " squares instead of 8.");
  }
  std::memcpy(squares, board, sizeof board);
  return true;
}

const TChessboard* RootOf(const TChessboard* position) {
  const TSolverWorkArea* area = position->m_pWorkArea;
  return area && area->m_pRootPosition ? area->m_pRootPosition : position;
}

// The fault of a castling right whose king or rook is not at home, or of an en-passant
// square that does not fit the squares and the side to move; empty when there is none.
std::string CastlingOrEnPassantFault(const PieceCode* board, const TFenFields& fields) {
  const char* letters = "KQkq";
  for (int i = 0; i < 4; ++i) {
    if (!fields.m_bHasCastlingField || !fields.m_aCastling[i]) continue;
    const bool white = i < 2, kingSide = (i % 2) == 0;
    const int king = white ? 4 : 60, rook = white ? (kingSide ? 7 : 0) : (kingSide ? 63 : 56);
    if (board[king] != (white ? WK : BK) || board[rook] != (white ? WR : BR))
      return std::string("Castling right ") + letters[i] + " needs the king and the rook on their squares.";
  }
  const uint8_t ep = fields.m_nEnPassantSquare;
  if (ep != NoSquare) {
    const bool whiteToMove = fields.m_cSide != 'b';
    const bool whitePawnMoved = RankOf(ep) == 2;
    const int to = whitePawnMoved ? ep + 8 : ep - 8;
    const int from = whitePawnMoved ? ep - 8 : ep + 8;
    if (whitePawnMoved == whiteToMove || board[to] != (whitePawnMoved ? WP : BP) || board[ep] != Empty ||
        board[from] != Empty)
      return "En passant square " + SquareName(ep) + " does not fit the position.";
  }
  return {};
}

}  // namespace

size_t WriteFenBoard(const TChessboard* position, char* buffer) {
  size_t n = 0;
  if (!position) {
    buffer[0] = 0;
    return 0;
  }
  for (int rank = 7; rank >= 0; --rank) {
    int run = 0;
    for (int file = 0; file < 8; ++file) {
      const PieceCode c = position->m_aBoard[SquareOf(file, rank)];
      if (c == Empty) {
        ++run;
        continue;
      }
      if (run) buffer[n++] = static_cast<char>('0' + run);
      run = 0;
      char letter = KindOf(c) == KindPawn ? 'P' : PieceKindToLetter(KindOf(c));
      if (IsBlackPiece(c)) letter = static_cast<char>(letter - 'A' + 'a');
      buffer[n++] = letter;
    }
    if (run) buffer[n++] = static_cast<char>('0' + run);
    if (rank) buffer[n++] = '/';
  }
  buffer[n] = 0;
  return n;
}

bool IsCastlingAvailable(const TChessboard* position, bool white, bool kingSide) {
  if (!position) return false;
  const uint8_t kingSquare = white ? 4 : 60;
  const uint8_t rookSquare = white ? (kingSide ? 7 : 0) : (kingSide ? 63 : 56);
  const PieceCode king = white ? WK : BK;
  const PieceCode rook = white ? WR : BR;
  const TChessboard* root = RootOf(position);
  if (position->m_aBoard[kingSquare] != king || root->m_aBoard[kingSquare] != king) return false;
  if (position->m_aBoard[rookSquare] != rook || root->m_aBoard[rookSquare] != rook) return false;
  int steps = 0;
  for (const TChessboard* p = position; p->m_pParent && steps < MaxHistoryWalk; p = p->m_pParent, ++steps) {
    const uint8_t to = p->m_LastMove.to;
    if (to == kingSquare || to == rookSquare) return false;
  }
  return true;
}

uint8_t FenEnPassantSquare(const TChessboard* position) {
  if (!position || !position->m_pParent) return NoSquare;
  const TMove& m = position->m_LastMove;
  if (m.from >= 64 || m.to >= 64) return NoSquare;
  const PieceCode c = position->m_aBoard[m.to];
  if (c == WP && m.to - m.from == 16 && !position->WhiteToMove()) return static_cast<uint8_t>(m.from + 8);
  if (c == BP && m.from - m.to == 16 && position->WhiteToMove()) return static_cast<uint8_t>(m.to + 8);
  return NoSquare;
}

char* WriteFen(const TChessboard* position, char* buffer, bool boardOnly, uint16_t moveNumber) {
  size_t n = WriteFenBoard(position, buffer);
  if (boardOnly || !position) return buffer;
  buffer[n++] = ' ';
  buffer[n++] = position->WhiteToMove() ? 'w' : 'b';
  buffer[n++] = ' ';
  const size_t castlingStart = n;
  if (IsCastlingAvailable(position, true, true)) buffer[n++] = 'K';
  if (IsCastlingAvailable(position, true, false)) buffer[n++] = 'Q';
  if (IsCastlingAvailable(position, false, true)) buffer[n++] = 'k';
  if (IsCastlingAvailable(position, false, false)) buffer[n++] = 'q';
  if (n == castlingStart) buffer[n++] = '-';
  buffer[n++] = ' ';
  const uint8_t ep = FenEnPassantSquare(position);
  if (ep == NoSquare) {
    buffer[n++] = '-';
  } else {
    buffer[n++] = static_cast<char>('a' + FileOf(ep));
    buffer[n++] = static_cast<char>('1' + RankOf(ep));
  }
  unsigned number = moveNumber;
  if (number == 0) {
    const int played = int(position->m_shPliesAtRoot) - int(position->m_shPliesLeft);
    number = played > 0 ? unsigned(played / 2 + 1) : 1u;
  }
  std::snprintf(buffer + n, FenBufferSize - n, " 0 %u", number);
  return buffer;
}

std::string GetFen(const TChessboard* position, bool boardOnly) {
  char buffer[FenBufferSize];
  return WriteFen(position, buffer, boardOnly, 0);
}

bool SplitFenFields(const std::string& text, TFenFields* fields, std::string* error) {
  *fields = TFenFields{};
  size_t begin = 0, end = text.size();
  while (begin < end && IsOuterWhitespace(text[begin])) ++begin;
  while (end > begin && IsOuterWhitespace(text[end - 1])) --end;
  if (begin == end) return Fail(error, "Empty FEN text.");
  std::vector<std::string> parts;
  for (size_t i = begin; i < end;) {
    if (IsFieldSeparator(text[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < end && !IsFieldSeparator(text[j])) ++j;
    parts.emplace_back(text, i, j - i);
    i = j;
  }
  if (parts.size() > 6)
    return Fail(error, "Too many fields in the FEN (" + std::to_string(parts.size()) + ", at most 6).");
  fields->m_sBoard = parts[0];
  if (parts.size() >= 2) {
    const std::string& side = parts[1];
    if (side != "w" && side != "b")
      return Fail(error, "Invalid side to move in the FEN: '" + Printable(side) + "' (expected w or b).");
    fields->m_cSide = side[0];
    for (bool& right : fields->m_aCastling) right = false;
  }
  if (parts.size() >= 3) {
    const std::string& castling = parts[2];
    fields->m_bHasCastlingField = true;
    if (castling != "-") {
      const char* letters = "KQkq";
      bool ok = castling.size() <= 4;
      for (char c : castling) {
        const char* at = ok ? std::strchr(letters, c) : nullptr;
        if (!at || c == 0 || fields->m_aCastling[at - letters]) {
          ok = false;
          break;
        }
        fields->m_aCastling[at - letters] = true;
      }
      if (!ok) return Fail(error, "Invalid castling field in the FEN: '" + Printable(castling) + "'.");
    }
  }
  if (parts.size() >= 4) {
    const std::string& ep = parts[3];
    if (ep != "-") {
      if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || (ep[1] != '3' && ep[1] != '6'))
        return Fail(error, "Invalid en passant square in the FEN: '" + Printable(ep) + "'.");
      fields->m_nEnPassantSquare = SquareOf(ep[0] - 'a', ep[1] - '1');
    }
  }
  if (parts.size() >= 5) {
    fields->m_nHalfMoveClock = ReadNumberField(parts[4]);
    if (fields->m_nHalfMoveClock < 0)
      return Fail(error, "Invalid half-move clock in the FEN: '" + Printable(parts[4]) + "'.");
  }
  if (parts.size() >= 6) {
    fields->m_nMoveNumber = ReadNumberField(parts[5]);
    if (fields->m_nMoveNumber < 0)
      return Fail(error, "Invalid move number in the FEN: '" + Printable(parts[5]) + "'.");
  }
  return true;
}

bool ParseFen(TChessboard* position, const char* text, bool* castlingNarrowed, bool* enPassantGiven, bool accept,
              std::string* error) {
  if (castlingNarrowed) *castlingNarrowed = false;
  if (!position || !text) return Fail(error, "No FEN text.");
  TFenFields fields;
  if (!SplitFenFields(text, &fields, error)) return false;
  PieceCode squares[64];
  if (!ReadBoardPart(fields.m_sBoard, squares, error)) return false;

  const TChessboard saved = *position;
  std::memcpy(position->m_aBoard, squares, sizeof squares);
  try {
    ValidatePosition(position, true);
  } catch (const ChessException& e) {
    if (error) *error = e.m_strMessage;
    if (!accept) *position = saved;
    return accept;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    if (!accept) *position = saved;
    return accept;
  }

  if (castlingNarrowed) {
    const bool white[4] = {true, true, false, false};
    const bool kingSide[4] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
      if (!fields.m_aCastling[i] && IsCastlingAvailable(position, white[i], kingSide[i])) {
        *castlingNarrowed = true;
        break;
      }
    }
  }
  if (enPassantGiven && fields.m_nEnPassantSquare != NoSquare) *enPassantGiven = true;
  if (error) error->clear();
  return true;
}

bool ParseFen(TChessboard* position, const std::string& text, bool* castlingNarrowed, bool* enPassantGiven,
              bool accept, std::string* error) {
  if (text.find('\0') != std::string::npos) {
    if (castlingNarrowed) *castlingNarrowed = false;
    return Fail(error, "Not a FEN: the text contains a NUL byte.");
  }
  return ParseFen(position, text.c_str(), castlingNarrowed, enPassantGiven, accept, error);
}

bool IsValidFen(const std::string& text) {
  TChessboard scratch{};
  InitChessboard(&scratch, true);
  bool valid = false;
  try {
    valid = ParseFen(&scratch, text, nullptr, nullptr, false);
  } catch (...) {
    valid = false;
  }
  ReleaseBoardStack(&scratch);
  return valid;
}

bool BoardFromPositionId(PieceCode* board, const char* text) {
  try {
    TChessboardId id;
    if (!FromAlphanum6(&id, text)) return false;
    PieceCode squares[64];
    id.Decode(squares);
    std::memcpy(board, squares, sizeof squares);
    return true;
  } catch (...) {
    return false;
  }
}

// ---- TFenPosition -----------------------------------------------------------

TFenPosition::TFenPosition() {
  InitChessboard(&m_Position, true);
  InitChessboard(&m_Root, false);
}

TFenPosition::~TFenPosition() { ReleaseBoardStack(&m_Position); }

void TFenPosition::Read(const std::string& text) {
  // A failed read leaves the previous position as it was.
  const TChessboard savedRoot = m_Root, savedPosition = m_Position;
  TSolverWorkArea* const area = m_Position.m_pWorkArea;
  TChessboard* const savedAreaRoot = area->m_pRootPosition;
  try {
    ReadUnguarded(text);
  } catch (...) {
    m_Root = savedRoot;
    m_Position = savedPosition;
    area->m_pRootPosition = savedAreaRoot;
    throw;
  }
}

void TFenPosition::ReadUnguarded(const std::string& text) {
  TFenFields fields;
  std::string error;
  if (!SplitFenFields(text, &fields, &error)) throw ChessException(error);

  TSolverWorkArea* area = m_Position.m_pWorkArea;
  m_Position.m_pParent = nullptr;
  area->m_pRootPosition = &m_Position;
  if (!ParseFen(&m_Position, text, nullptr, nullptr, false, &error)) throw ChessException(error);

  const std::string fault = CastlingOrEnPassantFault(m_Position.m_aBoard, fields);
  if (!fault.empty()) throw ChessException(fault);

  const bool whiteToMove = fields.m_cSide != 'b';
  m_Position.m_shPliesLeft = whiteToMove ? 99 : 98;
  m_Position.m_shPliesAtRoot = m_Position.m_shPliesLeft;
  m_Position.m_LastMove = TMove{0, 0, 0, 0};

  // The root: the same squares, less the rooks of the denied castlings.
  m_Root = m_Position;
  m_Root.m_pParent = nullptr;
  bool needParent = false;
  const char* letters = "KQkq";
  for (int i = 0; i < 4; ++i) {
    const bool white = i < 2, kingSide = (i % 2) == 0;
    const bool possible = IsCastlingAvailable(&m_Position, white, kingSide);
    if (fields.m_aCastling[i] && !possible && fields.m_bHasCastlingField)
      throw ChessException(std::string("Castling right ") + letters[i] + " needs the king and the rook on their squares.");
    if (!fields.m_aCastling[i] && possible) {
      m_Root.m_aBoard[white ? (kingSide ? 7 : 0) : (kingSide ? 63 : 56)] = Empty;
      needParent = true;
    }
  }

  TMove last = TMove{27, 27, 0, 0};  // a pass on d4: touches no castling square
  const uint8_t ep = fields.m_nEnPassantSquare;
  if (ep != NoSquare) {
    const bool whitePawnMoved = RankOf(ep) == 2;
    const int to = whitePawnMoved ? ep + 8 : ep - 8;
    const int from = whitePawnMoved ? ep - 8 : ep + 8;
    const PieceCode pawn = whitePawnMoved ? WP : BP;
    if (whitePawnMoved == whiteToMove || m_Position.m_aBoard[to] != pawn || m_Position.m_aBoard[ep] != Empty ||
        m_Position.m_aBoard[from] != Empty)
      throw ChessException("En passant square " + SquareName(ep) + " does not fit the position.");
    m_Root.m_aBoard[to] = Empty;
    m_Root.m_aBoard[from] = pawn;
    last = TMove{static_cast<uint8_t>(from), static_cast<uint8_t>(to), 0, 0};
    needParent = true;
  }

  if (needParent) {
    m_Root.m_shPliesLeft = m_Root.m_shPliesAtRoot = static_cast<uint16_t>(m_Position.m_shPliesLeft + 1);
    m_Root.m_pWorkArea = area;
    m_Position.m_shPliesAtRoot = m_Root.m_shPliesAtRoot;
    m_Position.m_pParent = &m_Root;
    m_Position.m_LastMove = last;
    area->m_pRootPosition = &m_Root;
  }
  m_Fields = fields;
}

std::string TFenPosition::Write() const {
  char buffer[FenBufferSize];
  const uint16_t number = m_Fields.m_nMoveNumber > 0 ? static_cast<uint16_t>(m_Fields.m_nMoveNumber) : 0;
  return WriteFen(&m_Position, buffer, false, number);
}

bool ReadFenIntoTaskRoot(TChessboard* root, TChessProblem* problem, const std::string& text, bool* whiteToMove,
                         std::string* error) {
  TFenFields fields;
  if (!SplitFenFields(text, &fields, error)) return false;
  const TChessboard saved = *root;
  if (!ParseFen(root, fields.m_sBoard, nullptr, nullptr, false, error)) return false;
  // The same rules for the castling and en-passant fields as every FEN read.
  const std::string fault = CastlingOrEnPassantFault(root->m_aBoard, fields);
  if (!fault.empty()) {
    *root = saved;
    if (error) *error = fault;
    return false;
  }
  *whiteToMove = fields.m_cSide != 'b';
  // Rights K Q k q belong to the rooks on h1, a1, h8, a8.
  static constexpr uint8_t RookCorners[4] = {7, 0, 63, 56};
  problem->m_nMovedSquares = 0;
  for (int i = 0; i < 4; ++i)
    if (!fields.m_aCastling[i]) problem->m_aMovedSquares[problem->m_nMovedSquares++] = RookCorners[i];
  problem->m_nRootEnPassantSquare = NoSquare;
  const uint8_t ep = fields.m_nEnPassantSquare;
  if (ep != NoSquare) problem->m_nRootEnPassantSquare = static_cast<uint8_t>(RankOf(ep) == 2 ? ep + 8 : ep - 8);
  return true;
}
