// Window-independent services of the shell: the busy-icon counters, the
// elapsed solving time of running problems, the set of running problems, the
// command gate, the title and the fixed texts of the file dialogs and the quit
// question, and the site messages.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tavrel::app {

inline constexpr const char* ProgramVersion = "9.3";
// "Zindra - Quorvane 9.3".
std::string MainWindowTitle();

// The icons the window shows.
enum class TIcon { Normal, Busy, Paused };

// What a SetBusyIcon call changes on the window.
struct TBusyChange {
  bool startAnimation = false;
  bool stopAnimation = false;
  bool iconChanged = false;
  TIcon bigIcon = TIcon::Normal;
  bool smallPausedFrame = false;  // the small icon shows the paused frame
};

// Counts of running and paused work; 1 begins, 0 ends, -1 pauses, 2 resumes
// (other positive values count as 1, other values below 1 as 0).
class TBusyCounter {
 public:
  TBusyChange Apply(int state);
  int Busy() const;
  int Paused() const;
  // The animation frame to show next (0..7), advancing the counter.
  int NextFrame();

 private:
  mutable std::mutex m_Mutex;
  int m_nBusy = 0;
  int m_nPaused = 0;
  unsigned m_nFrame = 0;
};

// Seconds of solving per problem number, counted by one-second ticks.
class TElapsedTimes {
 public:
  void Reset(int problem);
  void Clear();
  void Tick(int problem);
  int Seconds(int problem) const;

 private:
  mutable std::mutex m_Mutex;
  std::map<int, int> m_Seconds;
};

// "h:mm:ss" of a count of seconds.
std::string ElapsedText(int seconds);

// Problems being solved (their numbers).
class TRunningProblems {
 public:
  void Add(int problem);
  void Remove(int problem);
  bool Contains(int problem) const;
  int Count() const;
  std::vector<int> Numbers() const;
};

// Lets one command run at a time: a command that arrives while another runs
// (through a nested event loop of a dialog or a long operation) is refused.
class TCommandGate {
 public:
  class TPass {
   public:
    explicit TPass(TCommandGate* gate) : m_pGate(gate) {}
    TPass(TPass&& o) noexcept : m_pGate(o.m_pGate) { o.m_pGate = nullptr; }
    TPass(const TPass&) = delete;
    ~TPass() {
      if (m_pGate) m_pGate->m_bRunning = false;
    }
    explicit operator bool() const { return m_pGate != nullptr; }

   private:
    TCommandGate* m_pGate;
  };
  // A pass when no command runs, else an empty one.
  TPass TryEnter();
  bool Running() const { return m_bRunning; }

 private:
  bool m_bRunning = false;
};

// The file-dialog filter "CP Files (*.cp)|*.cp" of an extension with or
// without its dot; "*" gives "* Files (*.*)|*.*".
std::string FileDialogFilter(const std::string& extension);
// The default extension passed to the save dialog (as given by the caller).
std::string SaveDialogDefaultExtension(const std::string& extension);

// The question asked when the program closes while problems are being solved.
std::string QuitWhileSolvingText(int language, int running);

// Status line of a loaded file.
std::string ProblemCountStatus(int language, size_t problems, bool secondInstanceWarning);
// "Initialization... " in the UI language (the status while the file loads).
std::string InitializationText(int language);

// The second-instance note.
std::string SecondInstanceText(int language);

// Site messages: the id of the message of line when it is new and applies to
// this version (text receives its text), else 0.
unsigned ProcessSiteMessageLine(const std::string& line, unsigned lastId, std::string* text);
// The first new applicable message of a message file: shows it through show and
// returns its id, or 0 when none.
unsigned ProcessSiteMessages(const std::string& body, unsigned lastId,
                             const std::function<void(const std::string&)>& show);

// Whether a link read from a file may be opened: http or https, no control
// characters, no blanks.
bool IsSafeWebLink(const std::string& link);

}  // namespace tavrel::app
