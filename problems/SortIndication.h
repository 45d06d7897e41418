// Sort indications: hints naming the white moves that the white-move sorter
// treats specially at a given move number of the solution.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "problems/Variant.h"

struct TChessboard;

struct SortIndication {
  uint8_t m_nPiece = 0;        // PieceCode of the moving white piece, 0 any piece
  uint8_t m_nFrom = 255;       // 0..63, 255 any square
  uint8_t m_nTo = 0;           // 0..63
  uint8_t m_nCapture = 255;    // 1 must capture, 0 must not, 255 either
  uint8_t m_nChecks = 0;       // least number of checks: 0, 1 or 2
  uint8_t m_nPromotion = 0;    // promotion kind, 0 none
  int16_t m_shDepth = 0;       // move number of the solution, 0 any
  uint8_t m_bNegated = 0;      // the text began with "~"
  uint8_t m_bMarked = 0;       // the text ended with "*"
  const TVariant* m_pVariant = nullptr;  // the variant it was taken from (in the owning container)
  uint8_t m_bFromText = 1;     // 1 read from text, 0 taken from a variant
  std::string m_sBoardPattern; // board part of a FEN the position must match; empty any
  uint8_t m_bEarlierMovesMatch = 0;  // White's earlier moves on the line must match their depths too

  // Reads one indication; the variant pointer, from-text byte and board
  // pattern are left as they are. Throws ChessException with the message.
  static void Parse(SortIndication& record, const std::string& text);
  static std::string ToText(const SortIndication& record);
  std::string ToText() const { return ToText(*this); }
};

class SortIndications {
 public:
  SortIndications() = default;
  SortIndications(const SortIndications& other) { *this = other; }
  SortIndications(SortIndications&&) = default;
  SortIndications& operator=(const SortIndications& other);
  SortIndications& operator=(SortIndications&&) = default;

  void Clear();
  bool Empty() const { return m_Indications.empty(); }
  // Replaces the content by the indications of the text (split at "," when it
  // holds one, else at ";"). On failure the old content is kept and the
  // ChessException is rethrown.
  void Parse(const std::string& text);
  std::string ToText() const;
  void Add(const SortIndication& indication);
  // One indication per White move of the variant, numbered by move.
  void AddFromVariant(const TVariant& variant);
  const std::vector<SortIndication>* FindAtDepth(int16_t depth) const;
  // Every depth below depth that holds indications is matched by White's move of that depth on
  // the line ending in position (the position after White's move of depth). Defined with the
  // search's line tests.
  bool MatchesEarlierMoves(int16_t depth, TChessboard* position) const;
  uint8_t HasIndicationWithoutDepth() const { return m_bHasNoDepth; }
  uint8_t GetMaxLetterCount() const { return m_nMaxLetterCount; }
  // Largest depth stored (0 when empty).
  int16_t GetMaxDepth() const { return m_Indications.empty() ? 0 : m_Indications.rbegin()->first; }
  const std::map<int16_t, std::vector<SortIndication>>& Indications() const { return m_Indications; }
  const std::set<TVariant, TVariantNameLess>& Variants() const { return m_Variants; }
  // Mirrors the indications' squares left to right (255 stays) and the variants' moves.
  friend void MirrorSortIndicationsAndVariants(SortIndications& indications);

 private:
  std::map<int16_t, std::vector<SortIndication>> m_Indications;
  std::set<TVariant, TVariantNameLess> m_Variants;
  uint8_t m_bHasNoDepth = 0;
  uint8_t m_nMaxLetterCount = 0;
};

void MirrorSortIndicationsAndVariants(SortIndications& indications);
