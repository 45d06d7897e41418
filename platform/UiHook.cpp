#include "platform/UiHook.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

class ConsoleUiHook final : public UiHook {
 public:
  void ShowMessage(const std::string& text, const std::string& caption, MessageKind) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
  Answer Ask(const std::string& text, const std::string& caption, bool, Answer defaultAnswer) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return defaultAnswer;
  }
  void Invalidate() override {}
  void SetStatus(const std::string&) override {}
  void RunOnUiThread(std::function<void()> fn) override { fn(); }
};

ConsoleUiHook g_consoleHook;
std::atomic<UiHook*> g_hook{nullptr};

}  // namespace

UiHook& Ui() {
  UiHook* hook = g_hook.load(std::memory_order_acquire);
  return hook ? *hook : g_consoleHook;
}

UiHook* SetUiHook(UiHook* hook) { return g_hook.exchange(hook, std::memory_order_acq_rel); }

}  // namespace platform
