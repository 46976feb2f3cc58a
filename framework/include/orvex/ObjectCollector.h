#pragma once

#include <orvex/Export.h>
#include <orvex/IObject.h>
#include <orvex/UTF8String.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

// Registry of a producer's objects by id. It owns every object handed to
// AddObject until that object is disposed or the collector is destroyed.
// Lookups take constant time on average. The objects sit in one dense list
// with a flat hash index over it, so registering tens of thousands of them
// allocates no node per object, and releasing them walks one array.
class ORVEX_API ObjectCollector {
public:
  ObjectCollector() = default;
  ObjectCollector(ObjectCollector const&) = delete;
  ObjectCollector& operator=(ObjectCollector const&) = delete;
  virtual ~ObjectCollector();

  // Takes ownership of object and registers it under object->Id(); returns
  // true. When that id is already registered, the earlier object keeps the
  // id: the newcomer is still owned (kept alive, unreachable by id, and
  // destroyed with the collector), so the caller's pointer stays valid and
  // nothing leaks; the call then returns false. A null object is ignored.
  bool AddObject(IObject* object);

  // The object registered under id, or null.
  IObject* QueryObject(UTF8String const& id) const;
  bool HasObject(UTF8String const& id) const;

  // Destroys the object registered under id; false when there is none.
  virtual bool Dispose(UTF8String const& id);

  std::size_t ObjectCount() const { return entries_.size(); }

private:
  struct Entry {
    UTF8String id;
    std::unique_ptr<IObject> object;
    std::uint32_t hash; // of id, as the index keeps it
  };

  // The position of id's entry, or HashIndex::kNoPosition.
  std::uint32_t Find(UTF8String const& id, std::uint32_t hash) const;

  std::vector<Entry> entries_;       // registered objects, in no particular order
  std::vector<std::uint64_t> index_; // hash index over entries_ (see HashIndex.h)
  std::vector<std::unique_ptr<IObject>> shadowed_;
};

} // namespace Orvex
