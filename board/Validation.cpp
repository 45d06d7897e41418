#include "board/Validation.h"

#include <cstdio>

#include "board/BoardTables.h"
#include "board/ChessException.h"
#include "board/Move.h"
#include "board/KingZone.h"
#include "board/Pins.h"
#include "board/PositionContext.h"

namespace {

// Heuristic bit: play on squares of one colour is possible.
constexpr uint8_t CaptureLogBits = 0x3C;

// Returns false, or throws when throwing, with the first fault found.
bool Derive(TChessboard* b, bool resetFlags, bool keepCaptureLog, bool throwing) {
  const auto fail = [throwing](const std::string& message) {
    if (throwing) throw ChessException(message);
    return false;
  };
  for (uint8_t& c : b->m_aCounts) c = 0;
  for (int i = 0; i < TrkValid; ++i) b->m_aTracked[i] = NoSquare;
  b->m_aTracked[TrkValid] = 1;
  int whiteKings = 0, blackKings = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = b->m_aBoard[s];
    if (c == Empty) continue;
    if (!IsValidPieceCode(c)) {
      char text[64];
      std::snprintf(text, sizeof text, "Invalid piece code 0x%02X on square %s.", c, SquareName(s).c_str());
      return fail(text);
    }
    const bool white = IsWhitePiece(c);
    const int colour = white ? 0 : 1;
    switch (KindOf(c)) {
      case KindKing:
        (white ? b->m_nWhiteKingFile : b->m_nBlackKingFile) = static_cast<uint8_t>(FileOf(s));
        (white ? b->m_nWhiteKingRank : b->m_nBlackKingRank) = static_cast<uint8_t>(RankOf(s));
        ++(white ? whiteKings : blackKings);
        continue;
      case KindPawn:
        if (RankOf(s) == 0 || RankOf(s) == 7) return fail("Pawns cannot occupy 1st nor 8th line of the chessboard.");
        ++b->m_aCounts[CntWhitePawns + colour];
        continue;
      default:
        break;
    }
    const int index = (KindOf(c) == KindQueen    ? CntWhiteQueens
                       : KindOf(c) == KindRook   ? CntWhiteRooks
                       : KindOf(c) == KindBishop ? CntWhiteBishops
                                                 : CntWhiteKnights) + colour;
    const int before = b->m_aCounts[index]++;
    if (!white || b->m_aTracked[TrkValid] != 1) continue;
    uint8_t* t = b->m_aTracked;
    switch (KindOf(c)) {
      case KindRook:
      case KindKnight:
        if (before < 2)
          t[(KindOf(c) == KindRook ? TrkRook1 : TrkKnight1) + before] = static_cast<uint8_t>(s);
        else
          t[TrkValid] = 0;
        break;
      case KindQueen:
        if (before == 0)
          t[TrkQueen] = static_cast<uint8_t>(s);
        else
          t[TrkValid] = 0;
        break;
      default:  // bishop
        if (before == 0)
          t[TrkBishop1] = static_cast<uint8_t>(s);
        else if (before == 1 && SquareColour(s) != SquareColour(t[TrkBishop1]))
          t[TrkBishop2] = static_cast<uint8_t>(s);
        else
          t[TrkValid] = 0;
        break;
    }
  }
  if (whiteKings != 1 || blackKings != 1) return fail("Illegal number of kings.");
  // No more men than a side starts with: 16 units, of them at most 8 pawns.
  for (int colour = 0; colour < 2; ++colour) {
    const char* side = colour == 0 ? "white" : "black";
    const uint8_t* n = b->m_aCounts;
    const int units = 1 + n[CntWhitePawns + colour] + n[CntWhiteQueens + colour] + n[CntWhiteRooks + colour] +
                      n[CntWhiteBishops + colour] + n[CntWhiteKnights + colour];
    if (n[CntWhitePawns + colour] > 8) return fail(std::string("Illegal number of ") + side + " pawns (more than 8).");
    if (units > 16) return fail(std::string("Illegal number of ") + side + " units (more than 16).");
  }
  b->m_nWhiteCheck = LocateBlackAttackers(b, b->m_nWhiteKingFile, b->m_nWhiteKingRank);
  b->m_nBlackCheck = LocateWhiteAttackers(b, b->m_nBlackKingFile, b->m_nBlackKingRank);
  if (!keepCaptureLog || !b->m_pParent) b->m_nOneColourPlay &= static_cast<uint8_t>(~CaptureLogBits);
  if (b->m_nWhiteCheck != NoSquare && b->m_nBlackCheck != NoSquare) return fail("Both kings attacked.");
  if (resetFlags) {
    b->m_shFlags = 0;
    b->m_nHeur = 0;
  }
  return true;
}

}  // namespace

