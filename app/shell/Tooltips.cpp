#include "app/shell/Tooltips.h"

#include "app/shell/TextUtils.h"

namespace tavrel::app {
namespace {

struct TToolTexts {
  const char* body;
  const char* english;
  const char* ukrainian;
  bool onlyWhenIdle;
};

const TToolTexts& Texts(TTool tool) {
  static const TToolTexts table[] = {
      {"Kliknij u dołu/u góry, by zmniejszyć/zwiększyć ilość ruchów (w trybie ustawiania pozycji)",
       "Click at the top/bottom to increase/decrease number of moves (stipulation) in pos.setting mode",
       "Клацніть внизу/вгорі, щоб зменшити/збільшити кількість ходів (у режимі встановлення положення) ", true},
      {"Cofnij ostatni ruch (prawy klawisz: kilka ruchów)", "Move back (right click: move back a few moves)",
       "Скасувати останній хід (права клавіша: кілька ходів)", true},
      {"Ponów wykonanie ruchu (prawy klawisz: kilka ruchów)", "Redo move (right click: redo a few moves)",
       "Повторити хід (права клавіша: кілька ходів)", true},
      {"Zapisz zmiany do pliku", "Save changes to file", "Збережіть зміни у файлі", false},
      {"Zacznij/zakończ ustawianie pozycji", "Start/stop position setting", "Початок/фініш встановлення позиції", true},
      {"Kliknij u dołu/u góry, by zmniejszyć/zwiększyć ilość wątków (dotyczy tylko analizy pierwszego ruchu)",
       "Click at the bottom/top of icon to decrease/increase number of engine threads (applies to 1st move)",
       "Клацніть внизу/вгорі, щоб зменшити/збільшити кількість потоків (стосується аналізу першого ходу)", true},
      {"Opcje programu", "Program options", "Параметри програми", false},
      {"W trybie ustawiania pozycji (p. narzędzie Rączka) przesuń bierki na szachownicę (lub 'przeklikaj')",
       "In the position setting mode (see tool Hand) drag pieces onto chessboard (or click'n'click)",
       "У режимі встановлення позиції (див.інстр.Рука) перетягніть фігури на дошку (або клацніть мишею)", false},
      {"Zmiana opisu (można tworzyć linki do Pdb/Yacpdb/Meson/Albrecht/Gameknot/chessStar, np. Y123)",
       "Description change. You can use links to Pdb/Yacpdb/Meson/Albrecht/Gameknot/chessStar, e.g. Y123",
       "Зміна опису. Доступні посилання на Pdb/Yacpdb/Meson/Albrecht/Gameknot/chessStar, наприклад Y123", false},
      {"Kliknij, aby dodać tag/etykietę (prawy klawisz, by usunąć)", "Click to add a tag to the problem (right click to remove)",
       "Натисніть, щоб додати тег/мітку (правою, щоб видалити)", false},
      {"Kliknij, aby zmienić rozmiar panelu postępu", "Click to change size of progress information area",
       "Натисніть, щоб змінити розмір області інформації про прогрес", true},
      {"Kliknij, aby wybrać inny problem (prawy klawisz: lista z opisem problemu)",
       "Click to select another problem (right click: list with problem descriptions)",
       "Натисніть, щоб вибрати іншу проблему (клацніть правою кнопкою миші: список з описом проблеми)", false},
      {"Ilość pozycji w rejestrze tymczasowym (mat/brak mata/mat wątpliwy/mat nie jest wątpliwy)",
       "Number of positions in temporary register (either checkmate or not, mate doubtful or not doubtful)",
       "Кількість позицій у тимчасовому реєстрі (мат, мат сумнівний або мат не сумнівний)", false},
      {"Start/stop (prawy klawisz: wszystkie rozwiązania/pauza; +Ctrl: okno wyboru heurystyk)",
       "Start/stop (right click: find all solutions/pause; +Ctrl: display heuristics selection dialog)",
       "Пуск/зупинка (права клавіша: всі рішення/пауза; +Ctrl: вікно вибору евристики) ", false},
      {"Poprzedni problem", "Previous problem", "Попередня проблема", false},
      {"Następny problem", "Next problem", "Наступна проблема", false},
      {"Zaznacz, aby wyświetlać pozostałą ilość ruchów",
       "Check this box to display remaining number of moves (instead of ordinal numbering)",
       "Виберіть цей параметр, щоб відобразити кількість ходів, що залишилася", false},
      {"Oznacz jako wariant główny (prawy klawisz: menu kontekstowe)", "Mark as main variant (right click: display context menu)",
       "Позначити як основний варіант (права клавіша: контекстне меню)", true},
  };
  static_assert(sizeof table / sizeof table[0] == static_cast<size_t>(TTool::Count));
  return table[static_cast<int>(tool)];
}

}  // namespace

const char* TooltipBody(TTool tool) { return Texts(tool).body; }

const char* TooltipTitle(TTool tool, int language) {
  if (language == 1) return Texts(tool).english;
  if (language == 2) return Texts(tool).ukrainian;
  return "";
}

std::string TooltipText(TTool tool, int language, bool busy) {
  if (busy && Texts(tool).onlyWhenIdle) return std::string();
  const std::string title = TooltipTitle(tool, language);
  return title.empty() ? std::string(TooltipBody(tool)) : title + "\n" + TooltipBody(tool);
}

bool TooltipTitleTooLong(const std::string& title) { return CodePointCount(title) >= 100; }

}  // namespace tavrel::app
