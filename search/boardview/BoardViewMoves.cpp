#include "search/boardview/BoardViewMoves.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/ChessException.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "board/PieceLetters.h"
#include "board/Perft.h"
#include "board/Pins.h"
#include "problems/BoardViewMoves.h"
#include "problems/WorkArea.h"
#include "search/moves/MakeMove.h"

namespace {

char FileChar(int square) { return static_cast<char>('a' + FileOf(square)); }
char RankChar(int square) { return static_cast<char>('1' + RankOf(square)); }

bool IsFileLetter(char c) { return c >= 'a' && c <= 'h'; }
bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }
bool IsOwn(PieceCode code, bool white) { return white ? IsWhitePiece(code) : IsBlackPiece(code); }

// Squares strictly between a and b on one line are empty (true when not on a line).
bool IsWayClear(const PieceCode* board, int a, int b) {
  const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
  const int fd = std::abs(FileOf(b) - FileOf(a)), rd = std::abs(RankOf(b) - RankOf(a));
  if (!(fd == 0 || rd == 0 || fd == rd)) return true;
  for (int f = FileOf(a) + df, r = RankOf(a) + dr; SquareOf(f, r) != b; f += df, r += dr)
    if (board[SquareOf(f, r)] != Empty) return false;
  return true;
}

bool IsOnLine(int a, int b) {
  const int fd = std::abs(FileOf(b) - FileOf(a)), rd = std::abs(RankOf(b) - RankOf(a));
  return a != b && (fd == 0 || rd == 0 || fd == rd);
}

// A piece of its kind on from reaches target on board (pawns: captures only when capture).
bool Reaches(const PieceCode* board, PieceCode code, int from, int target) {
  const int fd = std::abs(FileOf(target) - FileOf(from)), rd = std::abs(RankOf(target) - RankOf(from));
  switch (KindOf(code)) {
    case KindKnight: return fd * rd == 2;
    case KindBishop: return fd == rd && fd != 0 && IsWayClear(board, from, target);
    case KindRook: return (fd == 0) != (rd == 0) && IsWayClear(board, from, target);
    case KindQueen: return IsOnLine(from, target) && IsWayClear(board, from, target);
    case KindKing: return std::max(fd, rd) == 1;
    default: return false;
  }
}

uint8_t PieceMoveChecked(TChessboard& child, TMove& move, bool white) {
  return white ? MakeWhiteMovePlain(child, move) : MakeBlackMovePlain(child, move);
}

const char* NoMateText() {
  return SelectLanguageText("Ostatni ruch, brak mata. ", "Last move, no mate. ", "Останній хід, без мату. ");
}

}  // namespace

TChessboard* BoardViewChildSlot(TChessboard* position) {
  if (!position || !position->m_pWorkArea || !position->m_pWorkArea->m_pBoardStack) return nullptr;
  if (position->m_shPliesLeft == 0 || position->m_shPliesLeft >= BoardStackSize) return nullptr;
  return CopyToChildSlot(position);
}

std::string PrintMoveText(const TMove& move, const PieceCode* squares) {
  char buffer[16];
  const int from = move.from, to = move.to;
  if (from >= 64 || to >= 64) return std::string();
  if (!squares) {
    std::snprintf(buffer, sizeof buffer, "%c%c-%c%c", FileChar(from), RankChar(from), FileChar(to), RankChar(to));
    std::string text = buffer;
    if (move.Promotion()) text += PieceKindToLetter(move.Promotion());
    return text;
  }
  const PieceCode piece = squares[from];
  if ((piece == WK || piece == BK) && std::abs(FileOf(to) - FileOf(from)) > 1) return to < from ? "0-0-0" : "0-0";
  const bool capture = squares[to] != Empty || (KindOf(piece) == KindPawn && FileOf(from) != FileOf(to));
  std::string text;
  if (piece != Empty && KindOf(piece) != KindPawn) text += PieceKindToLetter(KindOf(piece));
  std::snprintf(buffer, sizeof buffer, "%c%c%c%c%c", FileChar(from), RankChar(from), capture ? ':' : '-', FileChar(to),
                RankChar(to));
  text += buffer;
  if (move.Promotion()) text += PieceKindToLetter(move.Promotion());
  return text;
}

