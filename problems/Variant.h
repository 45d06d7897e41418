// Variants: named lines of play stored with a problem, their text form and
// their comparison with the moves played on the board.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "board/Chessboard.h"
#include "board/Move.h"

struct TVariantMove {
  TMove m_Move{0, 0, 0, 0};   // from, to, promotion kind, 0
  std::string m_sText;        // the move as written (full notation), without check or mate marks
  std::string m_wsComment;    // UTF-8; empty when none

  TVariantMove() = default;
  TVariantMove(const TMove& move, std::string text) : m_Move(move), m_sText(std::move(text)) {}

  // Same squares, promotion kind and comment (texts not compared).
  bool operator==(const TVariantMove& other) const;
};

struct TVariant {
  std::string m_wsName;  // UTF-8; may be empty
  std::vector<TVariantMove> m_Moves;  // White's moves at even indexes

  bool operator==(const TVariant& other) const;
  // Equal texts and comments move by move (names too when compareNames).
  bool SameMoves(const TVariant& other, bool compareNames) const;
  size_t GetMoveCount() const { return m_Moves.size(); }
  const std::vector<TVariantMove>& GetMoves() const { return m_Moves; }

  // Header flags of ToText: 0x80 writes no "{name}" header; any other non-zero
  // value writes the Polish or Ukrainian main-variant word as the English one.
  static constexpr uint8_t NoHeader = 0x80;

  // Appends the text of the variant to out. With a position the moves are played
  // on it (short notation and check/mate marks become available); comparison
  // variants leave out the common first moves.
  void ToText(std::string& out, bool withComments, uint8_t headerFlags, bool numbered,
              const TVariant* compare1 = nullptr, const TVariant* compare2 = nullptr,
              TChessboard* position = nullptr, bool shortNotation = false) const;
};

// Orders variants by name (the variant set of the sort indications).
struct TVariantNameLess {
  using is_transparent = void;
  bool operator()(const TVariant& a, const TVariant& b) const { return a.m_wsName < b.m_wsName; }
};

using TVariantMap = std::map<std::string, TVariant>;

// Main-variant words: 0 Polish, 1 English, 2 Ukrainian (any other value English).
const char* MainVariantName(int languageId);
// The main-variant word of the interface language.
const char* MainVariantName();
// True for the main-variant word of any of the three languages.
bool IsMainVariantName(std::string_view name);

// Reads a variant line: an optional "{name}", then move tokens. With translate
// set, a main-variant word of any language becomes that of the interface
// language. Throws ChessException for a token that is no move.
void ParseVariantLine(TVariant& variant, std::string_view text, bool translateMainVariantName);

// Reads one move token at the cursor (skipping what is not an ASCII letter or
// digit); a "[...]" directly after the token is its comment. False at the end.
bool ReadVariantMoveToken(const char*& cursor, const char* end, std::string& token, std::string& comment);

// Prefixes the texts of White's moves with their move numbers ("1. e2-e4").
void NumberWhiteMoveTexts(TVariant& variant);

// Renames the main variant to the word of the given language.
void TranslateMainVariantName(TVariantMap& variants, int languageId);

// Copies a whole variant map.
void AssignVariantMap(TVariantMap& target, const TVariantMap& source);

// Number of the variant's moves that agree with the moves played from the root
// to position and then with the further moves (taken from the list's end).
int CountVariantMovesPlayed(const TChessboard* position, const TNextMoveList* furtherMoves, const TVariant& variant);

// The variant that follows the played moves longest (first by name on ties);
// 0 and no variant when none follows at least one move.
int FindBestMatchingVariant(const TVariantMap& variants, const TChessboard* position,
                            const TNextMoveList* furtherMoves, const TVariant** best);

// The variants leaving the line from the root to position (by the position
// before the move they differ at), the variants still followed at each such
// position, and the variants that continue after position grouped by their
// next move's text (emptied when fewer than two texts result).
using TPositionVariantMap = std::map<const TChessboard*, std::set<const TVariant*>>;
using TMoveTextVariantMap = std::map<std::string, std::set<const TVariant*>>;
void CollectVariantsAlongPath(const TVariantMap& variants, const TChessboard* position, TPositionVariantMap& leaving,
                              TPositionVariantMap& following, TMoveTextVariantMap& next);

// Mirrors a variant's moves left to right (files a-h exchanged in squares and texts); a castling
// move and everything after it is cut off, and then the answer is false.
bool MirrorVariantMoves(TVariant& variant);
// MirrorVariantMoves on every variant; false when any was cut.
bool MirrorVariants(TVariantMap& variants);
