#pragma once

#include <orvex/Export.h>

namespace Orvex {

class IObject;
class IFile;
class IPart;
class IPolygonMesh;
class IRenderStyle;

// Double dispatch over object kinds; every visit of a kind falls back to
// VisitObject, which does nothing.
class ORVEX_API ObjectVisitor {
public:
  virtual ~ObjectVisitor();
  virtual void VisitObject(IObject& object);
  virtual void VisitFile(IFile& file);
  virtual void VisitPart(IPart& part);
  virtual void VisitPolygonMesh(IPolygonMesh& mesh);
  virtual void VisitRenderStyle(IRenderStyle& style);
};

} // namespace Orvex