std::string LastMoveToShortNotationText(const TChessboard* position) {
  const TChessboard* parent = position ? position->m_pParent : nullptr;
  if (!parent) return std::string();
  const TMove& m = position->m_LastMove;
  const int from = m.from, to = m.to;
  if (from >= 64 || to >= 64 || from == to) return from == to ? "-" : std::string();
  PieceCode moved = position->m_aBoard[to];
  if (m.Promotion()) moved = static_cast<PieceCode>((moved & 0xC0) | KindPawn);
  const PieceCode kind = KindOf(moved);
  if (kind == KindKing && std::abs(FileOf(to) - FileOf(from)) == 2) return to > from ? "0-0" : "0-0-0";
  const PieceCode* pb = parent->m_aBoard;
  const bool white = IsWhitePiece(moved);
  const bool capture = pb[to] != Empty || (kind == KindPawn && FileOf(from) != FileOf(to));
  // Other pieces of the same code that could reach the target.
  std::vector<int> others;
  if (kind != KindKing) {
    const int king = white ? parent->WhiteKingSquare() : parent->BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
      if (s == from || pb[s] != moved) continue;
      bool reaches;
      if (kind == KindPawn) {
        const int dir = white ? 1 : -1;
        reaches = capture && RankOf(s) + dir == RankOf(to) && std::abs(FileOf(s) - FileOf(to)) == 1;
      } else {
        reaches = Reaches(pb, moved, s, to);
      }
      if (!reaches) continue;
      // A candidate pinned against its own king that would leave the pin line does not count.
      if (king < 64 && IsOnLine(king, s) && IsWayClear(pb, king, s)) {
        const bool pinned = white ? IsPinnedAgainstWhiteKing(parent, FileOf(s), RankOf(s))
                                  : IsPinnedAgainstBlackKing(parent, FileOf(s), RankOf(s));
        const bool staysOnLine = IsOnLine(king, to) && Sign(FileOf(s) - FileOf(king)) == Sign(FileOf(to) - FileOf(king)) &&
                                 Sign(RankOf(s) - RankOf(king)) == Sign(RankOf(to) - RankOf(king)) &&
                                 (FileOf(s) - FileOf(king)) * (RankOf(to) - RankOf(king)) ==
                                     (RankOf(s) - RankOf(king)) * (FileOf(to) - FileOf(king));
        if (pinned && !staysOnLine) continue;
      }
      others.push_back(s);
    }
  }
  std::string text;
  if (kind != KindPawn) text += PieceKindToLetter(kind);
  bool fullSquare = false;
  if (others.size() == 1) {
    if (FileOf(others[0]) != FileOf(from))
      text += FileChar(from);
    else
      text += RankChar(from);
  } else if (others.size() >= 2) {
    text += FileChar(from);
    text += RankChar(from);
    fullSquare = true;
  }
  if (capture) {
    if (kind == KindPawn && others.empty())
      text += FileChar(from);
    else
      text += ':';
  } else if (fullSquare) {
    text += '-';
  }
  text += FileChar(to);
  text += RankChar(to);
  if (m.Promotion()) text += PieceKindToLetter(m.Promotion());
  return text;
}

std::string LastMoveNoMateText(const TChessboard* position) {
  if (!position || position->m_shPliesLeft != 0) return std::string();
  std::string text = NoMateText();
  if (position->m_nBlackCheck == NoSquare) return text;
  TChessboard copy = *position;
  TMove moves[MaxMoves];
  uint8_t n = GenerateBlackEvasions(&copy, moves);
  n = FilterLegalBlackMoves(&copy, moves, n);
  text += n == 1 ? SelectLanguageText("Obrona: ", "Defence: ", "Оборони: ")
                 : SelectLanguageText("Obrony: ", "Defences: ", "Оборону: ");
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    if (i) text += ", ";
    if (m.from == m.to) {
      text += "-";
      continue;
    }
    if (m.from >= 64 || m.to >= 64) continue;
    const PieceCode piece = position->m_aBoard[m.from];
    if (KindOf(piece) == KindKing && std::abs(FileOf(m.to) - FileOf(m.from)) >= 2) {
      text += FileOf(m.to) == 6 ? "0-0" : "0-0-0";
      continue;
    }
    const bool capture = position->m_aBoard[m.to] != Empty || (KindOf(piece) == KindPawn && FileOf(m.from) != FileOf(m.to));
    if (KindOf(piece) != KindPawn) text += PieceKindToLetter(KindOf(piece));
    text += FileChar(m.from);
    text += RankChar(m.from);
    text += capture ? ':' : '-';
    text += FileChar(m.to);
    text += RankChar(m.to);
    if (m.Promotion()) text += PieceKindToLetter(m.Promotion());
  }
  return text;
}

