#include "app/shell/SmallDialogsModel.h"

#include <cstdlib>

#include "board/ChessException.h"
#include "board/Move.h"
#include "problems/Problem.h"

namespace tavrel::app {

bool ReadSaveRegisterSize(const std::string& raw, int* mb, std::string* message) {
  const std::string text = TrimSpaces(raw.substr(0, 1022));
  const long n = std::strtol(text.c_str(), nullptr, 10);
  if (n > 0 && n <= 0x7FFFFFFF) {
    *mb = static_cast<int>(n);
    return true;
  }
  *message = SelectLanguageText("Niepoprawna wartość", "Invalid value", "Недійсне значення");
  return false;
}

bool ApplySortIndicationsText(TChessProblem& problem, const std::string& raw, std::string* message) {
  try {
    problem.m_SortIndications.Parse(TrimSpaces(raw.substr(0, 1022)));
    return true;
  } catch (const ChessException& e) {
    *message = e.what();
  } catch (const std::string& e) {
    *message = e;
  }
  return false;
}

bool ReadEnteredMove(const std::string& raw, TMove* move, std::string* message) {
  TMove parsed = *move;
  try {
    ParseFullMoveText(&parsed, TrimSpaces(raw.substr(0, 1022)), true);
  } catch (const ChessException& e) {
    *message = e.what();
    return false;
  } catch (const std::string& e) {
    *message = e;
    return false;
  } catch (...) {
    *message = "An error occurred.";
    return false;
  }
  *move = parsed;
  return true;
}

}  // namespace tavrel::app
