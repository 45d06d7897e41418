#include "search/sorters/SorterPositionTests.h"

#include <algorithm>
#include <vector>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/KingZone.h"
#include "board/LineGeometry.h"
#include "board/Legality.h"
#include "board/Pins.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/Mobility.h"
#include "search/PositionProbes.h"
#include "search/predicates/WhiteFiguresAtBlackKing.h"
#include "search/sorters/SorterBasics.h"

bool HasBlackPawnPseudoMove(const TChessboard* p) {
  for (int s = 8; s < 64; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    const int f = FileOf(s), r = RankOf(s);
    if (p->At(f, r - 1) == Empty) return true;
    for (int side = -1; side <= 1; side += 2)
      if (IsOnBoard(f + side, r - 1) && IsWhitePiece(p->At(f + side, r - 1))) return true;
  }
  return false;
}

namespace {

// The first unit up the file from square, skipping empty squares and the white king, is a
// black pawn.
bool HasBlackPawnAhead(const TChessboard* p, int square) {
  for (int s = square + 8; s < 64; s += 8) {
    const PieceCode c = p->m_aBoard[s];
    if (c == Empty || c == WK) continue;
    return c == BP;
  }
  return false;
}

// Every neighbour (on the board) in the given steps holds code, or a black unit other than
// the king when code is 0.
bool AreNeighboursHeld(const TChessboard* p, int square, const int (*steps)[2], int count, PieceCode code) {
  for (int i = 0; i < count; ++i) {
    const int f = FileOf(square) + steps[i][0], r = RankOf(square) + steps[i][1];
    if (!IsOnBoard(f, r)) continue;
    const PieceCode c = p->At(f, r);
    if (code ? c != code : (!IsBlackPiece(c) || c == BK)) return false;
  }
  return true;
}

const int KnightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
const int DiagonalSteps[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};

bool IsFreeForBlackKing(TChessboard* p, int f, int r) {
  return IsOnBoard(f, r) && !IsBlackPiece(p->At(f, r)) && !IsSquareAttackedByWhite(p, f, r);
}

}  // namespace

bool IsWhiteLockedByPawns(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (!c[CntBlackPawns] || c[CntWhiteQueens] || c[CntWhiteRooks] || c[CntBlackQueens] || c[CntBlackRooks]) return false;
  for (int s = 0; s < 64; ++s) {
    const PieceCode code = p->m_aBoard[s];
    const int f = FileOf(s), r = RankOf(s);
    if (code == WP) {
      if (r == 7 || p->At(f, r + 1) == Empty || p->At(f, r + 1) == WK) return false;
      for (int side = -1; side <= 1; side += 2)
        if (IsOnBoard(f + side, r + 1) && IsBlackPiece(p->At(f + side, r + 1))) return false;
    } else if (code == WN) {
      if (!HasBlackPawnAhead(p, s) && !AreNeighboursHeld(p, s, KnightSteps, 8, WP)) return false;
    } else if (code == WB) {
      if (!HasBlackPawnAhead(p, s) && !AreNeighboursHeld(p, s, DiagonalSteps, 4, WP)) return false;
    }
  }
  for (int s = 0; s < 64; ++s) {
    const PieceCode code = p->m_aBoard[s];
    if (code == BN && !IsSquareEnclosedByBlackPieces(p, FileOf(s), RankOf(s))) return false;
    if (code == BB && !AreNeighboursHeld(p, s, DiagonalSteps, 4, Empty)) return false;
  }
  const uint8_t w = p->WhiteKingSquare(), k = p->BlackKingSquare();
  if (w >= 64 || k >= 64) return false;
  if (KingDistance(w, k) == 2) {
    for (int s = 0; s < 64; ++s) {
      if (KingDistance(s, w) != 1 || KingDistance(s, k) != 1) continue;
      uint8_t attacker;
      if (!IsBlackPiece(p->m_aBoard[s]) && !FindWhitePieceAttacker(p, FileOf(s), RankOf(s), &attacker)) return false;
    }
  }
  int flights = 0, flight = -1;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr)
      if ((df || dr) && IsFreeForBlackKing(p, FileOf(k) + df, RankOf(k) + dr)) {
        ++flights;
        flight = SquareOf(FileOf(k) + df, RankOf(k) + dr);
      }
  if (flights != 1) return false;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(flight) + df, r = RankOf(flight) + dr;
      if ((df || dr) && SquareOf(f, r) != k && IsFreeForBlackKing(p, f, r)) return false;
    }
  return HasWhiteKingFlightSquare(p);
}

