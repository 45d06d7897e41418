#include "app/shell/HeuristicsValidation.h"

#include <cctype>
#include <cstdlib>
#include <set>

#include "board/ChessException.h"
#include "board/HeuristicBits.h"
#include "problems/Heuristics.h"
#include "problems/WorkArea.h"
#include "search/heuristics/PassHeuristics.h"
#include "search/HeurParams.h"
#include "search/boardview/BoardViewMoves.h"

namespace tavrel::app {

namespace {

// atoi: optional sign, digits, the rest ignored; no digits gives 0.
long ReadNumber(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

void SetBit(TChessboard* p, uint32_t bit, bool on) {
  if (on)
    p->m_nHeur |= bit;
  else
    p->m_nHeur &= ~bit;
}

bool Fail(std::vector<std::string>* messages, const std::string& text) {
  if (messages && !text.empty()) messages->push_back(text);
  return false;
}

std::string L(const char* polish, const char* english, const char* ukrainian) {
  return SelectLanguageText(polish, english, ukrainian);
}

bool OnLongDiagonal(uint8_t s) { return FileOf(s) == RankOf(s) || FileOf(s) + RankOf(s) == 7; }

}  // namespace

std::string THeuristicsControls::Text(int id, size_t maxLength) const {
  auto it = text.find(id);
  if (it == text.end()) return std::string();
  return TrimSpaces(it->second.substr(0, maxLength));
}

uint8_t ReadSquareField(const THeuristicsControls& controls, int id, const std::string& label, bool emptyAllowed,
                        std::vector<std::string>* messages) {
  std::string t = controls.Text(id);
  if (t.empty() && emptyAllowed) return 255;
  if (t.size() == 3) t.erase(0, 1);
  if (t.size() == 2) {
    const char f = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    if (f >= 'A' && f <= 'H' && t[1] >= '1' && t[1] <= '8') return SquareOf(f - 'A', t[1] - '1');
  }
  Fail(messages, L("Niepoprawna figura (", "Invalid piece (", "Недійсна фігура (") + label + ")");
  return 254;
}

bool ValidateHeuristics(TChessboard* p, const THeuristicsControls& c, THeuristicsSettings* s,
                        std::vector<std::string>* messages) {
  try {
    // 1. Conflicts of the king-zone heuristics.
    if (c.Checked(1030) && c.Checked(1031))
      return Fail(messages, L("Konflikt heurystyk: zaznacz tylko jedną z pozycji 'Don't let black king out of ext.edge' i "
                              "'(Don't let black king) move unless back to the edge'",
                              "Conflict of heuristics: select only one of 'Don't let black king out of ext.edge' and "
                              "'(Don't let black king) move unless back to the edge'",
                              "Kонфлікт евристик (Don't let black king out of ext.edge + (Don't let black king) move unless "
                              "back to the edge)"));
    if (c.Checked(1010) && c.Checked(1020))
      return Fail(messages, L("Konflikt heurystyk ('Don't let black king move' oraz 'Don't let black king out of the edge "
                              "and/or ext.edge')",
                              "Conflict of heuristics (\"Don't let black king move\" and \"Don't let black king out of the "
                              "edge and/or ext.edge\") ",
                              "Kонфлікт евристик (Don't let black king move + Don't let black king out of the edge and/or "
                              "ext.edge)"));
    if (!c.Checked(1010) && c.Checked(1015))
      return Fail(messages, L("Heurystyka 'Don't let black king move' jest wyłączona, a jej wyjątki ('allow exc') są "
                              "włączone.\nWymaga to korekty.",
                              "Heuristics 'Don't let black king move' is off, while 'allow exc' is on.\nIt requires "
                              "correction.",
                              "Евристика 'Don't let black king move' вимкнена, тоді як 'allow exc' увімкнено.\nЦе потребує "
                              "виправлення."));
    // 2. Near the corner.
    s->edgeInclCorner = c.Checked(1025);
    SetBit(p, SH_KEEPKINGNEARCORNER, c.Checked(1041));
    if (c.Checked(1041)) {
      const long n = ReadNumber(c.Text(1042));
      const long limit = c.Checked(1043) ? 5 : 2;
      if (n < 1 || n > limit)
        return Fail(messages, L("Niepoprawna maksymalna odległość od narożnika szachownicy w parametrze heurystyki 'Keep "
                                "king near corner'",
                                "Invalid maximum distance from corner in the parameter of heuristics 'Keep king near "
                                "corner'",
                                "Недійсна максимальна відстань від кута в параметрі евристики 'Keep king near corner'"));
      s->cornerDistance = static_cast<int8_t>(c.Checked(1043) ? n : -n);
    }
    // 3. Edges.
    SetBit(p, SH_KEEPKINGONTHEEDGE, c.Checked(1010) || c.Checked(1020));
    s->edgeStrict = c.Checked(1010);
    s->edgeAlmostStrict = c.Checked(1010) && c.Checked(1015);
    SetBit(p, SH_KEEPKINGWITHINEXTEDGE, c.Checked(1030) || c.Checked(1031));
    s->extEdgeStrict = c.Checked(1031);
    SetBit(p, SH_ASSERTBLACKKINGSURROUNDED, c.Checked(1040) || c.Checked(1046));
    s->surroundedStrict = c.Checked(1046);
    s->relaxExtEdgeOnly = c.Checked(1445);
    s->skipDeferIfBalanceFixed = c.Checked(1450);
    s->autoDynamicRelax = c.Checked(1452);
    s->relaxOnAdvancedPawn = c.Checked(1407);
    // 4-7. Relaxation.
    const std::string captures = c.Text(1420);
    s->relaxOnCaptures = static_cast<uint8_t>(ReadNumber(captures) & 0xFF);
    if (s->relaxOnCaptures == 0 && captures != "0")
      return Fail(messages, L("Niepoprawna ilość zdobytych figur do rozluźnienia heurystyk bandowych",
                              "Invalid number of figures to capture for relaxation of edge heuristics",
                              "Недійсна кількість фігур для захоплення для ослаблення евристики країв "));
    if (s->relaxOnCaptures) s->relaxCountsPawns = c.Checked(1416);
    const std::string defer = c.Text(1440);
    s->deferCheckMoves = static_cast<uint16_t>(ReadNumber(defer) & 0xFFFF);
    if (s->deferCheckMoves == 0 && defer != "0")
      return Fail(messages, L("Niepoprawna ilość ruchów opóźnienia", "Invalid number of moves to defer",
                              "Неправильна кількість ходів затримки"));
    if (s->deferCheckMoves && !s->relaxOnCaptures && !s->relaxOnAdvancedPawn)
      return Fail(messages, "Defer check is meaningful only when 'on advanced pawn' or 'on figure captured' selected.");
    // 8, 9.
    SetBit(p, SH_AREKINGSNEAR, c.Checked(1050));
    SetBit(p, SH_DONTRECEDEBLACKKING, c.Checked(1060));
    SetBit(p, SH_SAVEQUEEN_ROOK, c.Checked(1070));
    if (c.Checked(1082) && c.Checked(1084))
      return Fail(messages,
                  "Only one of additional options of Don't lose any figures (incl. pawns + incl.promotable pawns) can be "
                  "selected.");
    SetBit(p, SH_DONTLOSEANYFIGURES, c.Checked(1080) || c.Checked(1082) || c.Checked(1084));
    s->dontLoseOption = c.Checked(1082) ? 1 : c.Checked(1084) ? 2 : 0;
    // 10. Main diagonal.
    SetBit(p, SH_DONTLEAVEMAINDIAGONAL, c.Checked(1090));
    const uint8_t diagonal = ReadSquareField(c, 1091, "Black figure not let leave main diagonal", true, messages);
    if (diagonal == 254) return false;
    if (diagonal != 255 && (!IsBlackPiece(p->m_aBoard[diagonal]) || !OnLongDiagonal(diagonal)))
      return Fail(messages, L("Nieprawidłowe położenie (Black figure not let leave main diagonal)",
                              "Improper field (Black figure not let leave main diagonal)",
                              "Недійсна позиція (Black figure not let leave main diagonal)"));
    s->mainDiagonalFigure = diagonal;
    // 11, 12.
    s->promotedStrict = c.Checked(1106);
    SetBit(p, SH_DONTLETPROMOTEDFIGUREMOVE, c.Checked(1100) && c.Checked(1104));
    SetBit(p, SH_DONTLETPROMOTEDQUEENMOVE, c.Checked(1100) && c.Checked(1102));
    SetBit(p, SH_DONTLETBLACKQUEENCHECKTWICE, c.Checked(1110));
    s->applyUnblockGuardsDynamically = c.Checked(1139);
    SetBit(p, SH_DONTLETFIGUREUNBLOCK, c.Checked(1120));
    // 13. Unblock guards.
    if (c.Checked(1120)) {
      s->unblockGuards.clear();
      for (int k = 1; k <= 8; ++k) {
        p->m_aUnblockGuards[k - 1] = NoSquare;
        const std::string label = "Figure not let unblock #" + std::to_string(k);
        const uint8_t sq = ReadSquareField(c, 1130 + k, label, k > 1, messages);
        if (sq == 254) {
          s->unblockGuards.clear();
          return false;
        }
        if (sq == 255) continue;
        if (!IsBlackPiece(p->m_aBoard[sq])) {
          s->unblockGuards.clear();
          return Fail(messages, L("Nieprawidłowe położenie:", "Improper square:", "Недійсна позиція:") + " " + label);
        }
        for (uint8_t earlier : s->unblockGuards)
          if (earlier == sq) {
            s->unblockGuards.clear();
            return Fail(messages, L("Pole podane więcej niż raz:", "Duplicate square:", "Квадрат заданий більше одного разу:") +
                                      " " + label);
          }
        p->m_aUnblockGuards[s->unblockGuards.size()] = sq;
        s->unblockGuards.push_back(sq);
      }
      s->unblockGuardPawn = 0;
      for (uint8_t sq : s->unblockGuards)
        if (KindOf(p->m_aBoard[sq]) == KindPawn) s->unblockGuardPawn = 1;
      s->unblockGuardsSet = 1;
    }
    // 14.
    SetBit(p, SH_SINGLEQUEENMATE, c.Checked(1170));
    SetBit(p, SH_REDUCTIONTOGLOBREGPOS, c.Checked(1178));
    SetBit(p, SH_3MOVESTOMATE, c.Checked(1180));
    // 15. Key white figure.
    if (!c.Checked(1190)) {
      SetBit(p, SH_KEYWHITEFIGURE, false);
    } else {
      s->keyFigureSquare = 255;
      const uint8_t key = ReadSquareField(c, 1200, "Key white figure", false, messages);
      if (key == 254) return false;
      const PieceCode figure = p->m_aBoard[key];
      if (figure != WB && figure != WR && figure != WQ)
        return Fail(messages, L("Niepoprawna key white figure", "Invalid key white figure", "Неправильно 'key white figure'"));
      const std::string notFound = L("Niepoprawna key white figure (nie można odnaleźć figury związanej)",
                                     "Invalid key white figure (pinned piece not found)",
                                     "Недійсна key white figure (зв'язану фігуру знайти не вдалося)");
      const int k = p->BlackKingSquare();
      const int df = FileOf(k) - FileOf(key), dr = RankOf(k) - RankOf(key);
      if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr))) return Fail(messages, notFound);
      const bool diagonalLine = df != 0 && dr != 0;
      int held = -1;
      for (int f = FileOf(key) + Sign(df), r = RankOf(key) + Sign(dr); IsOnBoard(f, r) && held < 0; f += Sign(df), r += Sign(dr)) {
        const PieceCode q = p->m_aBoard[SquareOf(f, r)];
        if (q == BN || (diagonalLine && q == BR) || (!diagonalLine && q == BB)) held = SquareOf(f, r);
      }
      if (held < 0) return Fail(messages, notFound);
      SetBit(p, SH_KEYWHITEFIGURE, true);
      s->keyFigureSquare = key;
      s->keyPinnedSquare = static_cast<uint8_t>(held);
      s->keyFigureIsRook = figure == WR;
    }
    // 16, 17.
    SetBit(p, SH_ONECOLORPLAYPOSSIBLE, c.Checked(1210));
    SetBit(p, SH_SWEEPINGWHITEROOK, c.Checked(1211));
    if (c.Checked(1174) && c.Checked(1175))
      return Fail(messages, L("Tylko jedna z tych opcji może być włączona: 'skip passive wh.moves' / 'skip worst wh.moves'",
                              "Only one of the checkboxes can be set: 'skip passive wh.moves' / 'skip worst wh.moves'",
                              "Можна встановити лише один із прапорців: 'skip passive wh.moves' / 'skip worst wh.moves'"));
    SetBit(p, SH_SKIPWORSTWHITEMOVES, c.Checked(1174) || c.Checked(1175));
    if (c.Checked(1174) || c.Checked(1175)) s->skipPassive = c.Checked(1175);
    // 18. Key line.
    SetBit(p, SH_KEYLINE, c.Checked(1300));
    if (c.Checked(1300)) {
      s->keyLineFile = 255;
      const std::string t = c.Text(1310);
      const char f = t.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(t[0]))) : 0;
      if (f < 'A' || f > 'H') return Fail(messages, L("Niepoprawna Key line", "Invalid field Key line", "Недійсне поле 'Key line'"));
      s->keyLineFile = static_cast<uint8_t>(f - 'A');
    }
    // 19. Key diagonal.
    SetBit(p, SH_KEYDIAGONAL, c.Checked(1320));
    if (c.Checked(1320)) {
      s->keyDiagonal = 0xFFFF;
      const uint8_t a = ReadSquareField(c, 1330, "Key diagonal - field 1", false, messages);
      if (a == 254) return false;
      const uint8_t b = ReadSquareField(c, 1340, "Key diagonal - field 2", false, messages);
      if (b == 254) return false;
      if (std::abs(FileOf(a) - FileOf(b)) != std::abs(RankOf(a) - RankOf(b)))
        return Fail(messages, L("Niepoprawna Key diagonal", "Invalid field Key diagonal", "Недійсне поле 'Key diagonal'"));
      s->keyDiagonal = static_cast<uint16_t>(b * 256 + a);
    }
    // 20. Sea snake.
    if (s->seaSnakeFirstMoves.empty()) SetBit(p, SH_SEASNAKE, c.Checked(1360));
    s->seaSnakeChosen = c.Checked(1360);
    if (c.Checked(1360)) {
      s->approach = ReadSquareField(c, 1362, "Sea snake - approach square", false, messages);
      s->turnBack = ReadSquareField(c, 1366, "Sea snake - turn back square", true, messages);
      s->pendulum1 = ReadSquareField(c, 1375, "Sea snake - pendulum square 1 (approachable)", false, messages);
      s->pendulum2 = ReadSquareField(c, 1376, "Sea snake - pendulum square 2", false, messages);
      std::vector<TMove> moves;
      bool badMove = false;
      const std::string words = c.Text(1377, 1023);
      size_t i = 0;
      while (i < words.size() && !badMove) {
        while (i < words.size() && words[i] == ' ') ++i;
        size_t end = words.find(' ', i);
        if (end == std::string::npos) end = words.size();
        if (end > i) {
          try {
            const TMove m = ParseMoveOnBoard(p, words.substr(i, end - i));
            if (!MakeMoveIfLegal(p, m)) throw ChessException("Illegal move");
            moves.push_back(m);
          } catch (const ChessException&) {
            badMove = true;
          }
        }
        i = end;
      }
      if (badMove)
        Fail(messages, L("Niepoprawny ruch: \"", "Invalid move: \n", "Недійсний хід: \n") + std::string("Sea snake: Only after\""));
      if (s->approach >= 254 || s->turnBack == 254 || s->pendulum1 == 254 || s->pendulum2 == 254 || badMove) return false;
      s->seaSnakeFirstMoves = moves;
      if (moves.empty() && (p->m_nHeur & SH_SEASNAKE)) s->seaSnakeWithoutFirstMoves = 1;
      if (c.Checked(1600))
        return Fail(messages, L("FindForcedMate nie może być użyta razem z Sea Snake'iem.",
                                "FindForcedMate cannot be used together with SeaSnake.",
                                "FindForcedMate не можна використовувати разом із SeaSnake"));
    }
    // 21. Capture knight and zugzwang.
    SetBit(p, SH_CAPTUREKNIGHT, c.Checked(1350));
    SetBit(p, SH_ZUGZWANG, c.Checked(1370));
    if (c.Checked(1370)) {
      s->zugzwangMoves.clear();
      const std::string words = c.Text(1371, 1023);
      size_t i = 0;
      while (i < words.size()) {
        while (i < words.size() && words[i] == ' ') ++i;
        size_t end = words.find(' ', i);
        if (end == std::string::npos) end = words.size();
        if (end > i) {
          try {
            s->zugzwangMoves.push_back(ParseMoveOnBoard(p, words.substr(i, end - i)));
          } catch (const ChessException&) {
            s->zugzwangMoves.clear();
            return Fail(messages, L("Niepoprawny ruch dla SH_ZUGZWANG", "Invalid move for SH_ZUGZWANG", "Недійсний хід для SH_ZUGZWANG"));
          }
        }
        i = end;
      }
    }
    // 22, 23. Relaxation and FindForcedMate.
    s->letRelaxHeuristics = c.Checked(1608);
    s->heuristicsFallback = c.Checked(1609);
    s->runPass2 = c.Checked(1610);
    SetBit(p, SH_FINDFORCEDMATE, c.Checked(1600));
    if (c.Checked(1600)) {
      const std::pair<int, uint8_t> radios[] = {{1602, 3}, {1604, 5}, {1603, 4}, {1605, 6}, {1611, 7}, {1612, 8}, {1614, 9}};
      s->heuristicsStage = 2;
      for (const auto& [id, stage] : radios)
        if (c.Checked(id)) {
          s->heuristicsStage = stage;
          break;
        }
      const std::string t = c.Text(1631);
      bool digits = !t.empty();
      for (char ch : t) digits &= std::isdigit(static_cast<unsigned char>(ch)) != 0;
      if (!digits)
        return Fail(messages, L("Niepoprawna zawartość pola z ilością rozluźniania heurystyk FFM (FindForcedMate)",
                                "Invalid value in field with number of heuristics relaxations for FFM (FindForcedMate)",
                                "Неправильний вміст поля з кількістю послаблення евристики FFM (FindForcedMate)"));
      const long n = ReadNumber(t);
      if (s->heuristicsStage + n > 9)
        return Fail(messages, L("Zbyt duża ilość rozluźnień heurystyk FFM (max = ",
                                "Number of heuristics relaxations for FFM is too large (max = ",
                                "Занадто багато послаблення евристики FFM (макс= ") +
                                  std::to_string(9 - s->heuristicsStage) + " => #5)");
      s->ffmInitialStage = s->heuristicsStage;
      s->ffmRelaxations = static_cast<uint8_t>(n);
      if (n && !s->letRelaxHeuristics && messages)
        messages->push_back(L("Uwaga: rozluźnianie heurystyk wyłączone, więc ustawienie dla FFM (",
                              "Note: relaxation of heuristics is off, so setting for FFM (",
                              "Примітка: послаблення евристики вимкнено, тому налаштування для FFM (") +
                            std::to_string(n) +
                            L(" raz(y)) nie będzie uwzględnione", " time(s)) will be ignored", " разів) не будуть включені"));
    }
    // 24.
    s->ffmKingZoneCaptures = c.Checked(1606);
    s->ffmPreliminary = 0;
    if (c.Checked(1620)) {
      s->ffmWithOtherHeuristics = 1;
      s->ffmCycleTwice = 0;
    } else if (c.Checked(1621)) {
      s->ffmWithOtherHeuristics = 0;
    } else {
      s->ffmWithOtherHeuristics = -1;
      s->ffmPreliminary = c.Checked(1623);
    }
    s->ffmCycleTwice = c.Checked(1615);
    // 25. Quicker mate.
    const std::string quicker = c.Text(1626, 14);
    if (quicker.empty()) {
      s->quickerMateDepth = -1;
    } else {
      const long n = ReadNumber(quicker);
      if (n < 1 || n > 16) return Fail(messages, "Value of depth for quicker mate is out of range.");
      s->quickerMateDepth = static_cast<int16_t>(2 * n - 1);
    }
    // The parameters the search reads from the work area.
    if (TSolverWorkArea* wa = p->m_pWorkArea) {
      wa->m_bEdgeStrict = s->edgeStrict;
      wa->m_bEdgeAlmostStrict = s->edgeAlmostStrict;
      wa->m_bEdgeInclCorner = s->edgeInclCorner;
      wa->m_bExtEdgeStrict = s->extEdgeStrict;
      wa->m_nRelaxOnCaptures = s->relaxOnCaptures;
      wa->m_bRelaxCountPawns = s->relaxCountsPawns;
      wa->m_bRelaxExtEdgeOnly = s->relaxExtEdgeOnly;
      wa->m_bRelaxOnAdvancedPawn = s->relaxOnAdvancedPawn;
      wa->m_nMainDiagonalBlackPiece = s->mainDiagonalFigure;
      wa->m_bPromotedStrict = s->promotedStrict;
      wa->m_nDontLosePawns = s->dontLoseOption;
      wa->m_bAssertSurroundedStrict = s->surroundedStrict;
      wa->m_bSkipPassive = s->skipPassive;
      wa->m_nNearCornerLimit = s->cornerDistance;
      wa->m_nKeyFigureSquare = s->keyFigureSquare;
      wa->m_nHeuristicsStage = s->heuristicsStage;
    }
    // 26.
    p->m_nHeurParams = ComputeHeurParams(p);
    if (p->m_nHeur == 0) p->m_nPass = 2;
    return true;
  } catch (const std::exception&) {
    return Fail(messages, "An error occurred.");
  }
}

