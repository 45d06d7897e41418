#include "app/window/dialogs/HeuristicsDialog.h"
#include "app/window/dialogs/SmallDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/thread.h>

#include "app/shell/HeuristicsPrompt.h"
#include "app/window/Dialogs.h"
#include "app/window/MainFrame.h"
#include "app/window/Program.h"
#include "board/ChessException.h"
#include "board/HeuristicBits.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"

namespace tavrel::app {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

enum class K { Check, Radio, RadioFirst, Edit, Label };
struct TControl {
  int id;
  K kind;
  const char* caption;
  int width;
};
// One line per heuristic with its parameter fields, in the dialog's order.
const std::vector<std::vector<TControl>>& Lines() {
  static const std::vector<std::vector<TControl>> lines = {
      {{1010, K::Check, "Don't let bl.king move (unless immed.mate)", 0}, {1015, K::Check, "allow exc", 0}},
      {{1020, K::Check, "Don't let bl.king out of the edge", 0}, {1025, K::Check, "incl.b2/b7/g2/g7", 0}},
      {{0, K::Label, "Don't let bl.king", 0}, {1030, K::Check, "out of ext.edge", 0}, {1031, K::Check, "move unless on the edge", 0}},
      {{1041, K::Check, "Keep king near corner, max.", 0}, {1042, K::Edit, "", 30}, {1043, K::RadioFirst, "squares", 0},
       {1044, K::Radio, "moves away", 0}},
      {{1040, K::Check, "Assert black king surrounded", 0}, {1046, K::Check, "strict (max 2 free sqrs)", 0}},
      {{1407, K::Check, "on advanced pawn", 0}, {1410, K::Label, "on figure(s) captured", 0}, {1420, K::Edit, "", 30},
       {1415, K::Label, "(0 = off)", 0}, {1416, K::Check, "also pawn(s)", 0}},
      {{1430, K::Label, "defer check", 0}, {1440, K::Edit, "", 30}, {1435, K::Label, "moves", 0},
       {1445, K::Check, "applicable for ext.edge version ONLY", 0}},
      {{1450, K::Check, "skip defer check if balance change impossible", 0},
       {1452, K::Check, "let program automatically dyn.relax heuristics", 0}},
      {{1211, K::Check, "Sweeping white rook", 0}, {1350, K::Check, "Capture black knight", 0},
       {1060, K::Check, "Don't recede black king", 0}, {1050, K::Check, "Are kings near?", 0}},
      {{1070, K::Check, "Save queen/rook", 0}, {1080, K::Check, "Don't lose any figures", 0},
       {1082, K::Check, "including pawns", 0}, {1084, K::Check, "including promotable pawns", 0}},
      {{1090, K::Check, "Don't leave main diagonal (wh.bishop)", 0},
       {1092, K::Label, "Black piece not let leave main diagonal: ", 0}, {1091, K::Edit, "", 40}},
      {{1100, K::Check, "Don't let promoted", 0}, {1102, K::RadioFirst, "queen", 0}, {1104, K::Radio, "any figure move", 0},
       {1106, K::Check, "strict (fewer exceptions)", 0}, {1110, K::Check, "Don't let black queen check twice", 0}},
      {{1120, K::Check, "Don't let unblock figure", 0}, {1131, K::Edit, "", 36}, {1132, K::Edit, "", 36},
       {1133, K::Edit, "", 36}, {1134, K::Edit, "", 36}, {1135, K::Edit, "", 36}, {1136, K::Edit, "", 36},
       {1137, K::Edit, "", 36}, {1138, K::Edit, "", 36}},
      {{1139, K::Check, "let program apply this heuristics dynamically", 0},
       {1178, K::Check, "Try reduce pos.to global reg. (endgame tablebase)", 0}},
      {{1180, K::Check, "Check position on 3 moves to mate", 0}, {1170, K::Check, "Single queen mate", 0},
       {1210, K::Check, "One color play possible", 0}},
      {{1190, K::Check, "Key white figure", 0}, {1200, K::Edit, "", 40}, {1300, K::Check, "Key line (vertical)", 0},
       {1310, K::Edit, "", 24}, {1320, K::Check, "Key diagonal", 0}, {1330, K::Edit, "", 36}, {1340, K::Edit, "", 36}},
      {{1370, K::Check, "Zugzwang position to return to", 0}, {1372, K::Label, "after", 0}, {1371, K::Edit, "", 200}},
      {{1175, K::Check, "Skip passive wh.moves", 0}, {1174, K::Check, "Skip worst wh.moves", 0}},
      {{1360, K::Check, "Sea snake", 0}, {0, K::Label, "approach", 0}, {1362, K::Edit, "", 36}, {0, K::Label, "turn back", 0},
       {1366, K::Edit, "", 36}, {0, K::Label, "pendulum", 0}, {1375, K::Edit, "", 36}, {0, K::Label, "-", 0},
       {1376, K::Edit, "", 36}, {0, K::Label, "only after", 0}, {1377, K::Edit, "", 120}},
      {{1600, K::Check, "First run FindForcedMate", 0}, {1601, K::RadioFirst, "check+excps", 0}, {1602, K::Radio, "threat #1", 0},
       {1603, K::Radio, "#1+", 0}, {1604, K::Radio, "#2", 0}, {1605, K::Radio, "#2+", 0}, {1611, K::Radio, "#3", 0},
       {1612, K::Radio, "#4", 0}, {1614, K::Radio, "#5", 0}},
      {{1606, K::Check, "add captures of fig.in bl.king neighborh.in FFM #2/#2+...", 0}, {1630, K::Label, "Let relax FFM", 0},
       {1631, K::Edit, "", 30}, {1632, K::Label, "time(s) and", 0}},
      {{1619, K::Label, "FFM with other heuristics", 0}, {1621, K::RadioFirst, "No", 0}, {1620, K::Radio, "Yes", 0},
       {1622, K::Radio, "Partially", 0}, {1623, K::Radio, "Partially + initial pass with edge heur.", 0}},
      {{1615, K::Check, "run the whole FFM cycle twice (first with all other heuristics on)", 0}},
      {{1608, K::Check, "Let relax heuristics", 0}, {1610, K::Check, "Let program run pass 2 (without heuristics)", 0},
       {1609, K::Check, "Enable heur.fallback", 0}, {1625, K::Label, "Depth for quicker mate (empty for default)", 0},
       {1626, K::Edit, "", 30}},
  };
  return lines;
}

std::string SquareText(uint8_t s) { return s < 64 ? SquareName(s) : std::string(); }

}  // namespace

