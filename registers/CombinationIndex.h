// Numbering of groups of equal pieces: the sorted square set of a group is
// numbered by its rank among all sets of its size (a combination number), on
// the 64 squares or on the 48 pawn squares a2..h7.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class CMappingCombinationIndexIntoSetBase {
 public:
  virtual ~CMappingCombinationIndexIntoSetBase() = default;
  // C(N, K).
  virtual uint32_t GetCombinationCount() const = 0;
  // The K squares of a combination number, relative to the first square of the
  // range (pawn groups: add 8); index < GetCombinationCount().
  virtual const uint8_t* GetSetByIndex(uint64_t index) const = 0;
  // The combination number of K ascending absolute squares inside the range.
  virtual uint64_t GetIndexOfSet(const uint8_t* squares) const = 0;
  virtual int GetSetSize() const = 0;
};

template <int N, int K, typename TElement, int OFFSET>
class CMappingCombinationIndexIntoSet final : public CMappingCombinationIndexIntoSetBase {
  static_assert(K >= 2 && K <= 5 && (N == 64 || N == 48));

 public:
  CMappingCombinationIndexIntoSet();
  uint32_t GetCombinationCount() const override { return Count; }
  const uint8_t* GetSetByIndex(uint64_t index) const override { return &m_sets[index * K]; }
  uint64_t GetIndexOfSet(const uint8_t* squares) const override;
  int GetSetSize() const override { return K; }

  static constexpr uint32_t Count = [] {
    uint64_t c = 1;
    for (int i = 0; i < K; ++i) c = c * (N - i) / (i + 1);
    return static_cast<uint32_t>(c);
  }();

 private:
  void InitCombinationTables();
  std::vector<TElement> m_sets;
  // T[b][a][x] = sum over y < x of C(a - 1 - y, b - 1).
  std::vector<uint64_t> m_sums;
  uint64_t& Sum(int b, int a, int x) { return m_sums[(static_cast<size_t>(b) * (N + 1) + a) * N + x]; }
  uint64_t SumAt(int b, int a, int x) const { return m_sums[(static_cast<size_t>(b) * (N + 1) + a) * N + x]; }
};

// A new mapping for groups of k (2..5) equal pieces, on 48 pawn squares or 64 squares;
// null for another k.
std::unique_ptr<CMappingCombinationIndexIntoSetBase> CreateCombinationMapping(int k, bool pawns);

// C(n, k) in 64 bits (0 when k > n).
uint64_t Binomial(int n, int k);
