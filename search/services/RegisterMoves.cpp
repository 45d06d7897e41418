#include "search/services/RegisterMoves.h"

#include <cstdlib>

#include "search/services/ReplyVerdicts.h"
#include "board/Attacks.h"
#include "board/FirstAttackers.h"
#include "board/KingZone.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/MoveGen.h"
#include "problems/Heuristics.h"
#include "search/MateProbes.h"
#include "search/PositionProbes.h"
#include "problems/WorkArea.h"

namespace {

constexpr uint8_t WhiteCaptureLogMask = 0x30, WhiteCaptureLogShift = 4;
constexpr uint8_t BlackCaptureLogMask = 0x0C, BlackCaptureLogShift = 2;

int EdgeDistance(int square) {
  const int f = FileOf(square), r = RankOf(square);
  return std::min(std::min(f, 7 - f), std::min(r, 7 - r));
}
bool IsCorner(int s) { return s == 0 || s == 7 || s == 56 || s == 63; }

// Whether taking the piece off `vacated` opens a line from the king to an enemy slider.
bool ExposedThrough(const TChessboard* p, int king, int vacated, bool enemyWhite) {
  if (king == NoSquare || vacated < 0) return false;
  const int df = FileOf(vacated) - FileOf(king), dr = RankOf(vacated) - RankOf(king);
  const bool straight = df == 0 || dr == 0;
  if (!(straight || std::abs(df) == std::abs(dr)) || (!df && !dr)) return false;
  const int sf = Sign(df), sr = Sign(dr);
  for (int f = FileOf(king) + sf, r = RankOf(king) + sr; IsOnBoard(f, r); f += sf, r += sr) {
    const PieceCode c = p->At(f, r);
    if (c == Empty) continue;
    if (enemyWhite ? !IsWhitePiece(c) : !IsBlackPiece(c)) return false;
    return straight ? (KindOf(c) == KindRook || KindOf(c) == KindQueen)
                    : (KindOf(c) == KindBishop || KindOf(c) == KindQueen);
  }
  return false;
}

// The square of the piece checking the king of the given colour: 255 none, 64 two or more.
uint8_t CheckingSquare(const TChessboard* p, bool whiteKing) {
  const uint8_t king = whiteKing ? p->WhiteKingSquare() : p->BlackKingSquare();
  if (king == NoSquare) return NoSquare;
  uint8_t found = NoSquare;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (c == Empty || (whiteKing ? !IsBlackPiece(c) : !IsWhitePiece(c))) continue;
    if (!DoesPieceAttackSquare(p, king, s)) continue;
    if (found != NoSquare) return DoubleCheck;
    found = static_cast<uint8_t>(s);
  }
  return found;
}

bool CastlingAllowed(const TChessboard* parent, uint8_t rookHome) {
  return parent && IsCastlingSquareUnmoved(parent, rookHome);
}

// The move mates in the quick sense: the king is in check and has no flight square, a checker
// next to the king is covered, no unpinned black piece takes the checker, and a checking pawn
// that has just double-stepped cannot be taken en passant.
bool MatesQuickly(TChessboard* p) {
  const uint8_t checker = p->m_nBlackCheck;
  const uint8_t king = p->BlackKingSquare();
  if (checker == NoSquare || king == NoSquare) return false;
  if (HasBlackKingFlightSquare(p, FileOf(king), RankOf(king))) return false;
  if (checker == DoubleCheck) return true;
  if (std::abs(FileOf(checker) - FileOf(king)) <= 1 && std::abs(RankOf(checker) - RankOf(king)) <= 1) {
    const PieceCode saved = p->m_aBoard[king];
    p->m_aBoard[king] = Empty;
    const bool covered = IsSquareCoveredByWhite(p, FileOf(checker), RankOf(checker));
    p->m_aBoard[king] = saved;
    if (!covered) return false;
  }
  uint8_t attacker = 0;
  if (FindUnpinnedBlackPieceAttacker(p, FileOf(checker), RankOf(checker), &attacker)) return false;
  if (p->m_aBoard[checker] == WP && RankOf(checker) == 3 && p->m_LastMove.to == checker &&
      p->m_LastMove.from + 16 == checker) {
    for (const int side : {-1, 1}) {
      const int f = FileOf(checker) + side;
      if (f < 0 || f > 7 || p->At(f, 3) != BP) continue;
      if (!IsBlackEnPassantIllegal(p, MakeMove(SquareOf(f, 3), static_cast<uint8_t>(checker - 8)))) return false;
    }
  }
  return true;
}

int BlackFigures(const TChessboard* p) {
  return p->m_aCounts[CntBlackQueens] + p->m_aCounts[CntBlackRooks] + p->m_aCounts[CntBlackBishops] +
         p->m_aCounts[CntBlackKnights];
}

