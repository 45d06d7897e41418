#include "board/SolutionTree.h"

#include <cstdio>

namespace {

void PrintNode(const SolutionTreeNode* node, int depth, std::string& out) {
  const TMove& m = node->m_Move;
  if (m.from == 0 && m.to == 0) {
    for (const auto& child : node->m_Children) PrintNode(child.get(), depth, out);
    return;
  }
  out.append(static_cast<size_t>(depth), '\t');
  if (m.from == TempRegisterMarkSquare && m.to == TempRegisterMarkSquare) {
    out += "From temporary register\n";
    return;
  }
  char line[16];
  std::snprintf(line, sizeof line, "%c%d-%c%d\n", 'a' + FileOf(m.from), 1 + RankOf(m.from) % 8, 'a' + FileOf(m.to),
                1 + RankOf(m.to) % 8);
  out += line;
  for (const auto& child : node->m_Children) PrintNode(child.get(), depth + 1, out);
}

}  // namespace

SolutionTreeNode* SolutionTreeNode::AddChild(const TMove& move) {
  m_Children.push_back(std::make_unique<SolutionTreeNode>(MakeMove(move.from, move.to)));
  return m_Children.back().get();
}

SolutionTreeNode* SolutionTreeNode::AddTempRegisterChild() {
  return AddChild(MakeMove(TempRegisterMarkSquare, TempRegisterMarkSquare));
}

std::string SolutionTreeText(const SolutionTreeNode* root) {
  std::string out;
  if (!root || root->m_Children.empty()) return out;
  out = std::string(58, '-') + "\n";
  PrintNode(root, 0, out);
  return out;
}

void DumpSolutionTree(const SolutionTreeNode* root, const std::string& path) {
  if (!root || root->m_Children.empty()) return;
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (!file) return;
  const std::string text = SolutionTreeText(root);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}
