// The position record of the engine, its pieces, squares and moves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

struct TChessProblem;
struct TSolverWorkArea;

// ---- Squares ---------------------------------------------------------------
// A square is file + 8 * rank (a1 = 0, h1 = 7, a8 = 56, h8 = 63); 255 is none.
constexpr uint8_t NoSquare = 255;
constexpr uint8_t SquareOf(int file, int rank) { return static_cast<uint8_t>(file + 8 * rank); }
constexpr int FileOf(int square) { return square & 7; }
constexpr int RankOf(int square) { return square >> 3; }
// 0 dark (a1), 1 light (h1).
constexpr int SquareColour(int square) { return (square + square / 8) & 1; }
constexpr int Sign(int v) { return (v > 0) - (v < 0); }
constexpr bool IsOnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// ---- Piece codes -----------------------------------------------------------
using PieceCode = uint8_t;
constexpr PieceCode Empty = 0x00;
constexpr PieceCode WhiteBit = 0x40;
constexpr PieceCode BlackBit = 0x80;
constexpr PieceCode KindMask = 0x1F;
constexpr PieceCode KindKing = 1, KindPawn = 2, KindBishop = 4, KindRook = 8, KindQueen = 12, KindKnight = 16;
constexpr PieceCode WK = 0x41, WP = 0x42, WB = 0x44, WR = 0x48, WQ = 0x4C, WN = 0x50;
constexpr PieceCode BK = 0x81, BP = 0x82, BB = 0x84, BR = 0x88, BQ = 0x8C, BN = 0x90;

constexpr bool IsWhitePiece(PieceCode c) { return (c & WhiteBit) != 0; }
constexpr bool IsBlackPiece(PieceCode c) { return (c & BlackBit) != 0; }
constexpr PieceCode KindOf(PieceCode c) { return c & KindMask; }
constexpr bool IsWhiteDiagonalMover(PieceCode c) { return (c & 0x44) == 0x44; }
constexpr bool IsWhiteLineMover(PieceCode c) { return (c & 0x48) == 0x48; }
constexpr bool IsBlackDiagonalMover(PieceCode c) { return (c & 0x84) == 0x84; }
constexpr bool IsBlackLineMover(PieceCode c) { return (c & 0x88) == 0x88; }
// A black pawn carrying the 0x20 mark; the board view draws it as a black pawn.
constexpr PieceCode BlackPawnMarked = 0xA2;
// True for the codes a set-up board may hold: empty, a white or black K P B R Q N, and
// the marked black pawn.
constexpr bool IsValidPieceCode(PieceCode c) {
  const PieceCode k = c & KindMask;
  const bool kindOk = k == KindKing || k == KindPawn || k == KindBishop || k == KindRook || k == KindQueen || k == KindKnight;
  return c == Empty || c == BlackPawnMarked || (kindOk && ((c & 0xE0) == WhiteBit || (c & 0xE0) == BlackBit));
}

// ---- Moves -----------------------------------------------------------------
// Byte 2: promotion kind in bits 0-4, marks in bits 5-7 (not part of the identity).
constexpr uint8_t PromotionMask = 0x1F;
constexpr uint8_t MoveMarkSolverLimit = 0x20;  // put by the position solver on black replies
constexpr uint8_t MoveMarkSorter = 0x40;       // read by the white-move sorter
constexpr uint8_t MoveMarkLowScore = 0x80;     // low-score white candidates and solver-marked replies
// Byte 3: sort score in lists; 127 drops the move. Once made: 1 for an en-passant capture.
constexpr int8_t ScoreDrop = 127;

struct TMove {
  uint8_t from;
  uint8_t to;
  uint8_t flags;
  uint8_t score;

  uint8_t Promotion() const { return flags & PromotionMask; }
  int8_t SignedScore() const { return static_cast<int8_t>(score); }
  bool IsPass() const { return from == to; }
};
static_assert(sizeof(TMove) == 4 && std::is_trivially_copyable_v<TMove>);

constexpr TMove MakeMove(uint8_t from, uint8_t to, uint8_t flags = 0, uint8_t score = 0) { return TMove{from, to, flags, score}; }

constexpr int MaxMoves = 248;
// Capacity of a list of one piece's moves (a queen has at most 27, a king 8 and two castlings).
constexpr int PieceMoveCapacity = 64;

// ---- Position record -------------------------------------------------------
// Indexes of m_aCounts.
enum : int {
  CntWhiteQueens, CntBlackQueens, CntWhiteRooks, CntBlackRooks, CntWhiteBishops,
  CntBlackBishops, CntWhiteKnights, CntBlackKnights, CntWhitePawns, CntBlackPawns
};
// Indexes of m_aTracked: squares of white rook, rook, bishop, bishop, knight, knight, queen; then the valid flag.
enum : int { TrkRook1, TrkRook2, TrkBishop1, TrkBishop2, TrkKnight1, TrkKnight2, TrkQueen, TrkValid };

// Index of a piece code in m_aCounts; -1 for kings and empty squares.
constexpr int CounterIndexOf(PieceCode code) {
  const int black = IsBlackPiece(code) ? 1 : 0;
  switch (KindOf(code)) {
    case KindQueen: return CntWhiteQueens + black;
    case KindRook: return CntWhiteRooks + black;
    case KindBishop: return CntWhiteBishops + black;
    case KindKnight: return CntWhiteKnights + black;
    case KindPawn: return CntWhitePawns + black;
    default: return -1;
  }
}