bool CanWhiteCaptureLoneBlackFigure(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  const int black = c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights];
  const int heavy = c[CntWhiteQueens] + c[CntWhiteRooks], minor = c[CntWhiteBishops] + c[CntWhiteKnights];
  if (black != 1 || !((heavy == 1 && minor == 0) || (heavy == 0 && minor == 2))) return false;
  int f = -1;
  for (int s = 0; s < 64 && f < 0; ++s) {
    const PieceCode code = p->m_aBoard[s];
    if (IsBlackPiece(code) && code != BK && KindOf(code) != KindPawn) f = s;
  }
  if (f < 0) return false;
  uint8_t capturers[48];
  const uint8_t n = ListLegalWhiteCapturers(p, FileOf(f), RankOf(f), capturers);
  for (int i = 0; i < n; ++i) {
    const uint8_t s = capturers[i] & 63;
    TMove m = MakeMove(s, static_cast<uint8_t>(f), 0, 0);
    if (p->m_aBoard[s] == WP) {
      if (RankOf(f) == 7) m.flags = KindQueen;
      else if (RankOf(s) == RankOf(f)) m.to = static_cast<uint8_t>(f + 8);
    }
    TChessboard* child = MakeWhiteChild(p, m);
    if (child && EvaluateLonePawnRace(child) > 0) return true;
  }
  return false;
}

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// A move of the black rook on r in direction (df, dr) does not expose the black king.
bool IsRookMovePinLegal(const TChessboard* p, int r, int df, int dr) {
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64 || !AreAligned(r, k)) return true;
  const int rf = FileOf(r), rr = RankOf(r), kf = FileOf(k), kr = RankOf(k);
  const bool edge = rf == 0 || rf == 7 || rr == 0 || rr == 7;
  const bool sharesEdge = ((rf == 0 || rf == 7) && kf == rf) || ((rr == 0 || rr == 7) && kr == rr);
  if (edge && !sharesEdge) return true;
  const int lf = Sign(kf - rf), lr = Sign(kr - rr);
  if (df * lr == dr * lf) return true;
  return !IsPinnedAgainstBlackKing(p, rf, rr);
}

bool AreSquaresBetweenEmpty(const TChessboard* p, int a, int b) {
  const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
  for (int f = FileOf(a) + df, r = RankOf(a) + dr; SquareOf(f, r) != b; f += df, r += dr)
    if (p->At(f, r) != Empty) return false;
  return true;
}

