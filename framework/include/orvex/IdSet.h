#pragma once

#include <orvex/Export.h>
#include <orvex/UTF8String.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

// An ordered set of object ids: members stay in insertion order, and adding
// a member that is already present changes nothing. Copies share their
// members until one of them adds an id, so a set handed out by value costs a
// reference count, not a copy of its ids. Small sets are searched in place;
// a hash index is built once a set grows.
class ORVEX_API IdSet {
public:
  // The flag is accepted for compatibility and has no effect here.
  void Add(UTF8String const& id, bool flag = true);

  bool Contains(UTF8String const& id) const;
  std::uint32_t Size() const { return static_cast<std::uint32_t>(Ids().size()); }
  bool IsEmpty() const { return Ids().empty(); }
  UTF8String const& At(std::uint32_t index) const { return Ids().at(index); }
  std::vector<UTF8String> const& Ids() const;

  // Equal when both hold the same ids in the same order.
  bool operator==(IdSet const& other) const;

private:
  friend class IdSetSet;
  struct Members;

  // A hash of the ids in their order: equal sets give equal hashes.
  std::size_t Hash() const;

  Members& OwnMembers();

  std::shared_ptr<Members> members_; // null while empty
};

} // namespace Orvex
