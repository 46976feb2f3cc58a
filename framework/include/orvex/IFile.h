#pragma once

#include <orvex/Export.h>
#include <orvex/IAttributeSets.h>
#include <orvex/IObject.h>
#include <orvex/IUnit.h>
#include <orvex/Ids.h>

#include <cstdint>

namespace Orvex {

// The root object of a producer's tree.
class ORVEX_API IFile : public IAttributeSets, public IObject, public IUnit {
public:
  ~IFile() override;

  virtual bool ReservedQuery() const;
  virtual std::uint64_t ChildCount() const = 0;
  virtual FileChildId ChildAt(std::uint64_t index) const = 0;
  virtual bool IsRoot() const;
  // Stores the unit that DisplayLengthUnit then reports.
  virtual void SetDisplayLengthUnit(UnitTypeEnum unit);

  void AcceptVisitor(ObjectVisitor& visitor) override;
  IsValueSpecifiedEnum DisplayLengthUnit(UnitTypeEnum& unit) const override;

private:
  UnitTypeEnum displayLengthUnit_ = UnitUnknown;
  bool hasDisplayLengthUnit_ = false;
};

} // namespace Orvex
