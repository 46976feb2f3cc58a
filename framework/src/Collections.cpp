#include <orvex/IdSet.h>
#include <orvex/IdSetSet.h>

#include <algorithm>
#include <functional>

namespace Orvex {

bool IdSet::Contains(UTF8String const& id) const {
  if (ids_.size() < kIndexedSize)
    return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
  return members_.count(id) != 0;
}

void IdSet::Add(UTF8String const& id, bool) {
  if (Contains(id))
    return;
  ids_.push_back(id);
  if (ids_.size() == kIndexedSize)
    members_.insert(ids_.begin(), ids_.end());
  else if (ids_.size() > kIndexedSize)
    members_.insert(id);
}

std::size_t IdSetSet::HashOf(IdSet const& set) {
  std::size_t hash = set.Size();
  for (UTF8String const& id : set.Ids())
    hash = hash * 0x100000001b3ull ^ std::hash<UTF8String>()(id);
  return hash;
}

bool IdSetSet::Find(IdSet const& set, std::size_t hash, std::uint32_t& index) const {
  auto range = positions_.equal_range(hash);
  for (auto it = range.first; it != range.second; ++it) {
    if (sets_[it->second] == set) {
      index = it->second;
      return true;
    }
  }
  return false;
}

void IdSetSet::Add(IdSet const& set, bool) {
  std::size_t hash = HashOf(set);
  std::uint32_t existing = 0;
  if (Find(set, hash, existing))
    return;
  sets_.push_back(set);
  try {
    positions_.emplace(hash, static_cast<std::uint32_t>(sets_.size() - 1));
  } catch (...) {
    sets_.pop_back();
    throw;
  }
}

bool IdSetSet::Query(IdSet const& set, std::uint32_t& index) const {
  return Find(set, HashOf(set), index);
}

} // namespace Orvex
