#pragma once
#include <cstddef>  // before pointer_array.h, which uses size_t unqualified
#include <cstdint>
#include <string_view>
#include <vector>

#include "psd/pointer_array.h"

namespace tandrel {

class CPSDLayer;

// What the alignment pairs records by: the name as a byte string up to its
// first zero byte (case-sensitive) and whether the record is a group.
struct MatchKey {
  std::string_view name;
  bool group = false;
  bool operator==(const MatchKey&) const = default;
};

MatchKey KeyOf(const CPSDLayer& record);

// True when both names are equal byte for byte and both records are groups
// or both are layers.
bool RecordsMatch(const CPSDLayer& a, const CPSDLayer& b);

// Offset from start of the first record of list at index start or later that
// matches record, or -1. The search ends before limit when limit is 0 or more
// and inside the list, else at the list's end. Linear in the records scanned.
int32_t FindMatch(const CPointerArray<CPSDLayer>& list, const CPSDLayer& record, int32_t start, int32_t limit);

// One child list of the walk with the two searches the walk needs. Indexed
// mode keeps, per key, the ascending positions of the matching records, built
// on the first search, so that a search costs a hash lookup and a binary
// search; linear mode scans with FindMatch. Both give the same answers.
class CChildListIndex {
 public:
  enum class Mode { Indexed, Linear };

  CChildListIndex(const CPointerArray<CPSDLayer>* list, Mode mode) : list_(list), mode_(mode) {}

  bool Present() const { return list_ != nullptr; }
  int32_t Count() const { return list_ ? list_->Count() : 0; }
  const CPSDLayer* At(int32_t index) const { return list_ ? list_->Get(index) : nullptr; }

  // Index of the first record at start or later that matches record, or -1.
  int32_t FindFrom(const CPSDLayer& record, int32_t start);
  // Whether a record before index limit matches record.
  bool AnyBefore(const CPSDLayer& record, int32_t limit);

 private:
  struct Range {
    const int32_t* begin;
    const int32_t* end;
  };
  void Build();
  // Ascending positions of the records that match record; empty when none.
  Range Positions(const CPSDLayer& record);

  const CPointerArray<CPSDLayer>* list_;
  Mode mode_;
  bool built_ = false;
  // Records of one key form a group. slots_ is an open-addressing table of
  // group numbers (-1 empty); groupKeys_ and groupHashes_ describe each group;
  // the positions of group g are positions_[first_[g]] up to
  // positions_[first_[g + 1]], ascending.
  int32_t FindGroup(const MatchKey& key, uint64_t hash) const;
  std::vector<int32_t> slots_;
  std::vector<MatchKey> groupKeys_;
  std::vector<uint64_t> groupHashes_;
  std::vector<int32_t> first_;
  std::vector<int32_t> positions_;
};

}  // namespace tandrel
