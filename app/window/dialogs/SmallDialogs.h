// The small modal dialogs: size of a saved register, the problem's sort indications,
// a move typed in full notation.
#pragma once
#include <functional>
#include <string>

#include <wx/dialog.h>

#include "board/Chessboard.h"

class wxTextCtrl;
class wxCheckBox;
struct TChessProblem;

namespace tavrel::app {

// A dialog of text lines, one edit field, an optional check box, OK and Cancel. OK calls
// accept with the field's text; a false answer keeps the dialog open after its message.
class TLineDialog : public wxDialog {
 public:
  TLineDialog(wxWindow* owner, const std::string& caption, const std::vector<std::string>& lines, const std::string& value,
              const std::string& checkCaption, bool checked,
              std::function<bool(const std::string& text, bool checked, std::string* message)> accept);
  wxTextCtrl* Field() const { return m_pField; }
  wxCheckBox* Check() const { return m_pCheck; }
  bool Accept();

 private:
  wxTextCtrl* m_pField = nullptr;
  wxCheckBox* m_pCheck = nullptr;
  std::function<bool(const std::string&, bool, std::string*)> m_Accept;
};

// Before a register is saved: false on Cancel; every opening proposes 32 MB, compressed.
bool ShowSaveRegisterDialog(wxWindow* owner, int* maxMB, bool* compress);
// The problem's own sort indications as one line.
void ShowSortIndicationsDialog(wxWindow* owner, TChessProblem* problem);
// A move in full notation; false (move cleared to equal squares) on Cancel.
bool ShowEnterMoveDialog(wxWindow* owner, TMove* move);

}  // namespace tavrel::app
