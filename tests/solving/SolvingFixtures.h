// Test-only helpers of the solving tests: problems from lines and files, a verdict recorder
// and a recording UI hook.
#pragma once
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ProblemLines.h"
#include "platform/UiHook.h"
#include "problems/ProblemFile.h"
#include "solving/SolveSession.h"

namespace solvingfixtures {

inline std::unique_ptr<TChessProblem> FromLine(const std::string& fen, int moves, int32_t number = 1) {
  auto problem = problemlines::ProblemFromLine({1, fen, moves});
  problem->m_nId = number;
  problem->m_nRequestedMode = SolveSingle;
  problem->m_nRequestedThreads = 1;
  return problem;
}

// The problems of a file of tests/data/solving, in number order, ready to solve.
inline TProblemMap LoadFile(const std::string& name) {
  const std::string path = std::string(TAVREL_TEST_DATA) + "/solving/" + name;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  TProblemMap problems;
  ReadProblemFileText(text.str(), path, problems);
  for (auto& [number, problem] : problems) {
    problemlines::PrepareFileProblem(*problem);
    problem->m_nRequestedMode = SolveSingle;
    problem->m_nRequestedThreads = 1;
  }
  return problems;
}

// Collects the verdict lines while it lives.
class TVerdictRecorder {
 public:
  TVerdictRecorder() {
    Instance() = this;
    SetVerdictSink(&Sink);
  }
  ~TVerdictRecorder() {
    SetVerdictSink(nullptr);
    Instance() = nullptr;
  }
  std::vector<std::pair<std::string, bool>> Lines() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Lines;
  }

 private:
  static TVerdictRecorder*& Instance() {
    static TVerdictRecorder* instance = nullptr;
    return instance;
  }
  static void Sink(const std::string& line, bool testMode) {
    if (TVerdictRecorder* r = Instance()) {
      std::lock_guard<std::mutex> lock(r->m_Lock);
      r->m_Lines.emplace_back(line, testMode);
    }
  }
  std::mutex m_Lock;
  std::vector<std::pair<std::string, bool>> m_Lines;
};

// Records messages and answers every question with a fixed answer.
class TRecordingUi : public platform::UiHook {
 public:
  explicit TRecordingUi(platform::Answer answer = platform::Answer::Yes) : m_Answer(answer) {
    m_pPrevious = platform::SetUiHook(this);
  }
  ~TRecordingUi() override { platform::SetUiHook(m_pPrevious); }
  void ShowMessage(const std::string& text, const std::string& caption, platform::MessageKind) override {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Messages.push_back(caption + ": " + text);
  }
  platform::Answer Ask(const std::string& text, const std::string&, bool, platform::Answer) override {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Questions.push_back(text);
    return m_Answer;
  }
  void Invalidate() override {}
  void SetStatus(const std::string& text) override {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Status.push_back(text);
  }
  void RunOnUiThread(std::function<void()> fn) override { fn(); }
  std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Messages;
  }

 private:
  platform::Answer m_Answer;
  platform::UiHook* m_pPrevious;
  std::mutex m_Lock;
  std::vector<std::string> m_Messages, m_Questions, m_Status;
};

}  // namespace solvingfixtures
