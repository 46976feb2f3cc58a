/*
 * Drives STLProducer as a host does: construct it with a path and options, call BeginProcess, read
 * the root id, then Load each object by the id its parent gives. The tests pin the ids and names
 * of file, part and mesh, what happens for missing or facetless files, which arguments may be
 * null, and how long options and trees stay in effect. Most go through LoadedStl, which makes the
 * opening calls; those that need a null argument or a path of their own build the producer
 * themselves.
 */
#include "tests/support/HostTree.h"
#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"

#include <orvex/Exception.h>
#include <orvex/IFile.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex_stl/STLProducer.h>
#include <orvex_stl/STLProducerOptions.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Orvex::STLProducer;
using Orvex::STLProducerOptions;
using Orvex::UTF16String;
using Orvex::UTF8String;
using OrvexTest::LoadedStl;

// The attribute is the facet's 16-bit colour word. Under the default options 0 gives one opaque
// black style, which several tests below rely on.
std::string OneFacetBinary(std::uint16_t attribute = 0) {
  return OrvexTest::BinaryStl(
      {OrvexTest::MakeFacet({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, attribute)});
}

// Runs fn and returns the message of the GeneralException it throws.
template <typename Fn> std::string GeneralExceptionMessage(Fn fn) {
  // Only GeneralException is caught; another type leaves the function and fails the test.
  try {
    fn();
  } catch (Orvex::GeneralException const& e) {
    return e.Message().Str();
  }
  // No throw yields a text that differs from the messages expected here, so the comparison fails
  // and shows why.
  return "(no exception)";
}

TEST(ProducerOptionsTest, DefaultsAndCopies) {
  STLProducerOptions defaults;
  EXPECT_TRUE(defaults.WantColor());
  EXPECT_EQ(defaults.ColorSchema(), STLProducerOptions::RgbColorSchema);
  // The default is pinned as a bare number, so renumbering the enumeration fails here. Further
  // down, a mesh read with default options reports this unit as UnitMillimeter.
  EXPECT_EQ(defaults.UnitType(), 14);

  STLProducerOptions changed;
  changed.SetWantColor(false);
  // The cast stores 7 as it is. It has to come back from both copies unchanged, so neither the
  // setter nor copying may clamp it.
  changed.SetColorSchema(static_cast<STLProducerOptions::StlColorSchemaEnum>(7));
  changed.SetUnitType(Orvex::UnitInch);
  STLProducerOptions copied(changed);
  STLProducerOptions assigned;
  // The target already holds defaults, so this runs the assignment operator, not the copy
  // constructor.
  assigned = changed;
  for (STLProducerOptions const* options : {&copied, &assigned}) {
    EXPECT_FALSE(options->WantColor());
    EXPECT_EQ(options->ColorSchema(), 7);
    EXPECT_EQ(options->UnitType(), Orvex::UnitInch);
  }
}

TEST(ProducerTest, RootObjectIdBeforeBeginProcessThrows) {
  STLProducerOptions options;
  STLProducer producer(UTF16String(L"/nowhere/model.stl"), &options);
  EXPECT_EQ(GeneralExceptionMessage([&] { producer.RootObjectId(); }),
            "Could not find the root object id.");
  // An unknown id gives null, while asking for the root id too early throws.
  EXPECT_EQ(producer.Load("model.stl"), nullptr);
}

// Files that give no facet still give the file and its part, with no mesh
// and nothing reported.
TEST(ProducerTest, UnreadableOrEmptyFilesGiveAPartWithoutMesh) {
  struct Case {
    const char* why;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"ASCII without facet", "solid empty\nendsolid empty\n"},
      {"binary without facet", OrvexTest::BinaryStl({})},
      {"neither ASCII nor binary", "hello"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.why);
    LoadedStl loaded(c.bytes);
    ASSERT_NE(loaded.File(), nullptr);
    EXPECT_EQ(loaded.File()->ChildCount(), 1u);
    Orvex::IPart* part = loaded.Part();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->ChildCount(), 0u);
    // With no child, index 0 is already past the end.
    EXPECT_EQ(GeneralExceptionMessage([&] { part->ChildAt(0); }),
              "Invalid index to child of STLPart.");
    EXPECT_TRUE(part->StyleSet().IsEmpty());
    EXPECT_TRUE(loaded.Events().Events().empty());
  }
}

