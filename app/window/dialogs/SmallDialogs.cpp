#include "app/window/dialogs/SmallDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/shell/Options.h"
#include "app/shell/SmallDialogsModel.h"
#include "app/window/Dialogs.h"
#include "board/ChessException.h"
#include "problems/Problem.h"

namespace tavrel::app {

namespace {
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
}  // namespace

TLineDialog::TLineDialog(wxWindow* owner, const std::string& caption, const std::vector<std::string>& lines,
                         const std::string& value, const std::string& checkCaption, bool checked,
                         std::function<bool(const std::string&, bool, std::string*)> accept)
    : wxDialog(owner, wxID_ANY, W(caption)), m_Accept(std::move(accept)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  for (const std::string& line : lines) top->Add(new wxStaticText(this, wxID_ANY, W(line)), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  m_pField = new wxTextCtrl(this, wxID_ANY, W(value), wxDefaultPosition, wxSize(320, -1));
  top->Add(m_pField, 0, wxEXPAND | wxALL, 8);
  if (!checkCaption.empty()) {
    m_pCheck = new wxCheckBox(this, wxID_ANY, W(checkCaption));
    m_pCheck->SetValue(checked);
    top->Add(m_pCheck, 0, wxLEFT | wxRIGHT, 8);
  }
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, wxID_OK, "&OK"), 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_CANCEL, W(SelectLanguageText("&Anuluj", "&Cancel", "Скасувати"))), 0);
  top->Add(buttons, 0, wxALL, 8);
  SetSizerAndFit(top);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); }, wxID_OK);
}

bool TLineDialog::Accept() {
  std::string message;
  if (!m_Accept(m_pField->GetValue().utf8_string(), m_pCheck && m_pCheck->GetValue(), &message)) {
    Dialogs().Box(this, message, CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
    return false;
  }
  if (IsModal())
    EndModal(wxID_OK);
  else
    SetReturnCode(wxID_OK);
  return true;
}

bool ShowSaveRegisterDialog(wxWindow* owner, int* maxMB, bool* compress) {
  int mb = *maxMB;
  bool packed = *compress;
  TLineDialog dialog(owner,
                     SelectLanguageText("Zapis rejestru tymczasowego do pliku", "Save temporary register data to disk",
                                        "Запис тимчасового реєстру у файл"),
                     {SelectLanguageText("Maksymalny rozmiar pliku:", "Expected max.file size:", "Макс.розмір файлу:") +
                      std::string(" (MB)")},
                     "32", SelectLanguageText("Kompresja danych", "Compress data", "Стиснення даних                     "), true,
                     [&](const std::string& text, bool checked, std::string* message) {
                       if (!ReadSaveRegisterSize(text, &mb, message)) return false;
                       packed = checked;
                       return true;
                     });
  if (dialog.ShowModal() != wxID_OK) return false;
  *maxMB = mb;
  *compress = packed;
  return true;
}

void ShowSortIndicationsDialog(wxWindow* owner, TChessProblem* problem) {
  if (!problem) return;
  TLineDialog dialog(owner, "Sort indications",
                     {"Syntax: [ ~ ] [n.] [F] sqrFrom [| - | : | > ] sqrTo [ + | * ]",
                      "Moves should be separated with a comma or semicolon.",
                      "  ~ means a suggestion to sort this move as the worst",
                      "  * only if this piece cannot be captured after the move",
                      "  > means a move that is not a capture ('-' is for any move)", "  n is an optional move number"},
                     problem->m_SortIndications.ToText(), "", false,
                     [problem](const std::string& text, bool, std::string* message) {
                       return ApplySortIndicationsText(*problem, text, message);
                     });
  dialog.ShowModal();
}

bool ShowEnterMoveDialog(wxWindow* owner, TMove* move) {
  *move = MakeMove(0, 0);
  TMove entered = *move;
  TLineDialog dialog(owner, "Enter move", {}, "", "", false, [&](const std::string& text, bool, std::string* message) {
    return ReadEnteredMove(text, &entered, message);
  });
  if (dialog.ShowModal() != wxID_OK) return false;
  *move = entered;
  return true;
}

}  // namespace tavrel::app
