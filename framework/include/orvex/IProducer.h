#pragma once

#include <orvex/BaseOptions.h>
#include <orvex/EventManager.h>
#include <orvex/Export.h>
#include <orvex/IObject.h>
#include <orvex/IdSet.h>
#include <orvex/Ids.h>

namespace Orvex {

// A reader plug-in: reads one file and presents it as a tree of objects.
// Calling order: BeginProcess once, then RootObjectId, Load and Dispose in any
// order, EndProcess, destructor.
class ORVEX_API IProducer {
public:
  IProducer() = default;
  IProducer(IProducer const&) = delete;
  IProducer& operator=(IProducer const&) = delete;
  virtual ~IProducer();

  // The file the producer reads; "no value" unless overridden.
  virtual IsValueSpecifiedEnum QueryFile(UTF16String& path) const;
  virtual RootId RootObjectId() const = 0;
  virtual IObject* Load(UTF8String const& id) = 0;
  // Hints that the host no longer needs the object; does nothing by default.
  virtual void Unload(UTF8String const& id);
  virtual void Dispose(UTF8String const& id) = 0;
  virtual void BeginProcess(IdSet const& ids, FilterOptions const* filter,
                            EventManager const* events) = 0;
  virtual void EndProcess() = 0;
};

} // namespace Orvex