TEST(ProducerTest, MissingFileReturnsNormally) {
  OrvexTest::TempDir folder;
  // The capitals show the difference between id and name: the id is the lowered last element, the
  // name keeps the path as it was passed.
  std::string path = folder.Path() + "/Missing.STL";
  STLProducerOptions options;
  Orvex::EventManager events;
  STLProducer producer(UTF16String(OrvexTest::Widen(path)), &options);
  // A file that cannot be opened neither throws nor leaves an event; the host sees a part without
  // children.
  producer.BeginProcess(Orvex::IdSet(), nullptr, &events);

  EXPECT_EQ(producer.RootObjectId().Value(), UTF8String("missing.stl"));
  auto* file = dynamic_cast<Orvex::IFile*>(producer.Load("missing.stl"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Name(), UTF16String(OrvexTest::Widen(path)));
  ASSERT_EQ(file->ChildCount(), 1u);
  EXPECT_EQ(file->ChildAt(0).Value(), UTF8String("Part.missing.stl"));
  // The file has one child, so 1 is the first invalid index.
  EXPECT_EQ(GeneralExceptionMessage([&] { file->ChildAt(1); }),
            "Invalid index to child of STLFile.");
  auto* part = dynamic_cast<Orvex::IPart*>(producer.Load("Part.missing.stl"));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->ChildCount(), 0u);
  EXPECT_TRUE(events.Events().empty());
}

TEST(ProducerTest, FileAndPartIdsComeFromTheLastPathElement) {
  struct Case {
    const wchar_t* path;
    const char* fileId;
  };
  // Both slashes separate on every platform, and a drive prefix is cut: "C:Part.stl" gives
  // "part.stl". A trailing separator after a folder gives ".", while a path that is only a root,
  // with or without a drive, gives the separator itself. Lowering has to cover more than ASCII.
  const Case cases[] = {
      {L"C:\\Models\\Bracket.STL", "bracket.stl"},
      {L"/home/user/models/Bracket.STL", "bracket.stl"},
      {L"C:/Models\\Mixed/Seps.Stl", "seps.stl"},
      {L"Bracket.STL", "bracket.stl"},
      {L"C:Part.stl", "part.stl"},
      {L"C:\\Models\\", "."},
      {L"/home/user/models/", "."},
      {L"/", "/"},
      {L"C:\\", "\\"},
      {L"/models/Größe.STL", "größe.stl"},
      {L"/models/İZMİR.STL", "izmir.stl"}, // dotted capital I lowers to plain i
      {L"/models/Άργος.STL", "άργος.stl"}, // accented Greek capital
      {L"/models/ҚАЗАҚ.STL", "қазақ.stl"}, // Cyrillic beyond the basic block
      {L"C:\\Models\\部品.stl", "部品.stl"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.fileId);
    STLProducerOptions options;
    STLProducer producer(UTF16String(c.path), &options);
    // Nothing has to exist at these paths, since file and part are built either way. That lets
    // Windows and Unix forms be checked on one machine. The null event manager has to be accepted
    // too.
    producer.BeginProcess(Orvex::IdSet(), nullptr, nullptr);
    UTF8String fileId(c.fileId);
    EXPECT_EQ(producer.RootObjectId().Value(), fileId);
    auto* file = dynamic_cast<Orvex::IFile*>(producer.Load(fileId));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Name(), UTF16String(c.path));
    // The part's id is the file's id behind a fixed prefix, so "/" gives "Part./".
    auto* part = dynamic_cast<Orvex::IPart*>(producer.Load(UTF8String("Part.") + fileId));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Name(), UTF16String(c.path));
  }
}

TEST(ProducerTest, WholeTreeStaysLoadableAfterEndProcess) {
  LoadedStl loaded(OneFacetBinary(), STLProducerOptions(), "Bracket.STL");
  // Ending the process must not release the tree; the host may still load file, part, mesh and
  // styles by id.
  loaded.Producer().EndProcess();
  ASSERT_NE(loaded.File(), nullptr);
  EXPECT_EQ(loaded.File()->Id(), UTF8String("bracket.stl"));
  ASSERT_NE(loaded.Part(), nullptr);
  EXPECT_EQ(loaded.Part()->Id(), UTF8String("Part.bracket.stl"));
  ASSERT_NE(loaded.Mesh(), nullptr);
  EXPECT_EQ(loaded.Mesh()->Id(), UTF8String("Mesh.bracket.stl"));
  // The id is opaque black packed into a number, 255 * 2^24, from the facet's word 0.
  EXPECT_NE(loaded.Style("4278190080"), nullptr);
}

