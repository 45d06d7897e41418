// Mate of the side to move and the kind of a mate of Black: plain, model or ideal.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/Blockers.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "search/boardview/BoardViewMoves.h"
#include "search/moves/MakeMove.h"

namespace {

bool OnOneLine(int a, int b) {
  const int fd = std::abs(FileOf(b) - FileOf(a)), rd = std::abs(RankOf(b) - RankOf(a));
  return a != b && (fd == 0 || rd == 0 || fd == rd);
}

bool ClearBetween(const PieceCode* board, int a, int b) {
  const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
  for (int f = FileOf(a) + df, r = RankOf(a) + dr; SquareOf(f, r) != b; f += df, r += dr)
    if (board[SquareOf(f, r)] != Empty) return false;
  return true;
}

bool SlidesOnLineOf(PieceCode code, int a, int b) {
  const bool diagonal = FileOf(a) != FileOf(b) && RankOf(a) != RankOf(b);
  return diagonal ? (code & 0x44) == 0x44 : (code & 0x48) == 0x48;
}

// The white slider on guard pins the black piece on square against the black king.
bool PinsAgainstBlackKing(const PieceCode* board, int guard, int square, int king) {
  if (!OnOneLine(guard, king) || !OnOneLine(square, king)) return false;
  if (!SlidesOnLineOf(board[guard], guard, king)) return false;
  // square lies strictly between guard and king, everything else between empty.
  const int df = Sign(FileOf(guard) - FileOf(king)), dr = Sign(RankOf(guard) - RankOf(king));
  bool seen = false;
  for (int f = FileOf(king) + df, r = RankOf(king) + dr; IsOnBoard(f, r); f += df, r += dr) {
    const int s = SquareOf(f, r);
    if (s == guard) return seen;
    if (s == square) {
      seen = true;
      continue;
    }
    if (board[s] != Empty) return false;
  }
  return false;
}

// Some white slider pins a black piece against the black king.
bool PinsSomePiece(const PieceCode* board, int slider, int king) {
  for (int s = 0; s < 64; ++s)
    if (IsBlackPiece(board[s]) && s != king && PinsAgainstBlackKing(board, slider, s, king)) return true;
  return false;
}

// The black piece on square can reach target (a move, not a capture for pawns unless occupied).
bool BlackPieceReaches(const PieceCode* board, int square, int target) {
  const PieceCode c = board[square];
  const int fd = std::abs(FileOf(target) - FileOf(square)), rd = std::abs(RankOf(target) - RankOf(square));
  switch (KindOf(c)) {
    case KindPawn: {
      const int dr = RankOf(target) - RankOf(square);
      if (fd == 1 && dr == -1) return board[target] != Empty;
      if (fd == 0 && (c & 0x20) == 0 && board[target] == Empty) {
        if (dr == -1) return true;
        return dr == -2 && RankOf(square) == 6 && board[square - 8] == Empty;
      }
      return false;
    }
    case KindKnight: return fd * rd == 2;
    case KindBishop: return fd == rd && fd && ClearBetween(board, square, target);
    case KindRook: return (fd == 0) != (rd == 0) && ClearBetween(board, square, target);
    case KindQueen: return OnOneLine(square, target) && ClearBetween(board, square, target);
    default: return false;
  }
}

// With the guard lifted, the black piece on square could capture the checker or interpose.
bool CanDefendWithoutGuard(TChessboard* p, int square, int guard, int checker, int king) {
  PieceCode saved = p->m_aBoard[guard];
  p->m_aBoard[guard] = Empty;
  bool ok = BlackPieceReaches(p->m_aBoard, square, checker);
  if (!ok && OnOneLine(checker, king) && KindOf(p->m_aBoard[checker]) != KindKnight) {
    const int df = Sign(FileOf(checker) - FileOf(king)), dr = Sign(RankOf(checker) - RankOf(king));
    for (int f = FileOf(king) + df, r = RankOf(king) + dr; SquareOf(f, r) != checker && !ok; f += df, r += dr)
      ok = BlackPieceReaches(p->m_aBoard, square, SquareOf(f, r));
  }
  p->m_aBoard[guard] = saved;
  return ok;
}

int WhitePieceCount(const TChessboard* p) {
  return 1 + p->m_aCounts[CntWhiteQueens] + p->m_aCounts[CntWhiteRooks] + p->m_aCounts[CntWhiteBishops] +
         p->m_aCounts[CntWhiteKnights] + p->m_aCounts[CntWhitePawns];
}

// Squares of the checking pieces of the black king.
std::vector<int> Checkers(TChessboard* p, int king) {
  uint8_t list[AttackerListCapacity];
  const int n = ListWhiteAttackersFlaggingPins(p, FileOf(king), RankOf(king), list);
  std::vector<int> out;
  for (int i = 0; i < n; ++i)
    if (!(list[i] & AttackerXRay)) out.push_back(list[i] & AttackerSquareMask);
  return out;
}

}  // namespace