TMove ParseMoveOnBoard(TChessboard* position, const std::string& original) {
  if (original.empty()) throw ChessException("Empty string");
  const size_t rawLength = original.size();
  const std::string text = TrimSpaces(original);
  if (text.empty()) throw ChessException("Empty string");
  size_t sign = text.find(':');
  if (sign == std::string::npos) sign = text.find('x');
  if (sign == 0) throw ChessException("Improper move description");
  const bool castlingText = text[0] == '0';
  if (!castlingText) {
    if ((sign != std::string::npos && std::isalpha(static_cast<unsigned char>(text[sign - 1])) &&
         !IsFileLetter(text[sign - 1])) ||
        rawLength < 5)
      throw ChessException("Short notation not supported.");
  }
  const bool white = position->WhiteToMove();
  TMove move{};
  ParseFullMoveText(&move, text, white);
  const PieceCode* board = position->m_aBoard;
  if (move.from >= 64 || move.to >= 64) throw ChessException("Improper move description");
  const PieceCode piece = board[move.from];
  if (!castlingText) {
    const bool letter = std::isalpha(static_cast<unsigned char>(text[0])) && text.size() > 3 &&
                        std::isalpha(static_cast<unsigned char>(text[1]));
    PieceCode want = KindPawn;
    if (letter) want = PieceLetterToKind(text[0]);
    if (!IsOwn(piece, white) || KindOf(piece) != want) throw ChessException("Improper move description");
    if (IsOwn(board[move.to], white)) throw ChessException("Improper move description");
    uint8_t list[AttackerListCapacity];
    const int n = white ? ListWhiteAttackersWithXRays(position, FileOf(move.to), RankOf(move.to), list)
                        : ListBlackAttackersWithXRays(position, FileOf(move.to), RankOf(move.to), list);
    bool attacker = false;
    for (int i = 0; i < n; ++i)
      if ((list[i] & AttackerSquareMask) == move.from && !(list[i] & (AttackerPinned | AttackerXRay))) attacker = true;
    const bool isPawn = KindOf(piece) == KindPawn;
    const int dir = white ? 1 : -1;
    if (!attacker) {
      const bool sameFile = FileOf(move.from) == FileOf(move.to) && board[move.to] == Empty;
      const int dr = RankOf(move.to) - RankOf(move.from);
      const bool step = isPawn && sameFile && dr == dir;
      const bool doubleStep = isPawn && sameFile && dr == 2 * dir && RankOf(move.from) == (white ? 1 : 6) &&
                              board[SquareOf(FileOf(move.from), RankOf(move.from) + dir)] == Empty;
      const bool diagonal = isPawn && dr == dir && std::abs(FileOf(move.to) - FileOf(move.from)) == 1;
      if (!step && !doubleStep && !diagonal) throw ChessException("Illegal move");
      if (diagonal && !IsOwn(board[move.to], !white)) {
        // En passant: the last move was the enemy pawn's double step to the square behind the target.
        const int behind = SquareOf(FileOf(move.to), RankOf(move.from));
        const bool ep = board[behind] == (white ? BP : WP) && IsPawnJustDoubleStepped(position, static_cast<uint8_t>(behind));
        if (!ep) throw ChessException("Illegal move");
      }
    }
    if (move.Promotion() && !(isPawn && RankOf(move.to) == (white ? 7 : 0))) throw ChessException("Illegal move");
  } else {
    const int home = white ? 4 : 60;
    if (move.from != home || (move.to != home + 2 && move.to != home - 2) || board[home] != (white ? WK : BK))
      throw ChessException("Illegal move");
    const uint8_t rook = static_cast<uint8_t>(move.to > home ? home + 3 : home - 4);
    if (!IsCastlingSquareUnmoved(position, static_cast<uint8_t>(home)) || !IsCastlingSquareUnmoved(position, rook))
      throw ChessException("Illegal move");
    const int crossed = (home + move.to) / 2;
    const bool attacked = white ? IsSquareAttackedByBlack(position, FileOf(home), RankOf(home)) ||
                                      IsSquareAttackedByBlack(position, FileOf(crossed), RankOf(crossed))
                                : IsSquareAttackedByWhite(position, FileOf(home), RankOf(home)) ||
                                      IsSquareAttackedByWhite(position, FileOf(crossed), RankOf(crossed));
    if (attacked) throw ChessException("Illegal move");
  }
  if (position->m_shPliesLeft > 0) {
    TChessboard* child = BoardViewChildSlot(position);
    if (child) {
      TMove made = move;
      const uint8_t answer = white ? MakeWhiteMove(child, &made) : MakeBlackMove(child, &made, 0);
      if (answer == 0) throw ChessException("Illegal move");
    }
  }
  return move;
}

