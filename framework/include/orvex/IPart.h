#pragma once

#include <orvex/Export.h>
#include <orvex/IComponent.h>
#include <orvex/Ids.h>

#include <cstdint>

namespace Orvex {

// A part: a component whose children are geometries.
class ORVEX_API IPart : public IComponent {
public:
  ~IPart() override;

  void AcceptVisitor(ObjectVisitor& visitor) override;
  virtual std::uint64_t ChildCount() const = 0;
  virtual PartChildId ChildAt(std::uint64_t index) const = 0;
};

} // namespace Orvex
