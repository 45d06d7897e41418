// The heuristics dialog: the search heuristics of the position about to be searched
// and their parameters, checked and stored on OK.
#pragma once
#include <wx/dialog.h>

#include "app/shell/HeuristicsValidation.h"

namespace tavrel::app {

class THeuristicsDialog : public wxDialog {
 public:
  THeuristicsDialog(wxWindow* owner, TChessboard* position, THeuristicsSettings* settings);
  // The controls' states and texts now.
  THeuristicsControls Controls() const;
  void SetControls(const THeuristicsControls& controls);
  // OK: validates and stores; true when the dialog ended.
  bool Accept();
  // "Show": stores as OK does and shows the passes of the run; the text shown (empty
  // after a failed check or without heuristics).
  std::string ShowPasses();

 private:
  TChessboard* m_pPosition;
  THeuristicsSettings* m_pSettings;
};

// The controls for a position's current heuristics and settings.
THeuristicsControls HeuristicsControlsFor(const TChessboard* position, const THeuristicsSettings& settings);

// The process-wide settings of the dialog and the wiring of the heuristics prompt to it.
THeuristicsSettings& DialogHeuristicsSettings();
void InstallHeuristicsPrompt();

}  // namespace tavrel::app
