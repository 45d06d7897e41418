#include "search/PositionProbes.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/moves/Trials.h"
#include "search/predicates/DiscoveredLines.h"
#include "search/sorters/SorterBasics.h"

namespace {

// The legal moves of the white piece on square.
int LegalWhiteMovesOf(TChessboard* p, int square, TMove* out) {
  const uint8_t n = GenerateWhitePieceMoves(p, static_cast<uint8_t>(square), out);
  return FilterLegalWhiteMoves(p, out, n);
}

}  // namespace

bool IsWeakWhiteMaterial(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (c[CntWhiteRooks] || c[CntWhiteQueens] || c[CntWhiteKnights] + c[CntWhiteBishops] > 1 || !c[CntWhitePawns])
    return false;
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare) return false;
  const int n = BlackUnitsAroundKing(p);
  if (IsCornerSquare(bk) && n >= 1) return false;
  return n < 2;
}

bool AreWhiteBishopsOnSameColour(const TChessboard* p) {
  int first = -1;
  for (int s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == WB) {
      if (first < 0)
        first = s;
      else
        return SquareColour(first) == SquareColour(s);
    }
  return false;
}

void UpdateTrackedWhiteSquares(TChessboard* p) {
  std::memset(p->m_aTracked, NoSquare, TrkValid);
  int rooks = 0, bishops = 0, knights = 0;
  bool queen = false;
  for (int s = 0; s < 64; ++s) {
    const uint8_t sq = static_cast<uint8_t>(s);
    switch (p->m_aBoard[s]) {
      case WQ:
        if (!queen) p->m_aTracked[TrkQueen] = sq, queen = true;
        break;
      case WR:
        if (rooks < 2) p->m_aTracked[TrkRook1 + rooks++] = sq;
        break;
      case WB:
        if (bishops < 2) p->m_aTracked[TrkBishop1 + bishops++] = sq;
        break;
      case WN:
        if (knights < 2) p->m_aTracked[TrkKnight1 + knights++] = sq;
        break;
      default: break;
    }
  }
  p->m_aTracked[TrkValid] = 1;
}

bool AreWhitePawnsOnOneEdgeFile(const TChessboard* p) {
  int file = -1;
  for (int s = 8; s < 56; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    const int f = FileOf(s);
    if ((f != 0 && f != 7) || (file >= 0 && f != file)) return false;
    file = f;
  }
  return true;
}

bool HasBlackPawnOnFile(const TChessboard* p, int file) {
  for (int r = 1; r <= 6; ++r)
    if (p->At(file, r) == BP) return true;
  return false;
}

bool CanWhitePawnCapture(const TChessboard* p) {
  for (int s = 8; s < 56; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    const int f = FileOf(s);
    for (int side = -1; side <= 1; side += 2) {
      if (f + side < 0 || f + side > 7) continue;
      const PieceCode c = p->m_aBoard[s + 8 + side];
      if (IsBlackPiece(c) && c != BK) return true;
      if (RankOf(s) == 4 && p->m_aBoard[s + side] == BP && IsPawnJustDoubleStepped(p, static_cast<uint8_t>(s + side)))
        return true;
    }
  }
  return false;
}

bool IsWhiteQueenOrRookEnPrise(const TChessboard* position, uint8_t excluded) {
  TChessboard* p = const_cast<TChessboard*>(position);
  const PieceCode code = p->m_aCounts[CntWhiteQueens] ? WQ : WR;
  const int bk = p->BlackKingSquare();
  for (int s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != code || s == excluded) continue;
    if (KingDistance(s, bk) == 1 && !IsSquareCoveredByWhiteIgnoring(p, FileOf(s), RankOf(s), bk)) return true;
    const bool otherCheck = p->m_nBlackCheck != NoSquare && p->m_nBlackCheck != s;
    uint8_t attacker;
    if (!otherCheck && FindUnpinnedBlackPieceAttacker(p, FileOf(s), RankOf(s), &attacker)) return true;
  }
  return false;
}

void FindBestUndefendedCaptureForBlackKing(TChessboard* p, uint8_t pair[2]) {
  pair[0] = 0;
  pair[1] = NoSquare;
  const int bk = p->BlackKingSquare();
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      const PieceCode c = p->At(f, r);
      if (!IsWhitePiece(c) || c == WK) continue;
      if (PieceValue(c) > pair[0] && !IsSquareCoveredByWhiteIgnoring(p, f, r, bk)) {
        pair[0] = PieceValue(c);
        pair[1] = SquareOf(f, r);
      }
    }
}

