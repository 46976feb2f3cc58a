/*
 * Joins identity, attribute sets and units in one base; its own queries have default bodies, while
 * Id and Name stay pure from IObject.
 */
#pragma once

#include <orvex/Export.h>
#include <orvex/IAttributeSets.h>
#include <orvex/IObject.h>
#include <orvex/IUnit.h>

namespace Orvex {

// A component under a file.
class ORVEX_API IComponent : public IObject, public IAttributeSets, public IUnit {
public:
  ~IComponent() override;

  virtual bool ReservedQuery() const;
  virtual IsValueSpecifiedEnum Styles(IdSet& styles) const;
  virtual bool IsSingleUnderRoot_ex() const;
};

} // namespace Orvex