bool CanBlackRookGiveSafeCheck(TChessboard* p, int s, int w) {
  const int sf = FileOf(s), sr = RankOf(s), wf = FileOf(w), wr = RankOf(w);
  if (sf == wf || sr == wr) {
    const int df = Sign(wf - sf), dr = Sign(wr - sr);
    int between = -1, count = 0;
    for (int f = sf + df, r = sr + dr; SquareOf(f, r) != w; f += df, r += dr)
      if (p->At(f, r) != Empty) {
        ++count;
        between = SquareOf(f, r);
      }
    if (count == 1 && IsWhitePiece(p->m_aBoard[between]) && IsRookMovePinLegal(p, s, df, dr) &&
        !CanWhiteCaptureOnWithout(p, FileOf(between), RankOf(between), static_cast<uint8_t>(s)))
      return true;
  } else {
    const int targets[2] = {SquareOf(sf, wr), SquareOf(wf, sr)};
    for (int t : targets) {
      const PieceCode c = p->m_aBoard[t];
      if (c != Empty && !IsWhitePiece(c)) continue;
      if (!AreSquaresBetweenEmpty(p, t, w) || !AreSquaresBetweenEmpty(p, s, t)) continue;
      if (!IsRookMovePinLegal(p, s, Sign(FileOf(t) - sf), Sign(RankOf(t) - sr))) continue;
      if (!CanWhiteCaptureOnWithout(p, FileOf(t), RankOf(t), static_cast<uint8_t>(s))) return true;
    }
  }
  // Discovered check by a slider behind the rook.
  if (!AreAligned(s, w) || !AreSquaresBetweenEmpty(p, s, w)) return false;
  const int df = Sign(sf - wf), dr = Sign(sr - wr);
  for (int f = sf + df, r = sr + dr; IsOnBoard(f, r); f += df, r += dr) {
    const PieceCode c = p->At(f, r);
    if (c == Empty) continue;
    const bool slider = (df == 0 || dr == 0) ? (c & 0x88) == 0x88 : (c & 0x84) == 0x84;
    if (!slider || !CanBlackPieceMoveOffLine(p, sf, sr, df, dr)) return false;
    uint8_t attacker;
    const bool capturable =
        (KingDistance(w, SquareOf(f, r)) == 1 && !IsSquareAttackedByBlackIgnoring(p, f, r, w)) ||
        FindUnpinnedWhitePieceAttacker(p, f, r, &attacker);
    return !capturable || HasSafeBlackMoveOffLine(p, static_cast<uint8_t>(s), df, dr, SquareOf(f, r));
  }
  return false;
}

}  // namespace

bool CanBlackGiveSafeCheck(TChessboard* p) {
  if (p->m_aCounts[CntWhiteQueens] + p->m_aCounts[CntWhiteRooks] == 0) return false;
  const uint8_t w = p->WhiteKingSquare();
  if (w >= 64) return false;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if ((c & 0x88) != 0x88) continue;
    if (c == BQ) {
      if (CanBlackQueenGiveSafeCheck(p, static_cast<uint8_t>(s))) return true;
      continue;
    }
    if (CanBlackRookGiveSafeCheck(p, s, w)) return true;
  }
  return false;
}

namespace {

bool HoldsPawn(const TChessboard* p, int f, int r) {
  return !IsOnBoard(f, r) || KindOf(p->At(f, r)) == KindPawn;
}

// The black pawn on (f, r) cannot move: the square in front is taken and no white unit stands
// on its capture squares.
bool IsBlackPawnStuck(const TChessboard* p, int f, int r) {
  if (r == 0 || p->At(f, r - 1) == Empty) return false;
  for (int side = -1; side <= 1; side += 2)
    if (IsOnBoard(f + side, r - 1) && IsWhitePiece(p->At(f + side, r - 1))) return false;
  return true;
}

}  // namespace

uint8_t ClassifyEnclosedBlackFigure(TChessboard* p, uint8_t s) {
  const PieceCode code = p->m_aBoard[s];
  const int f = FileOf(s), r = RankOf(s);
  const uint8_t* c = p->m_aCounts;
  if (code == BB && (c[CntBlackRooks] || c[CntBlackQueens])) {
    uint8_t v = 0;
    if (EdgeDistanceTable[s] > 0 && HoldsPawn(p, f - 1, r - 1) && HoldsPawn(p, f + 1, r - 1) &&
        HoldsPawn(p, f - 1, r + 1) && HoldsPawn(p, f + 1, r + 1))
      v = 1;
    const uint8_t w = p->WhiteKingSquare();
    if (r == 0 && w < 64 && RankOf(w) == 0 && HoldsPawn(p, f - 1, 1) && HoldsPawn(p, f + 1, 1)) {
      const int away = FileOf(w) > f ? -1 : 1;
      for (int g = f + away; g >= 0 && g < 8; g += away)
        if (p->At(g, 1) == BP) return 2;
    }
    return v;
  }
  if (code == BR) {
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    p->m_aBoard[s] = Empty;
    uint8_t v = 1;
    for (const auto& step : steps) {
      const int nf = f + step[0], nr = r + step[1];
      if (!IsOnBoard(nf, nr)) continue;
      const PieceCode n = p->At(nf, nr);
      bool ok = false;
      if (n == BP) ok = IsBlackPawnStuck(p, nf, nr);
      else if (n == BB) ok = AreNeighboursHeld(p, SquareOf(nf, nr), DiagonalSteps, 4, BP);
      if (!IsBlackPiece(n) || !ok || !IsSquareAttackedByBlack(p, nf, nr)) v = 0;
    }
    p->m_aBoard[s] = code;
    return v;
  }
  return 0;
}