THeuristicsControls HeuristicsControlsFor(const TChessboard* p, const THeuristicsSettings& s) {
  THeuristicsControls c;
  const uint32_t h = p->m_nHeur;
  auto on = [&](uint32_t bit) { return (h & bit) != 0; };
  c.checked[1010] = on(SH_KEEPKINGONTHEEDGE) && s.edgeStrict;
  c.checked[1015] = c.checked[1010] && s.edgeAlmostStrict;
  c.checked[1020] = on(SH_KEEPKINGONTHEEDGE) && !s.edgeStrict;
  c.checked[1025] = s.edgeInclCorner;
  c.checked[1030] = on(SH_KEEPKINGWITHINEXTEDGE) && !s.extEdgeStrict;
  c.checked[1031] = on(SH_KEEPKINGWITHINEXTEDGE) && s.extEdgeStrict;
  c.checked[1041] = on(SH_KEEPKINGNEARCORNER);
  c.text[1042] = std::to_string(std::abs(s.cornerDistance));
  c.checked[1043] = s.cornerDistance >= 0;
  c.checked[1040] = on(SH_ASSERTBLACKKINGSURROUNDED);
  c.checked[1046] = on(SH_ASSERTBLACKKINGSURROUNDED) && s.surroundedStrict;
  c.checked[1407] = s.relaxOnAdvancedPawn;
  c.text[1420] = std::to_string(s.relaxOnCaptures);
  c.checked[1416] = s.relaxCountsPawns;
  c.text[1440] = std::to_string(s.deferCheckMoves);
  c.checked[1445] = s.relaxExtEdgeOnly;
  c.checked[1450] = s.skipDeferIfBalanceFixed;
  c.checked[1452] = s.autoDynamicRelax;
  c.checked[1211] = on(SH_SWEEPINGWHITEROOK);
  c.checked[1350] = on(SH_CAPTUREKNIGHT);
  c.checked[1060] = on(SH_DONTRECEDEBLACKKING);
  c.checked[1050] = on(SH_AREKINGSNEAR);
  c.checked[1070] = on(SH_SAVEQUEEN_ROOK);
  c.checked[1080] = on(SH_DONTLOSEANYFIGURES);
  c.checked[1082] = on(SH_DONTLOSEANYFIGURES) && s.dontLoseOption == 1;
  c.checked[1084] = on(SH_DONTLOSEANYFIGURES) && s.dontLoseOption > 1;
  c.checked[1090] = on(SH_DONTLEAVEMAINDIAGONAL);
  c.text[1091] = SquareText(s.mainDiagonalFigure);
  c.checked[1100] = on(SH_DONTLETPROMOTEDQUEENMOVE) || on(SH_DONTLETPROMOTEDFIGUREMOVE);
  c.checked[1102] = on(SH_DONTLETPROMOTEDQUEENMOVE);
  c.checked[1104] = on(SH_DONTLETPROMOTEDFIGUREMOVE);
  c.checked[1106] = s.promotedStrict;
  c.checked[1110] = on(SH_DONTLETBLACKQUEENCHECKTWICE);
  c.checked[1120] = on(SH_DONTLETFIGUREUNBLOCK);
  if (on(SH_DONTLETFIGUREUNBLOCK))
    for (size_t k = 0; k < s.unblockGuards.size() && k < 8; ++k) c.text[1131 + int(k)] = SquareText(s.unblockGuards[k]);
  c.checked[1139] = s.applyUnblockGuardsDynamically;
  c.checked[1178] = on(SH_REDUCTIONTOGLOBREGPOS);
  c.checked[1180] = on(SH_3MOVESTOMATE);
  c.checked[1170] = on(SH_SINGLEQUEENMATE);
  c.checked[1210] = on(SH_ONECOLORPLAYPOSSIBLE);
  c.checked[1190] = on(SH_KEYWHITEFIGURE);
  if (on(SH_KEYWHITEFIGURE)) c.text[1200] = SquareText(s.keyFigureSquare);
  c.checked[1300] = on(SH_KEYLINE);
  if (on(SH_KEYLINE) && s.keyLineFile < 8) c.text[1310] = std::string(1, static_cast<char>('A' + s.keyLineFile));
  c.checked[1320] = on(SH_KEYDIAGONAL);
  if (on(SH_KEYDIAGONAL) && s.keyDiagonal != 0xFFFF) {
    c.text[1330] = SquareText(s.keyDiagonal & 0xFF);
    c.text[1340] = SquareText(s.keyDiagonal >> 8);
  }
  c.checked[1370] = on(SH_ZUGZWANG);
  c.checked[1175] = on(SH_SKIPWORSTWHITEMOVES) && s.skipPassive;
  c.checked[1174] = on(SH_SKIPWORSTWHITEMOVES) && !s.skipPassive;
  c.checked[1360] = on(SH_SEASNAKE);
  if (on(SH_SEASNAKE)) {
    c.text[1362] = SquareText(s.approach);
    c.text[1366] = SquareText(s.turnBack);
    c.text[1375] = SquareText(s.pendulum1);
    c.text[1376] = SquareText(s.pendulum2);
  }
  c.checked[1600] = on(SH_FINDFORCEDMATE);
  const std::pair<int, uint8_t> radios[] = {{1601, 2}, {1602, 3}, {1603, 4}, {1604, 5}, {1605, 6}, {1611, 7}, {1612, 8}, {1614, 9}};
  for (const auto& [id, stage] : radios) c.checked[id] = s.heuristicsStage == stage;
  c.checked[1606] = s.ffmKingZoneCaptures;
  c.checked[1621] = s.ffmWithOtherHeuristics == 0;
  c.checked[1620] = s.ffmWithOtherHeuristics == 1;
  c.checked[1622] = s.ffmWithOtherHeuristics < 0 && !s.ffmPreliminary;
  c.checked[1623] = s.ffmWithOtherHeuristics < 0 && s.ffmPreliminary;
  c.text[1631] = std::to_string(s.ffmRelaxations);
  c.checked[1615] = s.ffmCycleTwice;
  c.checked[1608] = s.letRelaxHeuristics;
  c.checked[1610] = s.runPass2;
  c.checked[1609] = s.heuristicsFallback;
  c.text[1626] = s.quickerMateDepth < 0 ? std::string() : std::to_string(s.quickerMateDepth / 2 + 1);
  return c;
}

