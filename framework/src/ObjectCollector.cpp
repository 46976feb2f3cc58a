/*
 * Keeps owned objects in a dense list and finds them through a hash index that stores list
 * positions. The two have to change together, because an index slot is only meaningful while its
 * position holds the entry with that hash. An object's id is read once, on registration, and
 * lookups compare against that stored copy.
 */
#include <orvex/ObjectCollector.h>

#include "HashIndex.h"

#include <functional>
#include <utility>

namespace Orvex {

namespace {

std::uint32_t HashOfId(UTF8String const& id) {
  return HashIndex::Hash32(std::hash<UTF8String>()(id));
}

} // namespace

ObjectCollector::~ObjectCollector() = default;

std::uint32_t ObjectCollector::Find(UTF8String const& id, std::uint32_t hash) const {
  return HashIndex::Find(index_, hash,
                         [&](std::uint32_t position) { return entries_[position].id == id; });
}

bool ObjectCollector::AddObject(IObject* object) {
  if (object == nullptr)
    return false;
  // Owned before anything else runs, so the object is released even if Id() or an allocation
  // throws.
  std::unique_ptr<IObject> owned(object);
  UTF8String id = object->Id();
  std::uint32_t const hash = HashOfId(id);
  if (Find(id, hash) != HashIndex::kNoPosition) {
    shadowed_.push_back(std::move(owned));
    return false;
  }
  // Insert needs a free slot and does not grow the index itself.
  HashIndex::Reserve(index_, entries_.size() + 1);
  entries_.push_back(Entry{std::move(id), std::move(owned), hash});
  HashIndex::Insert(index_, hash, static_cast<std::uint32_t>(entries_.size() - 1));
  return true;
}

IObject* ObjectCollector::QueryObject(UTF8String const& id) const {
  std::uint32_t const position = Find(id, HashOfId(id));
  return position == HashIndex::kNoPosition ? nullptr : entries_[position].object.get();
}

bool ObjectCollector::HasObject(UTF8String const& id) const {
  return Find(id, HashOfId(id)) != HashIndex::kNoPosition;
}

bool ObjectCollector::Dispose(UTF8String const& id) {
  std::uint32_t const hash = HashOfId(id);
  std::uint32_t const position = Find(id, hash);
  if (position == HashIndex::kNoPosition)
    return false;
  // The last entry fills the gap, so the list stays dense; the object is
  // destroyed once the collector is consistent again.
  std::unique_ptr<IObject> disposed = std::move(entries_[position].object);
  HashIndex::Erase(index_, hash, position);
  std::uint32_t const last = static_cast<std::uint32_t>(entries_.size() - 1);
  // Disposing position 0 of three entries renumbers the slot of position 2 to 0 and moves that
  // entry down. The last entry itself must skip this: its slot is already erased, and Renumber
  // would search for it without end.
  if (position != last) {
    HashIndex::Renumber(index_, entries_[last].hash, last, position);
    entries_[position] = std::move(entries_[last]);
  }
  entries_.pop_back();
  return true;
}

} // namespace Orvex
