#include "app/shell/OptionsDialogModel.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "board/ChessException.h"

namespace tavrel::app {

namespace {

struct TText {
  int id;
  const char* en;
  const char* pl;
  const char* uk;
};

const TText kTexts[] = {
    {0, "Options", "Opcje", "Параметри"},
    {860, "Num.of threads ^ num.of multithreading levels", "Ilość wątków ^ ilość poziomów multithreadingu",
     "Кількість потоків ^ кількість рівнів багатопоточності"},
    {910, "Add repeated positions to temporary data", "Dodawaj powtórzone pozycje do rejestru tymczasowego",
     "Додайте повторювані позиції до тимчасових даних"},
    {921, "Yes (quick mode)", "Tak (quick mode)", "Так (quick mode)     "},
    {922, "No (safe mode)", "Nie (safe mode)", "Ні (safe mode)    "},
    {950, "Max. % of RAM that temporary data of a problem can occupy",
     "Max. % pamięci RAM jaką mogą zajmować dane tymczasowe problemu",
     "Макс. % RAM, яку можуть зайняти тимчасові дані проблеми"},
    {960, "Num.of scheduler levels (default=6, off=0)", "Ilość poziomów schedulera (default=6, wyłączony=0)",
     "Кількість рівнів планувальника (default=6, off=0)"},
    {971, "Custom scheduler", "Custom scheduler", "Індивідуальний"},
    {975, "Use main variant as sort indications for engine (can speed up solving)",
     "Użyj głównego wariantu jako wskazówek sortowania", "Візьміть основний варіант як ознаки сортування"},
    {976, "No", "Nie", "Ні   "},
    {977, "Yes", "Tak", "Так     "},
    {978, "Also other variants", "Także pozostałe warianty", "Також інші варіанти                   "},
    {961, "Num.of observer levels (default=0, off=0)", "Ilość poziomów observera (default=0, wyłączony=0)",
     "Кількість рівнів спостерігача (default=0, off=0)"},
    {968, "Max. % of memory that precalculated/Nalimov data can occupy",
     "Max. % pamięci RAM jaką mogą zajmować dane prekalkulowane",
     "Макс. % RAM, яку можуть займати попередньо обчислені/Налімов дані"},
    {988, "Num.of move levels with solutions taken from the online tablebase (default=1, off=0, even in GUI off=-1)",
     "Ilość poziomów analizy z pobieraniem rozwiązania z bazy online (default=1, off=0, even in GUI off=-1)",
     "Кількість рівнів ходів із рішеннями взятими з онлайн-бази (default=1, off=0, навіть у GUI вимкнено=-1)"},
    {965, "Always clear temporary data when starting solving", "Zawsze czyść rejestr na starcie rozwiązywania głównego problemu",
     "Завжди очищайте тимчасові дані, починаючи розв’язування"},
    {930, "Always display heuristics selection dialog", "Zawsze wyświetlaj okno wyboru heurystyk",
     "Завжди відображати діалогове вікно вибору евристики "},
    {974, "Always display main variant when navigating to a problem", "Wyświetlaj główny wariant przy przejściu do problemu",
     "Завжди відображати основний варіант під час переходу до проблеми"},
    {980, "Minimize program to notification area (sys.tray)", "Minimalizuj program do notification area (sys.tray)",
     "Згорнути програму в область сповіщень (sys.tray)"},
    {982, "No", "Nie", "Ні   "},
    {983, "Yes", "Tak", "Так     "},
    {984, "Only with Ctrl key", "Tylko z klawiszem Ctrl", "Тільки з клавішею Ctrl                    "},
    {985, "Write full log of analysis (unrecommended)", "Zapisuj pełny log analizy (niezalecane)",
     "Написати повний журнал аналізу (не рекомендується)"},
    {992, "Warn if not the first instance of program", "Ostrzegaj o otwarciu kolejnej instancji programu",
     "Попереджати, якщо не перший екземпляр програми "},
    {989, "No", "Nie", "Ні   "},
    {990, "Yes", "Tak", "Так     "},
    {991, "Only info in status bar", "Tylko informacja w pasku", "Тільки інфо в рядку стану                         "},
    {993, "Enable manual engine control", "Zezwalaj na ręczne sterowanie silnikiem", "Увімкнути ручне керування двигуном"},
    {995, "No", "Nie", "Ні   "},
    {994, "Yes (not recommended)", "Tak (niezalecane)", "Так (не рекомендується)                        "},
    {996, "Use predefined optimized settings for known compositions", "Użyj predefiniowanych wskazówek dla znanych problemów",
     "Використовуйте попередньо визначені налаштування для відомих композицій"},
    {997, "No", "Nie", "Ні   "},
    {998, "Yes", "Tak", "Так     "},
    {999, "Yes+mark such problems", "Tak+oznacz takie problemy", "Так+позначити їх                 "},
    {224, "Autosave of temporary data", "Automatyczny zapis danych tymczasowych", "Автозбереження тимчасових даних"},
    {227, "every", "co", "кожні"},
    {228, "min.; file size:", "min.; rozmiar:", "хв.; розмір:"},
    {239, "Use global rules", "Użyj globalnych reguł", "Використовуйте глобальні правила"},
    {240, "No", "Nie", "Ні   "},
    {241, "Yes", "Tak", "Так     "},
    {405, "Create solution details", "Generuj szczegóły rozwiązania", "Створити деталі рішення"},
    {406, "No", "Nie", "Ні   "},
    {407, "Yes", "Tak", "Так     "},
    {408, "Yes and open file", "Tak i otwórz plik", "Так, і відкрити файл                  "},
    {409, "moves", "ruchów", "ходів"},
    {955, "&Save settings", "&Zapamiętaj ustawienia", "Збережіть налаштування "},
    {1, "&OK", "&OK", "&OK"},
    {2, "&Cancel", "&Anuluj", "Анулювати"},
};

std::string L(const char* polish, const char* english, const char* ukrainian) {
  return SelectLanguageText(polish, english, ukrainian);
}

std::string Info() { return CaptionInformation(g_nLanguageId); }
std::string Warn() { return CaptionWarning(g_nLanguageId); }

// atoi on a trimmed text: whether it begins with the digit 0 is told apart.
long Atoi(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

bool ThreadBudgetFits(uint64_t t, int levels) {
  if (levels <= 1) return t < 32767;
  uint64_t power = 1, sum = 0;
  for (int i = 0; i < levels; ++i) {
    power *= t;
    if (power > 32767) return false;
    sum += power;
    if (sum >= 32767) return false;
  }
  return true;
}

}  // namespace

std::string OptionsDialogText(int id, int language) {
  for (const TText& t : kTexts)
    if (t.id == id) return language == 0 ? t.pl : language == 2 ? t.uk : t.en;
  return std::string();
}

const std::vector<int>& OptionsTextControls() {
  static const std::vector<int> ids = [] {
    std::vector<int> v;
    for (const TText& t : kTexts) v.push_back(t.id);
    return v;
  }();
  return ids;
}

std::string MemoryAmountText(uint64_t bytes) {
  const uint64_t mib = bytes >> 20;
  char buffer[32];
  if (mib >= 1000)
    std::snprintf(buffer, sizeof buffer, "%0.1f GB", static_cast<double>(mib) / 1024.0);
  else
    std::snprintf(buffer, sizeof buffer, "%d MB", static_cast<int>(mib));
  return buffer;
}

bool ReadDlgItemNumber(const std::string& raw, int* value) {
  const std::string text = TrimSpaces(raw.substr(0, 254));
  if (text.empty()) {
    *value = 0;
    return false;
  }
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const long long n = std::strtoll(text.c_str(), nullptr, 10);
  *value = n > INT_MAX ? INT_MAX : static_cast<int>(n);
  return true;
}

TOptionsEntries FillOptionsEntries(const TOptionsState& s) {
  using namespace optctl;
  const TOptions& o = s.options;
  TOptionsEntries e;
  e.text[Threads] = std::to_string(s.threads);
  e.text[Levels] = std::to_string(o.MultithreadingLevels);
  e.checked[o.QuickMode ? QuickYes : QuickNo] = true;
  e.text[TempRatio] = std::to_string(o.MaxMemRatioForTempReg);
  e.text[TempLabel] = MemoryAmountText(uint64_t(o.TempRegMemoryLimitMB) << 20);
  e.text[Scheduler] = std::to_string(o.SchedulerLevels);
  e.checked[CustomScheduler] = o.CustomScheduler;
  e.checked[ThreadPool] = o.SchedulerThreadPool;
  e.checked[o.UseMainVariantAsSortIndications == 0 ? MainVarNo : o.UseMainVariantAsSortIndications == 1 ? MainVarYes : MainVarAll] = true;
  e.text[Observer] = std::to_string(o.ObserverLevels);
  e.text[PrecalcRatio] = std::to_string(o.MaxMemRatioForPrecalculatedData);
  e.text[PrecalcLabel] = MemoryAmountText(s.precalcQuota);
  e.text[Lichess] = std::to_string(o.LichessLevels);
  e.checked[ClearRegister] = o.ClearRegisterOnStartSolving;
  e.checked[PromptHeuristics] = o.PromptHeuristics;
  e.checked[ShowMainVariant] = o.ShowMainVariant;
  e.checked[o.MinimizeToTray == 0 ? TrayNo : o.MinimizeToTray == 1 ? TrayYes : TrayCtrl] = true;
  e.checked[LogMoves] = o.LogMoves;
  e.checked[o.WarnAboutSecondInstanceOfProgram == 0 ? WarnNo : o.WarnAboutSecondInstanceOfProgram == 2 ? WarnYes : WarnInfo] = true;
  e.checked[o.EnableManualEngineControl ? ManualOn : ManualOff] = true;
  e.checked[o.UsePredefinedIndications == 0 ? PredefNo : o.UsePredefinedIndications == 1 ? PredefYes : PredefMark] = true;
  e.text[AutoSaveMinutes] = std::to_string(o.AutoSaveMinutes);
  e.text[AutoSaveMB] = std::to_string(o.AutoSaveMB);
  e.checked[o.UseGlobalRules ? GlobalRulesYes : GlobalRulesNo] = true;
  e.checked[o.PrepareSolutionDescription == 0 ? DetailsNo : o.PrepareSolutionDescription == 1 ? DetailsYes : DetailsOpen] = true;
  e.text[DetailsMoves] = std::to_string(o.SolutionDetailsMoves);
  e.text[DetailsMaxMB] = std::to_string(s.solutionDetailsMaxMB);
  return e;
}

bool ValidateOptions(const TOptionsEntries& e, TOptionsState* s, bool* threadsChanged, std::vector<TOptionsMessage>* messages) {
  using namespace optctl;
  TOptions& o = s->options;
  const TOptionsState saved = *s;
  *threadsChanged = false;
  auto fail = [&](const std::string& caption, const std::string& text) {
    messages->push_back({caption, text});
    // Put back what this run changed.
    o.MaxMemRatioForPrecalculatedData = saved.options.MaxMemRatioForPrecalculatedData;
    s->precalcQuota = saved.precalcQuota;
    o.MaxMemRatioForTempReg = saved.options.MaxMemRatioForTempReg;
    o.SchedulerLevels = saved.options.SchedulerLevels;
    o.LichessLevels = saved.options.LichessLevels;
    s->threads = saved.threads;
    o.MultithreadingLevels = saved.options.MultithreadingLevels;
    o.EnableManualEngineControl = saved.options.EnableManualEngineControl;
    return false;
  };
  int value = 0;
  // 1, 2. Memory ratios.
  if (!ReadDlgItemNumber(e.Text(PrecalcRatio), &value) || value > 100)
    return fail(Info(), L("Niepoprawna informacja w polu z ilością pamięci dla danych prekalkulowanych.",
                          "Improper value in field with memory ratio for precalculated data.",
                          "Неправильне значення в полі з коефіцієнтом пам’яті для попередньо обчислених даних."));
  o.MaxMemRatioForPrecalculatedData = static_cast<uint8_t>(value);
  s->precalcQuota = uint64_t(value) * s->physicalMemory / 100;
  if (!ReadDlgItemNumber(e.Text(TempRatio), &value) || value > 100)
    return fail(Info(), L("Niepoprawna informacja w polu z ilością pamięci dla rejestru tymczasowego.",
                          "Improper value in field with memory ratio for temporary data.",
                          "Невірне значення в полі з коефіцієнтом пам'яті для тимчасових даних."));
  o.MaxMemRatioForTempReg = static_cast<uint8_t>(value);
  // 3. Scheduler levels.
  {
    const std::string t = TrimSpaces(e.Text(Scheduler).substr(0, 14));
    const long n = Atoi(t);
    if (t.empty() || n < 0 || n > 9 || (n == 0 && t[0] != '0'))
      return fail(Info(), L("Niepoprawna wartość ilości poziomów schedulera (min=0, max=",
                            "Invalid number of scheduler levels (min=0, max=",
                            "Недійсне значення для кількості рівнів планувальника (min=0, max =") +
                              "9).");
    o.SchedulerLevels = static_cast<uint16_t>(n);
  }
  // 4. Tablebase levels.
  {
    const std::string t = TrimSpaces(e.Text(Lichess).substr(0, 14));
    const long n = Atoi(t);
    if (t.empty() || n < -1 || n > 255 || (n == 0 && t[0] != '0'))
      return fail(Info(), L("Niepoprawna wartość ilości poziomów analizy pobierania rozwiązań z ",
                            "Invalid number of levels of analysis with solutions dowanloaded from ",
                            "Недійсне значення для кількості рівнів аналізу завантаження рішення з ") +
                              std::string("the online tablebase") + L(" (min=-1, max=", " (min=-1, max=", " (min=-1, max =") +
                              "255).");
    o.LichessLevels = static_cast<int16_t>(n);
  }
  // 5. Threads and levels.
  {
    long t = Atoi(TrimSpaces(e.Text(Threads)));
    if (t < 0 || t > 64) t = 64;
    if (t == 0) t = 1;
    s->threads = static_cast<unsigned>(t);
    if (t < 2) {
      o.MultithreadingLevels = 1;
    } else {
      long l = Atoi(TrimSpaces(e.Text(Levels)));
      if (l < 0) {
        l = 1;
      } else if (l == 0 || l > 64) {
        l = l == 0 ? 1 : 64;
        messages->push_back({Info(), "Improper value in multithreading levels option: value truncated/adjusted"});
      }
      o.MultithreadingLevels = static_cast<uint8_t>(l);
    }
  }
  // 6. Thread budget.
  if (!ThreadBudgetFits(s->threads, o.MultithreadingLevels))
    return fail(Info(), L("Zbyt duża ilość wątków i/lub poziomów multithreadingu.", "Too many threads and/or multithreading levels.",
                          "Забагато потоків і/або рівнів багатопоточності."));
  // 7. Thread change and manual engine control.
  *threadsChanged = s->threads != saved.threads || o.MultithreadingLevels != saved.options.MultithreadingLevels;
  const bool manual = e.Checked(ManualOn);
  if (manual && !saved.options.EnableManualEngineControl)
    messages->push_back({Warn(), L("Ręczne sterowanie silnikiem (dostępne z menu kontekstowego w pasku postępu) powinno być używane "
                                   "bardzo ostrożnie, w przeciwnym razie może skutkować opuszczeniem rozwiązań lub uzyskaniem "
                                   "rozwiązań omyłkowych.",
                                   "Note that manual engine control (reachable from context menu in progress info area) should be "
                                   "used very carefully, otherwise can result in skipping solutions or false positives.",
                                   "Зауважте, що ручне керування двигуном (доступне з контекстного меню в області інформації про "
                                   "виконання) слід використовувати дуже обережно, інакше це може призвести до пропуску рішень або "
                                   "помилкових спрацьовувань.")});
  o.EnableManualEngineControl = manual;
  // 8. Autosave.
  {
    const std::string minutes = TrimSpaces(e.Text(AutoSaveMinutes)), mb = TrimSpaces(e.Text(AutoSaveMB));
    const long m = Atoi(minutes), b = Atoi(mb);
    auto fine = [](long n, const std::string& t) { return n > 0 || (n == 0 && (t == "0" || t.empty())); };
    if (!fine(m, minutes) || !fine(b, mb))
      return fail(Warn(), L("Nieprawidłowe wartości dla opcji autozapisu danych", "Invalid settings for auto save",
                            "Недійсні налаштування для автоматичного збереження"));
    o.AutoSaveMinutes = static_cast<uint32_t>(m);
    o.AutoSaveMB = static_cast<uint32_t>(b);
  }
  // 9. Boxes and radios.
  o.QuickMode = e.Checked(QuickYes);
  o.PromptHeuristics = e.Checked(PromptHeuristics);
  o.ShowMainVariant = e.Checked(ShowMainVariant);
  o.LogMoves = e.Checked(LogMoves);
  o.MinimizeToTray = e.Checked(TrayNo) ? 0 : e.Checked(TrayYes) ? 1 : 2;
  o.WarnAboutSecondInstanceOfProgram = e.Checked(WarnNo) ? 0 : e.Checked(WarnYes) ? 2 : 1;
  o.ClearRegisterOnStartSolving = e.Checked(ClearRegister);
  o.CustomScheduler = e.Checked(CustomScheduler);
  o.SchedulerThreadPool = e.Checked(ThreadPool);
  o.UseMainVariantAsSortIndications = e.Checked(MainVarAll) ? 2 : e.Checked(MainVarYes) ? 1 : 0;
  o.UsePredefinedIndications = e.Checked(PredefMark) ? 2 : e.Checked(PredefYes) ? 1 : 0;
  o.UseGlobalRules = e.Checked(GlobalRulesYes);
  o.PrepareSolutionDescription = e.Checked(DetailsOpen) ? 2 : e.Checked(DetailsYes) ? 1 : 0;
  const long moves = Atoi(TrimSpaces(e.Text(DetailsMoves)));
  o.SolutionDetailsMoves = static_cast<uint16_t>(moves == 0 ? 10 : moves);
  const long maxMb = Atoi(TrimSpaces(e.Text(DetailsMaxMB)));
  s->solutionDetailsMaxMB = static_cast<uint32_t>(maxMb == 0 ? 1 : maxMb);
  // 11. Notes.
  if (o.LogMoves && o.SchedulerLevels != 0)
    messages->push_back({Warn(), L("Włączone jest pełne logowanie analizy. Zalecane jest wyłączenie schedulera dla czytelności/linearności zapisów w logu.",
                                   "Full analysis logging is on. It is highly recommended to switch off scheduler for readability/linearity of log records.",
                                   "Повний журнал аналізу ввімкнено. Рекомендується відключити планувальник для читабельності / лінійності записів журналу.")});
  if (o.SchedulerLevels == 0 && o.CustomScheduler)
    messages->push_back({Warn(), L("Uwaga: Ponieważ SchedulerLevels=0, Custom scheduler nie będzie aktywny",
                                   "Note: Due to SchedulerLevels=0, Custom scheduler will be off",
                                   "Примітка: Оскільки SchedulerLevels=0, індивідуальний планувальник не буде активним")});
  return true;
}

}  // namespace tavrel::app
