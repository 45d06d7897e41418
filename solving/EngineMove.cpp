#include "solving/EngineMove.h"

#include <algorithm>
#include <atomic>

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/ChessException.h"
#include "board/Evasions.h"
#include "board/MoveGen.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "search/moves/MakeMove.h"
#include "solving/ResultTexts.h"
#include "solving/RunningProblems.h"

namespace {

std::atomic<bool> g_bEngineMoveBusy{false};

bool WhiteToMove(const TChessboard* p) { return (p->m_shPliesLeft & 1) != 0; }

uint8_t GenerateMoves(const TChessboard* p, TMove* out) {
  uint8_t n = 0;
  if (WhiteToMove(p)) {
    if (p->m_nWhiteCheck != NoSquare) return GenerateWhiteEvasions(p, out);
    for (uint8_t sq = 0; sq < 64 && n + PieceMoveCapacity <= MaxMoves; ++sq)
      if (IsWhitePiece(p->m_aBoard[sq])) n = uint8_t(n + GenerateWhitePieceMoves(p, sq, out + n));
    return n;
  }
  if (p->m_nBlackCheck != NoSquare) return GenerateBlackEvasions(p, out);
  for (uint8_t sq = 0; sq < 64 && n + PieceMoveCapacity <= MaxMoves; ++sq)
    if (IsBlackPiece(p->m_aBoard[sq])) n = uint8_t(n + GenerateBlackPieceMoves(p, sq, out + n));
  if ((p->m_nOneColourPlay & 3) && p->BlackKingSquare() != NoSquare && n < MaxMoves)
    out[n++] = MakeMove(p->BlackKingSquare(), p->BlackKingSquare());
  return n;
}

// The move on a child copy; null when it is not playable.
TChessboard* Play(TChessboard* p, const TMove& move) {
  TChessboard* child = CopyToChildSlot(p);
  TMove m = move;
  if (WhiteToMove(p)) return MakeWhiteMove(child, &m) ? child : nullptr;
  return MakeBlackMove(child, &m, 0) == BlackMoveMade ? child : nullptr;
}

int Attackers(const TChessboard* p, bool white, uint8_t square, uint8_t* list) {
  const int n = white ? ListWhiteAttackersWithXRays(p, FileOf(square), RankOf(square), list)
                      : ListBlackAttackersWithXRays(p, FileOf(square), RankOf(square), list);
  return n;
}

int EffectiveAttackers(const TChessboard* p, bool white, uint8_t square) {
  uint8_t list[AttackerListCapacity];
  return EffectiveAttackerCount(list, Attackers(p, white, square, list));
}

uint32_t CaptureGain(TChessboard* position, bool white) {
  if (ArePiecesSafe(position, white ? BlackBit : WhiteBit)) return 0;
  TMove moves[MaxMoves];
  const uint8_t n = GenerateMoves(position, moves);
  int32_t gain = 0;
  for (uint8_t i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    if (m.from >= 64 || m.to >= 64) continue;
    const int v = PieceValue(position->m_aBoard[m.to]);
    if (v <= 0) continue;
    if (v < PieceValue(position->m_aBoard[m.from]) && EffectiveAttackers(position, !white, m.to) > 0 &&
        EffectiveAttackers(position, white, m.to) < 2)
      continue;
    TChessboard* child = Play(position, m);
    if (!child) continue;
    gain = std::max<int32_t>(gain, v - int32_t(CaptureGain(child, !white)));
  }
  return uint32_t(std::max<int32_t>(gain, 0));
}

}  // namespace

int EffectiveAttackerCount(const uint8_t* list, int count) {
  int effective = count;
  bool mark = false;
  const uint8_t* previous = nullptr;
  for (int i = 0; i < count; ++i) {
    const uint8_t current = list[i];
    if (mark && previous && (*previous & AttackerXRay)) --effective;
    if ((current & AttackerPinned) && (current & AttackerXRay))
      mark = true;
    else if (!(previous && (*previous & AttackerXRay)))
      mark = false;
    if (current & AttackerPinned) --effective;
    previous = &list[i];
  }
  return effective;
}