uint8_t FindDiscoveredCheckerAfterPawnMove(TChessboard* position, const TMove& move) {
  return FindWhiteSliderUncoveredByEnPassant(position, move, position->BlackKingSquare());
}

bool HasWhitePieceLegalMove(TChessboard* p, uint8_t square) {
  const PieceCode code = p->m_aBoard[square];
  const int f = FileOf(square), r = RankOf(square);
  switch (KindOf(code)) {
    case KindKing: {
      if (!IsWhitePiece(code)) return false;
      p->m_aBoard[square] = Empty;
      bool found = false;
      for (int df = -1; df <= 1 && !found; ++df)
        for (int dr = -1; dr <= 1 && !found; ++dr) {
          if ((!df && !dr) || !IsOnBoard(f + df, r + dr) || IsWhitePiece(p->At(f + df, r + dr))) continue;
          found = !IsSquareAttackedByBlack(p, f + df, r + dr);
        }
      p->m_aBoard[square] = code;
      return found;
    }
    case KindPawn:
      if (code != WP || r >= 7) return false;
      if (p->At(f, r + 1) == Empty && !IsWhitePiecePinnedOffLine(p, square, static_cast<uint8_t>(square + 8))) return true;
      for (int side = -1; side <= 1; side += 2)
        if (f + side >= 0 && f + side <= 7 && IsBlackPiece(p->At(f + side, r + 1)) &&
            !IsWhitePiecePinnedOffLine(p, square, static_cast<uint8_t>(square + 8 + side)))
          return true;
      return false;
    case KindBishop:
    case KindRook:
    case KindQueen:
      if (!IsWhitePiece(code)) return false;
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          if (!df && !dr) continue;
          const bool diagonal = df && dr;
          if (diagonal ? !(code & 0x04) : !(code & 0x08)) continue;
          if (!IsOnBoard(f + df, r + dr) || IsWhitePiece(p->At(f + df, r + dr))) continue;
          if (!IsWhitePiecePinnedOffLine(p, square, SquareOf(f + df, r + dr))) return true;
        }
      return false;
    case KindKnight: {
      if (!IsWhitePiece(code) || IsWhitePiecePinned(p, square)) return false;
      const TKnightOffsets& jumps = KnightOffsetTable[square];
      for (int i = 0; i < jumps.m_nCount; ++i)
        if (!IsWhitePiece(p->m_aBoard[square + jumps.m_aOffsets[i]])) return true;
      return false;
    }
    default: return false;
  }
}

bool IsInterposedPieceLost(TChessboard* p) {
  const TChessboard* parent = p->m_pParent;
  if (!parent) return false;
  const TMove& m = p->m_LastMove;
  if (m.to >= 64 || KindOf(p->m_aBoard[m.to]) == KindKing) return false;
  const uint8_t checker = parent->m_nBlackCheck;
  if (checker >= 64) return false;
  const PieceCode code = parent->m_aBoard[checker];
  if (!IsWhitePiece(code) || !(code & 0x0C) || KindOf(code) == KindKnight) return false;
  const int bk = parent->BlackKingSquare();
  const int df = Sign(FileOf(bk) - FileOf(checker)), dr = Sign(RankOf(bk) - RankOf(checker));
  bool between = false;
  for (int f = FileOf(checker) + df, r = RankOf(checker) + dr; SquareOf(f, r) != bk; f += df, r += dr)
    if (SquareOf(f, r) == m.to) between = true;
  if (!between) return false;
  if (!IsFreeOfPinForMove(p, checker, m.to, true)) return false;
  uint8_t defender;
  if (FindUnpinnedBlackPieceAttacker(p, FileOf(m.to), RankOf(m.to), &defender)) return false;
  if (KingDistance(p->BlackKingSquare(), m.to) > 1) return true;
  uint8_t list[32];
  return ListWhiteAttackersWithXRays(p, FileOf(m.to), RankOf(m.to), list) >= 2;
}

uint8_t FindWhitePawnWithLegalPromotion(TChessboard* p) {
  for (int s = 48; s < 56; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    TMove moves[16];
    uint8_t n = GenerateWhitePawnMoves(p, FileOf(s), RankOf(s), moves);
    n = FilterLegalWhiteMoves(p, moves, n);
    for (int i = 0; i < n; ++i)
      if (moves[i].Promotion()) return static_cast<uint8_t>(s);
  }
  return 0;
}

