#include "registers/CombinationIndex.h"

uint64_t Binomial(int n, int k) {
  if (k < 0 || k > n) return 0;
  uint64_t c = 1;
  for (int i = 0; i < k; ++i) c = c * static_cast<uint64_t>(n - i) / static_cast<uint64_t>(i + 1);
  return c;
}

template <int N, int K, typename TElement, int OFFSET>
CMappingCombinationIndexIntoSet<N, K, TElement, OFFSET>::CMappingCombinationIndexIntoSet() {
  m_sets.resize(static_cast<size_t>(Count) * K);
  TElement set[K];
  for (int i = 0; i < K; ++i) set[i] = static_cast<TElement>(i);
  size_t at = 0;
  for (;;) {
    for (int i = 0; i < K; ++i) m_sets[at++] = set[i];
    int i = K - 1;
    while (i >= 0 && set[i] == N - K + i) --i;
    if (i < 0) break;
    ++set[i];
    for (int j = i + 1; j < K; ++j) set[j] = static_cast<TElement>(set[j - 1] + 1);
  }
  InitCombinationTables();
}

template <int N, int K, typename TElement, int OFFSET>
void CMappingCombinationIndexIntoSet<N, K, TElement, OFFSET>::InitCombinationTables() {
  m_sums.assign(static_cast<size_t>(K + 1) * (N + 1) * N, 0);
  for (int b = 1; b <= K; ++b)
    for (int a = 1; a <= N; ++a) {
      uint64_t sum = 0;
      for (int x = 0; x < a; ++x) {
        Sum(b, a, x) = sum;
        sum += Binomial(a - 1 - x, b - 1);
      }
    }
}

template <int N, int K, typename TElement, int OFFSET>
uint64_t CMappingCombinationIndexIntoSet<N, K, TElement, OFFSET>::GetIndexOfSet(const uint8_t* squares) const {
  if constexpr (K == 2) {
    const uint64_t f = squares[0], g = squares[1];
    if constexpr (N == 64) return (127 - f) * f / 2 + g - f - 1;
    else return (103 - f) * (f - 8) / 2 + (g - 8) - f + 7;
  } else {
    int b = K, a = N, low = OFFSET, i = 0;
    uint64_t sum = 0;
    while (b > 2) {
      const int s = squares[i++];
      if (s > low) {
        sum += SumAt(b, a, s - low);
        a -= s - low + 1;
      } else {
        a -= 1;
      }
      --b;
      low = s + 1;
    }
    const uint64_t d = static_cast<uint64_t>(squares[i] - low), e = static_cast<uint64_t>(squares[i + 1] - low);
    return sum + (2 * static_cast<uint64_t>(a) - d - 1) * d / 2 + e - d - 1;
  }
}

template class CMappingCombinationIndexIntoSet<64, 5, uint8_t, 0>;
template class CMappingCombinationIndexIntoSet<48, 5, uint8_t, 8>;
template class CMappingCombinationIndexIntoSet<64, 4, uint8_t, 0>;
template class CMappingCombinationIndexIntoSet<48, 4, uint8_t, 8>;
template class CMappingCombinationIndexIntoSet<64, 3, uint8_t, 0>;
template class CMappingCombinationIndexIntoSet<48, 3, uint8_t, 8>;
template class CMappingCombinationIndexIntoSet<64, 2, uint8_t, 0>;
template class CMappingCombinationIndexIntoSet<48, 2, uint8_t, 8>;

std::unique_ptr<CMappingCombinationIndexIntoSetBase> CreateCombinationMapping(int k, bool pawns) {
  switch (k * 2 + (pawns ? 1 : 0)) {
    case 4: return std::make_unique<CMappingCombinationIndexIntoSet<64, 2, uint8_t, 0>>();
    case 5: return std::make_unique<CMappingCombinationIndexIntoSet<48, 2, uint8_t, 8>>();
    case 6: return std::make_unique<CMappingCombinationIndexIntoSet<64, 3, uint8_t, 0>>();
    case 7: return std::make_unique<CMappingCombinationIndexIntoSet<48, 3, uint8_t, 8>>();
    case 8: return std::make_unique<CMappingCombinationIndexIntoSet<64, 4, uint8_t, 0>>();
    case 9: return std::make_unique<CMappingCombinationIndexIntoSet<48, 4, uint8_t, 8>>();
    case 10: return std::make_unique<CMappingCombinationIndexIntoSet<64, 5, uint8_t, 0>>();
    case 11: return std::make_unique<CMappingCombinationIndexIntoSet<48, 5, uint8_t, 8>>();
    default: return nullptr;
  }
}
