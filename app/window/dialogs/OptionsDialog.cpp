#include "app/window/dialogs/OptionsDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <unistd.h>

#include "app/window/Dialogs.h"
#include "app/window/Program.h"
#include "board/ChessException.h"

namespace tavrel::app {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

enum class TKind { Edit, Number, Radio, RadioFirst, Check, Label };
struct TEntry {
  int id;
  TKind kind;
  int width;
  const char* fixedText;  // labels that keep their own text
};
struct TRow {
  int label;
  std::vector<TEntry> entries;
};

const std::vector<TRow>& Rows() {
  using namespace optctl;
  static const std::vector<TRow> rows = {
      {860, {{Threads, TKind::Number, 52, nullptr}, {865, TKind::Label, 10, "^"}, {Levels, TKind::Number, 52, nullptr}}},
      {910, {{QuickYes, TKind::RadioFirst, 0, nullptr}, {QuickNo, TKind::Radio, 0, nullptr}}},
      {950, {{TempRatio, TKind::Number, 52, nullptr}, {TempLabel, TKind::Label, 70, ""}}},
      {960,
       {{Scheduler, TKind::Number, 52, nullptr},
        {971, TKind::Label, 0, nullptr},
        {CustomScheduler, TKind::Check, 0, ""},
        {235, TKind::Label, 0, "Thr.pool"},
        {ThreadPool, TKind::Check, 0, ""}}},
      {975, {{MainVarNo, TKind::RadioFirst, 0, nullptr}, {MainVarYes, TKind::Radio, 0, nullptr}, {MainVarAll, TKind::Radio, 0, nullptr}}},
      {961, {{Observer, TKind::Number, 52, nullptr}}},
      {968, {{PrecalcRatio, TKind::Number, 52, nullptr}, {PrecalcLabel, TKind::Label, 70, ""}}},
      {988, {{Lichess, TKind::Number, 52, nullptr}}},
      {965, {{ClearRegister, TKind::Check, 0, ""}}},
      {930, {{PromptHeuristics, TKind::Check, 0, ""}}},
      {974, {{ShowMainVariant, TKind::Check, 0, ""}}},
      {980, {{TrayNo, TKind::RadioFirst, 0, nullptr}, {TrayYes, TKind::Radio, 0, nullptr}, {TrayCtrl, TKind::Radio, 0, nullptr}}},
      {985, {{LogMoves, TKind::Check, 0, ""}}},
      {992, {{WarnNo, TKind::RadioFirst, 0, nullptr}, {WarnYes, TKind::Radio, 0, nullptr}, {WarnInfo, TKind::Radio, 0, nullptr}}},
      {993, {{ManualOff, TKind::RadioFirst, 0, nullptr}, {ManualOn, TKind::Radio, 0, nullptr}}},
      {996, {{PredefNo, TKind::RadioFirst, 0, nullptr}, {PredefYes, TKind::Radio, 0, nullptr}, {PredefMark, TKind::Radio, 0, nullptr}}},
      {224,
       {{227, TKind::Label, 0, nullptr},
        {AutoSaveMinutes, TKind::Number, 52, nullptr},
        {228, TKind::Label, 0, nullptr},
        {AutoSaveMB, TKind::Number, 52, nullptr},
        {231, TKind::Label, 0, "MB"}}},
      {239, {{GlobalRulesNo, TKind::RadioFirst, 0, nullptr}, {GlobalRulesYes, TKind::Radio, 0, nullptr}}},
      {405,
       {{DetailsNo, TKind::RadioFirst, 0, nullptr},
        {DetailsYes, TKind::Radio, 0, nullptr},
        {DetailsOpen, TKind::Radio, 0, nullptr},
        {DetailsMoves, TKind::Number, 52, nullptr},
        {409, TKind::Label, 0, nullptr},
        {411, TKind::Label, 0, "max."},
        {DetailsMaxMB, TKind::Number, 52, nullptr},
        {412, TKind::Label, 0, "MB"}}},
  };
  return rows;
}

}  // namespace

