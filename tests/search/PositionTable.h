// Test-only harness of the position tests: tables of {FEN, move line, arguments, expected
// answer} run with a byte-for-byte check that the position is left as it was, and positions
// from seeded random playouts with plain oracles (raw-board move application and attacks) for
// cross-checks against the generators.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/Chessboard.h"
#include "board/Move.h"
#include "board/Perft.h"
#include "search/moves/PerftMakeMove.h"
#include "tests/board/PerftBoards.h"
#include "tests/board/TestBoards.h"

namespace postable {

using testboards::Sq;

// The bytes of the record that carry data (the trailing padding left out).
constexpr size_t RecordBytes = offsetof(TChessboard, m_aTracked) + sizeof(TChessboard::m_aTracked);

// One row: a full FEN (side, castling and en passant fields optional), a line of coordinate
// moves ("e2e4 d7d5") played into the board stack below the root, up to four arguments (squares
// with Sq("e4"), kinds, flags), an optional move argument and the expected answer.
struct TCase {
  const char* fen;
  const char* line;
  std::vector<int> args;
  int expected;
  const char* move = nullptr;

  TMove Move() const { return move ? perftboards::Coord(move) : TMove{0, 0, 0, 0}; }
  int Arg(size_t i) const { return i < args.size() ? args[i] : 0; }
};

// A root of a FEN with plenty of plies, the line played below it by the generators' child
// maker. The root owns the board stack; keep it alive while the position is used.
struct TTablePosition {
  std::unique_ptr<perftboards::TRoot> root;
  TChessboard* position = nullptr;
};

inline TTablePosition PositionOf(const std::string& fen, const char* line) {
  TTablePosition out;
  out.root = perftboards::MakeRoot(fen, 41);
  TChessboard* p = &out.root->board;
  if (line) {
    std::istringstream words(line);
    std::string m;
    while (words >> m) p = MakeChildByGenerators(p, perftboards::Coord(m));
  }
  out.position = p;
  return out;
}

inline std::string Describe(const TCase& c) {
  std::ostringstream s;
  s << c.fen;
  if (c.line && *c.line) s << " | " << c.line;
  s << " | args";
  for (int a : c.args) s << ' ' << a;
  if (c.move) s << " | move " << c.move;
  return s.str();
}

// Runs op on every row: the answer must equal the row's, and the record must be unchanged.
inline void RunTable(const char* name, const std::vector<TCase>& rows, const std::function<int(TChessboard*, const TCase&)>& op) {
  for (const TCase& row : rows) {
    TTablePosition pos = PositionOf(row.fen, row.line);
    TChessboard before;
    std::memcpy(static_cast<void*>(&before), pos.position, sizeof before);
    const int got = op(pos.position, row);
    EXPECT_EQ(got, row.expected) << name << ": " << Describe(row);
    EXPECT_EQ(std::memcmp(&before, pos.position, RecordBytes), 0) << name << " changed the position: " << Describe(row);
  }
}

// Runs op and checks that it leaves the record unchanged; returns its answer.
template <typename Op>
auto Unchanged(TChessboard* p, const char* name, Op op) {
  TChessboard before;
  std::memcpy(static_cast<void*>(&before), p, sizeof before);
  auto answer = op();
  EXPECT_EQ(std::memcmp(&before, p, RecordBytes), 0) << name << " changed the position";
  return answer;
}

// ---- Raw-board oracle ------------------------------------------------------------------------

// The board after the move, applied by the plain rules (en passant, castling rook, promotion
// with a queen for flags 0).
inline void ApplyToRawBoard(const TChessboard* p, const TMove& m, PieceCode after[64]) {
  std::memcpy(after, p->m_aBoard, 64);
  const PieceCode c = after[m.from];
  const bool white = IsWhitePiece(c);
  if (KindOf(c) == KindPawn && FileOf(m.from) != FileOf(m.to) && after[m.to] == Empty)
    after[SquareOf(FileOf(m.to), RankOf(m.from))] = Empty;
  if (KindOf(c) == KindKing && std::abs(FileOf(m.to) - FileOf(m.from)) == 2) {
    const int rank = RankOf(m.from);
    const bool kingSide = FileOf(m.to) == 6;
    after[SquareOf(kingSide ? 5 : 3, rank)] = after[SquareOf(kingSide ? 7 : 0, rank)];
    after[SquareOf(kingSide ? 7 : 0, rank)] = Empty;
  }
  PieceCode placed = c;
  if (KindOf(c) == KindPawn && (RankOf(m.to) == 0 || RankOf(m.to) == 7)) {
    const uint8_t kind = m.flags & PromotionMask;
    placed = static_cast<PieceCode>((white ? WhiteBit : BlackBit) | (kind ? kind : KindQueen));
  }
  after[m.to] = placed;
  after[m.from] = Empty;
}

// The pseudo-legal move leaves the mover's king unattacked (castling: neither the king's
// square nor the squares it crosses attacked; the rights as the generator gave them).
inline bool OracleLegal(const TChessboard* p, const TMove& m) {
  const bool white = IsWhitePiece(p->m_aBoard[m.from]);
  if (KindOf(p->m_aBoard[m.from]) == KindKing && std::abs(FileOf(m.to) - FileOf(m.from)) == 2) {
    const int step = m.to > m.from ? 1 : -1;
    for (int s = m.from; s != m.to; s += step)
      if (testboards::OracleAttackedBy(p->m_aBoard, s, !white)) return false;
  }
  PieceCode after[64];
  ApplyToRawBoard(p, m, after);
  const int k = testboards::KingSquareOf(after, white);
  return k < 0 || !testboards::OracleAttackedBy(after, k, !white);
}

// The legal move gives check to the other king.
inline bool OracleGivesCheck(const TChessboard* p, const TMove& m) {
  const bool white = IsWhitePiece(p->m_aBoard[m.from]);
  PieceCode after[64];
  ApplyToRawBoard(p, m, after);
  const int k = testboards::KingSquareOf(after, !white);
  return k >= 0 && testboards::OracleAttackedBy(after, k, white);
}

// The legal moves of the side to move by generate-and-filter with the raw oracle.
inline std::vector<TMove> OracleLegalMoves(TChessboard* p) {
  TMove list[LegalMoveCapacity];
  const int n = GeneratePseudoLegalMoves(p, list);
  std::vector<TMove> out;
  for (int i = 0; i < n; ++i)
    if (OracleLegal(p, list[i])) out.push_back(list[i]);
  return out;
}

// ---- Random playouts -------------------------------------------------------------------------

inline const std::vector<const char*>& PlayoutStarts() {
  static const std::vector<const char*> starts = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
      "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
      "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",
      "2r3k1/1b3ppp/8/4N3/3n4/8/5PPP/2R3K1 w - - 0 1",
      "8/1k6/8/3p4/4P3/5N2/8/1K1R2R1 w - - 0 1",
      "3qk3/8/8/1b5b/8/8/3PPP2/3QK3 w - - 0 1",
      "4k3/2p1p3/8/1P1P1P2/8/8/8/4K3 b - - 0 1",
  };
  return starts;
}

// Calls visit on every position of seeded random playouts (the roots included) until count
// positions were visited. Each playout plays up to maxPlies random legal moves.
inline void ForEachPlayoutPosition(unsigned seed, int count, const std::function<void(TChessboard*)>& visit,
                                   int maxPlies = 40) {
  std::mt19937 rng(seed);
  int visited = 0;
  for (int game = 0; visited < count; ++game) {
    const char* fen = PlayoutStarts()[game % PlayoutStarts().size()];
    auto root = perftboards::MakeRoot(fen, maxPlies + 3);
    TChessboard* p = &root->board;
    for (int ply = 0; ply <= maxPlies && visited < count; ++ply) {
      visit(p);
      ++visited;
      TMove moves[LegalMoveCapacity];
      const int n = GenerateLegalMovesByGenerators(p, moves);
      if (n == 0) break;
      p = MakeChildByGenerators(p, moves[std::uniform_int_distribution<int>(0, n - 1)(rng)]);
    }
  }
}

}  // namespace postable
