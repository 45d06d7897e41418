// Test-only helpers: boards from a FEN board field, a plain attack oracle and random positions.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "problems/WorkArea.h"
#include "board/Chessboard.h"
#include "TestSquares.h"

namespace testboards {

using ::Sq;


inline PieceCode CodeOfLetter(char c) {
  switch (c) {
    case 'K': return WK; case 'Q': return WQ; case 'R': return WR; case 'B': return WB; case 'N': return WN; case 'P': return WP;
    case 'k': return BK; case 'q': return BQ; case 'r': return BR; case 'b': return BB; case 'n': return BN; case 'p': return BP;
    default: throw std::invalid_argument(std::string("bad piece letter ") + c);
  }
}

// Empties the board and places the pieces of a FEN board field (rank 8 first).
inline void PlaceFen(TChessboard* b, const char* field) {
  std::memset(b->m_aBoard, 0, sizeof b->m_aBoard);
  int f = 0, r = 7;
  for (const char* c = field; *c && *c != ' '; ++c) {
    if (*c == '/') {
      f = 0, --r;
    } else if (*c >= '1' && *c <= '8') {
      f += *c - '0';
    } else {
      if (f > 7 || r < 0) throw std::invalid_argument(std::string("bad FEN field ") + field);
      b->m_aBoard[SquareOf(f++, r)] = CodeOfLetter(*c);
    }
  }
}

// A fresh record holding the pieces of the FEN field; nothing derived.
inline TChessboard RawBoard(const char* field) {
  TChessboard b;
  std::memset(&b, 0, sizeof b);
  InitChessboard(&b, false);
  std::memset(b.m_aTracked, 255, sizeof b.m_aTracked);
  b.m_aTracked[TrkValid] = 0;
  b.m_nWhiteCheck = b.m_nBlackCheck = NoSquare;
  b.m_shPliesLeft = b.m_shPliesAtRoot = 1;
  PlaceFen(&b, field);
  return b;
}

// Fills kings, counters and (when track) the tracked white squares straight from the board,
// independently of the engine's validation. Check squares are left as they are.
inline void DeriveFields(TChessboard* b, bool track = true) {
  std::memset(b->m_aCounts, 0, sizeof b->m_aCounts);
  std::memset(b->m_aTracked, 255, sizeof b->m_aTracked);
  b->m_nWhiteKingFile = b->m_nWhiteKingRank = b->m_nBlackKingFile = b->m_nBlackKingRank = 255;
  std::vector<int> rooks, knights, bishops, queens;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = b->m_aBoard[s];
    const int colour = IsBlackPiece(c) ? 1 : 0;
    switch (KindOf(c)) {
      case KindKing:
        (colour ? b->m_nBlackKingFile : b->m_nWhiteKingFile) = static_cast<uint8_t>(FileOf(s));
        (colour ? b->m_nBlackKingRank : b->m_nWhiteKingRank) = static_cast<uint8_t>(RankOf(s));
        break;
      case KindQueen: ++b->m_aCounts[CntWhiteQueens + colour]; if (!colour) queens.push_back(s); break;
      case KindRook: ++b->m_aCounts[CntWhiteRooks + colour]; if (!colour) rooks.push_back(s); break;
      case KindBishop: ++b->m_aCounts[CntWhiteBishops + colour]; if (!colour) bishops.push_back(s); break;
      case KindKnight: ++b->m_aCounts[CntWhiteKnights + colour]; if (!colour) knights.push_back(s); break;
      case KindPawn: ++b->m_aCounts[CntWhitePawns + colour]; break;
      default: break;
    }
  }
  const bool trackable = queens.size() <= 1 && rooks.size() <= 2 && knights.size() <= 2 && bishops.size() <= 2 &&
                         (bishops.size() < 2 || SquareColour(bishops[0]) != SquareColour(bishops[1]));
  b->m_aTracked[TrkValid] = track && trackable ? 1 : 0;
  if (b->m_aTracked[TrkValid]) {
    for (size_t i = 0; i < rooks.size(); ++i) b->m_aTracked[TrkRook1 + i] = static_cast<uint8_t>(rooks[i]);
    for (size_t i = 0; i < bishops.size(); ++i) b->m_aTracked[TrkBishop1 + i] = static_cast<uint8_t>(bishops[i]);
    for (size_t i = 0; i < knights.size(); ++i) b->m_aTracked[TrkKnight1 + i] = static_cast<uint8_t>(knights[i]);
    if (!queens.empty()) b->m_aTracked[TrkQueen] = static_cast<uint8_t>(queens[0]);
  }
}

