#include <orvex/IdSet.h>
#include <orvex/IdSetSet.h>

namespace Orvex {

void IdSet::Add(UTF8String const& id, bool) {
  if (members_.insert(id).second)
    ids_.push_back(id);
}

std::string IdSetSet::KeyOf(IdSet const& set) {
  // Ids hold no zero byte in practice; the length prefix keeps keys
  // unambiguous even if one does.
  std::string key;
  for (UTF8String const& id : set.Ids()) {
    key += std::to_string(id.Length());
    key += ':';
    key += id.Str();
  }
  return key;
}

void IdSetSet::Add(IdSet const& set, bool) {
  auto inserted = positions_.emplace(KeyOf(set), static_cast<std::uint32_t>(sets_.size()));
  if (inserted.second)
    sets_.push_back(set);
}

bool IdSetSet::Query(IdSet const& set, std::uint32_t& index) const {
  auto found = positions_.find(KeyOf(set));
  if (found == positions_.end())
    return false;
  index = found->second;
  return true;
}

} // namespace Orvex
