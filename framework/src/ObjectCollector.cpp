#include <orvex/ObjectCollector.h>

namespace Orvex {

ObjectCollector::~ObjectCollector() = default;

bool ObjectCollector::AddObject(IObject* object) {
  if (object == nullptr)
    return false;
  std::unique_ptr<IObject> owned(object);
  auto inserted = objects_.emplace(object->Id(), nullptr);
  if (!inserted.second) {
    shadowed_.push_back(std::move(owned));
    return false;
  }
  inserted.first->second = std::move(owned);
  return true;
}

IObject* ObjectCollector::QueryObject(UTF8String const& id) const {
  auto found = objects_.find(id);
  return found == objects_.end() ? nullptr : found->second.get();
}

bool ObjectCollector::HasObject(UTF8String const& id) const { return objects_.count(id) != 0; }

bool ObjectCollector::Dispose(UTF8String const& id) { return objects_.erase(id) != 0; }

} // namespace Orvex
