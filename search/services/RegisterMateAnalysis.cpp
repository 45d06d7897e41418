#include "search/services/RegisterMateAnalysis.h"

#include <algorithm>

#include "search/services/ReplyVerdicts.h"
#include "board/Evasions.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/MoveGen.h"
#include "registers/GlobalRegister.h"
#include "search/services/MateScan.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/BoardTables.h"
#include "board/Validation.h"
#include "search/PositionProbes.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool OnEdge(uint8_t square) {
  const int f = FileOf(square), r = RankOf(square);
  return f == 0 || f == 7 || r == 0 || r == 7;
}

// The short search: mate within two moves, on a copy with 3 plies when more are left.
uint8_t ShortSearch(TChessboard* p) {
  if (p->m_shPliesLeft <= 1) return TestMateInOne(p) ? 1 : 0;
  if (p->m_shPliesLeft <= 3) return IsMateInTwoPlain(p) ? 1 : 0;
  TChessboard* copy = CopyToChildSlot(p);
  *copy = *p;
  copy->m_shPliesLeft = 3;
  return IsMateInTwoPlain(copy) ? 1 : 255;
}

// A mate in one, else undecided (with one ply left: no mate).
uint8_t MateInOneOrUndecided(TChessboard* p) {
  if (IsMateInOne(p)) return 1;
  return p->m_shPliesLeft <= 1 ? 0 : 255;
}

}  // namespace

uint16_t LookUpRegisterMateValue(const TChessboard* position) {
  TGlobalRegister* reg = FindGlobalRegisterForPosition2(GlobalRegisterManager(), position);
  if (!reg) return 0xFFFF;
  const int16_t value = reg->IsMateByIndex(position);
  ReleaseGlobalRegisterUse(&reg);
  return static_cast<uint16_t>(value);
}

uint16_t EvaluateBlackMovesByRegister(TChessboard* b) {
  if (b->m_shPliesLeft == 0) return 0xFFFF;
  TMove moves[MaxMoves];
  const int n = GenerateBlackReplies(b, moves);
  if (n == 0) return b->m_nBlackCheck != NoSquare ? 1 : 0;
  uint16_t value = 1;
  bool legal = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(b);
    TMove m = moves[i];
    const uint8_t verdict = MakeBlackMove(child, &m, 0);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate) return 0;
    legal = true;
    const uint16_t v = LookUpRegisterMateValue(child);
    if (v == 0xFFFF) return 0xFFFF;
    if (v == 0) value = 0;
    if (value != 0 && v > value) value = v;
  }
  if (!legal) return b->m_nBlackCheck != NoSquare ? 1 : 0;
  return value;
}

uint16_t EvaluateWhiteMoveByRegister(TChessboard* p, const TMove& move) {
  if (!p->WhiteToMove()) return EvaluateBlackMovesByRegister(p);
  TChessboard* child = CopyToChildSlot(p);
  TMove m = move;
  if (!MakeWhiteMove(child, &m)) return 0xFFFF;
  return EvaluateBlackMovesByRegister(child);
}

uint8_t DecideMateWithoutRegister(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  const int whiteFigures = c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] + c[CntWhiteKnights];
  const int W = whiteFigures + c[CntWhitePawns];
  const int B = c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights] + c[CntBlackPawns];
  const int N = 2 + W + B;
  const bool twoKnights = c[CntWhiteKnights] == 2 && W == 2;
  if (W == 0) return 0;
  if (N == 3) return (c[CntWhiteBishops] == 1 || c[CntWhiteKnights] == 1) ? 0 : 255;
  if (N == 4) {
    if (W == 2) return twoKnights ? MateInOneOrUndecided(p) : 255;
    // W = 1, B = 1.
    if (c[CntWhiteRooks] || c[CntWhiteQueens] || c[CntWhitePawns]) return 255;
    if (c[CntWhiteKnights] && c[CntBlackPawns]) return 255;
    // A minor piece against a queen rarely mates, but a short mate is not ruled out: no verdict.
    return MateInOneOrUndecided(p);
  }
  if (N == 5) {
    if (W == 1) {
      if (!(c[CntWhiteBishops] || c[CntWhiteKnights])) return 255;
      // Off the edge no mate is near; that is no proof that none exists.
      if (!c[CntBlackPawns]) return OnEdge(p->BlackKingSquare()) ? MateInOneOrUndecided(p) : 255;
      if (c[CntWhiteKnights]) return 255;
      if (!(c[CntBlackRooks] || c[CntBlackQueens])) return 255;
      return ShortSearch(p);
    }
    if (!twoKnights) return 255;
    if (c[CntBlackQueens]) return MateInOneOrUndecided(p);
    if (c[CntBlackRooks]) return ShortSearch(p);
    return 255;
  }
  if (twoKnights && !c[CntBlackPawns] && !c[CntBlackBishops] && !c[CntBlackKnights]) return MateInOneOrUndecided(p);
  return 255;
}