inline TChessboard Board(const char* field, bool track = true) {
  TChessboard b = RawBoard(field);
  DeriveFields(&b, track);
  return b;
}

// ---- Oracle: plain, obviously right attack rules ------------------------------------

inline bool ClearBetween(const PieceCode* board, int a, int b) {
  const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
  const int n = std::max(std::abs(df), std::abs(dr));
  for (int i = 1; i < n; ++i)
    if (board[SquareOf(FileOf(a) + df / n * i, RankOf(a) + dr / n * i)] != Empty) return false;
  return true;
}

// Whether the piece on from attacks to on this board; a king counts its own square too.
inline bool OracleAttacks(const PieceCode* board, int from, int to) {
  if (from == to) return KindOf(board[from]) == KindKing;
  const PieceCode c = board[from];
  const int df = FileOf(to) - FileOf(from), dr = RankOf(to) - RankOf(from);
  const int adf = std::abs(df), adr = std::abs(dr);
  const bool straight = df == 0 || dr == 0, diagonal = adf == adr;
  switch (KindOf(c)) {
    case KindKing: return adf <= 1 && adr <= 1;
    case KindPawn: return adf == 1 && dr == (IsWhitePiece(c) ? 1 : -1);
    case KindKnight: return (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
    case KindBishop: return diagonal && ClearBetween(board, from, to);
    case KindRook: return straight && ClearBetween(board, from, to);
    case KindQueen: return (straight || diagonal) && ClearBetween(board, from, to);
    default: return false;
  }
}

inline bool OracleAttackedBy(const PieceCode* board, int to, bool white, bool withKing = true) {
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = board[s];
    if (c == Empty || IsWhitePiece(c) != white || (!withKing && KindOf(c) == KindKing)) continue;
    if (OracleAttacks(board, s, to)) return true;
  }
  return false;
}

inline int KingSquareOf(const PieceCode* board, bool white) {
  for (int s = 0; s < 64; ++s)
    if (board[s] == (white ? WK : BK)) return s;
  return -1;
}

// Whether the piece on from is pinned against its own king for a capture on to: moving it
// there lets an enemy slider attack the king that did not before.
inline bool OraclePinnedFor(const PieceCode* board, int from, int to) {
  const bool white = IsWhitePiece(board[from]);
  const int k = KingSquareOf(board, white);
  if (k < 0 || k == to || KindOf(board[from]) == KindKing) return false;
  PieceCode after[64];
  std::memcpy(after, board, sizeof after);
  after[to] = after[from];
  after[from] = Empty;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = after[s];
    if (c == Empty || IsWhitePiece(c) == white) continue;
    const int kind = KindOf(c);
    if (kind != KindBishop && kind != KindRook && kind != KindQueen) continue;
    if (OracleAttacks(after, s, k) && !OracleAttacks(board, s, k)) return true;
  }
  return false;
}

// ---- Positions -------------------------------------------------------------------------

