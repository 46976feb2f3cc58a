#pragma once

#include <orvex/Export.h>
#include <orvex/IObject.h>
#include <orvex/ITransformable.h>
#include <orvex/IUnit.h>
#include <orvex/IdSet.h>

namespace Orvex {

// A geometry under a part: visible, untransformed and without styles unless
// overridden.
class ORVEX_API IGeometry : public IObject, public ITransformable, public IUnit {
public:
  ~IGeometry() override;

  virtual double GeometryValue1() const;
  virtual double GeometryValue2() const;
  virtual double GeometryValue3() const;
  virtual bool IsVisible() const;
  virtual bool IsNetVisible() const;
  virtual IsValueSpecifiedEnum Styles(IdSet& styles) const;
  virtual IsValueSpecifiedEnum NetStyles(IdSet& styles) const;
};

} // namespace Orvex
