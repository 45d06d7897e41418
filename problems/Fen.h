// FEN text of a position: writers, the reader, a validity test and the position-id reader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/Chessboard.h"

// Buffer sizes (NUL included): the board part is at most 71 characters, a whole FEN 89.
constexpr size_t FenBoardBufferSize = 72;
constexpr size_t FenBufferSize = 90;

// Writes the board part (ranks 8 to 1, English letters, digit runs) NUL-terminated into a
// buffer of at least FenBoardBufferSize characters; returns the number of characters.
size_t WriteFenBoard(const TChessboard* position, char* buffer);
// With boardOnly only the board part; else the six fields (side by the parity of
// m_shPliesLeft, castling by IsCastlingAvailable, en passant by FenEnPassantSquare,
// half-move clock 0, the move number, derived from the ply counters when 0).
// The buffer holds at least FenBufferSize characters. Returns the buffer.
char* WriteFen(const TChessboard* position, char* buffer, bool boardOnly, uint16_t moveNumber);
// The text of WriteFen with the move number derived.
std::string GetFen(const TChessboard* position, bool boardOnly);

// Whether the writers grant a castling: king and rook of that colour stand on their home
// squares in the position and in the root position of its work area (the position itself
// when it has none), and no move from the root to the position ended on either square.
bool IsCastlingAvailable(const TChessboard* position, bool white, bool kingSide);
// The square passed over when the position's last move was a two-square pawn advance of
// the side that has just moved (a position with a parent only); 255 otherwise.
uint8_t FenEnPassantSquare(const TChessboard* position);

// The fields of a FEN text, each checked for its form.
struct TFenFields {
  std::string m_sBoard;           // the board part
  char m_cSide = 0;               // 'w', 'b', or 0 when the text is a board part alone
  bool m_bHasCastlingField = false;
  bool m_aCastling[4] = {true, true, true, true};  // K Q k q
  uint8_t m_nEnPassantSquare = 255;
  int32_t m_nHalfMoveClock = -1;  // -1 when absent
  int32_t m_nMoveNumber = -1;     // -1 when absent
};
// Splits a FEN text (leading and trailing blanks, tabs, CR and LF ignored; runs of blanks or
// tabs between fields) and checks each field: side "w" or "b"; castling "-" or letters of
// KQkq each at most once; en passant "-" or a square on rank 3 or 6; half-move clock and move
// number decimal up to 65535; at most six fields. Without a side field all four castling
// rights are kept; with a side field but no castling field there are none.
// False with a message in error (when given) for a text that breaks any of these rules.
bool SplitFenFields(const std::string& text, TFenFields* fields, std::string* error);

// Reads the board part of text into the position's 64 squares and validates it with
// ValidatePosition (reset flag set). castlingNarrowed (when given) is cleared first and then
// set when the position allows a castling that the castling field does not grant;
// enPassantGiven (when given) is set when the text holds an en-passant square and never
// cleared here. A malformed text gives false and leaves the position untouched. A position
// that fails validation gives false and the position is restored, unless accept is set:
// then the squares stay, the result is true and the two flags are left as they were.
// error (when given) receives the reason of a false result or of an accepted failure.
// Never throws for a bad text.
bool ParseFen(TChessboard* position, const char* text, bool* castlingNarrowed, bool* enPassantGiven, bool accept,
              std::string* error = nullptr);
// As above; a text with a NUL byte inside is not a FEN.
bool ParseFen(TChessboard* position, const std::string& text, bool* castlingNarrowed, bool* enPassantGiven,
              bool accept, std::string* error = nullptr);

struct TChessProblem;
// Reads a whole FEN into a task root: the board (validated), and into the problem the squares
// whose king or rook may no longer castle (from the castling field) and the root en-passant
// pawn. The position keeps its work area and plies; the caller then runs SetUpStartPosition.
// False with a message in error for a bad text, an illegal position, a castling right whose
// king or rook is not at home or an en-passant square that does not fit (position untouched).
bool ReadFenIntoTaskRoot(TChessboard* root, TChessProblem* problem, const std::string& text, bool* whiteToMove,
                         std::string* error = nullptr);

// Whether the text is a FEN whose position passes validation.
bool IsValidFen(const std::string& text);

// Reads the six-bit text form of a position id into board (64 squares); false, with the
// board untouched, when the text is not a position id or cannot be decoded.
bool BoardFromPositionId(PieceCode* board, const char* text);

// A position read from a whole FEN, with a history that makes WriteFen give back the same
// side, castling rights and en-passant square: when rights are narrower than the squares
// allow or an en-passant square is given, the position gets a parent (the root of its work
// area) without the denied rooks and, for en passant, with the pawn before its double step.
class TFenPosition {
 public:
  TFenPosition();
  ~TFenPosition();
  TFenPosition(const TFenPosition&) = delete;
  TFenPosition& operator=(const TFenPosition&) = delete;

  // Throws ChessException with the reason for a malformed or illegal text, for a castling
  // right whose king or rook is not at home, and for an en-passant square that does not
  // fit the position and the side to move; the previous position then stays.
  void Read(const std::string& text);
  // The full FEN written back (the half-move clock is always written as 0).
  std::string Write() const;

  TChessboard* Position() { return &m_Position; }
  const TChessboard* Position() const { return &m_Position; }
  const TFenFields& Fields() const { return m_Fields; }

 private:
  void ReadUnguarded(const std::string& text);

  TChessboard m_Root{};
  TChessboard m_Position{};
  TFenFields m_Fields;
};
