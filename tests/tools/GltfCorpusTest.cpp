/*
 * Runs the orvex-stl tool on STL files and holds its glTF exports against what the tool's own info
 * command reports. The expected triangle count is info's polygon count less the polygons export
 * says it left out, and the expected box comes from info's JSON. Exports come first, then one
 * validator run over all four outputs, then the assimp read-back, which finds the binary files by
 * their place in the output list. A missing node ends the test before the read-back, and a build
 * without assimp leaves that part out.
 */
#include "tests/support/CorpusManifest.h"
#include "tests/support/TempFile.h"
#include "tests/tools/JsonFields.h"
#include "tests/tools/ToolProcess.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#ifdef ORVEX_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif

#include <array>
#include <cmath>
#include <regex>
#include <sstream>

namespace OrvexToolTest {
namespace {

namespace fs = boost::filesystem;

// Every real and every bundled STL file.
std::vector<std::string> Inputs() {
  std::vector<std::string> inputs;
  for (OrvexTest::CorpusFile const& file : OrvexTest::ReadCorpusManifest(ORVEX_CORPUS_DIR))
    inputs.push_back(std::string(ORVEX_CORPUS_DIR) + "/" + file.path);
  // Looks at the folder itself without descending, and the extension match is case-sensitive.
  // Directory order is unspecified, so the index in a test's name can differ between machines.
  for (fs::directory_entry const& entry : fs::directory_iterator(ORVEX_EXAMPLES_DIR))
    if (entry.path().extension() == ".stl")
      inputs.push_back(entry.path().string());
  return inputs;
}

// The bounding box info --json gives, or nothing for null.
std::optional<std::array<std::array<double, 3>, 2>> InfoBounds(std::string const& info) {
  std::smatch match;
  // Loose on purpose of matching only: std::stod does the real parsing. Each use adds one capture
  // group, so groups 1 to 3 are the minimum and 4 to 6 the maximum.
  std::string const number = "(-?[0-9.eE+-]+)";
  std::regex const box("\"boundingBox\": \\{\"min\": \\[" + number + ", " + number + ", " + number +
                       "\\], \"max\": \\[" + number + ", " + number + ", " + number + "\\]\\}");
  if (!std::regex_search(info, match, box))
    return std::nullopt;
  std::array<std::array<double, 3>, 2> bounds;
  // i / 3 picks minimum or maximum and i % 3 the axis: i = 4 reads group 5 into bounds[1][1], the
  // maximum y.
  for (int i = 0; i < 6; ++i)
    bounds[i / 3][i % 3] = std::stod(match[i + 1]);
  return bounds;
}

// "; N polygons with non-finite corners left out" in what export printed.
std::uint64_t LeftOut(std::string const& exportOutput) {
  std::smatch match;
  // The optional s covers a count of one. Without the phrase the count is zero.
  if (std::regex_search(exportOutput, match,
                        std::regex("; ([0-9]+) polygons? with non-finite corners left out")))
    return std::stoull(match[1]);
  return 0;
}

class GltfCorpusTest : public ::testing::TestWithParam<std::string> {
protected:
  // A fatal failure in SetUp keeps the test body from running, so no command is built from an
  // empty tool path.
  void SetUp() override { ASSERT_FALSE(ToolPath().empty()) << "ORVEX_STL_TOOL is not set"; }
  OrvexTest::TempDir dir;
};

// The .glb and .gltf of every file, with and without colour: the Khronos
// validator finds nothing to say (infos aside), and assimp reads the .glb
// back with the triangles and the box info gives, in the node's metres.
TEST_P(GltfCorpusTest, ValidatorFindsNoIssueAndAssimpReadsWhatInfoSays) {
  std::string const input = GetParam();
  ProcessResult const info = RunTool({"info", input, "--json"});
  if (info.exitCode != 0) {
    // Not STL: nothing is exported (ExportTest covers the refusal).
    ASSERT_EQ(RunTool({"export", input, "-o", dir.Path() + "/x.glb"}).exitCode, 1);
    return;
  }
  std::uint64_t const polygons = std::stoull(JsonField(info.out, "polygons").value_or("0"));

  std::vector<std::string> outputs;
  std::vector<std::uint64_t> leftOut;
  // The order matters below: colour.glb, colour.gltf, grey.glb, grey.gltf. outputs and leftOut
  // grow together, so one index serves both.
  for (bool noColor : {false, true})
    for (const char* extension : {".glb", ".gltf"}) {
      std::string const output = dir.Path() + "/" + (noColor ? "grey" : "colour") + extension;
      std::vector<std::string> args = {"export", input, "-o", output};
      if (noColor)
        args.push_back("--no-color");
      ProcessResult const exported = RunTool(args);
      ASSERT_EQ(exported.exitCode, 0) << exported.err;
      outputs.push_back(output);
      leftOut.push_back(LeftOut(exported.out));
    }

  // The skip returns from the whole test, so the assimp comparison does not run either. The exit
  // codes of the exports have been checked by now.
  if (std::string(ORVEX_NODE).empty()) {
    GTEST_SKIP() << "node is not installed (scripts/install-deps installs it): the glTF "
                    "validator cannot run";
  }
  ASSERT_TRUE(fs::exists(ORVEX_WEB_PACKAGES "/gltf-validator"))
      << "no gltf-validator in " ORVEX_WEB_PACKAGES "; run scripts/install-deps";
  // One node process takes all four files as arguments, each quoted for the shell.
  std::string command = ShellQuote(ORVEX_NODE) + " " +
                        ShellQuote(ORVEX_WEB_TEST_SCRIPTS "/validate-gltf.cjs") + " " +
                        ShellQuote(ORVEX_WEB_PACKAGES);
  for (std::string const& output : outputs)
    command += " " + ShellQuote(output);
  ProcessResult const validated = RunShell(command);
  ASSERT_EQ(validated.exitCode, 0) << validated.err;
  std::istringstream lines(validated.out);
  std::string line;
  std::size_t reported = 0;
  // Each line holds tab-separated columns: file, error count, warning count and, optionally,
  // messages. getline yields no field after a trailing tab, so the fourth column is tested for
  // before it is printed.
  while (std::getline(lines, line)) {
    ++reported;
    std::vector<std::string> fields;
    std::istringstream columns(line);
    for (std::string field; std::getline(columns, field, '\t');)
      fields.push_back(field);
    ASSERT_GE(fields.size(), 3u) << line;
    EXPECT_EQ(fields[1] + " errors, " + fields[2] + " warnings", "0 errors, 0 warnings")
        << fields[0] << ": " << (fields.size() > 3 ? fields[3] : "");
  }
  // Without this count, a file the script passed over in silence would look like a file without
  // issues.
  EXPECT_EQ(reported, outputs.size()) << validated.out;

#ifdef ORVEX_HAVE_ASSIMP
  auto const bounds = InfoBounds(info.out);
  for (std::size_t i : {0u, 2u}) { // the two .glb
    SCOPED_TRACE(outputs[i]);
    // Unsigned subtraction: it relies on export leaving out no more polygons than info counted.
    std::uint64_t const triangles = polygons - leftOut[i];
    Assimp::Importer importer;
    // Zero flags ask for no post-processing, so vertices are not joined, reordered or transformed
    // before the exact comparisons below.
    aiScene const* scene = importer.ReadFile(outputs[i], 0);
    if (triangles == 0) {
      // Nothing to read back: a node without a mesh, which the validator passed.
      continue;
    }
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    std::uint64_t faces = 0;
    std::array<float, 3> low{}, high{};
    // Marks whether a vertex has been seen. The first one sets both limits; starting from the
    // zeros would wrongly pull the origin into the box of a part that lies away from it.
    bool any = false;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
      aiMesh const* mesh = scene->mMeshes[m];
      faces += mesh->mNumFaces;
      for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        for (unsigned axis = 0; axis < 3; ++axis) {
          float const value = mesh->mVertices[v][axis];
          low[axis] = any ? std::min(low[axis], value) : value;
          high[axis] = any ? std::max(high[axis], value) : value;
        }
        any = true;
      }
    }
    EXPECT_EQ(faces, triangles);
    ASSERT_TRUE(bounds.has_value()) << info.out.substr(0, 400);
    // The mesh keeps the file's coordinates exactly; the node turns and
    // scales them: STL z up becomes glTF y up, millimetres become metres.
    for (int axis = 0; axis < 3; ++axis) {
      // The cast rounds the parsed decimal to the nearest float, the type assimp holds, so that
      // equality can be exact.
      EXPECT_EQ(low[axis], static_cast<float>((*bounds)[0][axis])) << axis;
      EXPECT_EQ(high[axis], static_cast<float>((*bounds)[1][axis])) << axis;
    }
    // The exported node may be the root itself or the root's single child; the sum accepts either
    // form and rejects a second node beside it.
    ASSERT_EQ(scene->mRootNode->mNumChildren + (scene->mRootNode->mNumMeshes > 0 ? 1 : 0), 1u);
    aiNode const* node =
        scene->mRootNode->mNumChildren > 0 ? scene->mRootNode->mChildren[0] : scene->mRootNode;
    aiMatrix4x4 transform = node->mTransformation;
    // Each parent multiplies from the left, which gives the transform from mesh to scene wherever
    // the scale and rotation sit in the chain.
    for (aiNode const* parent = node->mParent; parent != nullptr; parent = parent->mParent)
      transform = parent->mTransformation * transform;
    aiVector3D const x = transform * aiVector3D(1, 0, 0);
    aiVector3D const y = transform * aiVector3D(0, 1, 0);
    aiVector3D const z = transform * aiVector3D(0, 0, 1);
    // One unit along the file's y ends at -0.001 on z, and one along z at 0.001 on y. The points
    // are transformed as positions, so a stray translation would show here too.
    aiVector3D const expected[3] = {{0.001f, 0, 0}, {0, 0, -0.001f}, {0, 0.001f, 0}};
    aiVector3D const got[3] = {x, y, z};
    for (int k = 0; k < 3; ++k)
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(got[k][axis], expected[k][axis], 1e-9) << k << " " << axis;
  }
#else
  GTEST_SKIP() << "built without libassimp-dev (scripts/install-deps installs it): the .glb "
                  "files are not read back";
#endif
}

// GoogleTest wants unique names of letters, digits and underscores. The index keeps a-b.stl and
// a_b.stl apart, as both become a_b_stl; part-1.stl at index 3 gives 3_part_1_stl.
std::string TestNameOf(::testing::TestParamInfo<std::string> const& info) {
  std::string name = std::to_string(info.index) + "_";
  std::string const path = fs::path(info.param).filename().string();
  // unsigned char, because std::isalnum is undefined for negative values, which bytes of a
  // non-ASCII name can have as plain char.
  for (unsigned char c : path)
    name += std::isalnum(c) ? static_cast<char>(c) : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, GltfCorpusTest, ::testing::ValuesIn(Inputs()), TestNameOf);

} // namespace
} // namespace OrvexToolTest
