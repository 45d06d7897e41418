#include "search/predicates/SingleMoveChecks.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/RuleServices.h"
#include "board/TempMove.h"
#include "board/LineGeometry.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool OnLine(int a, int b) { return AreOnOneLine(a, b); }
bool ClearLine(const TChessboard* p, int a, int b) { return a != b && OnLine(a, b) && IsPathClear(p, a, b); }
bool Diagonal(int a, int b) { return a != b && std::abs(FileOf(a) - FileOf(b)) == std::abs(RankOf(a) - RankOf(b)); }
bool Straight(int a, int b) { return a != b && (FileOf(a) == FileOf(b) || RankOf(a) == RankOf(b)); }

// The first man beyond s seen from king is a slider of the colour and of the line's kind.
bool SliderBehind(const TChessboard* p, int s, int king, bool white) {
  const int sf = Sign(FileOf(s) - FileOf(king)), sr = Sign(RankOf(s) - RankOf(king));
  const uint8_t b = FirstPieceOnRay(p, FileOf(s), RankOf(s), sf, sr);
  if (b == NoSquare) return false;
  const PieceCode c = p->m_aBoard[b];
  if (white ? !IsWhitePiece(c) : !IsBlackPiece(c)) return false;
  return sf && sr ? (KindOf(c) == KindBishop || KindOf(c) == KindQueen) : (KindOf(c) == KindRook || KindOf(c) == KindQueen);
}

// Discovery through the from square: a clear line to the king, the destination off it, a slider behind.
bool DiscoversThroughFrom(const TChessboard* p, const TMove& m, int king, bool white) {
  if (!ClearLine(p, m.from, king)) return false;
  const int sf = Sign(FileOf(m.from) - FileOf(king)), sr = Sign(RankOf(m.from) - RankOf(king));
  const bool along = m.to == king || (OnLine(m.to, king) && Sign(FileOf(m.to) - FileOf(king)) == sf && Sign(RankOf(m.to) - RankOf(king)) == sr);
  return !along && SliderBehind(p, m.from, king, white);
}

bool EnPassantChecks(TChessboard* p, const TMove& m, bool white) {
  const int k = white ? p->BlackKingSquare() : p->WhiteKingSquare();
  if (k == NoSquare) return false;
  if (RankOf(m.to) + (white ? 1 : -1) == RankOf(k) && std::abs(FileOf(m.to) - FileOf(k)) == 1) return true;
  const int v = SquareOf(FileOf(m.to), RankOf(m.from));
  if (!white) {
    const uint8_t* n = p->m_aCounts;
    if (!n[CntBlackRooks] && !n[CntBlackQueens] && !n[CntBlackBishops]) return false;
  }
  TLiftedSquareScope from(p, m.from);
  TLiftedSquareScope taken(p, static_cast<uint8_t>(v));
  if (DiscoversThroughFrom(p, m, k, white)) return true;
  if ((Diagonal(v, k) || RankOf(v) == RankOf(k)) && IsPathClear(p, v, k) && SliderBehind(p, v, k, white)) return true;
  return false;
}

// Castling of the colour: the rook arrives on the square the king crosses.
bool CastlingChecks(const TChessboard* p, const TMove& m, bool white) {
  const int k = white ? p->BlackKingSquare() : p->WhiteKingSquare();
  if (k == NoSquare) return false;
  const int rook = m.to > m.from ? m.from + 1 : m.from - 1;
  const int homeRank = RankOf(m.from);
  if (RankOf(k) == homeRank) {
    const int step = Sign(FileOf(k) - FileOf(m.from));
    if (step == 0) return false;
    for (int f = FileOf(m.from) + step; f != FileOf(k); f += step)
      if (p->At(f, homeRank) != Empty) return false;
    return true;
  }
  if (FileOf(rook) != FileOf(k)) return false;
  const int step = Sign(RankOf(k) - homeRank);
  for (int r = homeRank + step; r != RankOf(k); r += step)
    if (p->At(FileOf(rook), r) != Empty) return false;
  return true;
}

}  // namespace

bool HasClearLinesToSquareAndOwnKing(const TChessboard* p, uint8_t s, uint8_t t) {
  if (!OnLine(s, t)) return false;
  const int k = IsWhitePiece(p->m_aBoard[s]) ? p->WhiteKingSquare() : p->BlackKingSquare();
  if (k == NoSquare || !ClearLine(p, s, k)) return false;
  return IsPathClear(p, s, t);
}