// After a white capture with at least 3 plies left: false when White can no longer mate.
bool WhiteStillMates(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (c[CntWhitePawns] || c[CntBlackPawns]) return true;
  if (c[CntWhiteQueens] || c[CntWhiteRooks] || c[CntWhiteBishops] || c[CntWhiteKnights] > 2) return true;
  const uint8_t king = p->BlackKingSquare();
  const bool onlyQueens = c[CntBlackQueens] && !c[CntBlackRooks] && !c[CntBlackBishops] && !c[CntBlackKnights];
  const bool rooksNoMinor = c[CntBlackRooks] && !c[CntBlackBishops] && !c[CntBlackKnights];
  if (BlackFigures(p) == 0) {
    if (c[CntWhiteKnights] < 2) return false;
    return EdgeDistance(king) == 0 && p->m_nBlackCheck != NoSquare &&
           !HasBlackKingFlightSquare(p, FileOf(king), RankOf(king));
  }
  if (onlyQueens) {
    if (!IsCorner(king)) return MatesQuickly(p);
    return p->m_nBlackCheck != NoSquare;
  }
  if (rooksNoMinor) {
    if (IsCorner(king) && !HasBlackKingFlightSquare(p, FileOf(king), RankOf(king))) return true;
    return MatesQuickly(p);
  }
  return true;
}

bool HasBlackPawnOnFileOf(const TChessboard* p, int file) {
  for (int r = 0; r < 8; ++r)
    if (p->At(file, r) == BP) return true;
  return false;
}

// After a black move: 255 when White can no longer mate, else 1.
uint8_t BlackMaterialVerdict(TChessboard* p, bool captured) {
  const bool lastWasMinorPromotion =
      p->m_pParent && (p->m_pParent->m_LastMove.Promotion() == KindBishop || p->m_pParent->m_LastMove.Promotion() == KindKnight);
  if (!(p->m_shFlags2 & (PF2_ReducedWhiteEnding | PF2_WrongBishopRookPawns)) && !captured && !lastWasMinorPromotion)
    return 1;
  const uint8_t* c = p->m_aCounts;
  if (c[CntWhiteQueens] || c[CntWhiteRooks]) return 1;
  const int minors = c[CntWhiteBishops] + c[CntWhiteKnights];
  if (minors > 2) return 1;
  const uint8_t king = p->BlackKingSquare();
  const bool edge = EdgeDistance(king) == 0;
  auto accept = [p]() {
    p->m_shFlags2 |= PF2_ReducedWhiteEnding;
    return uint8_t{1};
  };
  if (c[CntWhiteKnights] == 2) {
    if (c[CntWhitePawns]) return 1;
    if (c[CntBlackPawns]) return accept();
    const int queens = c[CntBlackQueens], rooks = c[CntBlackRooks], minorsBlack = c[CntBlackBishops] + c[CntBlackKnights];
    if (queens + rooks + minorsBlack == 0) {
      if (!edge) return 255;
      const bool whiteCaptured = p->m_pParent && p->m_pParent->m_pParent &&
                                 p->m_pParent->m_pParent->m_aBoard[p->m_pParent->m_LastMove.to] != Empty &&
                                 IsBlackPiece(p->m_pParent->m_pParent->m_aBoard[p->m_pParent->m_LastMove.to]);
      if (!captured && !whiteCaptured) return 255;
      return accept();
    }
    if (minorsBlack >= 1 && queens + rooks + minorsBlack >= 2) return accept();
    if (queens + rooks + minorsBlack == 1 && minorsBlack == 1) return accept();
    if (rooks) {
      if (!edge) return 255;
      return MateInTwoMovesTest(p) ? accept() : 255;
    }
    // Queens only.
    if (!edge || !IsMateInOne(p)) return 255;
    return accept();
  }
  if (c[CntWhiteBishops] == 1 && minors == 1 && !c[CntWhitePawns]) {
    p->m_shFlags2 |= PF2_ReducedWhiteEnding;
    int around = 0;
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        if ((!df && !dr) || !IsOnBoard(FileOf(king) + df, RankOf(king) + dr)) continue;
        around += IsBlackPiece(p->At(FileOf(king) + df, RankOf(king) + dr));
      }
    if (around == 0) return 255;
    if (!IsCorner(king) && around < 2 && king != 62 && king != 57) return 255;
    return 1;
  }
  if (c[CntWhiteKnights] == 1 && minors == 1 && !c[CntWhitePawns]) {
    p->m_shFlags2 |= PF2_ReducedWhiteEnding;
    const int kf = FileOf(king);
    const int blackUnits = BlackFigures(p) + c[CntBlackPawns];
    if ((!(kf == 0 || kf == 7) || !HasBlackPawnOnFileOf(p, kf)) && blackUnits <= 1) return 255;
    if (c[CntBlackPawns]) return 1;
    int box = 0;
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        if ((!df && !dr) || !IsOnBoard(kf + df, RankOf(king) + dr)) continue;
        box += IsBlackPiece(p->At(kf + df, RankOf(king) + dr));
      }
    if (IsCorner(king))
      box += 2;
    else if (edge)
      box += 3;
    const uint8_t wk = p->WhiteKingSquare();
    const bool far = wk == NoSquare || std::abs(FileOf(wk) - kf) > 2 || std::abs(RankOf(wk) - RankOf(king)) > 2;
    return box < (far ? 5 : 4) ? 255 : 1;
  }
  if (minors == 0 && !c[CntWhitePawns]) return 255;
  return 1;
}

}  // namespace

