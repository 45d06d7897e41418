// The one way engine code reaches the user interface. The application installs
// an implementation that runs every call on the GUI thread; tests install a
// recording fake. Without one, messages go to standard error and prompts get
// their default answer.
#pragma once
#include <functional>
#include <string>

namespace platform {

enum class MessageKind { Info, Warning, Error };

// Answers of Ask().
enum class Answer { Yes, No, Cancel };

class UiHook {
 public:
  virtual ~UiHook() = default;
  virtual void ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) = 0;
  // Asks a yes/no(/cancel) question and waits for the answer.
  virtual Answer Ask(const std::string& text, const std::string& caption, bool withCancel, Answer defaultAnswer) = 0;
  // Asks for the main window (or the board) to be repainted.
  virtual void Invalidate() = 0;
  virtual void SetStatus(const std::string& text) = 0;
  // Runs fn on the GUI thread, without waiting.
  virtual void RunOnUiThread(std::function<void()> fn) = 0;
  // Puts text on the system clipboard (from any thread: the GUI thread does the
  // writing). False when there is no clipboard or the text was not handed over.
  virtual bool CopyText(const std::string& text) {
    (void)text;
    return false;
  }
};

// The installed hook; never null (a console fallback when none is installed).
UiHook& Ui();

// Installs a hook (null restores the fallback). Returns the previous one.
UiHook* SetUiHook(UiHook* hook);

}  // namespace platform