namespace {

constexpr uint16_t NoValue = 0xFFFF;

bool InCorner(uint8_t square) {
  const int f = FileOf(square), r = RankOf(square);
  return (f == 0 || f == 7) && (r == 0 || r == 7);
}

int BlackUnitsAroundKing(const TChessboard* p) {
  const uint8_t k = p->BlackKingSquare();
  int n = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(k) + df, r = RankOf(k) + dr;
      if ((df || dr) && IsOnBoard(f, r) && IsBlackPiece(p->m_aBoard[SquareOf(f, r)])) ++n;
    }
  return n;
}

// A castling right of either side remains.
bool AnyCastlingRight(const TChessboard* p) {
  return HasCastlingRight(p, true, true) || HasCastlingRight(p, true, false) || HasCastlingRight(p, false, true) ||
         HasCastlingRight(p, false, false);
}

// The value of a white move (plies to mate counting it): 1 when it mates, 0 when Black escapes or
// is stalemated, NoValue when illegal or undecided.
uint16_t ValueOfWhiteMove(TChessboard* p, const TMove& move) {
  TChessboard* child = CopyToChildSlot(p);
  TMove m = move;
  if (!MakeWhiteMove(child, &m)) return NoValue;
  TMove replies[MaxMoves];
  const uint8_t n = FilterLegalBlackMoves(child, replies, GenerateBlackReplies(child, replies));
  if (n == 0) return child->m_nBlackCheck != NoSquare ? 1 : 0;
  const uint16_t v = EvaluateBlackMovesByRegister(child);
  if (v == NoValue || v == 0) return v;
  return static_cast<uint16_t>(v + 2);
}

// The legal en-passant captures of White after Black's double step: left, then right (empty moves
// for none).
int WhiteEnPassantCaptures(const TChessboard* p, TMove out[2]) {
  out[0] = out[1] = TMove{0, 0, 0, 0};
  int found = 0;
  const uint8_t t = p->m_pParent ? p->m_LastMove.to : NoSquare;
  if (t > 63 || p->m_aBoard[t] != BP || !IsPawnJustDoubleStepped(p, t)) return 0;
  if (p->m_nWhiteCheck != NoSquare && p->m_nWhiteCheck != t) return 0;
  for (int side = 0; side < 2; ++side) {
    const int f = FileOf(t) + (side ? 1 : -1);
    if (f < 0 || f > 7) continue;
    const uint8_t from = SquareOf(f, RankOf(t));
    if (p->m_aBoard[from] != WP) continue;
    const TMove m = MakeMove(from, static_cast<uint8_t>(t + 8));
    if (!IsWhiteEnPassantIllegal(p, m)) {
      out[side] = m;
      ++found;
    }
  }
  return found;
}

// Colour-mirrored copy of a position (the side to move becomes White's colour), one ply more.
bool MirroredCopy(const TChessboard* p, TChessboard* copy) {
  *copy = *p;
  MirrorBoardColours(copy->m_aBoard);
  copy->m_pParent = nullptr;
  copy->m_LastMove = TMove{0, 0, 0, 0};
  copy->m_shPliesLeft = static_cast<uint16_t>(p->m_shPliesLeft + 1);
  return CheckPositionValid(copy, true);
}

enum class TMateChance { Yes, No, NoByJudgement };