// m_shFlags bits.
constexpr uint16_t PF_WeakWhiteMaterial = 0x0008;
constexpr uint16_t PF_SkipFlightCountRejection = 0x0020;
constexpr uint16_t PF_BlackBareKing = 0x0400;
constexpr uint16_t PF_GlobalRegisterProbe = 0x0800;
// m_shFlags2 bits.
constexpr uint16_t PF2_BlackPromotionCount = 0x0003;
constexpr uint16_t PF2_Initialised = 0x0004;
constexpr uint16_t PF2_SavedQueenCaptured = 0x0020;
constexpr uint16_t PF2_SavedRookCaptured = 0x0040;
constexpr uint16_t PF2_WhiteQueenPromotion = 0x0080;
constexpr uint16_t PF2_KingLeftKeptZone = 0x0100;
constexpr uint16_t PF2_ReducedWhiteEnding = 0x0400;
constexpr uint16_t PF2_WrongBishopRookPawns = 0x0800;
constexpr uint16_t PF2_SingleQueenMateOff = 0x1000;
constexpr uint16_t PF2_KeySquareCleared = 0x4000;

// Double check in m_nWhiteCheck / m_nBlackCheck.
constexpr uint8_t DoubleCheck = 64;

struct TChessboard {
  PieceCode m_aBoard[64];
  TChessProblem* m_pProblem;
  uint8_t m_aUnblockGuards[8];
  TChessboard* m_pParent;
  TSolverWorkArea* m_pWorkArea;
  TMove m_LastMove;
  uint16_t m_shPliesLeft;    // odd: White to move
  uint16_t m_shPliesAtRoot;
  uint32_t m_nHeur;
  uint32_t m_nHeurParams;
  uint16_t m_shFlags;
  uint16_t m_shFlags2;
  uint8_t m_nOneColourPlay;  // bits 0-1 mode, 2-3 black captures logged, 4-5 white captures logged
  uint8_t m_nPass;           // 1 with heuristics, 2 without
  uint8_t m_nWhiteKingFile;  // 255 when not set
  uint8_t m_nWhiteKingRank;
  uint8_t m_nBlackKingFile;
  uint8_t m_nBlackKingRank;
  uint8_t m_nWhiteCheck;     // square of the piece checking the white king; 255 none, 64 double
  uint8_t m_nBlackCheck;
  uint8_t m_aCounts[10];
  uint8_t m_aTracked[8];

  bool WhiteToMove() const { return (m_shPliesLeft & 1) != 0; }
  bool IsRoot() const { return m_shPliesLeft == m_shPliesAtRoot; }
  uint8_t WhiteKingSquare() const { return m_nWhiteKingFile == 255 ? NoSquare : SquareOf(m_nWhiteKingFile, m_nWhiteKingRank); }
  uint8_t BlackKingSquare() const { return m_nBlackKingFile == 255 ? NoSquare : SquareOf(m_nBlackKingFile, m_nBlackKingRank); }
  PieceCode At(int file, int rank) const { return m_aBoard[SquareOf(file, rank)]; }
};
static_assert(std::is_trivially_copyable_v<TChessboard> && std::is_standard_layout_v<TChessboard>);
static_assert(offsetof(TChessboard, m_aBoard) == 0 && offsetof(TChessboard, m_pProblem) == 64);
static_assert(offsetof(TChessboard, m_aUnblockGuards) == 72 && offsetof(TChessboard, m_pParent) == 80);
static_assert(offsetof(TChessboard, m_pWorkArea) == 88 && offsetof(TChessboard, m_LastMove) == 96);
static_assert(offsetof(TChessboard, m_shPliesLeft) == 100 && offsetof(TChessboard, m_shPliesAtRoot) == 102);
static_assert(offsetof(TChessboard, m_nHeur) == 104 && offsetof(TChessboard, m_nHeurParams) == 108);
static_assert(offsetof(TChessboard, m_shFlags) == 112 && offsetof(TChessboard, m_shFlags2) == 114);
static_assert(offsetof(TChessboard, m_nOneColourPlay) == 116 && offsetof(TChessboard, m_nPass) == 117);
static_assert(offsetof(TChessboard, m_nWhiteKingFile) == 118 && offsetof(TChessboard, m_nWhiteCheck) == 122);
static_assert(offsetof(TChessboard, m_aCounts) == 124 && offsetof(TChessboard, m_aTracked) == 134);
static_assert(sizeof(TChessboard) == 144);

// Slots of a work area's board stack.
constexpr int BoardStackSize = 600;

// Scope guard that writes a saved copy back over its target on exit.
struct RestoreSavedPosition {
  TChessboard* target;
  TChessboard saved;
  explicit RestoreSavedPosition(TChessboard* t) : target(t), saved(*t) {}
  RestoreSavedPosition(const RestoreSavedPosition&) = delete;
  RestoreSavedPosition& operator=(const RestoreSavedPosition&) = delete;
  ~RestoreSavedPosition() {
    if (target) *target = saved;
  }
};

// Follows the piece that stood on square at the root of the line (or at the
// position after the root's first move); 255 when it was captured.
uint8_t TrackPieceFromRoot(const TChessboard* board, uint8_t square);
uint8_t TrackPieceFromSecondPly(const TChessboard* board, uint8_t square);

// Queen check squares: index by target * 64 + from; 0xFFFF for equal or neighbouring squares.
extern uint16_t g_aQueenCheckIndex[4096];
extern const uint8_t* g_pQueenCheckSquares;
const uint8_t* BuildQueenCheckSquareTable();
