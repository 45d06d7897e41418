#include "app/shell/ShellServices.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "app/shell/CrashHandler.h"
#include "app/shell/TextUtils.h"
#include "board/ChessException.h"
#include "solving/RunningProblems.h"

namespace tavrel::app {

std::string MainWindowTitle() { return std::string("Zindra") + " - Quorvane" + " " + ProgramVersion; }

TBusyChange TBusyCounter::Apply(int state) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  TBusyChange change;
  bool begin;
  if (state == 2) {
    --m_nPaused;
    begin = true;
  } else if (state == -1) {
    ++m_nPaused;
    begin = false;
  } else {
    begin = state > 0;
  }
  if (begin) {
    if (++m_nBusy == 1) {
      change.startAnimation = true;
      change.iconChanged = true;
      change.bigIcon = TIcon::Busy;
    }
  } else {
    if (--m_nBusy == 0) {
      change.stopAnimation = true;
      change.iconChanged = true;
      if (m_nPaused != 0) {
        change.bigIcon = TIcon::Paused;
        change.smallPausedFrame = true;
      } else {
        change.bigIcon = TIcon::Normal;
      }
    }
  }
  return change;
}

int TBusyCounter::Busy() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_nBusy;
}

int TBusyCounter::Paused() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_nPaused;
}

int TBusyCounter::NextFrame() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return static_cast<int>(m_nFrame++ % 8);
}

void TElapsedTimes::Reset(int problem) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Seconds[problem] = 0;
}

void TElapsedTimes::Clear() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Seconds.clear();
}

void TElapsedTimes::Tick(int problem) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  ++m_Seconds[problem];
}

int TElapsedTimes::Seconds(int problem) const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  auto it = m_Seconds.find(problem);
  return it == m_Seconds.end() ? 0 : it->second;
}

std::string ElapsedText(int seconds) {
  if (seconds < 0) seconds = 0;
  return std::to_string(seconds / 3600) + ":" + IntToString(seconds / 60 % 60, 2) + ":" + IntToString(seconds % 60, 2);
}

// The window's view of the solving control's registry: engine threads mark their problems
// themselves, the window reads the same set.
void TRunningProblems::Add(int problem) { SetProblemRunning(true, problem); }
void TRunningProblems::Remove(int problem) { SetProblemRunning(false, problem); }
bool TRunningProblems::Contains(int problem) const { return IsProblemRunning(problem, false); }
int TRunningProblems::Count() const { return static_cast<int>(RunningProblemCount()); }
std::vector<int> TRunningProblems::Numbers() const {
  const std::vector<int32_t> numbers = RunningProblemNumbers();
  return {numbers.begin(), numbers.end()};
}

TCommandGate::TPass TCommandGate::TryEnter() {
  if (m_bRunning) return TPass(nullptr);
  m_bRunning = true;
  return TPass(this);
}

std::string FileDialogFilter(const std::string& extension) {
  std::string e = extension;
  if (!e.empty() && e[0] == '.') e.erase(0, 1);
  std::string upper = e;
  UpperCaseString(upper);
  return upper + " Files (*." + e + ")|*." + e;
}

std::string SaveDialogDefaultExtension(const std::string& extension) { return extension; }

std::string QuitWhileSolvingText(int language, int running) {
  const std::string n = std::to_string(running);
  if (language == 0) return "Rozwiązywanie problemów w toku (" + n + ").\nCzy na pewno chcesz opuścić program?";
  if (language == 2) return "Очікується пошук рішення для " + n + " проблем.\nВи впевнені, що хочете вийти?";
  return "Search for solution is pending for " + n + " problem(s).\nAre you sure you want to quit?";
}

std::string ProblemCountStatus(int language, size_t problems, bool secondInstanceWarning) {
  std::string text;
  if (secondInstanceWarning)
    text += language == 0   ? "UWAGA: Nie jest to pierwsza działająca instacja programu.\n"
            : language == 2 ? "ПРИМІТКА: Це не перша установка програми.\n"
                            : "WARNING: This is not the first instance of the program running.\n";
  text += language == 0   ? "Ilość problemów szachowych w pliku: "
          : language == 2 ? "Кількість шахових задач у файлі: "
                          : "Number of chess problems in this file: ";
  return text + std::to_string(problems);
}

std::string InitializationText(int language) {
  return language == 0 ? "Inicjalizacja... " : language == 2 ? "Ініціалізація... " : "Initialization... ";
}

std::string SecondInstanceText(int language) {
  const std::string english =
      "Note:\nSince it is not the first running instance of the program, it will be opened in read-only mode for "
      ".lichess files.\n\nAlso particular care should be taken while saving problem files (.cp) - although program "
      "instances warn and suggest sychronization/reload";
  if (language == 0)
    return "Uwaga:\nPonieważ nie jest to pierwsza działająca instancja programu, pliki .lichess zostaną otwarte tylko "
           "do odczytu (baza końcówek nie zostanie uzupełniona o pozycje pobrane przez tę instancję).\n\nNależy też "
           "szczególnie uważać przy zapisywaniu plików z problemami (.cp) - choć instancje programu ostrzegają i "
           "proponują synchronizację/ponowne wczytanie";
  return english;
}

namespace {

std::string Upper(std::string s) { return UpperCaseString(s); }

// Leading decimal digits; none gives 0.
long LeadingNumber(const std::string& s) {
  long v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    v = v * 10 + (c - '0');
    if (v > 1000000000L) break;
  }
  return v;
}

bool VersionApplies(const std::string& field) {
  if (field == "*" || field == "ANY" || field == "ALL") return true;
  std::vector<std::string> parts;
  SplitString(field, '.', parts);
  if (parts.size() != 2 && parts.size() != 3) return false;
  const long major = LeadingNumber(parts[0]);
  const long minor = LeadingNumber(parts[1]);
  const long patch = parts.size() == 3 ? LeadingNumber(parts[2]) : 0;
  return major > 9 || (major == 9 && minor > 3) || (major == 9 && minor == 3 && patch >= 0);
}

}  // namespace

unsigned ProcessSiteMessageLine(const std::string& line, unsigned lastId, std::string* text) {
  std::vector<std::string> fields;
  SplitAtDelimiters(line, ";", fields);
  if (fields.size() != 4) return 0;
  for (int i = 0; i < 3; ++i) fields[i] = TrimSpaces(fields[i]);
  const std::string idText = fields[0];
  const char* p = idText.c_str();
  const long id = std::strtol(p, nullptr, 10);
  if (id <= 0 || static_cast<unsigned long>(id) <= lastId) return 0;
  fields[3] = TrimSpaces(fields[3]);
  if (!VersionApplies(Upper(fields[1]))) return 0;
  if (text) *text = fields[3];
  return static_cast<unsigned>(id);
}

unsigned ProcessSiteMessages(const std::string& body, unsigned lastId,
                             const std::function<void(const std::string&)>& show) {
  std::vector<std::string> lines;
  SplitAtDelimiters(body, "\n", lines);
  for (const std::string& raw : lines) {
    const std::string line = TrimSpaces(raw);
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    std::string text;
    const unsigned id = ProcessSiteMessageLine(line, lastId, &text);
    if (id != 0) {
      if (show) show(StripControlCharacters(text));
      return id;
    }
  }
  return 0;
}

bool IsSafeWebLink(const std::string& link) {
  if (link.rfind("http://", 0) != 0 && link.rfind("https://", 0) != 0) return false;
  for (char c : link) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  return link.size() > 8;
}

}  // namespace tavrel::app