uint8_t FindPosFrom(const TChessboard* position, PieceCode code, uint8_t target, char hint) {
  const bool white = position->WhiteToMove();
  if (!(code & 0xC0)) code = static_cast<PieceCode>(code | (white ? WhiteBit : BlackBit));
  const bool isWhite = IsWhitePiece(code);
  const PieceCode* board = position->m_aBoard;
  std::vector<int> candidates;
  if (target >= 64) throw std::string("Error in FindPosFrom()");
  switch (KindOf(code)) {
    case KindKing: {
      const int k = isWhite ? position->WhiteKingSquare() : position->BlackKingSquare();
      if (k < 64) candidates.push_back(k);
      break;
    }
    case KindPawn: {
      const int dir = isWhite ? 1 : -1;
      const int tf = FileOf(target), tr = RankOf(target);
      const bool occupied = board[target] != Empty;
      if (!occupied) {
        if (IsOnBoard(tf, tr - dir) && board[SquareOf(tf, tr - dir)] == code) candidates.push_back(SquareOf(tf, tr - dir));
        else if (tr == (isWhite ? 3 : 4) && board[SquareOf(tf, tr - dir)] == Empty && board[SquareOf(tf, tr - 2 * dir)] == code)
          candidates.push_back(SquareOf(tf, tr - 2 * dir));
      }
      bool epSquare = false;
      if (!occupied && tr == (isWhite ? 5 : 2)) {
        const int behind = SquareOf(tf, tr - dir);
        epSquare = board[behind] == (isWhite ? BP : WP) && IsPawnJustDoubleStepped(position, static_cast<uint8_t>(behind));
      }
      if (occupied || epSquare)
        for (int df : {-1, 1})
          if (IsOnBoard(tf + df, tr - dir) && board[SquareOf(tf + df, tr - dir)] == code)
            candidates.push_back(SquareOf(tf + df, tr - dir));
      break;
    }
    case KindKnight:
      for (int s = 0; s < 64; ++s)
        if (board[s] == code && Reaches(board, code, s, target)) candidates.push_back(s);
      break;
    default: {
      const bool diag = KindOf(code) == KindBishop || KindOf(code) == KindQueen;
      const bool line = KindOf(code) == KindRook || KindOf(code) == KindQueen;
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          if (!df && !dr) continue;
          if ((df && dr) ? !diag : !line) continue;
          for (int f = FileOf(target) + df, r = RankOf(target) + dr; IsOnBoard(f, r); f += df, r += dr) {
            const PieceCode c = board[SquareOf(f, r)];
            if (c == Empty) continue;
            if (c == code) candidates.push_back(SquareOf(f, r));
            break;
          }
        }
      break;
    }
  }
  if (candidates.size() > 1 && hint != ' ' && hint != 0) {
    std::vector<int> kept;
    for (int s : candidates)
      if ((IsFileLetter(hint) && FileOf(s) == hint - 'a') || (IsRankDigit(hint) && RankOf(s) == hint - '1')) kept.push_back(s);
    candidates = kept;
  }
  if (candidates.size() != 1) throw std::string("Error in FindPosFrom()");
  return static_cast<uint8_t>(candidates[0]);
}

