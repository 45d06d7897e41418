// The options dialog: the settings in rows of labels and entries, OK, Save settings
// (which also writes options.ini) and Cancel.
#pragma once
#include <string>

#include <wx/dialog.h>

#include "app/shell/OptionsDialogModel.h"

namespace tavrel::app {

class TOptionsDialog : public wxDialog {
 public:
  TOptionsDialog(wxWindow* owner, const TOptionsState& state);
  // The entries as the controls hold them now.
  TOptionsEntries Entries() const;
  void SetEntries(const TOptionsEntries& entries);
  const TOptionsState& State() const { return m_State; }
  // OK (save false) or Save settings (save true); true when the dialog ended. Boxes go
  // through the dialogs service.
  bool Accept(bool save);
  // Where Save settings writes (the start directory's options.ini by default).
  std::string iniPath;
  bool saved = false;

 private:
  TOptionsState m_State;
};

// Opens the dialog for the program's settings and applies what it accepted.
void ShowOptionsDialog(wxWindow* owner);

}  // namespace tavrel::app
