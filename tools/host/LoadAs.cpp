/*
 * Turns a failed lookup into a std::runtime_error that names the id; LoadAs relies on both
 * functions, so its callers get a reference and need no null check.
 */
#include "tools/host/LoadAs.h"

#include <stdexcept>

namespace OrvexHost {

Orvex::IObject& LoadObject(Orvex::IProducer& producer, Orvex::UTF8String const& id) {
  Orvex::IObject* object = producer.Load(id);
  if (object == nullptr)
    throw std::runtime_error("the producer holds no object under the id '" + id.Str() + "'");
  return *object;
}

void ThrowWrongKind(Orvex::UTF8String const& id, const char* kind) {
  throw std::runtime_error("the object under the id '" + id.Str() + "' is not a " + kind);
}

} // namespace OrvexHost