bool IsSquareAttackedByWhitePawn(const TChessboard* p, int file, int rank) {
  if (rank <= 1 || p->m_aCounts[CntWhitePawns] == 0) return false;
  const uint8_t target = SquareOf(file, rank);
  for (int side = -1; side <= 1; side += 2) {
    const int f = file + side;
    if (f < 0 || f > 7 || p->At(f, rank - 1) != WP) continue;
    if (!IsWhitePiecePinnedOffLine(p, SquareOf(f, rank - 1), target)) return true;
  }
  return false;
}

void EvaluateBlackPromotion(TChessboard* p, uint8_t pair[2], int ff, int fr, int tf, int tr) {
  pair[0] = pair[1] = 0;
  const uint8_t from = SquareOf(ff, fr), to = SquareOf(tf, tr);
  if (p->m_nBlackCheck != NoSquare && p->m_nBlackCheck != to) return;
  if (IsBlackPiecePinnedOffLine(p, from, to)) return;
  const PieceCode pawn = p->m_aBoard[from];
  p->m_aBoard[from] = Empty;
  const PieceCode piece = FindLeastValuableWhitePieceAttacker(p, tf, tr);
  const int wk = p->WhiteKingSquare();
  const bool defended = IsSquareAttackedByBlack(p, tf, tr);
  const bool king = wk != NoSquare && KingDistance(wk, to) == 1 && !defended;
  if (!piece && !king) {
    pair[0] = 1, pair[1] = 8;
  } else if (piece && !king) {
    if (defended) pair[0] = 1, pair[1] = static_cast<uint8_t>(PieceValue(piece) - 1);
  } else if (piece && king) {
    uint8_t list[32];
    const uint8_t n = ListUnpinnedBlackPieceAttackers(p, tf, tr, list);
    int cheapest = 100;
    for (int i = 0; i < n; ++i) {
      const PieceCode c = p->m_aBoard[list[i] & 63];
      if (KindOf(c) != KindPawn && PieceValue(c) < cheapest) cheapest = PieceValue(c);
    }
    if (cheapest < PieceValue(piece)) pair[0] = 1, pair[1] = static_cast<uint8_t>(PieceValue(piece) - cheapest - 1);
  }
  p->m_aBoard[from] = pawn;
}

bool HasBlackCheckOrPin(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights] == 0) return false;
  const int wk = p->WhiteKingSquare();
  for (int s = 0; s < 64; ++s) {
    const PieceCode code = p->m_aBoard[s];
    if (!IsBlackPiece(code) || KindOf(code) == KindKing || KindOf(code) == KindPawn) continue;
    // A pin of a single white piece.
    if (KindOf(code) != KindKnight && AreOnOneLine(s, wk)) {
      const bool straight = FileOf(s) == FileOf(wk) || RankOf(s) == RankOf(wk);
      if (straight ? (code & 0x08) : (code & 0x04)) {
        int pieces = 0, last = -1;
        const int df = Sign(FileOf(wk) - FileOf(s)), dr = Sign(RankOf(wk) - RankOf(s));
        for (int f = FileOf(s) + df, r = RankOf(s) + dr; SquareOf(f, r) != wk; f += df, r += dr)
          if (p->At(f, r) != Empty) ++pieces, last = SquareOf(f, r);
        if (pieces == 1 && IsWhitePiece(p->m_aBoard[last]) && !IsBlackPiecePinned(p, static_cast<uint8_t>(s)))
          return true;
      }
    }
    // A legal move that checks.
    TMove moves[PieceMoveCapacity];
    uint8_t n = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
    n = FilterLegalBlackMoves(p, moves, n);
    for (int i = 0; i < n; ++i) {
      TChessboard copy = *p;
      copy.m_aBoard[moves[i].to] = code;
      copy.m_aBoard[s] = Empty;
      if (DoesPieceAttackSquare(&copy, wk, moves[i].to)) return true;
    }
  }
  return false;
}

bool DoesPieceAttackSquareAfterMove(const TChessboard* position, int target, int attackerSquare, const TMove& move) {
  TChessboard copy = *position;
  PlayTrialMove(&copy, move);
  return DoesPieceAttackSquare(&copy, target, attackerSquare);
}