// A table of varied positions (FEN board fields).
inline const std::vector<const char*>& FenTable() {
  static const std::vector<const char*> table = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1",
      "4k3/8/8/8/8/8/8/4K2R",
      "7k/5Q2/6K1/8/8/8/8/8",
      "k7/8/8/3q4/8/1B6/8/K7",
      "8/8/3k4/8/2NBR3/3Q4/8/4K3",
      "1k6/8/8/8/8/8/6QQ/K5QQ",
      "r1b1k1nr/ppq2ppp/2n1p3/2bpP3/3N4/2P5/PP3PPP/RNBQKB1R",
      "4k3/4r3/8/8/4B3/8/4K3/8",
      "3k4/8/8/b7/8/8/3P4/4K3",
      "8/8/8/2k5/8/8/8/RB2K2B",
      "2r3k1/1b3ppp/8/4N3/3n4/8/5PPP/2R3K1",
      "k7/8/8/8/3Rr3/8/8/K2N4",
      "8/1k6/8/3p4/4P3/5N2/8/1K1R2R1",
      "N6k/8/8/8/8/8/8/K6N",
      "R3K2R/8/8/8/8/8/8/r3k2r",
  };
  return table;
}

// Whether the material could arise in a game: at most eight pawns a side, and no more extra
// figures than missing pawns (promotions).
inline bool IsReachableMaterial(const TChessboard& b) {
  for (int colour = 0; colour < 2; ++colour) {
    const uint8_t* c = b.m_aCounts;
    const auto extra = [&](int index, int start) { return std::max(0, c[index + colour] - start); };
    const int pawns = c[CntWhitePawns + colour];
    const int promoted = extra(CntWhiteQueens, 1) + extra(CntWhiteRooks, 2) + extra(CntWhiteBishops, 2) + extra(CntWhiteKnights, 2);
    if (pawns > 8 || pawns + promoted > 8) return false;
  }
  return true;
}

// The placement field of a FEN from 64 characters, a1 first ('.' for an empty square).
inline std::string FenPlacementOf(const std::string& board) {
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const char c = board[rank * 8 + file];
      if (c == '.') {
        ++empty;
        continue;
      }
      if (empty) fen += char('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += char('0' + empty);
    if (rank) fen += '/';
  }
  return fen;
}

// A random legal position: kings two or more steps apart, no pawn on the first or last rank,
// reachable material and not both kings attacked. Extra queens and knights and bishops on one
// colour occur (and with them untracked white pieces).
inline TChessboard RandomBoard(std::mt19937& rng, bool track = true) {
  for (;;) {
    TChessboard b = RawBoard("8/8/8/8/8/8/8/8");
    std::uniform_int_distribution<int> square(0, 63);
    const int wk = square(rng);
    int bk;
    do bk = square(rng); while (std::max(std::abs(FileOf(wk) - FileOf(bk)), std::abs(RankOf(wk) - RankOf(bk))) < 2);
    b.m_aBoard[wk] = WK;
    b.m_aBoard[bk] = BK;
    static constexpr PieceCode kinds[] = {WQ, WR, WR, WB, WB, WN, WN, WP, WP, WP, BQ, BR, BR, BB, BB, BN, BN, BP, BP, BP};
    const int pieces = std::uniform_int_distribution<int>(0, 22)(rng);
    for (int i = 0; i < pieces; ++i) {
      const PieceCode c = kinds[std::uniform_int_distribution<int>(0, 19)(rng)];
      const int s = square(rng);
      if (b.m_aBoard[s] != Empty || (KindOf(c) == KindPawn && (RankOf(s) == 0 || RankOf(s) == 7))) continue;
      b.m_aBoard[s] = c;
    }
    DeriveFields(&b, track);
    if (IsReachableMaterial(b) && !(OracleAttackedBy(b.m_aBoard, bk, true) && OracleAttackedBy(b.m_aBoard, wk, false))) return b;
  }
}

// The FEN table and count random positions, with fields derived.
inline std::vector<TChessboard> CrossCheckBoards(int randomCount, unsigned seed = 20240611) {
  std::vector<TChessboard> boards;
  for (const char* f : FenTable()) boards.push_back(Board(f));
  std::mt19937 rng(seed);
  for (int i = 0; i < randomCount; ++i) boards.push_back(RandomBoard(rng));
  return boards;
}

}  // namespace testboards
