#include "search/predicates/PinningMoves.h"

#include <cstdlib>
#include <vector>

#include "board/Attacks.h"
#include "board/MoveGen.h"

namespace {

bool IsClearBetween(const TChessboard* p, int a, int b) {
  const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
  for (int f = FileOf(a) + df, r = RankOf(a) + dr; SquareOf(f, r) != b; f += df, r += dr)
    if (p->At(f, r) != Empty) return false;
  return true;
}

bool OnDiagonal(int a, int b) { return a != b && std::abs(FileOf(a) - FileOf(b)) == std::abs(RankOf(a) - RankOf(b)); }
bool OnStraight(int a, int b) { return a != b && (FileOf(a) == FileOf(b) || RankOf(a) == RankOf(b)); }

class TPinLister {
 public:
  TPinLister(const TChessboard* position, TMove* out, const std::vector<uint8_t>& pieces)
      : m_p(position), m_Out(out), m_Pieces(pieces) {}

  void Add(int from, int to, uint8_t flags) { m_Out[m_n++] = TMove{uint8_t(from), uint8_t(to), flags, 0}; }

  // Walk from b away from k. Diagonal walks use bishops and queens, line walks rooks and queens.
  void Walk(int b, int k, bool diagonal) {
    const PieceCode pinner = diagonal ? KindBishop : KindRook;
    const int df = Sign(FileOf(b) - FileOf(k)), dr = Sign(RankOf(b) - RankOf(k));
    for (int f = FileOf(b) + df, r = RankOf(b) + dr; IsOnBoard(f, r); f += df, r += dr) {
      const int s = SquareOf(f, r);
      const PieceCode here = m_p->m_aBoard[s];
      if (IsWhitePiece(here)) {
        Unmask(s, df, dr, k, diagonal);
        return;
      }
      if (r == 7 && here == Empty && m_p->m_aBoard[s - 8] == WP) {
        Add(s - 8, s, KindQueen);
        Add(s - 8, s, pinner);
      }
      for (uint8_t q : m_Pieces)
        if ((m_p->m_aBoard[q] & pinner) == pinner && (diagonal ? OnDiagonal(q, s) : OnStraight(q, s)) && IsClearBetween(m_p, q, s))
          Add(q, s, 0);
      if (here != Empty) return;
    }
  }

  uint8_t Count() const { return m_n; }

 private:
  // The white man on s leaves the line and uncovers the white pinner behind it.
  void Unmask(int s, int df, int dr, int k, bool diagonal) {
    int t = -1;
    for (int f = FileOf(s) + df, r = RankOf(s) + dr; IsOnBoard(f, r); f += df, r += dr)
      if (m_p->At(f, r) != Empty) {
        t = SquareOf(f, r);
        break;
      }
    const PieceCode pinner = WhiteBit | (diagonal ? KindBishop : KindRook);
    if (t < 0 || (m_p->m_aBoard[t] & pinner) != pinner) return;
    TMove moves[MaxMoves];
    const uint8_t n = GenerateWhitePieceMoves(m_p, static_cast<uint8_t>(s), moves);
    for (uint8_t i = 0; i < n; ++i) {
      const int to = moves[i].to;
      const bool stays = diagonal ? (OnDiagonal(to, k) && OnDiagonal(to, t))
                                  : (FileOf(k) == FileOf(s) ? FileOf(to) == FileOf(k) : RankOf(to) == RankOf(k));
      if (!stays) Add(moves[i].from, to, moves[i].flags);
    }
  }

  const TChessboard* m_p;
  TMove* m_Out;
  const std::vector<uint8_t>& m_Pieces;
  uint8_t m_n = 0;
};

uint8_t ListPins(const TChessboard* p, TMove* out, int file, int rank, const std::vector<uint8_t>& pieces) {
  const int k = p->BlackKingSquare(), b = SquareOf(file, rank);
  if (k >= 64 || !IsOnBoard(file, rank) || b == k) return 0;
  const PieceCode u = p->m_aBoard[b];
  const uint8_t* c = p->m_aCounts;
  TPinLister lister(p, out, pieces);
  const bool straight = FileOf(b) == FileOf(k) || RankOf(b) == RankOf(k);
  if (!straight && OnDiagonal(b, k)) {
    if ((u & 0x84) != 0x84 && c[CntWhiteBishops] + c[CntWhiteQueens] > 0 && IsClearBetween(p, b, k)) lister.Walk(b, k, true);
  } else if (straight) {
    bool pawnFree = false;
    if (u == BP && FileOf(b) == FileOf(k)) {
      const bool blocked = rank > 0 && p->At(file, rank - 1) != Empty;
      const bool captures = rank > 0 && ((file > 0 && IsWhitePiece(p->At(file - 1, rank - 1))) ||
                                         (file < 7 && IsWhitePiece(p->At(file + 1, rank - 1))));
      pawnFree = !(blocked && captures);
    }
    if ((u & 0x88) != 0x88 && c[CntWhiteRooks] + c[CntWhiteQueens] > 0 && IsClearBetween(p, b, k) && !pawnFree)
      lister.Walk(b, k, false);
  }
  const int e1 = SquareOf(4, 0);
  if (p->m_aBoard[e1] == WK && p->m_nWhiteCheck == NoSquare && u != BP) {
    const auto castle = [&](int fileOfLine, int rookSquare, int kingTo, int crossed) {
      if (FileOf(k) != fileOfLine || FileOf(b) != fileOfLine || RankOf(k) <= RankOf(b)) return;
      if (p->m_aBoard[rookSquare] != WR || !IsCastlingSquareUnmoved(p, uint8_t(e1)) || !IsCastlingSquareUnmoved(p, uint8_t(rookSquare))) return;
      for (int r = 1; r < RankOf(b); ++r)
        if (p->At(fileOfLine, r) != Empty) return;
      if (IsSquareAttackedByBlack(p, fileOfLine, 0) || IsSquareAttackedByBlack(p, FileOf(crossed), 0)) return;
      lister.Add(e1, kingTo, 0);
    };
    castle(3, SquareOf(0, 0), SquareOf(2, 0), SquareOf(2, 0));
    castle(5, SquareOf(7, 0), SquareOf(6, 0), SquareOf(6, 0));
  }
  return lister.Count();
}

}  // namespace

uint8_t ListWhitePinningMoves(const TChessboard* p, TMove* out, int file, int rank) {
  std::vector<uint8_t> pieces;
  for (int s = 0; s < 64; ++s) {
    const PieceCode code = p->m_aBoard[s];
    if (code == WQ || code == WB || code == WR) pieces.push_back(static_cast<uint8_t>(s));
  }
  return ListPins(p, out, file, rank, pieces);
}

uint8_t ListWhitePinningMovesTracked(const TChessboard* p, TMove* out, int file, int rank) {
  std::vector<uint8_t> pieces;
  const uint8_t* t = p->m_aTracked;
  const auto take = [&](int slot, int count) {
    if (count > 0 && t[slot] < 64) pieces.push_back(t[slot]);
  };
  take(TrkQueen, p->m_aCounts[CntWhiteQueens]);
  take(TrkBishop1, p->m_aCounts[CntWhiteBishops]);
  take(TrkBishop2, p->m_aCounts[CntWhiteBishops] - 1);
  take(TrkRook1, p->m_aCounts[CntWhiteRooks]);
  take(TrkRook2, p->m_aCounts[CntWhiteRooks] - 1);
  return ListPins(p, out, file, rank, pieces);
}
