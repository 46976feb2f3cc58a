/*
 * Builds ordered, duplicate-free collections of ids (IdSet) and of whole id sets (IdSetSet). An
 * IdSet keeps its ids behind a counted pointer that several sets may share, and Add takes a
 * private copy before it changes a shared one. Lookups scan small sets directly and go through a
 * hash index in larger ones. IdSetSet finds equal sets by the hash that each IdSet keeps up to
 * date, and a set's index is its place in insertion order.
 */
#include <orvex/IdSet.h>
#include <orvex/IdSetSet.h>

#include "HashIndex.h"

#include <algorithm>
#include <atomic>
#include <functional>

namespace Orvex {

namespace {

std::size_t HashOfId(UTF8String const& id) { return std::hash<UTF8String>()(id); }

// Below this size a set is searched in place and keeps no index.
constexpr std::size_t kIndexedSize = 16;

} // namespace

// While index is empty, Find scans ids; once it is not, it must cover every id, or Find would miss
// some.
struct IdSet::Members {
  std::vector<UTF8String> ids;
  HashIndex::Slots index; // over ids, once there are kIndexedSize of them
  std::size_t hash = 0;   // the ids' hashes folded in order

  std::uint32_t Find(UTF8String const& id, std::size_t idHash) const {
    if (index.empty()) {
      auto found = std::find(ids.begin(), ids.end(), id);
      return found == ids.end() ? HashIndex::kNoPosition
                                : static_cast<std::uint32_t>(found - ids.begin());
    }
    return HashIndex::Find(index, HashIndex::Hash32(idHash),
                           [&](std::uint32_t position) { return ids[position] == id; });
  }
};

std::vector<UTF8String> const& IdSet::Ids() const {
  static std::vector<UTF8String> const kNone;
  return members_ ? members_->ids : kNone;
}

bool IdSet::Contains(UTF8String const& id) const {
  return members_ && members_->Find(id, HashOfId(id)) != HashIndex::kNoPosition;
}

// Every change must go through the reference returned here, since writing to shared members would
// alter other sets too. A null pointer stands for the empty set.
IdSet::Members& IdSet::OwnMembers() {
  if (!members_)
    members_ = std::make_shared<Members>();
  else if (members_.use_count() > 1)
    members_ = std::make_shared<Members>(*members_);
  else
    // The last other copy may have been released on another thread: its
    // reads of the members happen before they change here.
    std::atomic_thread_fence(std::memory_order_acquire);
  return *members_;
}

void IdSet::Add(UTF8String const& id, bool) {
  std::size_t const idHash = HashOfId(id);
  // Checked before OwnMembers, so adding an id that is already present never copies shared
  // members.
  if (members_ && members_->Find(id, idHash) != HashIndex::kNoPosition)
    return;
  Members& members = OwnMembers();
  std::size_t const count = members.ids.size() + 1;
  if (count >= kIndexedSize) {
    // Room first, so that a failed allocation leaves the set as it was.
    bool const isFirstIndex = members.index.empty();
    // At the 16th id this makes 32 slots; the loop then enters the 15 earlier ids, and the new one
    // follows after push_back.
    HashIndex::Reserve(members.index, count);
    if (isFirstIndex)
      for (std::size_t i = 0; i < members.ids.size(); ++i)
        HashIndex::Insert(members.index, HashIndex::Hash32(HashOfId(members.ids[i])),
                          static_cast<std::uint32_t>(i));
  }
  members.ids.push_back(id);
  if (!members.index.empty())
    HashIndex::Insert(members.index, HashIndex::Hash32(idHash),
                      static_cast<std::uint32_t>(members.ids.size() - 1));
  // Multiplying before the xor makes the hash depend on order, in step with operator==, which
  // compares ids position by position.
  members.hash = members.hash * 0x100000001b3ull ^ idHash;
}

bool IdSet::operator==(IdSet const& other) const {
  if (members_ == other.members_)
    return true;
  if (Size() != other.Size())
    return false;
  // Unequal hashes settle the answer cheaply; equal ones may collide, so the ids are still
  // compared.
  return Hash() == other.Hash() && Ids() == other.Ids();
}

std::size_t IdSet::Hash() const { return members_ ? members_->hash : 0; }

std::uint32_t IdSetSet::Find(IdSet const& set, std::uint32_t hash) const {
  return HashIndex::Find(index_, hash,
                         [&](std::uint32_t position) { return sets_[position] == set; });
}

void IdSetSet::Add(IdSet const& set, bool) {
  std::uint32_t const hash = HashIndex::Hash32(set.Hash());
  if (Find(set, hash) != HashIndex::kNoPosition)
    return;
  HashIndex::Reserve(index_, sets_.size() + 1);
  sets_.push_back(set);
  HashIndex::Insert(index_, hash, static_cast<std::uint32_t>(sets_.size() - 1));
}

// Leaves index untouched when the set is not found.
bool IdSetSet::Query(IdSet const& set, std::uint32_t& index) const {
  std::uint32_t const found = Find(set, HashIndex::Hash32(set.Hash()));
  if (found == HashIndex::kNoPosition)
    return false;
  index = found;
  return true;
}

} // namespace Orvex