THeuristicsDialog::THeuristicsDialog(wxWindow* owner, TChessboard* position, THeuristicsSettings* settings)
    : wxDialog(owner, wxID_ANY, W(SelectLanguageText("Wybór heurystyk", "Selection of heuristics", "Вибір евристики ")),
               wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU),
      m_pPosition(position),
      m_pSettings(settings) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  wxFont font(wxFontInfo(8).FaceName("DejaVu Sans"));
  SetFont(font);
  for (const auto& line : Lines()) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const TControl& c : line) {
      wxWindow* w = nullptr;
      switch (c.kind) {
        case K::Check: w = new wxCheckBox(this, c.id, c.caption); break;
        case K::RadioFirst: w = new wxRadioButton(this, c.id, c.caption, wxDefaultPosition, wxDefaultSize, wxRB_GROUP); break;
        case K::Radio: w = new wxRadioButton(this, c.id, c.caption); break;
        case K::Edit: w = new wxTextCtrl(this, c.id, wxEmptyString, wxDefaultPosition, wxSize(c.width, -1)); break;
        case K::Label: w = new wxStaticText(this, c.id ? c.id : wxID_ANY, c.caption); break;
      }
      row->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    }
    top->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 6);
  }
  std::string note = "> Quick Mode implicit heuristics ON (see Options)";
  if (!Program().Options().QuickMode) note = "> Safe Mode (Quick Mode heuristics is OFF)";
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxStaticText(this, 222, note), 1, wxALIGN_CENTER_VERTICAL);
  buttons->Add(new wxButton(this, 1256, "Show"), 0, wxLEFT, 8);
  buttons->Add(new wxButton(this, 1255, "Sort indications..."), 0, wxLEFT, 8);
  buttons->Add(new wxButton(this, wxID_OK, "&OK"), 0, wxLEFT, 8);
  buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxLEFT, 8);
  top->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  SetControls(HeuristicsControlsFor(position, *settings));
  // English tooltips; the buttons have theirs too.
  for (wxWindow* child : GetChildren())
    if (const char* tip = HeuristicsDialogTip(child->GetId())) child->SetToolTip(W(tip));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPasses(); }, 1256);
  // The problem's own sort indications, changed at once (Cancel does not undo them).
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowSortIndicationsDialog(this, m_pPosition->m_pProblem); }, 1255);
}