bool ApplyWhiteMoveInPlace(TChessboard* P, TMove* M) {
  TSolverWorkArea* wa = P->m_pWorkArea;
  const TChessboard* parent = P->m_pParent;
  const uint8_t from = M->from, to = M->to;
  PieceCode* board = P->m_aBoard;
  const PieceCode moving = board[from];
  const PieceCode kind = KindOf(moving);
  PieceCode captured = board[to];
  const bool enPassant = kind == KindPawn && captured == Empty && FileOf(from) != FileOf(to);
  M->score = enPassant ? 1 : 0;
  const uint8_t promotion = M->Promotion();
  if (promotion) {
    board[to] = static_cast<PieceCode>(WhiteBit | promotion);
    PromoteWhitePawnCounts(P, *M);
  } else {
    board[to] = moving;
  }
  board[from] = Empty;
  const int king = kind == KindKing ? to : P->WhiteKingSquare();
  const bool inCheck = P->m_nWhiteCheck != NoSquare;
  int epSquare = -1;
  if (kind == KindKing) {
    if (from == 4 && std::abs(to - from) == 2) {
      const uint8_t rookHome = to > from ? 7 : 0, rookTo = to > from ? 5 : 3;
      if (!CastlingAllowed(parent, rookHome)) return false;
      board[rookTo] = board[rookHome];
      board[rookHome] = Empty;
      if (P->m_aTracked[TrkRook1] == rookHome)
        P->m_aTracked[TrkRook1] = rookTo;
      else if (P->m_aTracked[TrkRook2] == rookHome)
        P->m_aTracked[TrkRook2] = rookTo;
    }
    if (IsSquareAttackedByBlack(P, FileOf(to), RankOf(to))) return false;
    P->m_nWhiteKingFile = static_cast<uint8_t>(FileOf(to));
    P->m_nWhiteKingRank = static_cast<uint8_t>(RankOf(to));
  } else {
    if (enPassant) {
      captured = BP;
      epSquare = SquareOf(FileOf(to), RankOf(from));
      board[epSquare] = Empty;
    } else if (kind != KindPawn) {
      if (kind == KindQueen) {
        P->m_aTracked[TrkQueen] = to;
      } else {
        const int slot = kind == KindBishop ? TrkBishop1 : kind == KindRook ? TrkRook1 : TrkKnight1;
        if (P->m_aTracked[slot] == from)
          P->m_aTracked[slot] = to;
        else if (P->m_aTracked[slot + 1] == from)
          P->m_aTracked[slot + 1] = to;
      }
    }
    if (inCheck) {
      if (IsSquareAttackedByBlack(P, FileOf(king), RankOf(king))) return false;
    } else {
      const bool line = P->m_aCounts[CntBlackQueens] + P->m_aCounts[CntBlackRooks] != 0;
      const bool diag = P->m_aCounts[CntBlackQueens] + P->m_aCounts[CntBlackBishops] != 0;
      if ((line || diag) && (ExposedThrough(P, king, epSquare, false) || ExposedThrough(P, king, from, false)))
        return false;
    }
  }
  if (captured != Empty) {
    const int index = CounterIndexOf(captured);
    if (index >= 0 && P->m_aCounts[index]) --P->m_aCounts[index];
    const uint8_t k = (P->m_nOneColourPlay & WhiteCaptureLogMask) >> WhiteCaptureLogShift;
    if (k < 3 && wa) {
      wa->m_aWhiteCaptureCodes[k] = captured;
      wa->m_aWhiteCaptureSquares[k] = static_cast<uint8_t>(epSquare >= 0 ? epSquare : to);
      P->m_nOneColourPlay =
          static_cast<uint8_t>((P->m_nOneColourPlay & ~WhiteCaptureLogMask) | ((k + 1) << WhiteCaptureLogShift));
    }
  }
  P->m_LastMove = *M;
  const uint16_t pliesBefore = P->m_shPliesLeft;
  if (pliesBefore != 0) P->m_nBlackCheck = CheckingSquare(P, false);
  --P->m_shPliesLeft;
  if (captured != Empty && pliesBefore >= 3 && !WhiteStillMates(P)) return false;
  P->m_nWhiteCheck = NoSquare;
  return true;
}