// After Black's move: whether White may still mate by material. NoByJudgement: the material could
// mate, but the placement makes it unlikely (no proof).
TMateChance CanWhiteStillMate(TChessboard* c, bool blackCaptured) {
  const uint8_t* n = c->m_aCounts;
  const int minors = n[CntWhiteBishops] + n[CntWhiteKnights];
  const int blackFigures = n[CntBlackQueens] + n[CntBlackRooks] + n[CntBlackBishops] + n[CntBlackKnights];
  const uint8_t bk = c->BlackKingSquare();
  if (n[CntWhiteQueens] || n[CntWhiteRooks] || minors > 2) return TMateChance::Yes;
  if (minors == 0) return n[CntWhitePawns] ? TMateChance::Yes : TMateChance::No;
  const bool twoKnights = n[CntWhiteKnights] == 2;
  if (minors == 2 && !twoKnights) return TMateChance::Yes;
  const bool bareBlackKing = blackFigures == 0 && n[CntBlackPawns] == 0;
  auto setFlag = [&] { c->m_shFlags2 = static_cast<uint16_t>(c->m_shFlags2 | 0x400); };
  if (minors == 1) {
    if (n[CntWhitePawns]) return TMateChance::Yes;
    setFlag();
    if (bareBlackKing) return TMateChance::No;
    if (n[CntWhiteKnights]) {
      const bool pawnOnKingFile = (FileOf(bk) == 0 || FileOf(bk) == 7) && HasBlackPawnOnFile(c, FileOf(bk));
      if (!(pawnOnKingFile || blackFigures + n[CntBlackPawns] > 1)) return TMateChance::NoByJudgement;
      if (n[CntBlackPawns]) return TMateChance::Yes;
      const int score = (InCorner(bk) ? 2 : 0) + (OnEdge(bk) ? 3 : 0) + BlackUnitsAroundKing(c);
      const int needed = KingDistance(c->WhiteKingSquare(), bk) > 2 ? 5 : 4;
      return score >= needed ? TMateChance::Yes : TMateChance::NoByJudgement;
    }
    const int around = BlackUnitsAroundKing(c);
    if (around >= 1 && (InCorner(bk) || around >= 2 || bk == SquareOf(1, 7) || bk == SquareOf(6, 7)))
      return TMateChance::Yes;
    return TMateChance::NoByJudgement;
  }
  // Two knights.
  if (n[CntWhitePawns]) return TMateChance::Yes;
  if (n[CntBlackPawns]) {
    setFlag();
    return TMateChance::Yes;
  }
  const int heavy = n[CntBlackQueens] + n[CntBlackRooks];
  const int light = n[CntBlackBishops] + n[CntBlackKnights];
  auto yesWhen = [&](bool test) {
    if (!test) return TMateChance::NoByJudgement;
    setFlag();
    return TMateChance::Yes;
  };
  if (blackFigures >= 2 && light > 0) return yesWhen(true);
  if (blackFigures >= 2 && n[CntBlackRooks] > 0) return yesWhen(OnEdge(bk) && MateInTwoMovesTest(c));
  if (blackFigures >= 1 && heavy == blackFigures && n[CntBlackRooks] == 0) return yesWhen(OnEdge(bk) && IsMateInOne(c));
  if (light == 1) return yesWhen(true);
  if (n[CntBlackRooks] == 1) return yesWhen(OnEdge(bk) && MateInTwoMovesTest(c));
  // A bare black king: a mate needs Black's help, so only right after a capture on the edge.
  const TChessboard* parent = c->m_pParent;
  const bool whiteCaptured = parent && parent->m_pParent && parent->m_pParent->m_aBoard[parent->m_LastMove.to] != Empty &&
                             !parent->m_LastMove.IsPass();
  if (OnEdge(bk) && (blackCaptured || whiteCaptured)) {
    setFlag();
    return TMateChance::Yes;
  }
  return TMateChance::No;
}

