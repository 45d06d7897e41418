#include "search/services/RegisterServices.h"

#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "board/Legality.h"
#include "board/MoveGen.h"
#include "platform/Platform.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"

namespace {

// The side to move could take en passant: the register's key (the board) does not show it.
bool HasEnPassantCapture(const TChessboard* a) {
  if (!a->m_pParent) return false;
  const TMove& last = a->m_LastMove;
  if (last.to >= 64 || last.from >= 64) return false;
  if (a->WhiteToMove()) {
    if (a->m_aBoard[last.to] != BP || RankOf(last.to) != 4 || last.from != last.to + 16) return false;
    if (a->m_nWhiteCheck != NoSquare && a->m_nWhiteCheck != last.to) return false;
    for (const int side : {-1, 1}) {
      const int f = FileOf(last.to) + side;
      if (f < 0 || f > 7 || a->At(f, 4) != WP) continue;
      if (!IsWhiteEnPassantIllegal(a, MakeMove(SquareOf(f, 4), static_cast<uint8_t>(last.to + 8)))) return true;
    }
    return false;
  }
  if (a->m_aBoard[last.to] != WP || RankOf(last.to) != 3 || last.from + 16 != last.to) return false;
  if (a->m_nBlackCheck != NoSquare && a->m_nBlackCheck != last.to) return false;
  for (const int side : {-1, 1}) {
    const int f = FileOf(last.to) + side;
    if (f < 0 || f > 7 || a->At(f, 3) != BP) continue;
    if (!IsBlackEnPassantIllegal(a, MakeMove(SquareOf(f, 3), static_cast<uint8_t>(last.to - 8)))) return true;
  }
  return false;
}

// A king on its home square with a rook on a corner whose castling right is gone.
bool HasLostCastlingRight(const TChessboard* a, PieceCode king, PieceCode rook, uint8_t kingSquare,
                          std::initializer_list<uint8_t> corners) {
  if (a->m_aBoard[kingSquare] != king) return false;
  for (const uint8_t corner : corners) {
    if (a->m_aBoard[corner] != rook) continue;
    if (!IsCastlingSquareUnmoved(a, kingSquare) || !IsCastlingSquareUnmoved(a, corner)) return true;
  }
  return false;
}

bool IsLookedUp(const TChessboard* a) {
  if (a->m_shPliesAtRoot <= 9) return false;
  if (a->m_shPliesLeft < 3) {
    const TSolverWorkArea* area = a->m_pWorkArea;
    if (!area || !area->m_nSearchExtension || !area->m_shSearchExtensionPlies) return false;
  }
  if (HasEnPassantCapture(a)) return false;
  if (HasLostCastlingRight(a, WK, WR, 4, {0, 7}) || HasLostCastlingRight(a, BK, BR, 60, {56, 63})) return false;
  return true;
}

const TChessboard* Grandparent(const TChessboard* p) { return p->m_pParent ? p->m_pParent->m_pParent : nullptr; }

bool StartDetached(std::function<void()> fn) {
  try {
    std::thread(std::move(fn)).detach();
    return true;
  } catch (...) {
    return false;
  }
}

TDetachedThreadStarter g_pThreadStarter = &StartDetached;

// What the query thread owns: copies of the positions and the FEN, and the callback.
struct TTablebaseQueryArgs {
  TTablebaseCallback m_Callback;
  TTablebaseAnswerMap* m_pAnswers;
  platform::CriticalSection* m_pSection;
  TChessboard m_StartPosition;
  TChessboard m_Position;
  std::string m_sFen;
  CLiChess* m_pClient;
};

}  // namespace

// The register's answer for a, the one-colour marker placed on a copy of the board.
static uint8_t FindInTempRegister(TChessProblem* problem, const TChessboard* a) {
  PieceCode board[64];
  std::memcpy(board, a->m_aBoard, sizeof board);
  const int mode = a->m_nOneColourPlay & 3;
  if (mode == 1 || mode == 2) {
    for (int s = mode & 1; s < 64; s += 2)
      if (board[s] == Empty) {
        board[s] = BB;
        break;
      }
  }
  return problem->m_TempRegister.Find(a->m_shPliesLeft, board, a->m_nHeur, a->m_nHeurParams);
}

uint8_t LookUpPositionInTempRegister(const TChessboard* position) {
  TChessProblem* problem = position->m_pProblem;
  if (!problem || !IsLookedUp(position)) return 254;
  return FindInTempRegister(problem, position);
}

TAncestorHit* FindAncestorInTempRegister(const TChessboard* position, TAncestorHit* hit) {
  hit->m_shPlies = 0;
  hit->m_nResult = 254;
  TChessProblem* problem = position->m_pProblem;
  if (!problem) return hit;
  for (const TChessboard* a = Grandparent(position); a && a->m_shPliesLeft != a->m_shPliesAtRoot; a = Grandparent(a)) {
    if (!IsLookedUp(a)) continue;
    const uint8_t answer = FindInTempRegister(problem, a);
    if (answer == 0 || answer == 1 || (answer == 255 && a->m_nPass < 2)) {
      hit->m_shPlies = a->m_shPliesLeft;
      hit->m_nResult = answer;
      return hit;
    }
  }
  return hit;
}

TDetachedThreadStarter SetTablebaseThreadStarter(TDetachedThreadStarter starter) {
  const TDetachedThreadStarter previous = g_pThreadStarter;
  g_pThreadStarter = starter ? starter : &StartDetached;
  return previous;
}

uint8_t StartTablebaseQuery(const TChessboard* position, const TTablebaseCallback& callback) {
  TChessProblem* problem = position->m_pProblem;
  if (g_shLichessLevels < 0 && !(problem && problem->m_shLichessLevelsOption > 0)) return 0;
  int units = 2;
  for (const uint8_t c : position->m_aCounts) units += c;
  if (units < 3 || units > 7) return 0;
  char fen[FenBufferSize];
  WriteFen(position, fen, false, 0);
  int letters = 0;
  for (const char* c = fen; *c && *c != ' ' && *c != '_'; ++c)
    if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')) ++letters;
  if (letters < 3 || letters > 7) return 0;
  if (!AcquireTablebaseQuerySlot()) return 255;
  for (int attempt = 0; attempt < TablebaseThreadStartTries; ++attempt) {
    try {
      auto args = std::make_shared<TTablebaseQueryArgs>();
      args->m_Callback = callback;
      args->m_pAnswers = &TablebaseAnswerMap();
      args->m_pSection = &TablebaseAnswerSection();
      TChessboard* start = problem ? problem->GetStartPosition() : nullptr;
      args->m_StartPosition = start ? *start : *position;
      args->m_Position = *position;
      args->m_sFen = fen;
      args->m_pClient = TablebaseClient();
      if (g_pThreadStarter([args] {
            QueryTablebaseCached(args->m_pClient, args->m_sFen, args->m_StartPosition, args->m_Position,
                                 args->m_pSection, args->m_pAnswers, args->m_Callback);
          }))
        return 1;
    } catch (const std::bad_alloc&) {
    }
    platform::SleepMs(1);
  }
  ReleaseTablebaseQuerySlot();
  return 0;
}
