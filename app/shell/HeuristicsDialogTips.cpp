#include "app/shell/HeuristicsValidation.h"

namespace tavrel::app {

const char* HeuristicsDialogTip(int id) {
  switch (id) {
    case 1010:
      return "In a pass with this heuristics on checkmate is considered doubtful after any move by black king (whe"
             "n there is no immediate mate after such move)";
    case 1015:
      return "When this option is on, black king is supposed to be forced to move back immediately after any its m"
             "ove";
    case 1020:
      return "When this option is on, black king is supposed to stay on the edge line of the chessboard; otherwise"
             " checkmate is considered doubtful (unless immediate mate)";
    case 1030:
      return "When this option is on, black king is supposed to stay on the edge line of the chessboard or its adj"
             "acent line";
    case 1031:
      return "When this option is on, black king is supposed to stay on the line adjacent to the chessboard edge l"
             "ine or move to the chessboard edge line only";
    case 1041:
      return "When this option is on, black king is supposed to stay near the corner of the chessboard";
    case 1040:
      return "In a pass with this heuristics on checkmate is considered doubtful when there are more than three un"
             "attacked squares around black king";
    case 1211:
      return "This heuristics is for zugzwang position type in which white rook operates (usually) on line 1 and i"
             "t forces black pawns to advance and be captured";
    case 1050:
      return "This heuristics assumes that white king has to be adjacent to black king in the final mating positio"
             "n.";
    case 1060:
      return "This heuristics assumes that white king should not step back from black king.";
    case 1070:
      return "With this heuristics on checkmate is considered doubtful as soon as the last white major piece is ca"
             "ptured.";
    case 1080:
      return "When this heuristics is on, checkmate is considered doubtful as soon as any of white figures is capt"
             "ured";
    case 1090:
      return "White bishop that occupies main diagonal cannot leave it - otherwise checkmate is considered doubtfu"
             "l.";
    case 1100:
      return "When this heuristics is on, checkmate is considered doubtful as soon as a black promoted figure/quee"
             "n can move";
    case 1110:
      return "When this heuristics is on, checkmate is considered doubtful as soon as a black queen checks white k"
             "ing for the second time";
    case 1120:
      return "When this heuristics is on, black figure or a set of them is not supposed to move from its initial p"
             "osition more than 1 square";
    case 1139:
      return "This option lets set SH_DONTLETFIGUREUNBLOCK dynamically, that is during analysis.";
    case 1178:
      return "This heuristics involves analysis of a simplified/reduced position - without some white pieces.";
    case 1180:
      return "This heuristics works only on all subpositions with final #3 and checks if checkmate #3 looks possib"
             "le.";
    case 1170:
      return "This heuristics is for a specific position type in which all pieces - except for white queen and bla"
             "ck king - are engaged in defending roles";
    case 1174:
      return "This is an experimental heuristics (actually never set/detected automatically by the engine).";
    case 1210:
      return "This is a 'legacy' heuristics dedicated to specific positions with opposite-colored bishops";
    case 1190:
      return "This heuristics is useful when there is a safely located white figure that pins an important black f"
             "igure";
    case 1300:
    case 1320:
      return "This is a 'legacy'/obsolete heuristics, not used currently.";
    case 1370:
      return "This heuristics is for detection a specific type of zugwang positions.";
    case 1350:
      return "This heuristics should be set in positions when the prerequisite for checkmate is capturing a black "
             "knight.";
    case 1360:
      return "This heuristics is for a specific dual zugzwang position type (both white and black are in zugzwang)";
    case 1600:
      return "This heuristics lets considerably speed up analysis by reducing number of moves by white: only moves"
             " that check and/or cause a mate threat are considered.";
    case 1622:
      return "This is a 'pragmatic' approach that proved to be useful";
    case 1623:
      return "This option lets use a pragmatic mixture of FindForcedMate passes";
    case 1631:
      return "Use this field to instruct the engine how many FindForcedMate runs are needed.";
    case 1608:
      return "Heuristics dialog window displays set of heuristics used in Pass 1.";
    case 1610:
      return "While passes with heuristics are numbered 1, 1b, 1c and so on, pass 2 is a pass without heuristics";
    case 1609:
      return "This option enables dynamic heuristics fallback.";
    case 1255:
      return "Sort indications sometimes help to speed up solving.";
    case 1407:
      return "Dynamic heuristics relaxation is a relaxation during the analysis (removal or using a less strict on"
             "e) after some event in the position occurs.";
    case 1452:
      return "Dynamic heuristics relaxation is a relaxation during the analysis (removal or using a less strict on"
             "e) after some event in the position occurs.\n\nThe engine should also by able to perform such dynami"
             "c relaxation automatically";
    case 1445:
      return "If this checkbox is selected, then the dynamic relaxation will apply only to 'Don't black king out o"
             "f ext.edge'";
    case 1626:
      return "In every position that engine analyzes, first it runs search for a short mate.";
    default:
      return nullptr;
  }
}

}  // namespace tavrel::app
