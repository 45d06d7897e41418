// Trees of examined moves for the diagnostic log: each node holds the move that
// leads to it and owns the nodes below it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "board/Chessboard.h"

struct SolutionTreeNode {
  // The root's move is 0 -> 0; a child with the move b2 -> b2 stands for a result
  // taken from the temporary register and has no children.
  TMove m_Move{};
  std::vector<std::unique_ptr<SolutionTreeNode>> m_Children;

  SolutionTreeNode() = default;
  explicit SolutionTreeNode(const TMove& move) : m_Move(move) {}
  ~SolutionTreeNode() { ClearChildren(); }
  SolutionTreeNode(const SolutionTreeNode&) = delete;
  SolutionTreeNode& operator=(const SolutionTreeNode&) = delete;

  // Destroys every child; the array keeps its capacity.
  void ClearChildren() { m_Children.clear(); }
  // Appends a child for the move (only from and to are kept) and returns it.
  SolutionTreeNode* AddChild(const TMove& move);
  // Appends the mark of a result taken from the temporary register.
  SolutionTreeNode* AddTempRegisterChild();
};

constexpr uint8_t TempRegisterMarkSquare = 9;  // b2

// Appends the tree to the text file at path: a separator line, then one line per move,
// indented by tabs. Nothing is written for a root without children or a file that
// cannot be opened.
void DumpSolutionTree(const SolutionTreeNode* root, const std::string& path);
// The text that DumpSolutionTree appends (empty for a root without children).
std::string SolutionTreeText(const SolutionTreeNode* root);
