// The evaluation of one white move for the white-move sorter and the root preparation: the
// move is made on a child copy, every black reply is tried against a small mate search, and
// what was seen is written into a TWhiteMoveEvaluation.
#pragma once
#include <cstdint>
#include <vector>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

struct TWhiteMoveEvaluation {
  TMove m_Move;
  uint8_t m_nCallerTag;
  uint8_t m_nWatchedPawnSquare;
  uint16_t m_shCallerValue;
  void* m_pCallerData;
  TChessboard* m_pChild;
  bool m_bCheck;
  bool m_bMate;
  bool m_bIndirectCheck;
  bool m_bLosesMaterial;
  bool m_bDeflectionFlag;
  bool m_bMateBecomesImpossible;
  bool m_bRefuted;
  bool m_bRepetition;
  bool m_bPromotionSurvives;
  bool m_bKingEscapeMated;
  TMove m_LastEscape;
  uint8_t m_nLegalReplies;
  uint8_t m_nEscapingPromotions;
  uint8_t m_nSafePromotions;
  uint8_t m_nPawnEscapes;
  uint8_t m_nKingEscapes;
  uint8_t m_nKingToEdgeEscapes;
  uint8_t m_nCapturesOfMovedPiece;
  uint8_t m_nDistantCaptures;
  int16_t m_shRefutations;
  uint8_t m_nUnblockingPawnEscapes;
  uint8_t m_nGuardLeavingEscapes;
  uint8_t m_nSweepingRookMates;
  uint8_t m_nFirstRankInterpositions;
  uint8_t m_bPieceCheckReply;
  uint8_t m_bCheckReply;
  uint8_t m_bSafeCheckReply;
  uint8_t m_nScore;
  bool m_bFrozenPawns;
  uint8_t m_bSingleEscapeFlag;
  TSquareSet m_FrozenPawnSquares;
  uint8_t m_nFigureCaptures;
  uint8_t m_nWhiteLineFigures;
  uint8_t m_bWatchedSquareTaken;
  uint8_t m_bWatchedPawnStopped;
  uint8_t m_bQueenCheckAnswered;
  int16_t m_shMinKingZone;
  int16_t m_shMinKingZoneAfterCapture;
  std::vector<TMove>* m_pExtraReplies;
  bool m_bRegisterMate;

  explicit TWhiteMoveEvaluation(const TMove& move);
  TWhiteMoveEvaluation(const TMove& move, uint8_t tag, uint8_t pawnSquare, uint16_t word, void* data);
  ~TWhiteMoveEvaluation();
  TWhiteMoveEvaluation(const TWhiteMoveEvaluation&) = delete;
  TWhiteMoveEvaluation& operator=(const TWhiteMoveEvaluation&) = delete;
  // Every field after the move cleared, the minima at 0x7fff.
  void ClearAfterMove();
};

// The five members: the recording ones serve SH_SWEEPINGWHITEROOK, the rescoring ones the
// sorter's second pass, the root one the preparation of a solving pass.
enum class WhiteMoveEvaluationMember : uint8_t { Recording, RecordingRescore, Plain, PlainRescore, Root };

// Result: -1 illegal move, 127 repetition, 96 + n no forced mate after a reply, 48 + n a
// refuting reply, 32 a single escape into a remembered board, else the number n of black
// replies that escaped the small mate search (0: every reply mated, or no legal reply).
int16_t EvaluateWhiteMoveForSort(WhiteMoveEvaluationMember member, TChessboard* parent, TWhiteMoveEvaluation* record,
                                 uint8_t quick, uint8_t countLineFigures, uint8_t reserved,
                                 uint8_t assessCheckingReplies);
inline int16_t EvaluateRootWhiteMoveForSort(TChessboard* root, TWhiteMoveEvaluation* record, uint8_t quick) {
  return EvaluateWhiteMoveForSort(WhiteMoveEvaluationMember::Root, root, record, quick, 0, 0, 0);
}
// The deep marker of the sub-search depth (searched at nine plies).
constexpr uint8_t EvaluationDeepMarker = 255;

// Root preparation: the quiet moves of the list (no check, the moved piece not en prise)
// after which White threatens mate in one or two.
uint8_t CountSafeQuietMateThreats(TChessboard* position, uint8_t count, const TMove* moves);