uint8_t IsQueenVsBishopPawnPattern(TChessboard* p) {
  if (HasBlackNonPawnMove(p)) return 0;
  int lowest[8];
  for (int& l : lowest) l = -1;
  for (int s = 8; s < 56; ++s)
    if (p->m_aBoard[s] == BP && lowest[FileOf(s)] < 0) lowest[FileOf(s)] = s;
  std::vector<int> pawns;
  for (int l : lowest)
    if (l >= 0) pawns.push_back(l);
  std::sort(pawns.begin(), pawns.end());
  const uint8_t q = p->m_aTracked[TrkQueen], w = p->WhiteKingSquare();
  if (q >= 64 || w >= 64) return 0;
  std::vector<int> accepted;
  for (int s : pawns) {
    const int f = FileOf(s);
    for (int a : accepted)
      if (std::abs(FileOf(a) - f) == 1) return 0;
    const PieceCode front = p->m_aBoard[s - 8];
    if (IsBlackPiece(front) || front == WK) continue;
    const int toQueen = std::abs(FileOf(q) - f);
    if (toQueen <= 1 || std::abs(FileOf(w) - f) == 1 || RankOf(s) < 7 - toQueen) return 0;
    accepted.push_back(s);
  }
  return 1;
}

bool HasSafeWhitePawnAdvanceFromRank(TChessboard* p, uint8_t square) {
  // The capture squares are taken on the rank above square for every pawn scanned.
  const int above = RankOf(square) + 1;
  for (int s = 8 * RankOf(square); s < 56; ++s) {
    if (s == square || p->m_aBoard[s] != WP) continue;
    if (p->m_aBoard[s + 8] == Empty && !IsSquareAttackedByBlack(p, FileOf(s + 8), RankOf(s + 8))) return true;
    for (int side = -1; side <= 1; side += 2) {
      const int f = FileOf(s) + side;
      if (above < 8 && IsOnBoard(f, above) && IsBlackPiece(p->At(f, above)) && p->At(f, above) != BK &&
          !IsSquareAttackedByBlack(p, f, above))
        return true;
    }
  }
  return false;
}

namespace {

bool HasUnattackedKingNeighbour(const TChessboard* p, int minEdge) {
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64) return false;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(k) + df, r = RankOf(k) + dr;
      if ((df || dr) && IsOnBoard(f, r) && EdgeDistanceTable[SquareOf(f, r)] >= minEdge &&
          !IsSquareAttackedByWhite(p, f, r))
        return true;
    }
  return false;
}

uint8_t KingDistanceKey(int a, int b) {
  const int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
  return static_cast<uint8_t>(16 * std::max(df, dr) + df + dr);
}

}  // namespace

bool HasUnattackedInnerKingNeighbour(const TChessboard* p) { return HasUnattackedKingNeighbour(p, 1); }
bool HasUnattackedCentralKingNeighbour(const TChessboard* p) { return HasUnattackedKingNeighbour(p, 2); }

bool IsEdgeSquareGuardedOnlyByBlackKnight(const TChessboard* p, uint8_t s) {
  if (EdgeDistanceTable[s] != 0) return false;
  uint8_t list[32];
  const uint8_t n = ListUnpinnedBlackAttackers(p, FileOf(s), RankOf(s), list);
  bool knight = false;
  for (int i = 0; i < n; ++i) {
    const PieceCode c = p->m_aBoard[list[i] & 63];
    if (c == BN) knight = true;
    else if (c != BK) return false;
  }
  if (!knight) return false;
  const uint8_t k = p->BlackKingSquare();
  return k >= 64 || KingDistance(k, s) > 1 || IsSquareAttackedByWhite(p, FileOf(s), RankOf(s));
}

