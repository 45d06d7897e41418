// The options dialog without a window: its texts in three languages, the values it
// shows, and the checks that read the entries back into the settings.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/shell/Options.h"

namespace tavrel::app {

// Control ids of the dialog's entries (labels have ids of their own).
namespace optctl {
inline constexpr int Threads = 861, Levels = 866, QuickYes = 921, QuickNo = 922, TempRatio = 951, TempLabel = 952,
                     Scheduler = 925, CustomScheduler = 972, ThreadPool = 236, MainVarNo = 976, MainVarYes = 977,
                     MainVarAll = 978, Observer = 926, PrecalcRatio = 969, PrecalcLabel = 970, Lichess = 987,
                     ClearRegister = 966, PromptHeuristics = 940, ShowMainVariant = 973, TrayNo = 982, TrayYes = 983,
                     TrayCtrl = 984, LogMoves = 986, WarnNo = 989, WarnYes = 990, WarnInfo = 991, ManualOff = 995,
                     ManualOn = 994, PredefNo = 997, PredefYes = 998, PredefMark = 999, AutoSaveMinutes = 229,
                     AutoSaveMB = 230, GlobalRulesNo = 240, GlobalRulesYes = 241, DetailsNo = 406, DetailsYes = 407,
                     DetailsOpen = 408, DetailsMoves = 410, DetailsMaxMB = 413, Save = 955;
}

// The entries of the dialog: edit texts and the states of check boxes and radios.
struct TOptionsEntries {
  std::map<int, std::string> text;
  std::map<int, bool> checked;
  bool Checked(int id) const {
    auto it = checked.find(id);
    return it != checked.end() && it->second;
  }
  std::string Text(int id) const {
    auto it = text.find(id);
    return it == text.end() ? std::string() : it->second;
  }
};

// What the dialog edits: the settings and the values that live only in memory.
struct TOptionsState {
  TOptions options;
  unsigned threads = 1;
  uint32_t solutionDetailsMaxMB = 1;
  uint64_t physicalMemory = 0;
  uint64_t precalcQuota = 0;
};

struct TOptionsMessage {
  std::string caption;
  std::string text;
};

// The dialog's caption and label or button text of a control in a language.
std::string OptionsDialogText(int id, int language);
// The English help tip of a control (empty for a control without one); site: the
// program's web site named by the global-rules tip (none when empty).
std::string OptionsHelpTip(int id, const std::string& site);
// The controls that carry a text, in the dialog's row order.
const std::vector<int>& OptionsTextControls();
// "3.2 GB" for 3276 MiB and more than 1000 MiB, "409 MB" below.
std::string MemoryAmountText(uint64_t bytes);

// The entries for the current settings.
TOptionsEntries FillOptionsEntries(const TOptionsState& state);
// True for a text of digits only (its value, capped at 2147483647, into value); an empty
// text gives value 0 and false; other texts leave value unchanged and give false.
bool ReadDlgItemNumber(const std::string& text, int* value);

// Reads the entries back in the dialog's order. At the first failing check its message is
// added, every value changed in this run is put back and false is returned. Notes that do
// not fail are added to messages as well.
bool ValidateOptions(const TOptionsEntries& entries, TOptionsState* state, bool* threadsChanged,
                     std::vector<TOptionsMessage>* messages);

}  // namespace tavrel::app