bool DescribeSelectedHeuristics(TChessboard* position, const THeuristicsControls& controls, THeuristicsSettings* settings,
                                std::string* text, std::vector<std::string>* messages) {
  if (!ValidateHeuristics(position, controls, settings, messages)) return false;
  if (position->m_nHeur == 0) {
    if (messages) messages->push_back("No heuristics selected.");
    return false;
  }
  // A preliminary FindForcedMate pass keeps the king within the extended edge.
  if (settings->ffmPreliminary && (position->m_nHeur & SH_FINDFORCEDMATE)) {
    position->m_nHeur &= ~(SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGONTHEEDGE);
    position->m_nHeur |= SH_KEEPKINGWITHINEXTEDGE;
    position->m_nHeurParams = ComputeHeurParams(position);
  }
  std::string out = "Pass 1: " + DescribeHeuristics(position, true);
  char letter = 'a';
  bool timeDependent = false;
  // The relaxations are walked on the position; its first pass is put back afterwards.
  const uint32_t heur = position->m_nHeur, heurParams = position->m_nHeurParams;
  // Each relaxation step is one more pass; a bound keeps a faulty step from looping.
  for (int guard = 0; guard < 64; ++guard) {
    const int32_t step = TryRelaxSpecialHeuristics(position);
    if (step == 0) break;
    ++letter;
    const bool timed = (step & 0x80) != 0;
    timeDependent |= timed;
    out += std::string("\n\nPass 1") + letter + (timed ? "*" : "") + ": " + DescribeHeuristics(position, true);
  }
  position->m_nHeur = heur;
  position->m_nHeurParams = heurParams;
  if (timeDependent)
    out += "\n\n* time-dependent relaxation (non-deterministic) - possible, but actually occurs only if all previous "
           "passes are completed in a short time";
  if (text) *text = out;
  return true;
}

}  // namespace tavrel::app