uint8_t MinKingDistanceKeyToList(int file, int rank, const TSquareList* list) {
  uint8_t best = 127;
  for (int i = 0; i < list->m_nCount; ++i) best = std::min(best, KingDistanceKey(SquareOf(file, rank), list->m_aSquares[i]));
  return best;
}

uint8_t MaxKingDistanceKeyToList(int file, int rank, const TSquareList* list) {
  if (list->m_nCount == 0) return 255;
  uint8_t best = 0;
  for (int i = 0; i < list->m_nCount; ++i) best = std::max(best, KingDistanceKey(SquareOf(file, rank), list->m_aSquares[i]));
  return best;
}

uint8_t CountBlackPiecesAround(const TChessboard* p, int file, int rank) {
  uint8_t n = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr)
      if ((df || dr) && IsOnBoard(file + df, rank + dr) && IsBlackPiece(p->At(file + df, rank + dr))) ++n;
  return n;
}

bool HasTwoWhiteSlidersOnKingRay(const TChessboard* p, int df, int dr) {
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64 || (!df && !dr)) return false;
  const PieceCode mask = df && dr ? 0x44 : 0x48;
  int count = 0;
  for (int f = FileOf(k) + df, r = RankOf(k) + dr; IsOnBoard(f, r); f += df, r += dr)
    if ((p->At(f, r) & mask) == mask) ++count;
  return count > 1;
}

bool IsLastCaptureSafe(TChessboard* p) {
  const TChessboard* parent = p->m_pParent;
  const TMove m = p->m_LastMove;
  if (!parent || m.from == m.to || parent->m_aBoard[m.to] == Empty) return false;
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64 || KingDistance(k, m.to) > 3) return false;
  // Black takes back exactly when the moved piece is not safe on its square.
  return IsMovedWhitePieceSafe(p, m.to);
}

uint8_t FindLoneUndefendedBlackPawnAttacker(const TChessboard* p, uint8_t s) {
  uint8_t list[32];
  if (ListUnpinnedBlackAttackersWithXRays(p, FileOf(s), RankOf(s), list) != 1) return 0;
  const uint8_t a = list[0] & 63;
  if (p->m_aBoard[a] != BP || IsSquareAttackedByBlack(p, FileOf(a), RankOf(a))) return 0;
  return a;
}

bool CanWhiteCaptureGuardPiece(TChessboard* p) {
  if (!(p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) || !p->m_pWorkArea) return false;
  const int n = std::min<int>(p->m_pWorkArea->m_nUnblockGuardCount, 8);
  for (int i = 0; i < n; ++i) {
    const uint8_t s = p->m_aUnblockGuards[i];
    if (s >= 64 || !IsBlackPiece(p->m_aBoard[s])) continue;
    const uint8_t checker = p->m_nWhiteCheck;
    const uint8_t w = p->WhiteKingSquare();
    const bool kingTakes = w < 64 && KingDistance(w, s) == 1 && !IsSquareAttackedByBlackIgnoring(p, FileOf(s), RankOf(s), w);
    const bool between = checker < 64 && w < 64 && IsSquareBetween(s, w, checker);
    if (checker == NoSquare || checker == s || between) {
      uint8_t attacker;
      if (kingTakes || FindUnpinnedWhitePieceAttacker(p, FileOf(s), RankOf(s), &attacker)) return true;
      if (!IsMovedBlackPieceSafe(p, s)) return true;
    } else if (kingTakes) {
      return true;
    }
  }
  return false;
}

