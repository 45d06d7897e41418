// Sort indications: hints for the white-move sorter, kept by a problem.
#pragma once

class SortIndications {
 public:
  void Clear() {}
};