bool DoesBlackPieceGuardKingZone(const TChessboard* p, int file, int rank) {
  const int s = SquareOf(file, rank), bk = p->BlackKingSquare();
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r) || IsBlackPiece(p->At(f, r))) continue;
      if (DoesPieceAttackSquare(p, SquareOf(f, r), s)) return true;
    }
  return false;
}

bool DoesBlackPieceGuardKingZoneAfterMove(const TChessboard* position, int file, int rank, const TMove& move) {
  TChessboard copy = *position;
  PlayTrialMove(&copy, move);
  return DoesBlackPieceGuardKingZone(&copy, file, rank);
}

bool HasUnpinnedBlackAttackerWithSquaresLifted(TChessboard* p, int file, int rank, uint8_t* result, uint8_t a,
                                               uint8_t b) {
  const PieceCode ca = p->m_aBoard[a], cb = p->m_aBoard[b];
  p->m_aBoard[a] = Empty;
  p->m_aBoard[b] = Empty;
  const bool found = FindUnpinnedBlackPieceAttacker(p, file, rank, result);
  p->m_aBoard[b] = cb;
  p->m_aBoard[a] = ca;
  return found;
}

namespace {

// The white king can take on t: one step away and t not attacked by Black with the king lifted.
bool WhiteKingCanTake(TChessboard* p, int t) {
  const int wk = p->WhiteKingSquare();
  if (wk == NoSquare || KingDistance(wk, t) != 1) return false;
  const PieceCode king = p->m_aBoard[wk];
  p->m_aBoard[wk] = Empty;
  const bool attacked = IsSquareAttackedByBlack(p, FileOf(t), RankOf(t));
  p->m_aBoard[wk] = king;
  return !attacked;
}

// The first occupied square from s stepping (df, dr); 255 at the edge.
int FirstBeyond(const TChessboard* p, int s, int df, int dr) {
  for (int f = FileOf(s) + df, r = RankOf(s) + dr; IsOnBoard(f, r); f += df, r += dr)
    if (p->At(f, r) != Empty) return SquareOf(f, r);
  return NoSquare;
}

// The capture from s to d (not en passant) uncovers a white slider onto the black king.
bool CaptureUncoversBlackKing(const TChessboard* p, int s, int d) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare || !AreOnOneLine(s, k) || !IsPathClear(p, s, k)) return false;
  const int df = Sign(FileOf(s) - FileOf(k)), dr = Sign(RankOf(s) - RankOf(k));
  if (df == 0 || dr == 0) {
    const int behind = FirstBeyond(p, s, df, dr);
    if (behind == NoSquare || !IsWhiteLineMover(p->m_aBoard[behind])) return false;
    return df == 0 ? FileOf(d) != FileOf(k) : RankOf(d) != RankOf(k);
  }
  if (!IsWhiteDiagonalMoverOnRay(p, FileOf(s), RankOf(s), df, dr)) return false;
  const int sf = FileOf(d) - FileOf(s), sr = RankOf(d) - RankOf(s);
  const int kf = FileOf(d) - FileOf(k), kr = RankOf(d) - RankOf(k);
  return !((sf == sr || sf == -sr) && (kf == kr || kf == -kr));
}

// Whether the capture by the man on s stays listed (d its destination, victim the square of
// the man taken when that is not d).
bool KeepsCapture(TChessboard* p, int s, int d, int victim) {
  const int k = p->BlackKingSquare();
  const bool enPassant = victim != d;
  const bool uncovers = enPassant ? DoesMoveUncoverBlackKing(p, MakeMove(static_cast<uint8_t>(s), static_cast<uint8_t>(d)))
                                  : CaptureUncoversBlackKing(p, s, d);
  const PieceCode capturer = p->m_aBoard[s];
  if (uncovers) {
    if (k == NoSquare || KingDistance(k, d) != 1) return false;
    p->m_aBoard[s] = Empty;
    const bool covered = IsSquareCoveredByWhite(p, FileOf(d), RankOf(d));
    p->m_aBoard[s] = capturer;
    return !covered;
  }
  const PieceCode taken = p->m_aBoard[victim];
  p->m_aBoard[s] = Empty;
  if (enPassant) p->m_aBoard[victim] = Empty;
  uint8_t attacker;
  const bool recaptured = FindUnpinnedBlackPieceAttacker(p, FileOf(d), RankOf(d), &attacker);
  if (enPassant) p->m_aBoard[victim] = taken;
  p->m_aBoard[s] = capturer;
  if (recaptured) return false;
  if (k != NoSquare && KingDistance(k, d) <= 1) {
    uint8_t list[AttackerListCapacity];
    if (ListWhiteAttackersWithXRays(p, FileOf(d), RankOf(d), list) < 2) return false;
  }
  return true;
}

}  // namespace