uint8_t ApplyBlackMoveInPlace(TChessboard* P, TMove* M) {
  TSolverWorkArea* wa = P->m_pWorkArea;
  const TChessboard* parent = P->m_pParent;
  const uint8_t from = M->from, to = M->to;
  PieceCode* board = P->m_aBoard;
  if (from == to) {
    --P->m_shPliesLeft;
    P->m_LastMove = *M;
    P->m_nWhiteCheck = NoSquare;
    return 1;
  }
  const PieceCode moving = board[from];
  const PieceCode kind = KindOf(moving);
  PieceCode captured = board[to];
  const bool enPassant = kind == KindPawn && captured == Empty && FileOf(from) != FileOf(to);
  M->score = enPassant ? 1 : 0;
  int epSquare = -1;
  if (enPassant) {
    epSquare = SquareOf(FileOf(to), RankOf(from));
    board[epSquare] = Empty;
    captured = WP;
    if (P->m_nHeur & SH_DONTLETFIGUREUNBLOCK)
      for (uint8_t& guard : P->m_aUnblockGuards)
        if (guard == epSquare) guard = NoSquare;
  }
  const uint8_t promotion = M->Promotion();
  if (promotion) {
    board[to] = static_cast<PieceCode>(BlackBit | promotion);
    PromoteBlackPawnCounts(P, *M);
  } else {
    board[to] = moving;
  }
  board[from] = Empty;
  if (kind == KindKing && (from == 60) && std::abs(to - from) == 2) {
    const uint8_t rookHome = to > from ? 63 : 56, rookTo = to > from ? 61 : 59;
    if (!CastlingAllowed(parent, rookHome)) return 0;
    board[rookTo] = BR;
    board[rookHome] = Empty;
    if (P->m_nHeur & SH_DONTLETFIGUREUNBLOCK)
      for (uint8_t& guard : P->m_aUnblockGuards)
        if (guard == rookHome) guard = rookTo;
  }
  if (captured != Empty) {
    const int index = CounterIndexOf(captured);
    if (index >= 0 && P->m_aCounts[index]) --P->m_aCounts[index];
    const uint8_t k = (P->m_nOneColourPlay & BlackCaptureLogMask) >> BlackCaptureLogShift;
    if (k < 3 && wa) {
      wa->m_aBlackCaptureCodes[k] = captured;
      wa->m_aBlackCaptureSquares[k] = static_cast<uint8_t>(epSquare >= 0 ? epSquare : to);
      P->m_nOneColourPlay =
          static_cast<uint8_t>((P->m_nOneColourPlay & ~BlackCaptureLogMask) | ((k + 1) << BlackCaptureLogShift));
    }
    const PieceCode ck = KindOf(captured);
    if (ck == KindBishop || ck == KindRook || ck == KindKnight) {
      const int slot = ck == KindBishop ? TrkBishop1 : ck == KindRook ? TrkRook1 : TrkKnight1;
      if (P->m_aTracked[TrkValid]) {
        if (P->m_aCounts[index] > 0 && P->m_aTracked[slot] == to) P->m_aTracked[slot] = P->m_aTracked[slot + 1];
      } else if (P->m_aCounts[CntWhiteQueens] <= 1 && P->m_aCounts[CntWhiteRooks] <= 2 &&
                 P->m_aCounts[CntWhiteBishops] <= 2 && P->m_aCounts[CntWhiteKnights] <= 2 &&
                 !AreWhiteBishopsOnSameColour(P)) {
        UpdateTrackedWhiteSquares(P);
      }
    }
  }
  if (kind == KindKing) {
    P->m_nBlackKingFile = static_cast<uint8_t>(FileOf(to));
    P->m_nBlackKingRank = static_cast<uint8_t>(RankOf(to));
    if (IsSquareAttackedByWhite(P, FileOf(to), RankOf(to))) return 0;
  } else {
    const int king = P->BlackKingSquare();
    if (P->m_nBlackCheck != NoSquare) {
      if (IsSquareAttackedByWhite(P, FileOf(king), RankOf(king))) return 0;
    } else {
      const bool line = P->m_aCounts[CntWhiteQueens] + P->m_aCounts[CntWhiteRooks] != 0;
      const bool diag = P->m_aCounts[CntWhiteQueens] + P->m_aCounts[CntWhiteBishops] != 0;
      if ((line || diag) && (ExposedThrough(P, king, epSquare, true) || ExposedThrough(P, king, from, true)))
        return 0;
    }
  }
  P->m_LastMove = *M;
  P->m_nWhiteCheck = CheckingSquare(P, true);
  --P->m_shPliesLeft;
  P->m_nBlackCheck = NoSquare;
  return BlackMaterialVerdict(P, captured != Empty);
}
