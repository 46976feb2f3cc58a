#pragma once

#include <orvex/Enums.h>
#include <orvex/Export.h>
#include <orvex/UTF16String.h>
#include <orvex/UTF8String.h>

namespace Orvex {

class ObjectVisitor;

// Base of every object a producer presents. Objects live on the heap and are
// owned by an ObjectCollector once registered, so they are not copyable.
class ORVEX_API IObject {
public:
  IObject() = default;
  IObject(IObject const&) = delete;
  IObject& operator=(IObject const&) = delete;
  virtual ~IObject();

  // Calls the visitor's visit of this object's kind.
  virtual void AcceptVisitor(ObjectVisitor& visitor);
  virtual UTF8String Id() const = 0;
  virtual UTF16String Name() const = 0;
  virtual bool IsThreadSafe() const;
  virtual void* ExtensionDataByTypeId(UTF8String const& typeId) const;
  virtual IsValueSpecifiedEnum VersionPersistentId(UTF8String& id) const;
};

} // namespace Orvex
