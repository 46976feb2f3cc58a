#pragma once

#include <orvex/IFile.h>
#include <orvex/Ids.h>
#include <orvex/UTF16String.h>

#include <vector>

namespace Orvex::Stl {

// The root of a producer's tree: one per producer, with the file's single
// part as its only child. Its id is the lower-cased file name.
class STLFile : public IFile {
public:
  explicit STLFile(UTF16String const& path);
  ~STLFile() override;

  // Creates the part, lists it as the child, registers it with the current
  // producer's collector and loads it. Runs once, inside BeginProcess.
  void LoadParts();

  UTF8String Id() const override;
  UTF16String Name() const override;
  bool ReservedQuery() const override;
  std::uint64_t ChildCount() const override;
  // Throws GeneralException "Invalid index to child of STLFile." when index
  // is not below ChildCount().
  FileChildId ChildAt(std::uint64_t index) const override;

private:
  UTF16String path_;
  std::vector<FileChildId> children_;
};

} // namespace Orvex::Stl
