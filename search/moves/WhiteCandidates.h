// White's candidate moves per heuristics stage (0 to 9): the builders, their dispatchers and
// the first-hit search that tells whether a stage has any candidate at all.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

enum class CandidateVariant : uint8_t { Plain, OtherHeuristics };

// The builder member of one stage (0 to 9), variant and root flag. Writes from index 0 and
// returns the count; flag (the repetition result) is read at stages 1 and 2 only.
uint8_t GenerateWhiteCandidatesAtStage(TChessboard* position, TMove* moves, uint8_t flag, uint8_t stage,
                                       CandidateVariant variant, bool root);
// The first-hit member of the same stage, variant and root flag: non-zero exactly when the
// builder's list would not be empty. The moves written are scratch.
uint8_t FindFirstWhiteCandidateAtStage(TChessboard* position, TMove* moves, uint8_t flag, uint8_t stage,
                                       CandidateVariant variant, bool root);

// Dispatch by stage for a node of the given variant: 0 to 8 their own builders, 9 to 12 the
// stage-9 builder; any other stage gives 0 and leaves the list alone.
uint8_t GenerateWhiteCandidates(TChessboard* position, uint8_t stage, TMove* moves, uint8_t flag,
                                CandidateVariant variant = CandidateVariant::Plain);
// Stage and variant from the work area; the root builders at the root position of the search.
uint8_t GenerateRootWhiteCandidates(TChessboard* position, TMove* moves, uint8_t flag);
// The first-hit member chosen as GenerateRootWhiteCandidates chooses its builder.
uint8_t SelectWhiteCandidateBuilder(TChessboard* position, TMove* moves, uint8_t flag);
// The variant of a work area: with other heuristics when VerifyHeuristics is 1 or the FFM
// cycle runs twice.
CandidateVariant CandidateVariantOf(const TChessboard* position);
