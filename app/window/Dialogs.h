// The boxes and file dialogs of the window program behind one interface, so
// that tests can answer them from a script.
#pragma once
#include <memory>
#include <string>

class wxWindow;

namespace tavrel::app {

enum class TBoxKind { Information, Warning, Error, Question };
enum class TBoxAnswer { Ok, Yes, No, Cancel };
enum class TBoxButtons { Ok, YesNo, YesNoCancel };

class TDialogs {
 public:
  virtual ~TDialogs() = default;
  // A box owned by owner (null before the main window exists).
  virtual TBoxAnswer Box(wxWindow* owner, const std::string& text, const std::string& caption, TBoxKind kind,
                         TBoxButtons buttons) = 0;
  // The chosen path, empty when cancelled.
  virtual std::string AskOpenFileName(wxWindow* owner, const std::string& extension) = 0;
  virtual std::string AskSaveFileName(wxWindow* owner, const std::string& extension) = 0;
};

// The installed dialogs (the wxWidgets ones unless a test installed others).
TDialogs& Dialogs();
// Installs dialogs (null restores the wxWidgets ones); returns the previous.
TDialogs* SetDialogs(TDialogs* dialogs);

}  // namespace tavrel::app
