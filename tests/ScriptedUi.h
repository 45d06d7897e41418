// Test-only UI hook: answers questions from a script (then the caller's default) and records
// messages, questions and status texts. Safe to call from several threads.
#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/UiHook.h"

namespace testui {

class TScriptedUi : public platform::UiHook {
 public:
  void ShowMessage(const std::string& text, const std::string&, platform::MessageKind) override {
    std::lock_guard<std::mutex> g(m_Lock);
    messages.push_back(text);
  }
  platform::Answer Ask(const std::string& text, const std::string&, bool, platform::Answer def) override {
    std::lock_guard<std::mutex> g(m_Lock);
    questions.push_back(text);
    if (answers.empty()) return def;
    const auto a = answers.front();
    answers.pop_front();
    return a;
  }
  void Invalidate() override {}
  void SetStatus(const std::string& text) override {
    std::lock_guard<std::mutex> g(m_Lock);
    status.push_back(text);
  }
  void RunOnUiThread(std::function<void()> fn) override { fn(); }

  std::deque<platform::Answer> answers;
  std::vector<std::string> messages, questions, status;

 private:
  std::mutex m_Lock;
};

}  // namespace testui
