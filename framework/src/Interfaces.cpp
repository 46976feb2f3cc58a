// Framework defaults of the interface classes: optional getters give no
// value and leave their argument alone, sets are empty, visitors are called
// for the object's kind.
#include <orvex/BaseOptions.h>
#include <orvex/IAttributeSets.h>
#include <orvex/IComponent.h>
#include <orvex/IFile.h>
#include <orvex/IGeometry.h>
#include <orvex/IObject.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IProducer.h>
#include <orvex/IRenderStyle.h>
#include <orvex/ITransformable.h>
#include <orvex/IUnit.h>
#include <orvex/ObjectVisitor.h>

#include <stdexcept>

namespace Orvex {

// ObjectCollector deletes the objects it owns through IObject pointers, so this destructor takes
// part in the release of each.
IObject::~IObject() = default;
// The object's kind picks the AcceptVisitor that runs, and that picks the visit method. A kind
// without its own version lands here and is seen as a plain object.
void IObject::AcceptVisitor(ObjectVisitor& visitor) { visitor.VisitObject(*this); }
// The cautious answer: an implementation has to override this to claim that it may be used from
// several threads.
bool IObject::IsThreadSafe() const { return false; }
// Null means that there is no extension data for the type id, so callers have to test the result
// before using it.
void* IObject::ExtensionDataByTypeId(UTF8String const&) const { return nullptr; }
IsValueSpecifiedEnum IObject::VersionPersistentId(UTF8String&) const { return ValueNotSpecified; }

// These getters return no status, so an empty set is the only way they can say that nothing is
// assigned.
IdSet IAttributeSets::StyleSet() const { return IdSet(); }
IdSet IAttributeSets::TextureSet() const { return IdSet(); }
IdSet IAttributeSets::LayerSet() const { return IdSet(); }
IdSet IAttributeSets::GroupSet() const { return IdSet(); }
IdSet IAttributeSets::LODSet() const { return IdSet(); }
IAttributeSets::~IAttributeSets() = default;

// The enum argument is not written here, so a caller has to check the status before reading it; a
// variable left uninitialised would still be so afterwards.
IsValueSpecifiedEnum IUnit::LengthUnit(UnitTypeEnum&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IUnit::DisplayAngleUnit(AngleUnitEnum&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IUnit::DisplayLengthUnit(UnitTypeEnum&) const { return ValueNotSpecified; }
IUnit::~IUnit() = default;

IFile::~IFile() = default;
bool IFile::ReservedQuery() const { return false; }
// A file counts as a root unless its class says otherwise.
bool IFile::IsRoot() const { return true; }
// The flag records that a unit was set, so no enum value has to be reserved to mean unset. A
// second call replaces the unit, and nothing here clears the flag again.
void IFile::SetDisplayLengthUnit(UnitTypeEnum unit) {
  displayLengthUnit_ = unit;
  hasDisplayLengthUnit_ = true;
}
void IFile::AcceptVisitor(ObjectVisitor& visitor) { visitor.VisitFile(*this); }
// Gives a value only once SetDisplayLengthUnit has been called; until then unit keeps whatever the
// caller had in it.
IsValueSpecifiedEnum IFile::DisplayLengthUnit(UnitTypeEnum& unit) const {
  if (!hasDisplayLengthUnit_)
    return ValueNotSpecified;
  unit = displayLengthUnit_;
  return ValueSpecified;
}

IComponent::~IComponent() = default;
bool IComponent::ReservedQuery() const { return false; }
// The status lets a caller tell styles that were not given from a set that was given but is empty.
IsValueSpecifiedEnum IComponent::Styles(IdSet&) const { return ValueNotSpecified; }
bool IComponent::IsSingleUnderRoot_ex() const { return false; }

IPart::~IPart() = default;
void IPart::AcceptVisitor(ObjectVisitor& visitor) { visitor.VisitPart(*this); }

IsValueSpecifiedEnum ITransformable::Transform(Matrix4d&) const { return ValueNotSpecified; }
ITransformable::~ITransformable() = default;

IGeometry::~IGeometry() = default;
// These three return plain numbers without a status, so the default 0.0 cannot be told from a real
// value of zero.
double IGeometry::GeometryValue1() const { return 0.0; }
double IGeometry::GeometryValue2() const { return 0.0; }
double IGeometry::GeometryValue3() const { return 0.0; }
// Geometry that says nothing about visibility counts as visible, both here and in IsNetVisible.
bool IGeometry::IsVisible() const { return true; }
bool IGeometry::IsNetVisible() const { return true; }
IsValueSpecifiedEnum IGeometry::Styles(IdSet&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IGeometry::NetStyles(IdSet&) const { return ValueNotSpecified; }

IPolygonMesh::~IPolygonMesh() = default;
void IPolygonMesh::AcceptVisitor(ObjectVisitor& visitor) { visitor.VisitPolygonMesh(*this); }
// Goes together with VertexTextureAt: with a count of 0 no index is valid, so that method throws
// for every index. A mesh that overrides only the count would make a loop over its textures throw
// at index 0.
std::uint32_t IPolygonMesh::VertexTextureCount() const { return 0; }
Point3d IPolygonMesh::VertexTextureAt(std::uint32_t) const {
  throw std::out_of_range("Invalid vertex texture index.");
}
IsValueSpecifiedEnum IPolygonMesh::MeshOrientation(std::int32_t&) const {
  return ValueNotSpecified;
}
IsValueSpecifiedEnum IPolygonMesh::LodId(UTF8String&) const { return ValueNotSpecified; }
// Agrees with MeshSegmentAt, which has no segment to give; a loop up to this count never calls it.
std::uint32_t IPolygonMesh::MeshSegmentCount() const { return 0; }
// Reports a missing segment through the status, where VertexTextureAt throws; both output
// arguments stay as they were.
IsValueSpecifiedEnum IPolygonMesh::MeshSegmentAt(std::uint32_t, std::uint32_t&,
                                                 std::uint32_t&) const {
  return ValueNotSpecified;
}
IsValueSpecifiedEnum IPolygonMesh::VertexStyles(IdSetSet&) const { return ValueNotSpecified; }
// The polygon index is not checked, so an index out of range gets the same answer as a valid one.
IsValueSpecifiedEnum IPolygonMesh::PolygonStyleIndex(std::uint32_t, std::uint32_t&) const {
  return ValueNotSpecified;
}
IsValueSpecifiedEnum IPolygonMesh::PolygonStyles(IdSetSet&) const { return ValueNotSpecified; }

IRenderStyle::~IRenderStyle() = default;
void IRenderStyle::AcceptVisitor(ObjectVisitor& visitor) { visitor.VisitRenderStyle(*this); }
// Colour, texture and factor are answered separately for each kind of light, so a style may
// override one and leave the others unspecified. Callers have to check each status on its own.
IsValueSpecifiedEnum IRenderStyle::DiffuseColor(Color&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::DiffuseTexture(UTF8String&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::DiffuseFactor(double&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::AmbientColor(Color&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::AmbientTexture(UTF8String&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::AmbientFactor(double&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::EmissionColor(Color&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::EmissionTexture(UTF8String&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::EmissionFactor(double&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::SpecularColor(Color&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::SpecularTexture(UTF8String&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::SpecularFactor(double&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::Shininess(double&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::ShaderType(std::int32_t&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::Reflection(double&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::Eccentricity(double&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::Rolloff(double&) const { return ValueNotSpecified; }
// The argument type, Color or double, selects the overload. A derived class that declares only one
// of them hides the other from calls made through that class, unless it adds a using-declaration.
IsValueSpecifiedEnum IRenderStyle::Transparency(Color&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::Transparency(double&) const { return ValueNotSpecified; }
IsValueSpecifiedEnum IRenderStyle::BumpMap(UTF8String&) const { return ValueNotSpecified; }

ObjectVisitor::~ObjectVisitor() = default;
// The end of every fallback. A visitor that overrides only this method receives objects of all
// kinds.
void ObjectVisitor::VisitObject(IObject&) {}
// The call is virtual, so it reaches the visitor's own VisitObject. A visitor that overrides
// VisitFile no longer gets files there, unless its override forwards them itself.
void ObjectVisitor::VisitFile(IFile& file) { VisitObject(file); }
void ObjectVisitor::VisitPart(IPart& part) { VisitObject(part); }
void ObjectVisitor::VisitPolygonMesh(IPolygonMesh& mesh) { VisitObject(mesh); }
void ObjectVisitor::VisitRenderStyle(IRenderStyle& style) { VisitObject(style); }

BaseOptions::~BaseOptions() = default;
FilterOptions::~FilterOptions() = default;

IProducer::~IProducer() = default;
IsValueSpecifiedEnum IProducer::QueryFile(UTF16String&) const { return ValueNotSpecified; }
// Does nothing by default, so callers may invoke it on a producer that has nothing to release.
void IProducer::Unload(UTF8String const&) {}

} // namespace Orvex