std::string ShortToFullMoveText(const TChessboard* position, const std::string& input) {
  if (input.find('-') != std::string::npos) return std::string();
  std::string text = TrimSpaces(input);
  while (!text.empty() && (text.back() == '+' || text.back() == '#')) text.pop_back();
  if (text.size() < 2) return std::string();
  // Promotion: a trailing piece letter, optionally after '='.
  char promotion = 0;
  if (text.size() >= 3 && std::isupper(static_cast<unsigned char>(text.back())) && IsRankDigit(text[text.size() - 2])) {
    promotion = text.back();
    text.pop_back();
  } else if (text.size() >= 4 && text[text.size() - 2] == '=') {
    promotion = text.back();
    text.resize(text.size() - 2);
  }
  if (!text.empty() && text.back() == 'x') text.pop_back();
  size_t sign = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == ':' || (text[i] == 'x' && i + 1 < text.size() && std::isalnum(static_cast<unsigned char>(text[i + 1])))) {
      sign = i;
      break;
    }
  const bool pawnMove = IsFileLetter(text[0]) || text.size() == 2;
  if (sign != std::string::npos) {
    if (sign == 1) {
    } else if (sign == 2) {
      if (pawnMove || !(IsFileLetter(text[1]) || IsRankDigit(text[1]))) return std::string();
    } else {
      return std::string();
    }
  }
  std::string body = text;
  if (sign != std::string::npos) body.erase(sign, 1);
  const bool white = position->WhiteToMove();
  const PieceCode* board = position->m_aBoard;
  try {
    PieceCode kind = KindPawn;
    std::string rest = body;
    if (!pawnMove) {
      kind = PieceLetterToKindExtended(body[0]);
      if (kind == KindPawn) return std::string();
      rest = body.substr(1);
    }
    int target = -1;
    char hint = ' ';
    if (pawnMove && rest.size() == 2 && IsFileLetter(rest[0]) && IsFileLetter(rest[1])) return std::string();
    if (pawnMove && rest.size() == 3 && IsFileLetter(rest[0]) && IsFileLetter(rest[1]) && IsRankDigit(rest[2])) {
      target = SquareOf(rest[1] - 'a', rest[2] - '1');
      hint = rest[0];
    } else if (pawnMove && rest.size() == 2 && IsFileLetter(rest[0]) && IsFileLetter(rest[1]) == false && IsRankDigit(rest[1])) {
      target = SquareOf(rest[0] - 'a', rest[1] - '1');
    } else if (pawnMove && rest.size() == 2 && IsFileLetter(rest[0]) && IsFileLetter(rest[1])) {
      return std::string();
    } else if (!pawnMove && rest.size() >= 2 && rest.size() <= 4) {
      const size_t n = rest.size();
      if (!IsFileLetter(rest[n - 2]) || !IsRankDigit(rest[n - 1])) return std::string();
      target = SquareOf(rest[n - 2] - 'a', rest[n - 1] - '1');
      if (n >= 3 && (IsFileLetter(rest[n - 3]) || IsRankDigit(rest[n - 3]))) hint = rest[n - 3];
    } else {
      return std::string();
    }
    // A pawn capture written with files only ("ed" followed by nothing) has no rank: refused above.
    const uint8_t from = FindPosFrom(position, kind, static_cast<uint8_t>(target), hint);
    (void)board;
    (void)white;
    std::string out;
    if (kind != KindPawn) out += PieceKindToLetter(kind);
    out += FileChar(from);
    out += RankChar(from);
    out += '-';
    out += FileChar(target);
    out += RankChar(target);
    if (promotion) out += NormalisePieceLetter(promotion);
    return out;
  } catch (...) {
    return std::string();
  }
}