bool WasCapture(const TChessboard* child) {
  const TChessboard* parent = child->m_pParent;
  const TMove& m = child->m_LastMove;
  if (!parent || m.IsPass()) return false;
  if (parent->m_aBoard[m.to] != Empty) return true;
  return KindOf(parent->m_aBoard[m.from]) == KindPawn && FileOf(m.from) != FileOf(m.to);
}

int16_t WhiteMateKey(uint16_t f) { return f == 0 ? RegisterMoveNoMateKnown : static_cast<int16_t>(f / 2 + 2); }

// White to move: one legal white move (made on child) and its key; *complete cleared when the
// test for Black's win could not be made.
int16_t ClassifyWhiteMove(TChessboard* child, bool* complete) {
  TMove replies[MaxMoves];
  const int n = GenerateBlackReplies(child, replies);
  uint16_t f = 1;
  bool undetermined = false, legal = false;
  for (int i = 0; i < n && f != 0 && !undetermined; ++i) {
    TChessboard* c = CopyToChildSlot(child);
    TMove m = replies[i];
    if (!MakeBlackMovePlain(*c, m)) continue;
    legal = true;
    if (HasNoCastlingOrEnPassant(c)) {
      uint16_t v = LookUpRegisterMateValue(c);
      if (v == NoValue) {
        if (IsMateInOne(c)) {
          v = 1;
        } else if (DecideMateWithoutRegister(c) == 0) {
          v = 0;
        } else {
          undetermined = true;
          continue;
        }
      }
      f = v == 0 ? 0 : std::max(f, v);
      continue;
    }
    TMove captures[2];
    if ((c->m_nOneColourPlay & 3) || AnyCastlingRight(c) || WhiteEnPassantCaptures(c, captures) == 0) {
      undetermined = true;
      continue;
    }
    int32_t values[2] = {0, 0};
    for (int side = 0; side < 2 && !undetermined; ++side) {
      if (captures[side].from == captures[side].to) continue;
      const uint16_t v = ValueOfWhiteMove(c, captures[side]);
      if (v == NoValue) undetermined = true;
      values[side] = v;
    }
    if (undetermined) continue;
    const int32_t u = values[0] > 0 && values[1] > 0 ? std::min(values[0], values[1]) : std::max(values[0], values[1]);
    const int32_t t = static_cast<int16_t>(LookUpRegisterMateValue(c));
    const int32_t value = u >= 1 && t > 0 ? std::min(u, t) : std::max(t, u);
    if (value <= 0) {
      f = 0;
    } else {
      f = std::max<uint16_t>(f, static_cast<uint16_t>(value));
    }
  }
  if (!legal) return child->m_nBlackCheck != NoSquare ? 1 : RegisterMoveNoMateKnown;
  if (undetermined) return RegisterMoveUndetermined;
  if (f != 0) return WhiteMateKey(f);
  // Black escapes: does Black win?
  TChessboard mirrored;
  const bool plain = HasNoCastlingOrEnPassant(child);
  if (!MirroredCopy(child, &mirrored)) {
    *complete = false;
    return RegisterMoveNoMateKnown;
  }
  TGlobalRegister* reg = FindPlainGlobalRegisterForPosition2(GlobalRegisterManager(), &mirrored);
  int16_t key = RegisterMoveNoMateKnown;
  if (!reg) {
    if (DecideMateWithoutRegister(&mirrored) != 0) *complete = false;
  } else if (!plain) {
    *complete = false;
  } else {
    const uint16_t r = LookUpRegisterMateValue(&mirrored);
    if (r == NoValue) *complete = false;
    else if (r >= 1) key = static_cast<int16_t>(-static_cast<int>(r) / 2 - 1);
  }
  if (reg) ReleaseGlobalRegisterUse(&reg);
  return key;
}

