#include "search/predicates/PawnCaptureSelection.h"

uint8_t SelectBlackPawnForCapture(const TChessboard* position, int file, int rank, TPawnSelectionRecord*) {
  return IsOnBoard(file, rank) && position->At(file, rank) == BP ? 1 : 0;
}