std::string THeuristicsDialog::ShowPasses() {
  std::vector<std::string> messages;
  std::string text;
  const bool ok = DescribeSelectedHeuristics(m_pPosition, Controls(), m_pSettings, &text, &messages);
  for (const std::string& m : messages)
    Dialogs().Box(this, m, CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
  if (ok) Dialogs().Box(this, text, CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
  return ok ? text : std::string();
}

THeuristicsControls THeuristicsDialog::Controls() const {
  THeuristicsControls c;
  for (const auto& line : Lines())
    for (const TControl& control : line) {
      if (!control.id) continue;
      wxWindow* w = FindWindow(control.id);
      if (auto* t = dynamic_cast<wxTextCtrl*>(w)) c.text[control.id] = t->GetValue().utf8_string();
      if (auto* r = dynamic_cast<wxRadioButton*>(w)) c.checked[control.id] = r->GetValue();
      if (auto* b = dynamic_cast<wxCheckBox*>(w)) c.checked[control.id] = b->GetValue();
    }
  return c;
}

void THeuristicsDialog::SetControls(const THeuristicsControls& c) {
  for (const auto& line : Lines())
    for (const TControl& control : line) {
      if (!control.id) continue;
      wxWindow* w = FindWindow(control.id);
      if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
        auto it = c.text.find(control.id);
        t->ChangeValue(W(it == c.text.end() ? std::string() : it->second));
      }
      if (auto* r = dynamic_cast<wxRadioButton*>(w))
        if (c.Checked(control.id)) r->SetValue(true);
      if (auto* b = dynamic_cast<wxCheckBox*>(w)) b->SetValue(c.Checked(control.id));
    }
}

bool THeuristicsDialog::Accept() {
  std::vector<std::string> messages;
  const bool ok = ValidateHeuristics(m_pPosition, Controls(), m_pSettings, &messages);
  for (const std::string& m : messages)
    Dialogs().Box(this, m, CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
  if (!ok) return false;
  if (IsModal())
    EndModal(wxID_OK);
  else
    SetReturnCode(wxID_OK);
  return true;
}

THeuristicsSettings& DialogHeuristicsSettings() {
  static THeuristicsSettings settings;
  return settings;
}

void InstallHeuristicsPrompt() {
  THeuristicsPrompt& prompt = HeuristicsPrompt();
  prompt.isGuiThread = [] { return wxThread::IsMain(); };
  prompt.showDialog = [](TChessboard* position) {
    THeuristicsDialog dialog(Program().Frame(), position, &DialogHeuristicsSettings());
    return dialog.ShowModal() == wxID_OK;
  };
  // The problem's elapsed-time display and the busy icon stand still while the dialog is open.
  prompt.pauseClocks = [](const TChessboard* position, bool paused) {
    const int number = position->m_pProblem ? position->m_pProblem->m_nId : -1;
    platform::Ui().RunOnUiThread([number, paused] {
      static bool timerWasRunning = false, wasBusy = false;
      TMainFrame* frame = Program().Frame();
      if (!frame) return;
      if (paused) {
        timerWasRunning = number >= 0 && frame->ElapsedTimerRunning(number);
        wasBusy = Program().busy.Busy() > 0;
        if (timerWasRunning) frame->SetElapsedTimeTimer(number, false);
        if (wasBusy) frame->SetBusyIcon(0);
      } else {
        if (wasBusy) frame->SetBusyIcon(1);
        if (timerWasRunning) frame->SetElapsedTimeTimer(number, true);
      }
    });
  };
}

}  // namespace tavrel::app