TChessboard* MakeMoveFromText(TChessboard* position, const std::string& input, TMadeMoveCallback callback) {
  if (!position) return nullptr;
  std::string text = ShortToFullMoveText(position, input);
  if (text.empty()) text = input;
  if (position->m_shPliesLeft == 0) return nullptr;
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  text = text.substr(start);
  const bool white = position->WhiteToMove();
  const PieceCode* board = position->m_aBoard;
  try {
    TMove move{};
    const int home = white ? 4 : 60;
    if (text == "0-0-0" || text == "O-O-O") {
      move = MakeMove(static_cast<uint8_t>(home), static_cast<uint8_t>(home - 2));
    } else if (text == "0-0" || text == "O-O") {
      move = MakeMove(static_cast<uint8_t>(home), static_cast<uint8_t>(home + 2));
    } else if (!text.empty() && (text[0] == '0' || text.rfind("O-", 0) == 0)) {
      return nullptr;
    } else {
      if (text.size() < 5) return nullptr;
      size_t i = 0;
      PieceCode kind = KindPawn;
      if (std::isalpha(static_cast<unsigned char>(text[1]))) {
        kind = PieceLetterToKindExtended(text[0]);
        i = 1;
      }
      if (text.size() < i + 5) return nullptr;
      const int ff = text[i] - 'a', fr = text[i + 1] - '1', tf = text[i + 3] - 'a', tr = text[i + 4] - '1';
      if (!IsOnBoard(ff, fr) || !IsOnBoard(tf, tr)) return nullptr;
      const int from = SquareOf(ff, fr), to = SquareOf(tf, tr);
      const PieceCode piece = board[from];
      if (!IsOwn(piece, white) || KindOf(piece) != kind) return nullptr;
      if (IsOwn(board[to], white)) return nullptr;
      if (!IsWayClear(board, from, to)) return nullptr;
      move = MakeMove(static_cast<uint8_t>(from), static_cast<uint8_t>(to));
      const bool lastRank = kind == KindPawn && RankOf(to) == (white ? 7 : 0);
      const char next = text.size() > i + 5 ? text[i + 5] : 0;
      if (lastRank) {
        if (!next || next == 'x') return nullptr;
        move.flags = PieceLetterToKind(next);
        if (move.flags == KindPawn || move.flags == KindKing) return nullptr;
      } else if (next && std::isalpha(static_cast<unsigned char>(next)) && next != 'x') {
        return nullptr;
      }
    }
    if (!MakeMoveIfLegal(position, move)) throw std::string("Invalid move in MakeMove() : ") + text;
    // Made again with the engine's routine: a black move after which White can no longer mate gives none.
    TChessboard* child = CopyToChildSlot(position);
    TMove made = move;
    const uint8_t answer = white ? (MakeWhiteMove(child, &made) ? 1 : 0) : MakeBlackMove(child, &made, 0);
    if (answer != 1) return nullptr;
    if (callback) callback(made, -1);
    return child;
  } catch (...) {
    return nullptr;
  }
}

bool CheckVariantMove(const TChessboard* position, uint8_t from, uint8_t to, const std::string& text) {
  if (from >= 64 || to >= 64) return false;
  const bool white = position->WhiteToMove();
  PieceCode kind = KindPawn;
  if (text.size() >= 2 && !std::isalpha(static_cast<unsigned char>(text[1])) && text[1] != '-') {
    kind = KindPawn;
  } else if (!text.empty() && text[0] == '0') {
    kind = KindKing;
  } else if (!text.empty()) {
    try {
      kind = PieceLetterToKindExtended(text[0]);
    } catch (...) {
      return false;
    }
  }
  const PieceCode* board = position->m_aBoard;
  const PieceCode piece = board[from];
  if (!IsOwn(piece, white) || IsOwn(board[to], white)) return false;
  if (KindOf(piece) != KindKing) {
    const int king = white ? position->WhiteKingSquare() : position->BlackKingSquare();
    if (king < 64 && IsOnLine(king, from) && IsWayClear(board, king, from)) {
      const bool staysOnLine = IsOnLine(king, to) &&
                               (FileOf(from) - FileOf(king)) * (RankOf(to) - RankOf(king)) ==
                                   (RankOf(from) - RankOf(king)) * (FileOf(to) - FileOf(king));
      const bool pinned = white ? IsPinnedAgainstWhiteKing(position, FileOf(from), RankOf(from))
                                : IsPinnedAgainstBlackKing(position, FileOf(from), RankOf(from));
      if (pinned && !staysOnLine) return false;
    }
  }
  if ((KindOf(piece) & kind) != kind) return false;
  if (KindOf(piece) == KindKnight) return true;
  if (!IsOnLine(from, to)) return false;
  return IsWayClear(board, from, to);
}