uint8_t ListLegalWhiteCapturers(TChessboard* p, int file, int rank, uint8_t* out) {
  const int target = SquareOf(file, rank);
  const uint8_t check = p->m_nWhiteCheck;
  if (check != NoSquare && check != target) {
    if (!WhiteKingCanTake(p, target)) return 0;
    out[0] = p->WhiteKingSquare();
    return 1;
  }
  // Candidates with their destinations: free figures, the king, en passant pawns.
  uint8_t from[AttackerListCapacity + 3], to[AttackerListCapacity + 3];
  uint8_t list[AttackerListCapacity];
  int n = 0;
  const int pieces = ListUnpinnedWhitePieceAttackers(p, file, rank, list);
  for (int i = 0; i < pieces; ++i) from[n] = list[i] & AttackerSquareMask, to[n++] = static_cast<uint8_t>(target);
  if (WhiteKingCanTake(p, target)) from[n] = p->WhiteKingSquare(), to[n++] = static_cast<uint8_t>(target);
  if (p->m_aBoard[target] == BP && rank == 4 && p->m_pParent && p->WhiteToMove() &&
      p->m_LastMove.from == target + 16 && p->m_LastMove.to == target) {
    for (int side = -1; side <= 1; side += 2) {
      const int f = file + side;
      if (!IsOnBoard(f, rank) || p->At(f, rank) != WP) continue;
      const uint8_t s = static_cast<uint8_t>(SquareOf(f, rank));
      if (IsWhiteEnPassantIllegal(p, MakeMove(s, static_cast<uint8_t>(target + 8)))) continue;
      from[n] = s, to[n++] = static_cast<uint8_t>(target + 8);
    }
  }
  uint8_t count = 0;
  for (int i = 0; i < n; ++i)
    if (KeepsCapture(p, from[i], to[i], target)) out[count++] = from[i];
  return count;
}

uint8_t ListWhiteMovesOntoSquareWithKnightPromotion(TChessboard* p, uint8_t square, TMove* out) {
  uint8_t count = 0;
  for (int s = 0; s < 64 && count < 32; ++s) {
    if (!IsWhitePiece(p->m_aBoard[s])) continue;
    TMove moves[PieceMoveCapacity];
    const int n = LegalWhiteMovesOf(p, s, moves);
    for (int i = 0; i < n && count < 32; ++i)
      if (moves[i].to == square && (moves[i].Promotion() == 0 || moves[i].Promotion() == KindKnight))
        out[count++] = moves[i];
  }
  return count;
}

PieceCode LiftLoneWhiteMinorPiece(TChessboard* p, uint8_t* square) {
  if (p->m_aCounts[CntWhiteKnights] + p->m_aCounts[CntWhiteBishops] != 1) return 0;
  uint8_t s = 0;
  while (s < 64 && p->m_aBoard[s] != WB && p->m_aBoard[s] != WN) ++s;
  if (s >= 64) return 0;
  const PieceCode code = p->m_aBoard[s];
  const int king = p->BlackKingSquare();
  if (king != NoSquare) {
    const int df = FileOf(s) - FileOf(king), dr = RankOf(s) - RankOf(king);
    const bool straight = df == 0 || dr == 0;
    const bool diagonal = df != 0 && (df == dr || df == -dr);
    // A man that shields the black king from a white slider stays: moving it would give check.
    if ((straight || (diagonal && code == WN)) && IsPathClear(p, s, king)) {
      const uint8_t beyond = FirstPieceOnRay(p, FileOf(s), RankOf(s), Sign(df), Sign(dr));
      if (beyond != NoSquare) {
        const PieceCode c = p->m_aBoard[beyond];
        if (straight ? IsWhiteLineMover(c) : IsWhiteDiagonalMover(c)) return 0;
      }
    }
  }
  p->m_aBoard[s] = Empty;
  --p->m_aCounts[code == WB ? CntWhiteBishops : CntWhiteKnights];
  *square = s;
  return code;
}
