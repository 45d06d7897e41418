// A UI hook for the fuzz targets: no message, every question takes its default answer.
#pragma once
#include <functional>
#include <string>

#include "platform/UiHook.h"

class SilentUi : public platform::UiHook {
 public:
  void ShowMessage(const std::string&, const std::string&, platform::MessageKind) override {}
  platform::Answer Ask(const std::string&, const std::string&, bool, platform::Answer a) override { return a; }
  void Invalidate() override {}
  void SetStatus(const std::string&) override {}
  void RunOnUiThread(std::function<void()> fn) override { fn(); }
};
