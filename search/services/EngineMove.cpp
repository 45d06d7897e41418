#include "search/services/EngineMove.h"

#include <algorithm>

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"

namespace {

// Plies left at which a game's opening terms stop (a game starts with 255).
constexpr uint16_t OpeningPlies = 236;

int CollectMoves(TChessboard* p, TMove* out) {
  const bool white = p->WhiteToMove();
  if (white ? p->m_nWhiteCheck != NoSquare : p->m_nBlackCheck != NoSquare)
    return white ? GenerateWhiteEvasions(p, out) : GenerateBlackEvasions(p, out);
  int n = 0;
  for (int s = 0; s < 64; ++s) {
    if (white ? !IsWhitePiece(p->m_aBoard[s]) : !IsBlackPiece(p->m_aBoard[s])) continue;
    TMove moves[PieceMoveCapacity];
    const uint8_t count = white ? GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves)
                                : GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
    for (int i = 0; i < count && n < MaxMoves - 1; ++i) out[n++] = moves[i];
  }
  if (!white && (p->m_nOneColourPlay & 3)) {
    const uint8_t k = p->BlackKingSquare();
    out[n++] = MakeMove(k, k, 0);
  }
  return n;
}

// Makes the move on the child slot; the child when it is a legal position to go on from.
TChessboard* Play(TChessboard* p, const TMove& move) {
  TChessboard* child = CopyToChildSlot(p);
  TMove m = move;
  if (p->WhiteToMove()) return MakeWhiteMove(child, &m) ? child : nullptr;
  // A legal black move counts, also when White could no longer mate after it.
  return MakeBlackMove(child, &m, 0) != BlackMoveRefused ? child : nullptr;
}

int Attackers(const TChessboard* p, int square, bool white, uint8_t* list) {
  return white ? ListWhiteAttackersWithXRays(p, FileOf(square), RankOf(square), list)
               : ListBlackAttackersWithXRays(p, FileOf(square), RankOf(square), list);
}

uint32_t CaptureGain(TChessboard* p) {
  const bool white = p->WhiteToMove();
  if (ArePiecesSafe(p, white ? BlackBit : WhiteBit)) return 0;
  // Each capture uses a board-stack slot below the position.
  if (p->m_shPliesLeft < 2) return 0;
  TMove moves[MaxMoves];
  const int n = CollectMoves(p, moves);
  int32_t gain = 0;
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    const int v = PieceValue(p->m_aBoard[m.to]);
    if (m.IsPass() || v <= 0) continue;
    if (v < PieceValue(p->m_aBoard[m.from])) {
      uint8_t list[AttackerListCapacity];
      const int defenders = EffectiveAttackerCount(list, Attackers(p, m.to, !white, list));
      if (defenders > 0 && EffectiveAttackerCount(list, Attackers(p, m.to, white, list)) < 2) continue;
    }
    TChessboard* child = Play(p, m);
    if (!child) continue;
    gain = std::max<int32_t>(gain, v - static_cast<int32_t>(CaptureGain(child)));
  }
  return static_cast<uint32_t>(gain);
}

int Material(const TChessboard* p, bool white) {
  int sum = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (white ? IsWhitePiece(c) : IsBlackPiece(c)) sum += PieceValue(c);
  }
  return sum;
}

}  // namespace

int EffectiveAttackerCount(const uint8_t* list, int length) {
  int count = length;
  bool blocked = false;
  int previous = -1;
  for (int i = 0; i < length; ++i) {
    const uint8_t entry = list[i];
    const bool previousXRay = previous >= 0 && (previous & AttackerXRay);
    if (blocked && previousXRay) --count;
    if ((entry & AttackerPinned) && (entry & AttackerXRay))
      blocked = true;
    else if (!previousXRay)
      blocked = false;
    if (entry & AttackerPinned) --count;
    previous = entry;
  }
  return count;
}

uint8_t ArePiecesSafe(const TChessboard* p, PieceCode colour) {
  const bool white = colour == WhiteBit;
  for (int s = 0; s < 64; ++s) {
    const PieceCode piece = p->m_aBoard[s];
    if (!(piece & colour) || piece == Empty) continue;
    uint8_t list[AttackerListCapacity];
    const int length = Attackers(p, s, !white, list);
    const int a = EffectiveAttackerCount(list, length);
    if (a <= 0) continue;
    if (PieceValue(p->m_aBoard[list[0] & AttackerSquareMask]) < PieceValue(piece)) return 0;
    uint8_t own[AttackerListCapacity];
    if (EffectiveAttackerCount(own, Attackers(p, s, white, own)) < a) return 0;
  }
  return 1;
}

uint32_t WhiteCaptureGain(TChessboard* position) { return CaptureGain(position); }
uint32_t BlackCaptureGain(TChessboard* position) { return CaptureGain(position); }

int32_t EvaluateEngineMove(TChessboard* child, const TMove& move) {
  const bool moverWhite = !child->WhiteToMove();
  int32_t c = 0;
  if (child->m_shPliesLeft >= OpeningPlies) {
    int d = 0;
    for (int rank = 3; rank <= 4; ++rank)
      for (int file = 2; file <= 5; ++file) {
        uint8_t list[AttackerListCapacity];
        const int count = EffectiveAttackerCount(list, Attackers(child, SquareOf(file, rank), moverWhite, list));
        d += (file == 3 || file == 4) ? 2 * count : count;
      }
    const int t = move.to;
    int development = 0;
    if (PieceValue(child->m_aBoard[t]) >= 5) development = moverWhite ? -10 * RankOf(t) - 10 : 10 * RankOf(t) - 80;
    c = development + 5 * d;
  }
  const int m = Material(child, moverWhite) - Material(child, !moverWhite);
  const int32_t gain = static_cast<int32_t>(CaptureGain(child));
  return (m - gain) * 100 + c;
}

uint8_t ChooseEngineMove(TChessboard* position, TMoveVector* moves) {
  position->m_nPass = 2;
  TMove list[MaxMoves];
  const int n = CollectMoves(position, list);
  if (n == 0) return 0;
  int best = -1;
  int32_t bestScore = -100000;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = Play(position, list[i]);
    if (!child) continue;
    const int32_t score = EvaluateEngineMove(child, list[i]);
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  if (best < 0) return 0;
  if (moves->m_bUnique)
    for (const TMove& m : moves->m_vecMoves)
      if (SameMove(m, list[best])) return 1;
  moves->m_vecMoves.push_back(list[best]);
  return 1;
}
