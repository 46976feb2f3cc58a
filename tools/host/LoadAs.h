#pragma once

#include <orvex/IObject.h>
#include <orvex/IProducer.h>
#include <orvex/UTF8String.h>

namespace OrvexHost {

// The object registered under id (never null); throws std::runtime_error
// naming the id when nothing is registered under it.
Orvex::IObject& LoadObject(Orvex::IProducer& producer, Orvex::UTF8String const& id);

// Throws std::runtime_error: the object under id is not a kind.
[[noreturn]] void ThrowWrongKind(Orvex::UTF8String const& id, const char* kind);

// producer.Load(id) as the given interface; throws std::runtime_error naming
// the id when nothing, or an object of another kind, is registered under it.
template <typename Interface>
Interface& LoadAs(Orvex::IProducer& producer, Orvex::UTF8String const& id, const char* kind) {
  auto* object = dynamic_cast<Interface*>(&LoadObject(producer, id));
  if (object == nullptr)
    ThrowWrongKind(id, kind);
  return *object;
}

} // namespace OrvexHost
