#include "search/services/GlobalRegisterPositionInfo.h"

#include "board/HeuristicBits.h"
#include "board/Validation.h"
#include "platform/UiHook.h"
#include "registers/GlobalRegister.h"
#include "search/SolvingPasses.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "search/predicates/Mobility.h"

namespace {

// Whether a position of more than five units may have a custom register: the single-queen
// mate is set up for it, or with more than 7 plies left, two or more black figures and one
// white queen, the blocked-pieces tests hold (at the root or after a capture or promotion).
bool CustomRegisterMayApply(TChessboard* p) {
  if (p->m_nHeur & SH_SINGLEQUEENMATE) return true;
  const uint8_t* c = p->m_aCounts;
  const int blackFigures = c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights];
  if (p->m_shPliesLeft <= 7 || blackFigures < 2 || c[CntWhiteQueens] != 1) return false;
  return QualifyForGlobalRegisterProbe(p) == 1;
}

}  // namespace

std::string PositionInfoFromGlobalRegister(TChessboard* b) {
  int white = 0, black = 0;
  for (int s = 0; s < 64; ++s) {
    if (b->m_aBoard[s] == Empty) continue;
    if (IsWhitePiece(b->m_aBoard[s])) ++white;
    else ++black;
  }
  std::string text = std::to_string(white) + "+" + std::to_string(black);
  bool valid = true;
  try {
    ValidatePosition(b, false);
  } catch (...) {
    valid = false;
  }
  if (!valid || b->m_nBlackCheck != NoSquare) return text;
  platform::Ui().SetStatus("Reading precalculated data...");
  platform::Ui().Invalidate();
  int units = 0;
  for (int i = 0; i < 10; ++i) units += b->m_aCounts[i];
  TGlobalRegisterManager* manager = GlobalRegisterManager();
  TGlobalRegister* reg = nullptr;
  if (units > 0 && (units <= 5 || CustomRegisterMayApply(b))) reg = FindGlobalRegisterForPosition2(manager, b);
  if (reg == GlobalRegisterLoadingInBackground) reg = nullptr;
  if (reg)
    b->m_shFlags |= PF_GlobalRegisterProbe;
  else
    b->m_shFlags &= static_cast<uint16_t>(~PF_GlobalRegisterProbe);
  uint16_t value = GlobalRegisterNoValue;
  if (reg) {
    if (HasNoCastlingOrEnPassant(b)) value = reg->IsMate(b);
    ReleaseRegisterUse(manager, reg, false);
  }
  platform::Ui().Invalidate();
  if (value == GlobalRegisterNoValue) return text;
  return text + "  DB: " + (value == 0 ? std::string("No checkmate in this position") : "#" + std::to_string(value / 2 + 1));
}
