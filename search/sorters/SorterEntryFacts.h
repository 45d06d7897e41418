// Facts of the black-reply sorter's position (Black to move) that the scoring stages read:
// Black's promotion threat, Black's material strength, the black king's square weight, White's
// pawn that promotes safely now, and the material flag.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The square of a black pawn that promotes at once (2nd rank: a safe, legal push or capture; in
// check only the capture of a checker on the 1st rank) or on its next move (3rd rank, Black not
// in check: beside a white king on the 1st rank with both squares ahead guarded and free of
// white pieces' attacks, or a step White cannot stop); 255 when none. In check with no 2nd-rank
// capture: the pawn that promotes unhindered.
uint8_t FindBlackPromotionSquare(TChessboard* position);
// Black's only figure (a rook first, then a bishop, a knight, a queen; 255 when Black has none or
// several) and its danger class: 0 White neither attacks it with a piece nor reaches it with the
// king while it is undefended and away from its king; 1 defended by a black piece, or beside its
// king with at most one white attacker (x-rays counted); 2 otherwise.
uint8_t ClassifyLoneBlackFigure(const TChessboard* position, uint8_t* square);
// Black, with two or more flights and without SH_FINDFORCEDMATE, has 3/2 of White's material
// under heuristics, 4/3 without.
bool IsBlackStrong(const TChessboard* position, uint8_t blackFlights);
// Weight of the black king's square: 1 - ring off the edge; on the edge 8 in a corner and 4
// elsewhere, 20 and 12 with position flag 0x2, 3 and 1 with flag 0x8.
int8_t GetBlackKingRingWeight(const TChessboard* position);
// The first white pawn of the 7th rank (a7..h7 order) that promotes keeping its queen; 0 none.
uint8_t FindPromotingWhitePawn(TChessboard* position);
// Black's material is enough to hold off White's pieces (see the rule in the source).
bool IsBlackMaterialFlag(TChessboard* position, bool reducedScoring, uint8_t ring, uint8_t blackFlights);
// White to move: a legal white pawn move (push, double step, capture, en passant) checks the
// black king.
bool CanWhitePawnGiveCheck(TChessboard* position);
// The lone-major capture fact: without reduced scoring and SH_FINDFORCEDMATE, Black in check can
// take White's only queen or rook with a unit other than the king.
bool IsLoneWhiteMajorCaptureFact(const TChessboard* position, bool reducedScoring);
// The endangered figure: without light scoring, with two or more black figures, no black
// promotion threat and four or more flights, the black figure White wins by a capture; 255 else.
uint8_t FindEndangeredFigureFact(TChessboard* position, bool lightScoring, bool promotionThreat, uint8_t blackFlights);
// The king-zone capture fact: without light scoring, a black figure next to its king that only
// the king guards and White takes with its single attacker.
bool IsKingZoneCaptureFact(TChessboard* position, bool lightScoring);
// The black queen of interest: the only central black figure when a queen; with at most three
// black figures, fewer than two black queens and rooks, and White holding three figures or a
// queen or rook, the first black queen instead. 255 under reduced scoring or without a queen.
uint8_t FindBlackQueenOfInterest(TChessboard* position, bool reducedScoring);
