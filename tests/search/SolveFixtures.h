// Test-only: the solving fixtures of tests/data/solve. Each problem line "<FEN> #<n>" is
// preceded by a comment line "; keys=<k1,k2,...> [tries=<t1,...>] -- text".
#pragma once
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ProblemLines.h"

namespace solvefixtures {

struct TFixture {
  std::string m_sFile;
  problemlines::TProblemLine m_Line;
  std::vector<std::string> m_Keys;   // sorted
  std::vector<std::string> m_Tries;
  std::string m_sText;
};

inline std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  std::sort(out.begin(), out.end());
  return out;
}

// The fixtures of a file given by its path; name labels them.
inline std::vector<TFixture> LoadPath(const std::string& path, const std::string& name) {
  std::vector<TFixture> out;
  std::ifstream in(path);
  std::string text, comment;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    problemlines::TProblemLine line;
    if (!problemlines::ParseProblemLine(text, number, &line)) {
      if (text.rfind("; keys=", 0) == 0) comment = text;
      continue;
    }
    TFixture f;
    f.m_sFile = name;
    f.m_Line = line;
    std::istringstream words(comment.size() > 2 ? comment.substr(2) : std::string());
    for (std::string w; words >> w;) {
      if (w == "--") break;
      if (w.rfind("keys=", 0) == 0) f.m_Keys = SplitList(w.substr(5));
      if (w.rfind("tries=", 0) == 0) f.m_Tries = SplitList(w.substr(6));
    }
    const size_t dash = comment.find(" -- ");
    f.m_sText = dash == std::string::npos ? std::string() : comment.substr(dash + 4);
    comment.clear();
    out.push_back(f);
  }
  return out;
}

inline std::vector<TFixture> Load(const std::string& name) {
  return LoadPath(std::string(TAVREL_TEST_DATA) + "/solve/" + name, name);
}

inline std::vector<TFixture> LoadAll(std::initializer_list<const char*> names) {
  std::vector<TFixture> all;
  for (const char* n : names) {
    std::vector<TFixture> part = Load(n);
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

inline std::string Describe(const TFixture& f) {
  return f.m_sFile + ":" + std::to_string(f.m_Line.m_nLine) + " " + f.m_Line.m_sFen + " #" +
         std::to_string(f.m_Line.m_nMoves) + " (" + f.m_sText + ")";
}

}  // namespace solvefixtures
