// The menus of the main window: the menu bar, the tray menu and the context
// menus with their command ids and texts in Polish, English and Ukrainian, and
// the accelerator table. In a text "\t" separates the accelerator text and "&"
// marks the mnemonic.
#pragma once
#include <string>
#include <vector>

namespace tavrel::app {

// Texts of one label in the three languages.
struct TLabel {
  const char* polish;
  const char* english;
  const char* ukrainian;
  // The text for a language id (0 Polish, 2 Ukrainian, any other English).
  const char* For(int language) const { return language == 0 ? polish : language == 2 ? ukrainian : english; }
};

struct TMenuEntry {
  enum Kind { Item, Separator, Submenu } kind = Item;
  int id = 0;                          // command id of an item
  TLabel label{"", "", ""};            // item text or submenu title
  bool checkable = false;              // shows a check mark (priority, language, problem type, affinity)
  std::vector<TMenuEntry> children;    // submenu items
};

struct TMenu {
  TLabel title;  // bar pop-up title (empty for context menus)
  std::vector<TMenuEntry> entries;
};

// The nine pop-ups of the menu bar, in order.
const std::vector<TMenu>& MainMenuBar();
// Context menus.
const TMenu& TrayMenu();
const TMenu& AnalysisMenu();
const TMenu& VariantMarkMenu();
const TMenu& MoveCommentMenu();
const TMenu& DescriptionLinkMenu();

// The label of a command of the menu bar or of a context menu, or null.
const TLabel* FindMenuLabel(int id);
// Every command id of the menu bar, in menu order.
std::vector<int> MainMenuCommandIds();

// Optional help items.
inline constexpr int CmdBonus = 166;
inline constexpr int CmdTestCrashHandler = 244;
inline constexpr int CmdThreadDetails = 245;
extern const TLabel TestCrashHandlerLabel;
extern const TLabel BonusLabel;

// One accelerator: a key with modifiers and the command it sends.
struct TAccelerator {
  bool ctrl;
  bool shift;
  bool alt;
  int key;  // an ASCII letter, '-', '=' or one of the key codes below
  int id;
};
inline constexpr int KeyF3 = 0x1003;
inline constexpr int KeyF5 = 0x1005;
inline constexpr int KeyHome = 0x1010;
inline constexpr int KeyEnd = 0x1011;
inline constexpr int KeyLeft = 0x1012;
inline constexpr int KeyRight = 0x1013;
const std::vector<TAccelerator>& AcceleratorTable();

}  // namespace tavrel::app
