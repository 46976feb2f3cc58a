#pragma once

#include <orvex/Export.h>
#include <orvex/UTF8String.h>

namespace Orvex {

class IObject;
class IFile;
class IComponent;

// An id names an object registered in an ObjectCollector by its Id().
class ORVEX_API TypesafeId {
public:
  TypesafeId() = default;
  explicit TypesafeId(UTF8String value) : value_(std::move(value)) {}
  TypesafeId(TypesafeId const&) = default;
  TypesafeId& operator=(TypesafeId const&) = default;
  virtual ~TypesafeId();

  UTF8String const& Value() const { return value_; }
  bool operator==(TypesafeId const& other) const { return value_ == other.value_; }

private:
  UTF8String value_;
};

// The id of a child of a file or part.
class ORVEX_API ChildId : public TypesafeId {
public:
  using TypesafeId::TypesafeId;
  ~ChildId() override;
};

// The id of the root object, made from the file.
class ORVEX_API RootId : public TypesafeId {
public:
  explicit RootId(IFile const* file);
  ~RootId() override;
};

// The id of a component under a file.
class ORVEX_API FileChildId : public ChildId {
public:
  explicit FileChildId(IComponent const* component);
  ~FileChildId() override;
};

// The id of an object (a geometry) under a part.
class ORVEX_API PartChildId : public ChildId {
public:
  static PartChildId Create(IObject* object);
  ~PartChildId() override;

private:
  explicit PartChildId(UTF8String value) : ChildId(std::move(value)) {}
};

} // namespace Orvex
