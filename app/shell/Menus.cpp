#include "app/shell/Menus.h"

#include <functional>

namespace tavrel::app {
namespace {

TMenuEntry I(int id, const char* pl, const char* en, const char* uk, bool checkable = false) {
  TMenuEntry e;
  e.kind = TMenuEntry::Item;
  e.id = id;
  e.label = {pl, en, uk};
  e.checkable = checkable;
  return e;
}

TMenuEntry Sep() {
  TMenuEntry e;
  e.kind = TMenuEntry::Separator;
  return e;
}

TMenuEntry Sub(const char* pl, const char* en, const char* uk, std::vector<TMenuEntry> children) {
  TMenuEntry e;
  e.kind = TMenuEntry::Submenu;
  e.label = {pl, en, uk};
  e.children = std::move(children);
  return e;
}

std::vector<TMenu> BuildBar() {
  std::vector<TMenu> bar;
  bar.push_back({{"&Plik", "&File", "Ф&айл"},
                 {I(125, "&Nowy plik", "&New file", "&Новий файл"),
                  I(120, "&Otwórz plik domyślny (myChessProblems.cp)", "&Open default file (myChessProblems.cp)",
                    "&Відкрити типовий файл (myChessProblems.cp)"),
                  I(121, "Otwórz przykładowe kompozycje (&sample_problems.cp)",
                    "Open sample compositions (&sample_problems.cp)", "Відкрити приклади композицій (&sample_problems.cp)"),
                  I(122, "Otwórz plik z problemami (.cp) ...\tCtrl+O", "Open file with chess problems (.cp) ...\tCtrl+O",
                    "Відкрийте файл шахової задачі (.cp) ...\tCtrl+O"),
                  I(123, "&Zapisz zmiany\tCtrl+S", "&Save changes\tCtrl + S", "Зберегти зміни\tCtrl+S"),
                  I(124, "Zapisz &jako...", "Save &as...", "Зберегти &як..."), Sep(),
                  I(126, "&Dołącz problemy z innego pliku .cp...", "&Append problems from another .cp file...",
                    "&Додати задачі з іншого файлу .cp..."),
                  I(128, "&Usuń problemy obecne w innym pliku .cp...",
                    "&Remove problems that are present in another .cp file...",
                    "&Видалити задачі, які є в іншому файлі .cp..."),
                  Sep(), I(129, "&Wyjście z programu", "E&xit", "Вийдіть з програми")}});
  bar.push_back(
      {{"Po&zycja", "&Position", "Позиція"},
       {I(132, "Kopiuj\tCtrl+C", "Copy\tCtrl+C", "Копіювати\tCtrl+C"),
        I(298, "Kopiuj bez wariantów", "Copy without variants", "Копіювати без варіантів"),
        I(299, "Kopiuj bez wariantów i tagów", "Copy without variants or tags", "Копіювати без варіантів і міток"),
        I(612, "Kopiuj kod FEN pozycji\tCtrl+Shift+C", "Copy FEN code of position\tCtrl+Shift+C",
          "Копіювати код FEN позиції\tCtrl+Shift+C"),
        I(131, "Kopiuj pełny kod FEN pozycji", "Copy full FEN code of position", "Копіювати повний код FEN позиції"),
        I(133, "Wklej (pozycja/FEN/posunięcia)\tCtrl+V", "Paste (position/FEN/moves)\tCtrl+V",
          "Вставити (позиція/FEN/ходи)\tCtrl+V"),
        I(134, "Wklej jako lustrzane odbicie", "Paste as mirror", "Вставити дзеркально"),
        I(248, "&Wklejanie zbiorcze", "&Bulk paste", "&Групова вставка"),
        I(249, "Wklejanie zbiorcze nagrodzonych kompozycji", "Bulk paste of prized compositions",
          "Групова вставка відзначених композицій"),
        Sep(), I(139, "Obróć pozycję o 90°", "Rotate position 90°", "Повернути позицію на 90°"),
        I(138, "Zamień białe i czarne", "Swap black and white", "Поміняти чорних і білих"),
        I(295, "Przesuń pozycję w lewo\tCtrl+L", "Shift position left\tCtrl+L", "Зсунути позицію вліво\tCtrl+L"),
        I(296, "Przesuń pozycję w prawo\tCtrl+R", "Shift position right\tCtrl+R", "Зсунути позицію вправо\tCtrl+R"),
        I(297, "Przesuń pozycję w górę\tCtrl+U", "Shift position up\tCtrl+U", "Зсунути позицію вгору\tCtrl+U"),
        I(305, "Przesuń pozycję w dół\tCtrl+D", "Shift position down\tCtrl+D", "Зсунути позицію вниз\tCtrl+D"), Sep(),
        I(136, "Kopiuj posunięcia - notacja skrócona", "Copy moves - short notation", "Копіювати ходи - коротка нотація"),
        I(135, "Kopiuj posunięcia - notacja pełna", "Copy moves - full notation", "Копіювати ходи - повна нотація"),
        I(216, "Kopiuj warianty - notacja skrócona", "Copy variants - short notation",
          "Копіювати варіанти - коротка нотація"),
        I(214, "Kopiuj warianty - notacja pełna", "Copy variants - full notation", "Копіювати варіанти - повна нотація"),
        Sep(),
        I(137, "Włącz/wyłącz tryb ustawiania pozycji", "Switch on/off position setting mode",
          "Увімкнути/вимкнути режим встановлення позиції"),
        I(210, "Zwiększ liczbę ruchów (#n)\tKliknij strzałkę w górę", "Increase stipulation (#n)\tClick arrow up",
          "Збільшити кількість ходів (#n)\tКлацніть стрілку вгору"),
        I(211, "Zmniejsz liczbę ruchów (#n)\tKliknij strzałkę w dół", "Decrease stipulation (#n)\tClick arrow down",
          "Зменшити кількість ходів (#n)\tКлацніть стрілку вниз"),
        I(212, "Zwiększ liczbę ruchów (#n) o 10\tPrawy klawisz na strzałce w górę",
          "Increase stipulation (#n) by 10\tRight click arrow up",
          "Збільшити кількість ходів (#n) на 10\tПравою кнопкою на стрілці вгору"),
        I(213, "Zmniejsz liczbę ruchów (#n) o 10\tPrawy klawisz na strzałce w dół",
          "Decrease stipulation (#n) by 10\tRight click arrow down",
          "Зменшити кількість ходів (#n) на 10\tПравою кнопкою на стрілці вниз"),
        Sep(), I(208, "Cofnij ostatnią zmianę\tCtrl+Z", "Undo last change\tCtrl+Z", "Скасувати останню зміну\tCtrl+Z"),
        I(209, "Ponów ostatnią zmianę\tCtrl+Y", "Redo last change\tCtrl+Y", "Повторити останню зміну\tCtrl+Y"), Sep(),
        I(232, "Szukaj pozycji w bazie PDB (w domyślnej przeglądarce)",
          "Find position in PDB database (in default browser)", "Знайти позицію в базі PDB (у типовому браузері)"),
        I(414, "Szukaj pozycji w bazie Meson (w domyślnej przeglądarce)",
          "Find position in Meson database (in default browser)", "Знайти позицію в базі Meson (у типовому браузері)"),
        I(415, "Szukaj pozycji w bazie Albrecht (w domyślnej przeglądarce)",
          "Find position in Albrecht database (in default browser)",
          "Знайти позицію в базі Albrecht (у типовому браузері)"),
        I(233, "Szukaj pozycji w bazie YACPDB (w domyślnej przeglądarce)",
          "Find position in YACPDB database (in default browser)",
          "Знайти позицію в базі YACPDB (у типовому браузері)")}});
  bar.push_back(
      {{"P&roblem", "P&roblem", "Проблема"},
       {Sub("Typ problemu", "Problem type", "Тип проблеми",
            {I(195, "Dwu-/Trzy-/Wielochodówka", "Two-,Three-/Moremover", "Дво-,три- та багатоходівки", true),
             I(196, "Samomat", "Selfmate", "Самомат", true),
             I(197, "Mat pomocniczy", "Helpmate", "Кооперативний мат", true)}),
        Sep(), I(140, "&Rozwiąż\tF5", "&Solve problem\tF5", "Вирішити\tF5"),
        I(141, "Znajdź wszystkie rozwiązania (prawy przycisk myszy)\tShift+F5",
          "Find &all solutions (right click on Start button)\tShift+F5",
          "Знайти всі рішення (клацніть правою кнопкою миші)\tShift+F5"),
        I(164, "Rozwiąż i pokaż cały wariant główny\tAlt+F5 lub środkowy klawisz",
          "Solve and show whole main &variant\tAlt+F5 or middle-click",
          "Вирішити і показати весь основний варіант\tAlt+F5 або середня кнопка"),
        I(152, "Ruch czarnych (obal mata/wskaż najlepszy ruch)\tF5", "Find best defence for &black\tF5",
          "Знайдіть найкращий захист для чорних"),
        I(153, "Ruch czarnych - dokładniejsze szukanie\tprawy klawisz myszy",
          "Find best defence for black - more &thorough search\tright mouseclick",
          "Найкращий захист для чорних - ретельніший пошук\tправа кнопка миші"),
        I(142, "&Zatrzymaj rozwiązywanie problemu", "&Stop solving", "Припиніть розв’язувати"),
        I(143, "&Pauza (prawy klawisz myszy)", "&Pause (right click)", "Пауза (клацніть правою кнопкою миші)"),
        I(169, "Pauza jednego &wątku (prawy klawisz + ctrl)", "&Pause one thread (right click + ctrl)",
          "Пауза одного потоку (права кнопка + ctrl)"),
        I(144, "&Wznów rozwiązywanie", "&Resume solving", "Відновити вирішення"),
        I(223, "Pokaż ustawienia bieżącej analizy", "Show settings of current analysis",
          "Показати налаштування поточного аналізу"),
        Sep(),
        I(288, "Rozwiąż metodą hybrydową brute force (gdy oczekiwane 1 rozwiązanie)",
          "Solve in hybrid brute force (when 1 solution expected)",
          "Вирішити гібридним повним перебором (коли очікується 1 рішення)"),
        I(234, "Rozwiąż metodą brute force (gdy nie oczekuje się rozwiązania)",
          "Solve in brute force (when expected no solution)",
          "Вирішити повним перебором (коли рішення не очікується)"),
        Sep(), I(150, "&Cofnij ruch", "&Move back", "Хід назад"), I(151, "&Ponów ruch", "Re&do move", "Повторити хід"),
        I(176, "Dodaj/edytuj &komentarz do ostatniego ruchu\tprawy klawisz myszy",
          "Add/edit &comment to last move\tright mouseclick",
          "Додати/редагувати коментар до останнього ходу\tправа кнопка миші"),
        Sep(),
        I(145, "&Następny problem\tCtrl+Shift+Strzałka w prawo", "&Next problem\tCtrl+Shift+Right arrow",
          "Наступна проблема\tCtrl+Shift+Стрілка вправо"),
        I(146, "&Poprzedni problem\tCtrl+Shift+Strzałka w lewo", "&Previous problem\tCtrl+Shift+Left arrow",
          "Попередня проблема\tCtrl+Shift+Стрілка вліво"),
        I(147, "&Nowy problem\tCtrl+N", "&New problem\tCtrl+N", "Нова проблема\tCtrl+N"),
        I(159, "Przejdź do &pierwszego problemu\tCtrl+Home", "Go to &first problem\tCtrl+Home",
          "Перейти до першої проблеми\tCtrl+Home"),
        I(160, "Przejdź do &ostatniego problemu\tCtrl+End", "Go to &last problem\tCtrl+End",
          "Перейти до останньої проблеми\tCtrl+End"),
        Sep(),
        I(167, "Przejdź do poprzednio oglądanego problemu\tCtrl Minus", "Go to previously viewed problem\tCtrl Minus",
          "Перейти до попередньо переглянутої проблеми\tCtrl Minus"),
        I(168, "Powrót z Ctrl-Minus\tCtrl Plus", "Return from Ctrl-Minus\tCtrl Plus",
          "Повернутися з Ctrl-Minus\tCtrl Plus"),
        Sep(),
        I(161, "Dodaj tag do problemu...\tCtrl+T", "Add tag to the problem...\tCtrl+T", "Додати мітку до проблеми...\tCtrl+T"),
        I(162, "Usuń tag z bieżącego problemu...\tCtrl+Shift+T", "Remove tag from current problem...\tCtrl+Shift+T",
          "Видалити мітку з поточної проблеми...\tCtrl+Shift+T"),
        I(163, "Dołącz zestaw tagów z innego pliku .cp...", "Append set of tags from other .cp file...",
          "Додати набір міток з іншого файлу .cp..."),
        Sep(), I(156, "Znajdź problem...\tCtrl+F", "Find problem...\tCtrl+F", "Знайти проблему...\tCtrl+F"),
        I(158, "Znajdź następny\tF3", "Find next\tF3", "Знайти наступну\tF3"),
        I(157, "Znajdź poprzedni\tShift+F3", "Find previous\tShift+F3", "Знайти попередню\tShift+F3"),
        I(154, "Wybierz numer problemu...\tCtrl+G lub kliknij", "Select problem number...\tCtrl+G or click",
          "Вибрати номер проблеми...\tCtrl+G або клацніть"),
        I(155, "Wybierz problem z listy...\tCtrl+Shift+G lub prawy klawisz",
          "Select problem from list...\tCtrl+Shift+G or right click",
          "Вибрати проблему зі списку...\tCtrl+Shift+G або права кнопка"),
        I(207, "Znajdź podobne pozycje", "Find similar positions", "Знайти схожі позиції")}});
  bar.push_back({{"&Widok", "&View", "Вид"},
                 {I(190, "&Obróć widok szachownicy", "&Rotate chessboard view", "Повернути вигляд дошки"),
                  I(192, "&Powiększ/zmniejsz informację o postępie\tCtrl+Z",
                    "&Enlarge/minimize progress information area", "Збільшити/зменшити інформацію про прогрес\tCtrl+Z")}});
  bar.push_back({{"W&ariant", "Var&iant", "Варіант"},
                 {I(270, "Zapisz posunięcia jako wariant główny", "Save moves as main variant",
                    "Зберегти ходи як основний варіант"),
                  I(271, "Zapisz posunięcia jako wariant...", "Save moves as variant...", "Зберегти ходи як варіант..."),
                  Sep(), I(274, "Pokaż wariant główny", "Show main variant", "Показати основний варіант"),
                  I(276, "Pokaż wariant...", "Show variant...", "Показати варіант..."), Sep(),
                  I(275, "Zaprezentuj wariant główny", "Animate main variant", "Представити основний варіант"),
                  I(277, "Zaprezentuj wariant...", "Animate variant...", "Покажіть варіант..."),
                  I(278, "Zatrzymaj prezentację wariantu", "Stop variant animation", "Припиніть подавати варіант"), Sep(),
                  I(280, "Usuń wariant...", "Remove variant...", "Видалити варіант..."),
                  I(279, "Zmień nazwę bieżącego wariantu...", "Rename current variant...",
                    "Перейменувати поточний варіант...")}});
  bar.push_back(
      {{"Z&aawansowane", "&Advanced", "Додатково"},
       {I(677, "Wybierz &heurystyki i znajdź rozwiązanie\tCtrl+F5", "Select &heuristics and find solution\tCtrl+F5",
          "Вибрати евристики і знайти рішення\tCtrl+F5"),
        I(679, "Wybierz &heurystyki i znajdź wszystkie rozwiązania\tShift+Ctrl+F5",
          "Select &heuristics and find all solutions\tShift+Ctrl+F5",
          "Вибрати евристики і знайти всі рішення\tShift+Ctrl+F5"),
        I(171, "Wskazówki &sortowania...\tCtrl+W", "Sort &indications...\tCtrl+W", "Вказівки сортування...\tCtrl+W"),
        Sep(), I(170, "&Opcje", "&Options", "Параметри"), Sep(),
        I(191, "Pokaż stan rejestru tymczasowego (tablicy haszującej)",
          "Display current status of temporary register (hash table)",
          "Показати стан тимчасового реєстру (хеш-таблиці)"),
        I(178, "Zapisz rejestr tymczasowy bieżącego problemu", "Save temporary register of current problem",
          "Зберегти тимчасовий реєстр поточної проблеми"),
        I(193, "Zapisz rejestr tymczasowy bieżącego problemu jako...",
          "Save temporary register of current problem as...", "Зберегти тимчасовий реєстр поточної проблеми як..."),
        I(179, "Wczytaj rejestr tymczasowy bieżącego problemu z pliku domyślnego",
          "Read temporary register of current problem from default file",
          "Прочитати тимчасовий реєстр поточної проблеми з типового файлу"),
        I(194, "Wczytaj rejestr tymczasowy z pliku...", "Read temporary register from file...",
          "Прочитати тимчасовий реєстр з файлу..."),
        I(177, "Wyczyść rejestr tymczasowy bieżącego problemu", "Clear temporary register of current problem",
          "Очистити тимчасовий реєстр поточної проблеми"),
        Sep(),
        I(238, "Zapisz rejestr tymczasowy i przypnij zapisany plik .tmpReg do tego problemu (będzie wczytywany "
               "automatycznie)",
          "Save temporary register (solution hash table) and pin the saved .tmpReg to this problem (it will be "
          "auto-loaded)",
          "Зберегти тимчасовий реєстр і прикріпити збережений .tmpReg до цієї проблеми (він завантажуватиметься "
          "автоматично)"),
        I(242, "Odepnij plik .tmpReg od problemu", "Unpin .tmpReg file from the problem",
          "Відкріпити файл .tmpReg від проблеми"),
        Sep(),
        I(149, "Zaniechaj analizy bieżącego ruchu i przejdź do &następnego",
          "Skip analysis of current move and go to the &next one",
          "Припиніть поточний аналіз трафіку та перейдіть до наступного"),
        I(183, "Pokaż &id bieżącej pozycji i skopiuj je do schowka",
          "Display &id of current position and copy it to clipboard",
          "Показати id поточної позиції і скопіювати його в буфер обміну"),
        Sep(),
        I(184, "Uruchom test regresyjny (rozwiąż wszystkie problemy bieżącego pliku)",
          "Run regression test (solve all problems in the current file)",
          "Запустити регресійний тест (вирішити всі проблеми поточного файлу)"),
        I(215, "Uruchom szybki test regresyjny (rozwiąż jeden problem nie dłużej niż 64 s)",
          "Run quick regression test (solve single problem for no longer than 64 sec.)",
          "Запустити швидкий регресійний тест (вирішити одну проблему не довше 64 с)"),
        I(247, "Uruchom skrypt .zsc", "Run script .zsc", "Виконайте .zsc script"), Sep(),
        I(180, "Pokaż stan rejestru globalnego (danych przeliczonych w pamięci)",
          "Display current status of global register (precalculated data in memory)",
          "Показати стан глобального реєстру (попередньо обчислені дані в пам’яті)"),
        I(189, "Sprawdź pliki danych przeliczonych (rejestr globalny) na dysku",
          "Verify files of precalculated data (global register) on disk",
          "Перевірити файли попередньо обчислених даних (глобальний реєстр) на диску"),
        I(199, "Sprawdź pliki danych przeliczonych na dysku - wznów od typu bieżącej pozycji",
          "Verify files of precalculated data on disk - resume from cur.pos.type",
          "Перевірити файли попередньо обчислених даних на диску - продовжити з типу поточної позиції"),
        I(173, "Pokaż &max #n dla pozycji tego typu + następna pozycja\tCtrl+M",
          "Show &max #n for positions of this type + next position\tCtrl+M",
          "Показати макс. #n для позицій цього типу + наступна позиція\tCtrl+M"),
        I(174, "Pokaż max #n dla pozycji tego typu - poprzednia pozycja\tCtrl+Shift+M",
          "Show max #n for positions of this type - previous position\tCtrl+Shift+M",
          "Показати макс. #n для позицій цього типу - попередня позиція\tCtrl+Shift+M"),
        I(175, "&Informacja o pozycji (z rejestru globalnego)\tCtrl+I",
          "&Information about position (from global register)\tCtrl+I",
          "Інформація про позицію (з глобального реєстру)\tCtrl+I"),
        I(205, "Wklej pozycję tego typu według indeksu", "Paste position of this type by index",
          "Вставити позицію цього типу за індексом"),
        I(182, "Poprzednia pozycja tego typu\tShift+Ctrl+P", "Previous position of this type\tShift+Ctrl+P",
          "Попередня позиція цього типу\tShift+Ctrl+P"),
        I(181, "Następna pozycja tego typu\tShift+Ctrl+N", "Next position of this type\tShift+Ctrl+N",
          "Наступна позиція цього типу\tShift+Ctrl+N"),
        Sep(),
        I(188, "Sprawdź poprawność wygenerowanych danych przeliczonych (Nalimov) dla tego typu pozycji",
          "Verify correctness of generated precalculated data (Nalimov) for this position type",
          "Перевірити правильність згенерованих даних (Nalimov) для цього типу позиції"),
        I(206, "Sprawdź poprawność częściowo wygenerowanych danych przeliczonych dla tego typu pozycji",
          "Verify correctness of partially generated precalculated data for this position type",
          "Перевірити правильність частково згенерованих даних для цього типу позиції"),
        Sep(),
        I(172, "&Przelicz dane (tablice Nalimova) dla tego typu pozycji",
          "&Precalculate data (Nalimov tablebases) for this position type",
          "Обчислити дані (таблиці Nalimov) для цього типу позиції"),
        Sep(),
        I(218, "Sprawdź, czy kody FEN z wybranego pliku (dowolny format tekstowy) są w bieżącym pliku...",
          "Check if FEN codes from selected file (any text format) exist in the current file...",
          "Перевірити, чи коди FEN з вибраного файлу (будь-який текстовий формат) є в поточному файлі...")}});
  bar.push_back({{"Priory&tet", "Priori&ty", "Пріоритет"},
                 {I(200, "&Wysoki", "&High", "Високий", true),
                  I(201, "&Powyżej normalnego", "&Above normal", "Вище норми", true),
                  I(202, "&Normalny", "&Normal", "Нормальний", true),
                  I(203, "&Poniżej normalnego (zalecany)", "&Below normal (recommended)", "Нижче норми (рекомендовано)",
                    true),
                  I(204, "&Niski", "&Low", "Низький", true), Sep(),
                  Sub("&Koligacja procesorów", "Processor &affinity", "Спорідненість процесора",
                      {I(2000, "Procesor 0", "Procesor 0", "Procesor 0", true)})}});
  bar.push_back({{"P&omoc", "&Help", "Поміч"},
                 {I(198, "Otwórz &instrukcję (szybki start)", "Open &manual (quick start)",
                    "Відкрити посібник (швидкий старт)"),
                  I(187, "&Otwórz readme.txt", "&Open readme.txt", "Відкрити readme.txt"),
                  I(237, "Otwórz często zadawane pytania", "Open Frequently Asked Questions", "Відкрити часті запитання"),
                  I(246, "Otwórz wskazówki efektywnego używania", "Open hints for efficient usage",
                    "Відкрити поради з ефективного використання"),
                  I(243, "Otwórz stronę pomocy o trybach rozwiązywania", "Open Solution Modes help page",
                    "Відкрити сторінку довідки про режими розв’язування"),
                  I(185, "&O programie", "&About", "Про програму"), Sep(), I(165, "&Wątki...", "&Threads...", "Потоки")}});
  bar.push_back({{"&Language/Język/Mова", "&Language/Język/Mова", "&Language/Język/Mова"},
                 {I(285, "&Polski", "&Polski", "&Polski", true), I(286, "&English", "&English", "&English", true),
                  I(287, "Українськ&а", "Українськ&а", "Українськ&а", true)}});
  return bar;
}

}  // namespace

const TLabel TestCrashHandlerLabel{"Test crash handler", "Test crash handler", "Test crash handler"};
const TLabel BonusLabel{"&Bonus dla trzecioklasistów :)", "&Bonus dla trzecioklasistów :)",
                        "&Bonus dla trzecioklasistów :)"};

const std::vector<TMenu>& MainMenuBar() {
  static const std::vector<TMenu> bar = BuildBar();
  return bar;
}

const TMenu& TrayMenu() {
  static const TMenu m{{"", "", ""},
                       {I(300, "Pokaż program", "Show program", "Покажіть програму"), Sep(),
                        I(310, "Zakończ", "Close program", "Закінчити")}};
  return m;
}

const TMenu& AnalysisMenu() {
  static const TMenu m{
      {"", "", ""},
      {I(250, "Kopiuj pozycję do schowka", "Copy position to clipboard", "Скопіюйте позицію в буфер обміну"),
       I(251, "Kopiuj FEN pozycji do schowka", "Copy FEN of the position to clipboard",
         "Скопіюйте код FEN позиції в буфер обміну"),
       I(260, "Kopiuj wykonane posunięcia", "Copy moves made", "Скопіюйте зроблені ходи"),
       I(252, "Wyświetl pozycję w nowej instancji", "Display position in new instance of program",
         "Перегляньте елемент у новому екземплярі програми"),
       Sep(),
       I(257, "Przesuń bieżący ruch na koniec analizy", "Shift current move to be analyzed as the last one",
         "Перемістіть поточний хід до кінця аналізу"),
       I(256, "Zamień kolejność analizy z następnym ruchem", "Swap order of analysis with the next move",
         "Поміняйте порядок аналізу на наступний хід"),
       Sep(), I(258, "Pomiń 5 ruchów analizy", "Skip 5 moves of analysis", "Пропустити 5 ходів аналізу"),
       I(259, "Przejdź do analizy innego ruchu...", "Skip to...", "Перейти до..."),
       I(255, "Przejdź do analizy następnego ruchu", "Skip to analysis of next move",
         "Приступайте до аналізу свого наступного ходу")}};
  return m;
}

const TMenu& VariantMarkMenu() {
  static const TMenu m{
      {"", "", ""},
      {I(270, "Zapisz jako wariant główny", "Save as main variant", "Зберегти як основний варіант"),
       I(271, "Zapisz jako...", "Save variant as...", "Зберегти варіант як..."), Sep(),
       I(274, "Pokaż wariant główny", "Show main variant", "Показати основний варіант"),
       I(276, "Pokaż wariant...", "Show variant...", "Показати варіант..."), Sep(),
       I(275, "Zaprezentuj wariant główny", "Animate main variant (move by move)", "Представити основний варіант"),
       I(277, "Zaprezentuj wariant...", "Animate variant...", "Покажіть варіант..."),
       I(278, "Zatrzymaj prezentację wariantu", "Stop animating variant", "Припиніть подавати варіант"), Sep(),
       I(279, "Zmień nazwę tego wariantu...", "Rename this variant...", "Перейменуйте цей варіант..."),
       I(280, "Usuń wariant...", "Remove variant...", "Видалити варіант...")}};
  return m;
}

const TMenu& MoveCommentMenu() {
  static const TMenu m{{"", "", ""},
                       {I(290, "Dodaj/edytuj komentarz do tego ruchu", "Add/edit comment to to this move",
                          "Додайте/відредагуйте коментар до цього ходу")}};
  return m;
}

const TMenu& DescriptionLinkMenu() {
  static const TMenu m{{"", "", ""},
                       {I(320, "Otwórz stronę w przeglądarce", "Open page in default browser", "Відкрити сторінку в браузері"),
                        I(321, "Kopiuj adres do schowka", "Copy address to clipboard", "Скопіюйте адресу в буфер обміну"),
                        I(325, "Edytuj opis problemu...", "Edit problem description...", "Редагувати опис проблеми...")}};
  return m;
}

namespace {
const TLabel* FindIn(const std::vector<TMenuEntry>& entries, int id) {
  for (const TMenuEntry& e : entries) {
    if (e.kind == TMenuEntry::Item && e.id == id) return &e.label;
    if (e.kind == TMenuEntry::Submenu)
      if (const TLabel* l = FindIn(e.children, id)) return l;
  }
  return nullptr;
}

void CollectIds(const std::vector<TMenuEntry>& entries, std::vector<int>& ids) {
  for (const TMenuEntry& e : entries) {
    if (e.kind == TMenuEntry::Item) ids.push_back(e.id);
    if (e.kind == TMenuEntry::Submenu) CollectIds(e.children, ids);
  }
}
}  // namespace

const TLabel* FindMenuLabel(int id) {
  for (const TMenu& m : MainMenuBar())
    if (const TLabel* l = FindIn(m.entries, id)) return l;
  for (const TMenu* m : {&TrayMenu(), &AnalysisMenu(), &VariantMarkMenu(), &MoveCommentMenu(), &DescriptionLinkMenu()})
    if (const TLabel* l = FindIn(m->entries, id)) return l;
  return nullptr;
}

std::vector<int> MainMenuCommandIds() {
  std::vector<int> ids;
  for (const TMenu& m : MainMenuBar()) CollectIds(m.entries, ids);
  return ids;
}

const std::vector<TAccelerator>& AcceleratorTable() {
  static const std::vector<TAccelerator> table = {
      {true, false, false, 'C', 610},      {true, true, false, 'C', 612},      {true, false, false, 'V', 620},
      {true, false, false, 'F', 630},      {true, false, false, 'G', 634},     {true, true, false, 'G', 640},
      {true, false, false, 'N', 636},      {true, false, false, 'P', 635},     {true, false, false, 'O', 637},
      {true, false, false, 'S', 638},      {true, false, false, 'I', 175},     {true, true, false, 'P', 182},
      {true, true, false, 'N', 181},       {true, false, false, 'M', 173},     {true, true, false, 'M', 174},
      {true, false, false, 'W', 171},      {true, false, false, 'L', 295},     {true, false, false, 'R', 296},
      {true, false, false, 'U', 297},      {true, false, false, 'Z', 208},     {true, false, false, 'Y', 209},
      {false, false, false, KeyF3, 653},   {false, true, false, KeyF3, 673},   {false, false, false, KeyF5, 655},
      {false, true, false, KeyF5, 675},    {true, false, false, KeyF5, 677},   {true, true, false, KeyF5, 679},
      {false, false, true, KeyF5, 680},    {true, false, false, KeyHome, 685}, {true, false, false, KeyEnd, 686},
      {true, true, false, 'D', 695},       {true, true, false, KeyRight, 145}, {true, true, false, KeyLeft, 146},
      {true, false, false, 'T', 161},      {true, true, false, 'T', 162},      {true, false, false, '-', 167},
      {true, false, false, '=', 168},      {true, false, false, 'D', 305}};
  return table;
}

}  // namespace tavrel::app
