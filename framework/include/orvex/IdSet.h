#pragma once

#include <orvex/Export.h>
#include <orvex/UTF8String.h>

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace Orvex {

// An ordered set of object ids: members stay in insertion order, and adding
// a member that is already present changes nothing. Small sets, the common
// case, are searched in place; a hash index is built once a set grows.
class ORVEX_API IdSet {
public:
  // The flag is accepted for compatibility and has no effect here.
  void Add(UTF8String const& id, bool flag = true);

  bool Contains(UTF8String const& id) const;
  std::uint32_t Size() const { return static_cast<std::uint32_t>(ids_.size()); }
  bool IsEmpty() const { return ids_.empty(); }
  UTF8String const& At(std::uint32_t index) const { return ids_.at(index); }
  std::vector<UTF8String> const& Ids() const { return ids_; }

  bool operator==(IdSet const& other) const { return ids_ == other.ids_; }

private:
  static constexpr std::size_t kIndexedSize = 16;

  std::vector<UTF8String> ids_;
  std::unordered_set<UTF8String> members_; // filled once ids_ reaches kIndexedSize
};

} // namespace Orvex