uint8_t ClassifyMate(TChessboard* p) {
  const int king = p->BlackKingSquare();
  if (king >= 64) return 0;
  const bool doubleCheck = p->m_nBlackCheck == 64;
  const std::vector<int> checkers = Checkers(p, king);
  const int checker = checkers.empty() ? -1 : checkers[0];
  std::set<int> guards;
  p->m_aBoard[king] = Empty;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(king) + df, r = RankOf(king) + dr;
      if (!IsOnBoard(f, r)) continue;
      const int s = SquareOf(f, r);
      uint8_t list[AttackerListCapacity];
      const int n = ListWhiteAttackersFlaggingPins(p, f, r, list);
      std::vector<int> attackers;
      for (int i = 0; i < n; ++i)
        if (!(list[i] & AttackerXRay)) attackers.push_back(list[i] & AttackerSquareMask);
      if (s != king) {
        if (attackers.size() >= 2 && !IsBlackPiece(p->m_aBoard[s])) {
          p->m_aBoard[king] = BK;
          return 0;
        }
        if (IsBlackPiece(p->m_aBoard[s]) && attackers.size() == 1) {
          const int guard = attackers[0];
          bool pure = false;
          if (!doubleCheck && checker >= 0) {
            p->m_aBoard[king] = BK;
            pure = PinsAgainstBlackKing(p->m_aBoard, guard, s, king) &&
                   (DoesPieceAttackSquare(p, s, checker) || CanDefendWithoutGuard(p, s, guard, checker, king));
            p->m_aBoard[king] = Empty;
          }
          if (!pure) {
            p->m_aBoard[king] = BK;
            return 0;
          }
        }
        if (attackers.size() >= 2) {
          p->m_aBoard[king] = BK;
          return 0;
        }
      }
      for (int a : attackers) guards.insert(a);
    }
  p->m_aBoard[king] = BK;
  for (int c : checkers) guards.insert(c);
  if (static_cast<int>(guards.size()) >= WhitePieceCount(p)) return 2;
  bool noted = false;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsWhitePiece(c) || guards.count(s)) continue;
    const PieceCode kind = KindOf(c);
    if (doubleCheck) {
      if (kind != KindKing && kind != KindPawn) return 0;
      noted = true;
      continue;
    }
    bool takesPart = false;
    if ((kind == KindBishop || kind == KindRook || kind == KindQueen) && checker >= 0 && PinsSomePiece(p->m_aBoard, s, king)) {
      // Lifting the pinner frees a black piece that could capture the checker or interpose.
      const bool contact = std::max(std::abs(FileOf(checker) - FileOf(king)), std::abs(RankOf(checker) - RankOf(king))) == 1 ||
                           KindOf(p->m_aBoard[checker]) == KindKnight;
      for (int b = 0; b < 64 && !takesPart; ++b) {
        if (!IsBlackPiece(p->m_aBoard[b]) || b == king || !PinsAgainstBlackKing(p->m_aBoard, s, b, king)) continue;
        if (contact) {
          const PieceCode saved = p->m_aBoard[s];
          p->m_aBoard[s] = Empty;
          takesPart = BlackPieceReaches(p->m_aBoard, b, checker);
          p->m_aBoard[s] = saved;
        } else {
          takesPart = CanDefendWithoutGuard(p, b, s, checker, king);
        }
      }
    }
    if (takesPart) continue;
    if (kind == KindKing || kind == KindPawn) {
      noted = true;
      continue;
    }
    return 0;
  }
  return noted ? 1 : 2;
}

uint8_t IsMateOnBoard(TChessboard* p, bool classify) {
  if (p->WhiteToMove()) {
    if (p->m_nWhiteCheck == NoSquare) return 0;
    TMove list[MaxMoves];
    const int n = GenerateWhiteEvasions(p, list);
    for (int i = 0; i < n; ++i) {
      TChessboard copy = *p;
      copy.m_pParent = p;
      TMove m = list[i];
      if (MakeWhiteMove(&copy, &m)) return 0;
    }
    return 1;
  }
  if (p->m_nBlackCheck == NoSquare) return 0;
  if (CanBlackEscapeCheck(p)) return 0;
  return classify ? static_cast<uint8_t>(ClassifyMate(p) + 1) : 1;
}

uint8_t MateKindAfterMove(TChessboard* p, const TMove& move) {
  TChessboard* child = BoardViewChildSlot(p);
  if (!child) return 0;
  TMove m = move;
  const uint8_t made = p->m_shPliesLeft == 1 ? MakeLastWhiteMovePlain(*child, m) : MakeWhiteMovePlain(*child, m);
  return made ? IsMateOnBoard(child, true) : 0;
}