// Black's move made on c (White to move): plies for Black to mate with its move counted (0 none)
// by the precalculated data; *complete cleared when that is not known.
uint16_t BlackWinLength(TChessboard* c, bool* complete) {
  TChessboard mirrored;
  if (!MirroredCopy(c, &mirrored)) {
    *complete = false;
    return 0;
  }
  TGlobalRegister* reg = FindPlainGlobalRegisterForPosition2(GlobalRegisterManager(), &mirrored);
  if (!reg) {
    *complete = false;
    return 0;
  }
  ReleaseGlobalRegisterUse(&reg);
  TMove moves[MaxMoves];
  const int n = GenerateWhiteMovesOrEvasions(c, moves);
  uint16_t e = 1;
  bool legal = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* d = CopyToChildSlot(c);
    TMove m = moves[i];
    if (!MakeWhiteMovePlain(*d, m)) continue;
    legal = true;
    if (!HasNoCastlingOrEnPassant(d) || !MirroredCopy(d, &mirrored)) {
      *complete = false;
      return 0;
    }
    const uint16_t t = LookUpRegisterMateValue(&mirrored);
    if (t == NoValue) {
      *complete = false;
      return 0;
    }
    if (t == 0) return 0;
    e = std::max<uint16_t>(e, static_cast<uint16_t>(t + 1));
  }
  if (!legal) return c->m_nWhiteCheck != NoSquare ? 1 : 0;
  return e;
}

// Black to move: one legal black move (made on c) and its key.
int16_t ClassifyBlackMove(TChessboard* c, bool* complete) {
  TMateChance chance = CanWhiteStillMate(c, WasCapture(c));
  if (chance == TMateChance::Yes) {
    uint16_t e = NoValue;
    if (HasNoCastlingOrEnPassant(c)) {
      e = LookUpRegisterMateValue(c);
      if (e == NoValue) {
        if (!IsMateInOne(c)) return RegisterMoveUndetermined;
        e = 1;
      }
    } else {
      TMove captures[2];
      if ((c->m_nOneColourPlay & 3) || AnyCastlingRight(c) || WhiteEnPassantCaptures(c, captures) == 0)
        return RegisterMoveUndetermined;
      TMove moves[MaxMoves];
      const int n = GenerateWhiteMovesOrEvasions(c, moves);
      e = 0;
      for (int i = 0; i < n; ++i) {
        const uint16_t v = ValueOfWhiteMove(c, moves[i]);
        if (v == NoValue) {
          TChessboard* d = CopyToChildSlot(c);
          TMove m = moves[i];
          if (!MakeWhiteMove(d, &m)) continue;  // illegal: no value
          return RegisterMoveUndetermined;
        }
        if (v > 0 && (e == 0 || v < e)) e = v;
      }
    }
    if (e != 0) return static_cast<int16_t>(e / 2 + 1);
    chance = TMateChance::No;  // the precalculated data says White cannot mate
  }
  // White cannot mate; a judgement only leaves the test incomplete.
  if (chance == TMateChance::NoByJudgement) *complete = false;
  bool known = true;
  const uint16_t e = BlackWinLength(c, &known);
  if (!known) {
    *complete = false;
    return RegisterMoveNoMateKnown;
  }
  return e > 0 ? static_cast<int16_t>(-static_cast<int>(e / 2) - 1) : RegisterMoveNoMateKnown;
}

}  // namespace

uint8_t AnalyseMovesByGlobalRegister(TChessboard* p, TGlobalRegister* reg, TRegisterMoveMap* result) {
  TGlobalRegister* own = nullptr;
  if (!reg && HasNoCastlingOrEnPassant(p)) own = FindGlobalRegisterForPosition2(GlobalRegisterManager(), p);
  struct TRelease {
    TGlobalRegister** m_ppRegister;
    ~TRelease() {
      if (*m_ppRegister) ReleaseGlobalRegisterUse(m_ppRegister);
    }
  } release{&own};
  if (p->m_shPliesLeft < 2) return 0;
  bool complete = true;
  TMove moves[MaxMoves];
  const bool white = p->WhiteToMove();
  const int n = white ? GenerateWhiteMovesOrEvasions(p, moves) : GenerateBlackReplies(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    if (!(white ? MakeWhiteMovePlain(*child, m) : MakeBlackMovePlain(*child, m))) continue;
    const std::string text = LastMoveText(child).m_strText;
    const int16_t key = white ? ClassifyWhiteMove(child, &complete) : ClassifyBlackMove(child, &complete);
    (*result)[key].emplace(moves[i], text);
  }
  return complete ? 1 : 0;
}