TEST(ProducerTest, NullOptionsReadWithTheDefaults) {
  // A colour word only under colour schema 0, so colour and schema both show.
  const std::string bytes = OneFacetBinary(0x7C1F);
  OrvexTest::TempFile file(bytes);
  STLProducer producer(UTF16String(file.WidePath()), nullptr);
  producer.BeginProcess(Orvex::IdSet(), nullptr, nullptr);
  auto* root = dynamic_cast<Orvex::IFile*>(producer.Load(producer.RootObjectId().Value()));
  ASSERT_NE(root, nullptr);
  auto* part = dynamic_cast<Orvex::IPart*>(producer.Load(root->ChildAt(0).Value()));
  ASSERT_NE(part, nullptr);
  ASSERT_EQ(part->ChildCount(), 1u);
  auto* mesh = dynamic_cast<Orvex::IPolygonMesh*>(producer.Load(part->ChildAt(0).Value()));
  ASSERT_NE(mesh, nullptr);
  Orvex::UnitTypeEnum unit = Orvex::UnitUnknown;
  EXPECT_EQ(mesh->LengthUnit(unit), Orvex::ValueSpecified);
  EXPECT_EQ(unit, Orvex::UnitMillimeter);

  // The same styles as with default options, and not those of schema 1,
  // which reads this file without colour.
  Orvex::IdSet styles = part->StyleSet();
  EXPECT_EQ(styles.Size(), 1u);
  // The temporary LoadedStl lives to the end of the full expression, so its part is still valid
  // while the sets are compared.
  EXPECT_TRUE(styles == LoadedStl(bytes).Part()->StyleSet());
  // Schema 0 takes a colour from a word whose top bit is clear, schema 1 from one whose top bit is
  // set. 0x7C1F has it clear, so only schema 0 gives a style.
  STLProducerOptions schemaOne;
  schemaOne.SetColorSchema(STLProducerOptions::BgrColorSchema);
  EXPECT_FALSE(styles == LoadedStl(bytes, schemaOne).Part()->StyleSet());
}

TEST(ProducerTest, IdSetAndFilterDoNotRestrictLoading) {
  OrvexTest::TempFile file(OneFacetBinary());
  STLProducerOptions options;
  STLProducer producer(UTF16String(file.WidePath()), &options);
  Orvex::IdSet onlySomethingElse;
  // This id is not in the tree. If the set or the filter limited loading, the part or its mesh
  // would be missing below.
  onlySomethingElse.Add("unrelated", true);
  Orvex::FilterOptions filter;
  producer.BeginProcess(onlySomethingElse, &filter, nullptr);
  auto* file0 = dynamic_cast<Orvex::IFile*>(producer.Load(producer.RootObjectId().Value()));
  ASSERT_NE(file0, nullptr);
  auto* part = dynamic_cast<Orvex::IPart*>(producer.Load(file0->ChildAt(0).Value()));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->ChildCount(), 1u);
}

TEST(ProducerTest, OptionsChangedAfterBeginProcessChangeNothing) {
  LoadedStl loaded(OneFacetBinary());
  // Options() returns the very object whose address the producer was given, so a producer that
  // read it again later would pick up these changes.
  loaded.Options().SetWantColor(false);
  loaded.Options().SetColorSchema(STLProducerOptions::BgrColorSchema);
  loaded.Options().SetUnitType(Orvex::UnitInch);

  ASSERT_NE(loaded.Mesh(), nullptr);
  Orvex::UnitTypeEnum unit = Orvex::UnitUnknown;
  EXPECT_EQ(loaded.Mesh()->LengthUnit(unit), Orvex::ValueSpecified);
  EXPECT_EQ(unit, Orvex::UnitMillimeter);
  Orvex::IdSet styles = loaded.Part()->StyleSet();
  ASSERT_EQ(styles.Size(), 1u);
  // Word 0 is opaque black under schema 0 and no colour under schema 1, so this id proves that
  // neither colour setting was read again.
  EXPECT_EQ(styles.At(0), UTF8String("4278190080"));
  // Starts away from 0 so that the expected 0 must have been written.
  std::uint32_t index = 7;
  EXPECT_EQ(loaded.Mesh()->PolygonStyleIndex(0, index), Orvex::ValueSpecified);
  EXPECT_EQ(index, 0u);
}

// Each part and mesh answers from its own producer, whichever producer was
// created or destroyed since.
TEST(ProducerTest, TreesAnswerAfterAnotherProducerIsDestroyed) {
  for (bool destroyFirst : {true, false}) {
    SCOPED_TRACE(destroyFirst ? "first destroyed" : "second destroyed");
    auto red = std::make_unique<LoadedStl>(OneFacetBinary(0x001F));
    auto plain = std::make_unique<LoadedStl>(OneFacetBinary(0x8000));
    // Chosen before the reset below, which destroys the other object and leaves this reference
    // valid.
    LoadedStl& survivor = destroyFirst ? *plain : *red;
    // Word 0x001F is red under schema 0: 255 * 2^24 + 255 = 4278190335. Word 0x8000 asks for the
    // header's colour, and as no facet has one of its own the mesh has no style.
    const char* expectedStyle = destroyFirst ? nullptr : "4278190335";
    (destroyFirst ? red : plain).reset();

    Orvex::IPart* part = survivor.Part();
    ASSERT_NE(part, nullptr);
    Orvex::IdSet styles = part->StyleSet();
    if (expectedStyle == nullptr) {
      EXPECT_TRUE(styles.IsEmpty());
    } else {
      ASSERT_EQ(styles.Size(), 1u);
      EXPECT_EQ(styles.At(0), UTF8String(expectedStyle));
    }
    ASSERT_NE(survivor.Mesh(), nullptr);
    EXPECT_EQ(survivor.Mesh()->PolygonCount(), 1u);
  }
}

} // namespace