uint8_t AreBlackPawnsIsolatedAgainstRook(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (c[CntWhitePawns] != 1 || c[CntWhiteRooks] != 1 || c[CntWhiteQueens] || c[CntWhiteBishops] || c[CntWhiteKnights])
    return 0;
  if (c[CntBlackQueens] || c[CntBlackRooks] || c[CntBlackBishops] || c[CntBlackKnights]) return 0;
  const uint8_t rook = FirstSquareOf(p, WR);
  if (rook >= 64 || RankOf(rook) != 0) return 0;
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64) return 0;
  for (int side = -1; side <= 1; side += 2) {
    const int f = FileOf(rook) + side;
    if (!IsOnBoard(f, 1) || p->At(f, 1) != BP) continue;
    const int pawn = SquareOf(f, 1);
    // A pinned pawn may still take along its pin line.
    const bool pinned = IsPinnedAgainstBlackKing(p, f, 1);
    const int lf = FileOf(pawn) - FileOf(k), lr = RankOf(pawn) - RankOf(k);
    if (!pinned || (FileOf(rook) - f) * lr == (0 - 1) * lf) return 0;
  }
  if (KingDistance(k, rook) <= 1) return 0;
  std::vector<int> pawns;
  int low = 0;
  for (int s = 8; s < 56; ++s)
    if (p->m_aBoard[s] == BP) {
      pawns.push_back(s);
      if (s <= 16) ++low;
    }
  if (pawns.size() < 2 || low < 2) return 0;
  for (size_t i = 0; i < pawns.size(); ++i)
    for (size_t j = i + 1; j < pawns.size(); ++j)
      if (std::abs(FileOf(pawns[i]) - FileOf(pawns[j])) == 1) return 0;
  return 1;
}

uint8_t FindBlackPawnBesideSquare(const TChessboard* p, uint8_t s) {
  if (FileOf(s) > 0 && p->m_aBoard[s - 1] == BP) return static_cast<uint8_t>(s - 1);
  if (FileOf(s) < 7 && p->m_aBoard[s + 1] == BP) return static_cast<uint8_t>(s + 1);
  return NoSquare;
}

uint8_t CountOccupiedSquaresOnRank(const TChessboard* p, uint8_t rank) {
  if (rank > 7) return 0;
  uint8_t n = 0;
  for (int f = 0; f < 8; ++f) n += p->At(f, rank) != Empty;
  return n;
}

bool HasPassedWhitePawnBelowOnFile(const TChessboard* p, uint8_t s) {
  for (int t = s - 8; t >= 8; t -= 8) {
    const PieceCode code = p->m_aBoard[t];
    if (code == BP) return false;
    if (code != WP) continue;
    bool passed = true;
    for (int r = RankOf(t) + 1; r <= 6 && passed; ++r)
      for (int f = FileOf(t) - 1; f <= FileOf(t) + 1; ++f)
        if (IsOnBoard(f, r) && p->At(f, r) == BP) passed = false;
    if (passed) return true;
  }
  return false;
}

uint8_t FindFirstBlackFigureByKind(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  const PieceCode code = c[CntBlackBishops] ? BB : c[CntBlackKnights] ? BN : c[CntBlackRooks] ? BR : BQ;
  for (int s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == code) return static_cast<uint8_t>(s);
  return NoSquare;
}

uint8_t FindFirstWhiteFigure(const TChessboard* p) {
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (IsWhitePiece(c) && c != WK && c != WP) return static_cast<uint8_t>(s);
  }
  return NoSquare;
}

bool IsOnlyExtraBlackPieceRookNextToKing(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  const int guards = p->m_pWorkArea ? p->m_pWorkArea->m_nUnblockGuardCount : 0;
  if (c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights] != guards + 1) return false;
  const uint8_t k = p->BlackKingSquare();
  for (int s = 0; s < 64; ++s) {
    const PieceCode code = p->m_aBoard[s];
    if (!IsBlackPiece(code) || code == BK || code == BP) continue;
    bool onGuard = false;
    for (uint8_t g : p->m_aUnblockGuards) onGuard = onGuard || g == s;
    if (onGuard) continue;
    if (code != BR || k >= 64 || KingDistance(s, k) != 1) return false;
  }
  return true;
}

uint8_t CountGuardSquaresHoldingBlackPawns(const TChessboard* p) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || wa->m_nUnblockGuardCount == 0) return 0;
  const TChessboard* root = p->IsRoot() || !wa->m_pRootPosition ? p : wa->m_pRootPosition;
  uint8_t n = 0;
  for (int i = 0; i < std::min<int>(wa->m_nUnblockGuardCount, 8); ++i) {
    const uint8_t s = wa->m_aUnblockGuardSquares[i];
    if (s < 64 && root->m_aBoard[s] == BP) ++n;
  }
  return n;
}