void ValidatePosition(TChessboard* board, bool resetFlags) { Derive(board, resetFlags, false, true); }
void ValidatePositionKeepingCaptureLog(TChessboard* board, bool resetFlags) { Derive(board, resetFlags, true, true); }
bool CheckPositionValid(TChessboard* board, bool resetFlags) { return Derive(board, resetFlags, false, false); }
bool CheckPositionValidKeepingCaptureLog(TChessboard* board, bool resetFlags) { return Derive(board, resetFlags, true, false); }

uint8_t String2Square(const std::string& text) {
  if (text.size() >= 2) {
    const char letter = static_cast<char>(text[0] | 0x20), digit = text[1];
    if (letter >= 'a' && letter <= 'h' && digit >= '1' && digit <= '8') return static_cast<uint8_t>((letter - 'a') + 8 * (digit - '1'));
  }
  throw ChessException("Error in String2Square() " + text);
}

bool IsRepetition(const TChessboard* p, int16_t n) {
  if (static_cast<int>(p->m_shPliesAtRoot) - static_cast<int>(p->m_shPliesLeft) < 2 * static_cast<int>(n)) return false;
  if (!p->m_pParent || p->m_aCounts[CntWhiteKnights] == 0) return false;
  const auto captured = [](const TChessboard* before, const TMove& m) {
    return m.to < 64 && m.to != m.from && before->m_aBoard[m.to] != Empty;
  };
  int moves = 0, captures = 0, knightMoves = 0;
  for (const TChessboard* q = p;;) {
    const TChessboard* r = q->m_pParent;
    if (!r || captured(r, q->m_LastMove)) return false;
    const TChessboard* g = r->m_pParent;
    if (!g || r->m_nBlackCheck == NoSquare) return false;
    ++moves;
    if (captured(g, r->m_LastMove)) ++captures;
    if (r->m_LastMove.to < 64 && r->m_aBoard[r->m_LastMove.to] == WN) ++knightMoves;
    if (moves >= n && captures > 0 && knightMoves > 0) {
      bool same = true;
      for (int s = 0; s < 64 && same; ++s) {
        const PieceCode now = p->m_aBoard[s], then = g->m_aBoard[s];
        same = now == then || (now == Empty && IsBlackPiece(then));
      }
      if (same) return true;
    }
    q = g;
  }
}

bool IsPromotedBlackPiece(const TChessboard* p, uint8_t square) {
  if (p->m_shPliesLeft == p->m_shPliesAtRoot &&
      !(p->m_pParent && p->m_pProblem && PositionContext()->followsLineBeyondRoot(*p->m_pProblem)))
    return false;
  const TChessboard* parent = p->m_pParent;
  if (!parent) return false;
  int s = square;
  if (p->m_LastMove.to == s) {
    s = p->m_LastMove.from;
    if (s > 63) return false;
    if (parent->m_aBoard[s] == BP) return true;
  }
  for (const TChessboard* q = parent->m_pParent; q && q->m_pParent; q = q->m_pParent->m_pParent) {
    if (q->m_LastMove.to == s) {
      s = q->m_LastMove.from;
      if (s > 63) return false;
      if (q->m_pParent->m_aBoard[s] == BP) return true;
    }
  }
  return false;
}

