/*
 * Makes typed ids out of the id that a file, component or object reports; a null pointer gives an
 * empty id instead of being dereferenced.
 */
#include <orvex/IComponent.h>
#include <orvex/IFile.h>
#include <orvex/Ids.h>

namespace Orvex {

TypesafeId::~TypesafeId() = default;
ChildId::~ChildId() = default;

RootId::RootId(IFile const* file) : TypesafeId(file ? file->Id() : UTF8String()) {}
RootId::~RootId() = default;

FileChildId::FileChildId(IComponent const* component)
    : ChildId(component ? component->Id() : UTF8String()) {}
FileChildId::~FileChildId() = default;

PartChildId PartChildId::Create(IObject* object) {
  return PartChildId(object ? object->Id() : UTF8String());
}
PartChildId::~PartChildId() = default;

} // namespace Orvex