bool WouldMoveExposeWhiteKing(TChessboard* p, uint8_t origin, uint8_t target) {
  RestoreSavedPosition saved(p);
  const PieceCode moving = p->m_aBoard[origin];
  if (p->m_aBoard[target] != Empty) {
    RemovePieceBookkeeping(p, p->m_aBoard[target], target);
    p->m_aBoard[target] = Empty;
  }
  p->m_aBoard[origin] = Empty;
  RemovePieceBookkeeping(p, moving, origin);
  AddPieceBookkeeping(p, moving, target);
  const int k = p->WhiteKingSquare();
  return k != NoSquare && IsSquareAttackedByBlack(p, FileOf(k), RankOf(k));
}

bool CanWhiteWinBlackInterposition(TChessboard* p) {
  const int a = p->m_LastMove.to;
  const int bk = p->BlackKingSquare();
  const TChessboard* parent = p->m_pParent;
  if (a > 63 || a == bk || !parent || bk == NoSquare) return false;
  const int c = parent->m_nBlackCheck;
  if (c >= 64) return false;
  const PieceCode checker = p->m_aBoard[c];
  if (KindOf(checker) != KindBishop && KindOf(checker) != KindRook && KindOf(checker) != KindQueen) return false;
  if (!IsSquareBetween(static_cast<uint8_t>(a), static_cast<uint8_t>(c), static_cast<uint8_t>(bk))) return false;
  const int wk = p->WhiteKingSquare();
  if (wk != NoSquare && OnLine(wk, c) && IsPinnedAgainstWhiteKing(p, FileOf(c), RankOf(c)) &&
      !IsFreeOfPinForMove(p, c, a, true))
    return false;
  uint8_t defender = NoSquare;
  if (FindUnpinnedBlackPieceAttacker(p, FileOf(a), RankOf(a), &defender)) return false;
  if (KingDistance(bk, a) != 1) return true;
  uint8_t list[AttackerListCapacity];
  return ListWhiteAttackersWithXRays(p, FileOf(a), RankOf(a), list) > 1;
}

bool DoesEnPassantCheckBlackKing(TChessboard* p, const TMove& m) { return EnPassantChecks(p, m, true); }
bool DoesEnPassantCheckWhiteKing(TChessboard* p, const TMove& m) { return EnPassantChecks(p, m, false); }
bool DoesCastlingCheckBlackKing(const TChessboard* p, const TMove& m) { return CastlingChecks(p, m, true); }

bool DoesBlackPromotionGiveCheck(TChessboard* p, const TMove& m) {
  const int k = p->WhiteKingSquare();
  if (k == NoSquare) return false;
  {
    TLiftedSquareScope pawn(p, m.from);
    const uint8_t kind = m.Promotion() ? m.Promotion() : KindQueen;
    bool check = false;
    switch (kind) {
      case KindKnight: check = std::abs(FileOf(m.to) - FileOf(k)) * std::abs(RankOf(m.to) - RankOf(k)) == 2; break;
      case KindBishop: check = Diagonal(m.to, k) && IsPathClear(p, m.to, k); break;
      case KindRook: check = Straight(m.to, k) && IsPathClear(p, m.to, k); break;
      default: check = OnLine(m.to, k) && IsPathClear(p, m.to, k); break;
    }
    if (check) return true;
  }
  if (FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty) return DoesEnPassantCheckWhiteKing(p, m);
  const uint8_t* n = p->m_aCounts;
  if (!n[CntBlackRooks] && !n[CntBlackQueens] && !n[CntBlackBishops]) return false;
  return DiscoversThroughFrom(p, m, k, false);
}

bool DoesBlackMoveCheckWhiteKing(TChessboard* p, const TMove& m) {
  const int k = p->WhiteKingSquare();
  if (k == NoSquare) return false;
  const PieceCode code = p->m_aBoard[m.from];
  switch (KindOf(code)) {
    case KindKing:
      if (std::abs(FileOf(m.to) - FileOf(m.from)) == 2) return CastlingChecks(p, m, false);
      break;
    case KindPawn:
      if (RankOf(m.to) == 0) return DoesBlackPromotionGiveCheck(p, m);
      if (RankOf(m.to) == RankOf(k) + 1 && std::abs(FileOf(m.to) - FileOf(k)) == 1) return true;
      if (FileOf(m.to) != FileOf(m.from) && p->m_aBoard[m.to] == Empty) return DoesEnPassantCheckWhiteKing(p, m);
      break;
    case KindBishop:
      if (Diagonal(m.to, k) && IsPathClear(p, m.to, k)) return true;
      break;
    case KindRook:
      if (Straight(m.to, k) && IsPathClear(p, m.to, k)) return true;
      break;
    case KindKnight:
      if (std::abs(FileOf(m.to) - FileOf(k)) * std::abs(RankOf(m.to) - RankOf(k)) == 2) return true;
      break;
    case KindQueen: return OnLine(m.to, k) && IsPathClear(p, m.to, k);
    default: return false;
  }
  const uint8_t* n = p->m_aCounts;
  if (!n[CntBlackRooks] && !n[CntBlackQueens] && !n[CntBlackBishops]) return false;
  return DiscoversThroughFrom(p, m, k, false);
}

