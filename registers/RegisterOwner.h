// What a temporary register asks of the problem that owns it.
#pragma once
#include <cstdint>

struct TRegisterOwner {
  // The owner's whole run is being stopped: a clean-up ends early.
  virtual bool IsRunBeingStopped() = 0;
  // Asked at every clean-up: the owner saves its register when an autosave is due.
  virtual void AutoSaveRegisterIfDue(uint64_t nowMs) = 0;

  virtual ~TRegisterOwner() = default;
};