uint8_t ArePiecesSafe(const TChessboard* position, PieceCode colour) {
  const bool white = colour == WhiteBit;
  for (uint8_t sq = 0; sq < 64; ++sq) {
    const PieceCode piece = position->m_aBoard[sq];
    if (!(piece & colour)) continue;
    uint8_t list[AttackerListCapacity];
    const int n = Attackers(position, !white, sq, list);
    const int a = EffectiveAttackerCount(list, n);
    if (a <= 0) continue;
    const uint8_t first = list[0] & AttackerSquareMask;
    if (PieceValue(position->m_aBoard[first]) < PieceValue(piece)) return 0;
    if (EffectiveAttackers(position, white, sq) < a) return 0;
  }
  return 1;
}

uint32_t WhiteCaptureGain(TChessboard* position) { return CaptureGain(position, true); }
uint32_t BlackCaptureGain(TChessboard* position) { return CaptureGain(position, false); }

int32_t EvaluateEngineMove(TChessboard* child, const TMove& move) {
  const uint8_t t = move.to < 64 ? move.to : move.from;
  const PieceCode piece = child->m_aBoard[t];
  const bool white = !WhiteToMove(child);  // the mover
  int32_t c = 0;
  if (child->m_shPliesLeft >= 236) {
    int d = 0;
    for (int file = 2; file <= 5; ++file)
      for (int rank = 3; rank <= 4; ++rank) {
        const int count = EffectiveAttackers(child, white, uint8_t(SquareOf(file, rank)));
        d += (file == 3 || file == 4) ? 2 * count : count;
      }
    int development = 0;
    if (PieceValue(piece) >= 5) development = white ? -10 * RankOf(t) - 10 : 10 * RankOf(t) - 80;
    c = development + 5 * d;
  }
  int32_t material = 0;
  for (PieceCode code : child->m_aBoard) {
    if (!code) continue;
    const bool mine = white ? IsWhitePiece(code) : IsBlackPiece(code);
    material += mine ? PieceValue(code) : -int32_t(PieceValue(code));
  }
  const int32_t gain = int32_t(white ? BlackCaptureGain(child) : WhiteCaptureGain(child));
  return (material - gain) * 100 + c;
}

uint8_t ChooseEngineMove(TChessboard* position, TMoveVector* moves) {
  position->m_nPass = 2;
  TMove list[MaxMoves];
  const uint8_t n = GenerateMoves(position, list);
  if (!n) return 0;
  int best = -1;
  int32_t bestScore = -100000;
  for (uint8_t i = 0; i < n; ++i) {
    TChessboard* child = Play(position, list[i]);
    if (!child) continue;
    const int32_t score = EvaluateEngineMove(child, list[i]);
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  if (best < 0) return 0;
  PushMoveIfNew(moves, list[best]);
  return 1;
}

std::string RunEngineMoveThread(TChessProblem* problem, TChessboard* position) {
  if (g_bEngineMoveBusy.exchange(true)) return std::string();
  struct TBusy {
    ~TBusy() { g_bEngineMoveBusy.store(false); }
  } busy;
  const int32_t n = problem->m_nId;
  SetProblemRunning(true, n);
  platform::Ui().SetStatus(SelectLanguageText("...poczekaj...", "...wait...", "...\xD1\x87\xD0\xB5\xD0\xBA\xD0\xB0\xD0\xB9..."));
  TMoveVector chosen;
  chosen.m_bUnique = true;
  std::string text;
  try {
    ChooseEngineMove(position, &chosen);
    SetProblemRunning(false, n);
    if (!chosen.m_vecMoves.empty()) text = SolutionMoveText(position, chosen.m_vecMoves[0]);
    if (CurrentProblem() == problem) {
      if (!chosen.m_vecMoves.empty()) AppendPlayedMove(n, chosen.m_vecMoves[0], text);
    } else if (chosen.m_vecMoves.empty()) {
      platform::Ui().ShowMessage("No move found on chessboard of problemm no " + std::to_string(n), "A thread has completed.",
                                 platform::MessageKind::Warning);
    } else {
      platform::Ui().ShowMessage(text, "Move made on chessboard of problem no " + std::to_string(n),
                                 platform::MessageKind::Info);
    }
  } catch (const ChessException& e) {
    SetProblemRunning(false, n);
    if (CurrentProblem() == problem)
      platform::Ui().ShowMessage(e.m_strMessage, "An error has occurred", platform::MessageKind::Warning);
    else
      platform::Ui().ShowMessage("No move found on chessboard of problem no " + std::to_string(n) +
                                     " because of the following error: " + e.m_strMessage,
                                 "A thread has completed with error.", platform::MessageKind::Warning);
    text.clear();
  }
  platform::Ui().SetStatus(text);
  platform::Ui().Invalidate();
  return text;
}