uint8_t ListWhiteKingMovesOpeningLine(TChessboard* p, int file, int rank, TMove* out) {
  const int q = SquareOf(file, rank);
  const int k = p->WhiteKingSquare();
  if (k == NoSquare || !ClearLine(p, q, k)) return 0;
  if (!SliderBehind(p, k, q, true)) return 0;
  const int sf = Sign(FileOf(k) - file), sr = Sign(RankOf(k) - rank);
  uint8_t n = 0;
  TLiftedSquareScope king(p, static_cast<uint8_t>(k));
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if ((!df && !dr) || (df == sf && dr == sr) || (df == -sf && dr == -sr)) continue;
      const int f = FileOf(k) + df, r = RankOf(k) + dr;
      if (!IsOnBoard(f, r) || IsSquareAttackedByBlack(p, f, r)) continue;
      out[n++] = MakeMove(static_cast<uint8_t>(k), SquareOf(f, r));
    }
  return n;
}

bool DoesWhiteMovePinBlackFigure(TChessboard* p, const TMove& m, uint8_t s, uint8_t t) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare || !OnLine(s, bk)) return false;
  // x lies on the line through s and the black king.
  auto onPinLine = [&](int x) {
    return x != s && (FileOf(x) - FileOf(s)) * (RankOf(bk) - RankOf(s)) == (RankOf(x) - RankOf(s)) * (FileOf(bk) - FileOf(s));
  };
  const PieceCode kind = KindOf(p->m_aBoard[m.from]);
  const bool slider = kind == KindBishop || kind == KindRook || kind == KindQueen;
  const bool qualifies = (slider && onPinLine(m.to) && IsPathClear(p, m.to, s)) || (onPinLine(m.from) && IsPathClear(p, m.from, s));
  if (!qualifies) return false;
  RestoreSavedPosition saved(p);
  TTempMove temp;
  TTempMove::Apply(&temp, p, m.from, m.to, m.Promotion());
  return !onPinLine(t) && IsPinnedAgainstBlackKing(p, FileOf(s), RankOf(s));
}

bool DoesMoveUncoverBlackSliderOn(const TChessboard* p, const TMove& m, uint8_t a) {
  const int b = m.from;
  if (a > 63 || a == b || !OnLine(a, b) || !IsPathClear(p, a, b)) return false;
  const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
  const PieceCode code = p->m_aBoard[b];
  switch (KindOf(code)) {
    case KindBishop: return Straight(a, b) && IsBlackLineSliderInDirection(p, FileOf(b), RankOf(b), df, dr);
    case KindRook: return Diagonal(a, b) && IsBlackDiagonalSliderInDirection(p, FileOf(b), RankOf(b), df, dr);
    case KindQueen: return false;
    default: break;
  }
  if (!SliderBehind(p, b, a, false)) return false;
  if (!OnLine(m.to, b)) return true;
  const int tf = Sign(FileOf(m.to) - FileOf(b)), tr = Sign(RankOf(m.to) - RankOf(b));
  return !((tf == df && tr == dr) || (tf == -df && tr == -dr));
}

bool WouldBlackMoveAttackSquare(const TChessboard* p, uint8_t q, const TMove& m) {
  const PieceCode code = p->m_aBoard[m.from];
  const int d = m.to;
  if (d == q && KindOf(code) != KindPawn) return false;
  const int df = std::abs(FileOf(d) - FileOf(q)), dr = std::abs(RankOf(d) - RankOf(q));
  const auto clear = [&]() { return IsPathClearIgnoring(p, d, q, m.from); };
  switch (KindOf(code)) {
    case KindKing:
      if (std::max(df, dr) == 1) return true;
      break;
    case KindPawn:
      if (RankOf(q) == RankOf(d) - 1 && df == 1) return true;
      break;
    case KindBishop:
      if (Diagonal(d, q) && clear()) return true;
      break;
    case KindRook:
      if (Straight(d, q) && clear()) return true;
      break;
    case KindQueen: return OnLine(d, q) && clear();
    case KindKnight:
      if (df * dr == 2) return true;
      break;
    default: return false;
  }
  return DoesMoveUncoverBlackSliderOn(p, m, q);
}

bool WouldBlackMoveAttackSquareWithout(TChessboard* p, uint8_t q, const TMove& m, uint8_t lifted) {
  if (lifted > 63 || p->m_aBoard[lifted] == Empty) return WouldBlackMoveAttackSquare(p, q, m);
  TLiftedManScope lift(p, lifted);
  return WouldBlackMoveAttackSquare(p, q, m);
}