TOptionsDialog::TOptionsDialog(wxWindow* owner, const TOptionsState& state)
    : wxDialog(owner, wxID_ANY, W(OptionsDialogText(0, g_nLanguageId)), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU),
      m_State(state) {
  const int language = g_nLanguageId;
  SetBackgroundColour(wxColour(240, 240, 240));
  auto* grid = new wxFlexGridSizer(2, wxSize(12, 4));
  for (const TRow& row : Rows()) {
    auto* label = new wxStaticText(this, row.label, W(OptionsDialogText(row.label, language)), wxDefaultPosition,
                                   wxSize(470, -1));
    label->Wrap(470);
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    for (const TEntry& e : row.entries) {
      wxWindow* control = nullptr;
      const wxString text = W(e.fixedText ? e.fixedText : OptionsDialogText(e.id, language));
      switch (e.kind) {
        case TKind::Edit:
        case TKind::Number:
          control = new wxTextCtrl(this, e.id, wxEmptyString, wxDefaultPosition, wxSize(e.width, -1));
          if (e.id == optctl::Observer) control->Disable();
          break;
        case TKind::RadioFirst:
          control = new wxRadioButton(this, e.id, text, wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
          break;
        case TKind::Radio:
          control = new wxRadioButton(this, e.id, text);
          break;
        case TKind::Check:
          control = new wxCheckBox(this, e.id, text);
          break;
        case TKind::Label:
          control = new wxStaticText(this, e.id, text, wxDefaultPosition, e.width ? wxSize(e.width, -1) : wxDefaultSize);
          break;
      }
      line->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    }
    grid->Add(line, 0, wxALIGN_CENTER_VERTICAL);
  }
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, optctl::Save, W(OptionsDialogText(955, language))), 0, wxRIGHT, 20);
  buttons->Add(new wxButton(this, wxID_OK, W(OptionsDialogText(1, language))), 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_CANCEL, W(OptionsDialogText(2, language))), 0);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxALL, 12);
  top->Add(buttons, 0, wxLEFT | wxBOTTOM, 12);
  SetSizerAndFit(top);
  SetEntries(FillOptionsEntries(m_State));
  // Help tips: English texts, long-lived.
  wxToolTip::SetAutoPop(32000);
  for (const TRow& row : Rows())
    for (const TEntry& entry : row.entries)
      if (wxWindow* w = FindWindow(entry.id)) {
        const std::string tip = OptionsHelpTip(entry.id, Program().Options().Hosts.site);
        if (!tip.empty()) w->SetToolTip(W(tip));
      }
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(false); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(true); }, optctl::Save);
  // The memory labels follow the ratios while the user types.
  auto follow = [this](int edit, int label, bool precalc) {
    Bind(wxEVT_TEXT, [this, edit, label, precalc](wxCommandEvent&) {
      int value = 0;
      auto* field = static_cast<wxTextCtrl*>(FindWindow(edit));
      if (!field || !ReadDlgItemNumber(field->GetValue().utf8_string(), &value)) return;
      const uint64_t bytes = uint64_t(value) * m_State.physicalMemory / 100;
      if (auto* l = static_cast<wxStaticText*>(FindWindow(label))) l->SetLabel(W(MemoryAmountText(bytes)));
      (void)precalc;
    }, edit);
  };
  follow(optctl::TempRatio, optctl::TempLabel, false);
  follow(optctl::PrecalcRatio, optctl::PrecalcLabel, true);
  iniPath = StartDirOptionsIniPath().string();
}

TOptionsEntries TOptionsDialog::Entries() const {
  TOptionsEntries e;
  for (const TRow& row : Rows())
    for (const TEntry& entry : row.entries) {
      wxWindow* w = FindWindow(entry.id);
      if (!w) continue;
      if (auto* t = dynamic_cast<wxTextCtrl*>(w)) e.text[entry.id] = t->GetValue().utf8_string();
      if (auto* r = dynamic_cast<wxRadioButton*>(w)) e.checked[entry.id] = r->GetValue();
      if (auto* c = dynamic_cast<wxCheckBox*>(w)) e.checked[entry.id] = c->GetValue();
    }
  return e;
}

void TOptionsDialog::SetEntries(const TOptionsEntries& entries) {
  for (const TRow& row : Rows())
    for (const TEntry& entry : row.entries) {
      wxWindow* w = FindWindow(entry.id);
      if (!w) continue;
      if (auto* t = dynamic_cast<wxTextCtrl*>(w)) t->ChangeValue(W(entries.Text(entry.id)));
      if (auto* r = dynamic_cast<wxRadioButton*>(w))
        if (entries.Checked(entry.id)) r->SetValue(true);
      if (auto* c = dynamic_cast<wxCheckBox*>(w)) c->SetValue(entries.Checked(entry.id));
      if (auto* l = dynamic_cast<wxStaticText*>(w); l && entries.text.count(entry.id)) l->SetLabel(W(entries.Text(entry.id)));
    }
}

bool TOptionsDialog::Accept(bool save) {
  bool threadsChanged = false;
  std::vector<TOptionsMessage> messages;
  const bool ok = ValidateOptions(Entries(), &m_State, &threadsChanged, &messages);
  for (const TOptionsMessage& m : messages) Dialogs().Box(this, m.text, m.caption, TBoxKind::Information, TBoxButtons::Ok);
  if (!ok) return false;
  if (save) {
    if (threadsChanged)
      Dialogs().Box(this, SelectLanguageText("Uwaga: Zmiana w ustawieniach ilości wątków nie zostanie zapisana",
                                             "Note that thread settings will not be saved",
                                             "Зауважте, що налаштування потоку не будуть збережені"),
                    CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
    saved = WriteOptionsFile(m_State.options, iniPath);
    if (!saved)
      Dialogs().Box(GetParent(), "Writing the settings file " + iniPath + " failed.", CaptionInformation(g_nLanguageId),
                    TBoxKind::Information, TBoxButtons::Ok);
  }
  if (IsModal())
    EndModal(wxID_OK);
  else
    SetReturnCode(wxID_OK);
  return true;
}

void ShowOptionsDialog(wxWindow* owner) {
  TOptionsState state;
  state.options = Program().Options();
  state.threads = Program().ThreadCount();
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGE_SIZE);
  state.physicalMemory = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
  state.precalcQuota = Program().Options().PrecalcMemoryQuota;
  TOptionsDialog dialog(owner, state);
  if (dialog.ShowModal() == wxID_OK) {
    Program().Options() = dialog.State().options;
    Program().SetThreadCount(dialog.State().threads);
    ApplyOptionsToEngine(Program().Options());
  }
  if (owner) owner->Refresh(false);
}

}  // namespace tavrel::app
