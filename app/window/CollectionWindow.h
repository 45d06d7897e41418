// The window's state of the open collection: saved snapshot, undo and redo,
// navigation history, the last search, the open-file watch and the inline
// editors over the board view. The commands live in CollectionCommands.cpp as
// members of the main window.
#pragma once
#include <atomic>
#include <functional>
#include <string>

#include "app/shell/CollectionSearch.h"
#include "app/shell/CollectionState.h"
#include "app/shell/VariantAnimation.h"
#include "platform/DirectoryWatch.h"

class wxWindow;
class wxTextCtrl;
class wxComboBox;

namespace tavrel::app {

struct TCollectionUi {
  TSavedProblemSnapshot snapshot;
  TUndoHistory undo;
  TNavigationHistory history;
  TSearchCriteria criteria;  // kept while the program runs
  TSearchResults results;
  platform::TDirectoryWatch watch;
  bool navigationPending = false;
  std::string pendingStatus;  // shown after a navigation (find next)

  // The problem search in progress: the stop request and the examined fraction.
  std::atomic<bool> searchStop{false};
  std::atomic<bool> searching{false};

  // Description edit box and the description from before editing.
  wxTextCtrl* descriptionEdit = nullptr;
  std::string descriptionBefore;
  // Tag combobox and its mode.
  wxComboBox* tagCombo = nullptr;
  TTagMode tagMode = TTagMode::Add;
  // Variant combobox and its command: 0 save the moves, 1 show, 2 animate, 3 remove, 4 rename.
  wxComboBox* variantCombo = nullptr;
  int variantCommand = 1;
  std::string currentVariant;  // the variant last shown (the one rename acts on)
  TVariantAnimation animation;
  uint64_t animationGeneration = 0;  // steps queued by an older animation are dropped
  // Move-comment edit box: the variant and move it edits, the variants from before.
  wxTextCtrl* commentEdit = nullptr;
  std::string commentVariant;
  size_t commentIndex = 0;
  TVariantMap commentVariantsBefore;
  bool commentBracketRemoved = false;
  // Problem combobox (choosing a problem by number).
  wxComboBox* problemCombo = nullptr;
};

// The find dialog: edits the criteria; true for OK. Tests replace it.
using TFindDialogHook = std::function<bool(wxWindow* owner, TSearchCriteria& criteria)>;
bool ShowFindDialog(wxWindow* owner, TSearchCriteria& criteria);
// Installs a replacement (empty: the real dialog).
void SetFindDialogHook(TFindDialogHook hook);

}  // namespace tavrel::app