uint8_t GetCheckKind(const TChessboard* position) {
  const uint8_t check = position->WhiteToMove() ? position->m_nWhiteCheck : position->m_nBlackCheck;
  return check == NoSquare ? 0 : check == 64 ? 2 : 1;
}

bool MakeMoveIfLegal(TChessboard* position, const TMove& move) {
  if (move.from >= 64 || move.to >= 64) return false;
  const bool white = position->WhiteToMove();
  const PieceCode piece = position->m_aBoard[move.from];
  if (piece == Empty || !IsOwn(piece, white)) return false;
  TMove list[MaxMoves];
  const int n = white ? GenerateWhitePieceMoves(position, move.from, list) : GenerateBlackPieceMoves(position, move.from, list);
  bool found = false;
  for (int i = 0; i < n && !found; ++i)
    found = list[i].from == move.from && list[i].to == move.to && list[i].Promotion() == move.Promotion();
  if (!found) return false;
  TChessboard* child = BoardViewChildSlot(position);
  if (!child) return false;
  TMove made = move;
  return PieceMoveChecked(*child, made, white) != 0;
}

void SetupInitialPosition(TChessboard* position) {
  static const PieceCode white[8] = {WR, WN, WB, WQ, WK, WB, WN, WR};
  static const PieceCode black[8] = {BR, BN, BB, BQ, BK, BB, BN, BR};
  std::memset(position->m_aBoard, 0, sizeof position->m_aBoard);
  for (int f = 0; f < 8; ++f) {
    position->m_aBoard[f] = white[f];
    position->m_aBoard[8 + f] = WP;
    position->m_aBoard[48 + f] = BP;
    position->m_aBoard[56 + f] = black[f];
  }
  position->m_nWhiteKingFile = 4;
  position->m_nWhiteKingRank = 0;
  position->m_nBlackKingFile = 4;
  position->m_nBlackKingRank = 7;
  position->m_nWhiteCheck = NoSquare;
  position->m_nBlackCheck = NoSquare;
}

bool IsBlackStalemateOnBoard(TChessboard* position) {
  if (position->WhiteToMove() || position->m_nBlackCheck != NoSquare) return false;
  TMove list[LegalMoveCapacity];
  return GenerateLegalMovesByGenerators(position, list) == 0;
}

namespace {

TChessboard* InstalledMakeMove(TChessboard* position, const std::string& text) { return MakeMoveFromText(position, text); }
uint8_t InstalledIsMate(const TChessboard* position, bool classify) {
  return IsMateOnBoard(const_cast<TChessboard*>(position), classify);
}
std::string InstalledShort(const TChessboard* position) { return LastMoveToShortNotationText(position); }
bool InstalledStalemate(const TChessboard* position) { return IsBlackStalemateOnBoard(const_cast<TChessboard*>(position)); }
// A game move read from a file: it must be one the piece generators give on the parent
// (the make-move routines themselves do not check the way of a move).
bool InstalledPlay(TChessboard* child, const TMove& move, bool white) {
  const TChessboard* parent = child->m_pParent;
  if (!parent || move.from >= 64 || move.to >= 64) return false;
  const PieceCode piece = parent->m_aBoard[move.from];
  if (piece == Empty || !IsOwn(piece, white)) return false;
  TMove list[MaxMoves];
  const int n = white ? GenerateWhitePieceMoves(parent, move.from, list) : GenerateBlackPieceMoves(parent, move.from, list);
  bool found = false;
  for (int i = 0; i < n && !found; ++i)
    found = list[i].to == move.to && list[i].Promotion() == move.Promotion();
  if (!found) return false;
  TMove made = move;
  return (white ? MakeWhiteMovePlain(*child, made) : MakeBlackMovePlain(*child, made)) != 0;
}

const TBoardViewMoves kServices = {&InstalledMakeMove, &InstalledIsMate, &InstalledShort, &InstalledStalemate,
                                   &InstalledPlay};

}  // namespace

void InstallBoardViewMoveServices() { InstallBoardViewMoves(&kServices); }
