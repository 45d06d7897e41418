// Temporary bodies of the search-heuristics services not built yet: the tables
// of known compositions are empty, so no position counts as known.
#include "search/PredefinedTables.h"

const std::map<std::string, std::set<std::string>> PredefinedSortIndicationsTable;
const std::map<std::string, std::vector<std::pair<std::string, std::string>>> PredefinedPositionMovesTable;
