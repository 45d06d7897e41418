#include "app/shell/AboutText.h"

#include <algorithm>
#include <cctype>

#include "app/shell/ShellServices.h"
#include "board/ChessException.h"

namespace tavrel::app {

std::string BuildAboutText(const std::string& siteHost) {
  std::string text = MainWindowTitle() + "\n";
  text += std::string("Ver. ") + ProgramVersion + " " + std::to_string(sizeof(void*) * 8) + "bit (" + __DATE__ + " " +
          __TIME__ + ")\n\n";
  if (!siteHost.empty()) text += "https://" + siteHost + "\n\n";
  text += SelectLanguageText("Rozwiązywanie problemów szachowych typu mat w n ruchach.",
                             "Solver of direct-mate chess problems (mate in n moves).",
                             "Розв’язування шахових задач на мат у n ходів.");
  return text;
}

std::vector<std::string> SplitTextAtLinks(const std::string& text) {
  std::string upper = text;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  std::vector<std::string> pieces;
  if (text.empty()) return {std::string()};
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t a = upper.find("HTTP://", pos), b = upper.find("HTTPS://", pos);
    const size_t next = std::min(a, b);
    if (next == pos) {
      size_t end = text.find_first_of(" \n", pos);
      if (end == std::string::npos) end = text.size();
      pieces.push_back(text.substr(pos, end - pos));
      pos = end;
    } else {
      const size_t end = next == std::string::npos ? text.size() : next;
      pieces.push_back(text.substr(pos, end - pos));
      pos = end;
    }
  }
  return pieces;
}

bool IsLinkPiece(const std::string& piece) {
  std::string upper = piece.substr(0, 8);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper.rfind("HTTP://", 0) == 0 || upper.rfind("HTTPS://", 0) == 0;
}

}  // namespace tavrel::app
