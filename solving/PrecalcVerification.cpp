#include "solving/PrecalcVerification.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "board/ChessException.h"
#include "platform/UiHook.h"
#include "registers/GlobalRegister.h"
#include "solving/ResultTexts.h"

namespace fs = std::filesystem;

namespace {

std::string Question() { return SelectLanguageText("Pytanie", "Question", "Питання"); }
std::string Information() { return SelectLanguageText("Informacja", "Information", "Інформація"); }
std::string ErrorCaption() { return SelectLanguageText("Błąd", "Error", "Помилка"); }

std::string CountsText(uint64_t faults, uint64_t fixable, uint64_t fixed) {
  return std::to_string(faults) + " fault(s) found, " + std::to_string(fixable) + " fixable, " +
         std::to_string(fixed) + " fixed";
}

bool NonEmptyFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

void Log(const std::string& line) { WriteProgramLogLine("%s", line.c_str()); }

}  // namespace

std::string PrecalcFailuresFileName(const std::string& typeName) { return "PrecalcFailures" + typeName + ".txt"; }

uint8_t CheckPrecalcData(const std::string& typeName, const TPrecalcCheckOptions& options,
                         TVerificationResult* result, std::string* error) {
  TVerificationResult local;
  if (!result) result = &local;
  *result = {};
  std::string dummy;
  if (!error) error = &dummy;
  platform::UiHook& ui = platform::Ui();
  TVerificationOptions v;
  v.threads = options.threads;
  v.stop = options.stop;
  v.pause = options.pause;
  v.quiet = true;
  v.fix = TFixChoice::No;
  if (!options.batch) {
    if (!g_sPrecalcPath.empty() &&
        ui.Ask(SelectLanguageText("Włączona jest dodatkowa PrecalcPath = ", "There is an additional PrecalcPath = ",
                                  "Існує додатковий PrecalcPath = ") +
                   g_sPrecalcPath +
                   SelectLanguageText("\nCzy chcesz kontynuować?", "\nDo you want to continue?", "\nПродовжити?"),
               Question(), false, platform::Answer::Yes) != platform::Answer::Yes)
      return GenerationCancelled;
    if (!options.partial) {
      const platform::Answer a = ui.Ask(
          "Should program try to fix data, in case an error is encountered?\n\nNote: select CANCEL to ask later",
          "Question", true, platform::Answer::No);
      v.fix = a == platform::Answer::Yes ? TFixChoice::Yes : a == platform::Answer::No ? TFixChoice::No : TFixChoice::Ask;
    }
  }
  v.partial = options.partial;
  if (!options.partial && !HasFinishedDataFile(typeName)) {
    *error = SelectLanguageText("Brak informacji o pozycjach tego typu", "No information about positions of this type",
                                "Інформації про цей вид позиції немає");
    if (!options.batch) ui.ShowMessage(*error, Information(), platform::MessageKind::Info);
    return GenerationFailed;
  }
  const std::string failures = PrecalcFailuresFileName(typeName);
  if (!options.batch && !options.partial && NonEmptyFile(failures) &&
      ui.Ask("Unempty log file " + failures + " already exists\nApply second-pass fixes to data?", Question(), false,
             platform::Answer::No) == platform::Answer::Yes) {
    const std::string second = SecondPassFailuresFile(failures);
    if (fs::exists(second)) {
      // The second pass would replace it: it is left for the user to merge.
      ui.ShowMessage("Istnieje plik 2-giego passu " + second + "\n\n Zmerge'uj go ręcznie z plikiem 1-szego passu " +
                         failures,
                     Information(), platform::MessageKind::Info);
      return GenerationCancelled;
    }
    v.secondPass = true;
  }
  v.progress = [&ui](const TVerificationProgress& p) {
    char text[64];
    std::snprintf(text, sizeof text, "%0.1f%%", p.count ? 100.0 * static_cast<double>(p.processed) / p.count : 100.0);
    ui.SetStatus(std::string(text) + " (" + CountsText(p.faults, p.fixable, 0) + ")");
  };
  const uint8_t r = VerifyPositionTypeWith(typeName, failures, v, result, error);
  if (options.partial && r != GenerationFailed && !options.batch)
    ui.ShowMessage("Max. mate in the partially generated file is #" + std::to_string(result->longestStored),
                   Information(), platform::MessageKind::Info);
  if (r == GenerationCancelled) {
    ui.SetStatus("Cancelled");
  } else if (r == GenerationDone) {
    ui.SetStatus("Complete (" + CountsText(result->faults, result->fixable, result->fixed) + ")");
  } else if (!options.batch) {
    ui.ShowMessage("Check failed because of the following reason:\n" + *error, ErrorCaption(),
                   platform::MessageKind::Error);
  }
  return r;
}

bool VerifyPrecalculatedDataFiles(bool verify, const std::string& fromType, const TPrecalcCheckOptions& options) {
  platform::UiHook& ui = platform::Ui();
  TPrecalcCheckOptions batch = options;
  batch.batch = true;
  bool started = fromType.empty();
  for (int pieces = 3; pieces <= 7; ++pieces)
    for (const bool pawns : {false, true}) {
      const TPositionTypeSurvey survey = SurveyPositionTypes(pieces, pawns);
      std::string name(static_cast<size_t>(pieces - 2), 'Q');
      do {
        if (pawns && name.find_first_of("Pp") == std::string::npos) continue;
        if (name == fromType) started = true;
        if (!verify || !started ||
            std::find(survey.verifiable.begin(), survey.verifiable.end(), name) == survey.verifiable.end())
          continue;
        const std::string what = "Verification of precalculated data for position type " + name;
        Log("Starting verification of precalculated data for position type " + name);
        TVerificationResult result;
        std::string error;
        const uint8_t r = CheckPrecalcData(name, batch, &result, &error);
        if (r == GenerationFailed) {
          // Logged as a failure: it is no "all OK".
          Log(what + " failed: " + error);
          continue;
        }
        const bool stopped = r == GenerationCancelled;
        Log(what + (result.faults ? " complete: " + std::to_string(result.faults) + " failure(s) detected"
                                  : std::string(" complete - all OK")) +
            (stopped ? " but stopped by user." : ""));
        if (stopped) return false;
      } while (NextPositionTypeName(&name, pawns));
      if (survey.missing.empty()) continue;
      std::string list;
      for (const std::string& m : survey.missing) list += (list.empty() ? "" : "; ") + m;
      const std::string text =
          (g_nLanguageId == 0   ? "Lista brakujących danych dla pozycji " + std::to_string(pieces) + "-bierkowych " +
                                      (pawns ? "z pionkami" : "bez pionków")
           : g_nLanguageId == 2 ? "Список відсутніх попередньо розрахованих даних для посад с " + std::to_string(pieces) +
                                      " шахових фігур(и) " + (pawns ? "з пішаками" : "без пішаків")
                                : "List of missing precalculated data for positions with " + std::to_string(pieces) +
                                      " pieces " + (pawns ? "with pawns" : "without pawns")) +
          ":\n" + list;
      if (pieces == 7 && pawns) {
        ui.ShowMessage(text, Information(), platform::MessageKind::Info);
        break;
      }
      const std::string more = SelectLanguageText(
          "\n\nCzy szukać brakujących danych prekalkulowanych dla większej ilości bierek?",
          "\n\nShould program look for missing precalculated data for positions with more pieces?",
          "\n\nShould program look for missing precalculated data for positions with more pieces?");
      if (ui.Ask(text + more, Information(), false, platform::Answer::No) != platform::Answer::Yes) return true;
    }
  return true;
}
