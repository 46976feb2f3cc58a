#pragma once

#include <orvex/Export.h>
#include <orvex/IdSet.h>

namespace Orvex {

// Id sets of the attributes an object refers to; empty unless overridden.
class ORVEX_API IAttributeSets {
public:
  virtual IdSet StyleSet() const;
  virtual IdSet TextureSet() const;
  virtual IdSet LayerSet() const;
  virtual IdSet GroupSet() const;
  virtual IdSet LODSet() const;
  virtual ~IAttributeSets();
};

} // namespace Orvex
