// What each host command gives under the three colour settings, for the
// kinds of attribute words real files carry.
#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"
#include "tests/tools/JsonFields.h"
#include "tests/tools/PngFile.h"
#include "tests/tools/Solids.h"
#include "tests/tools/ToolTest.h"

#include <boost/filesystem.hpp>

#include <fstream>
#include <sstream>

namespace OrvexToolTest {
namespace {

using OrvexTest::BinaryStl;
using OrvexTest::TempFile;

// Reads in binary mode, so the bytes arrive without line-end conversion. A file that cannot be
// opened gives an empty string and no error of its own.
std::string FileText(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The words and the header text that go into one box; a ColorCase row picks a fixture by its name.
struct Fixture {
  const char* name;
  std::array<std::uint16_t, 6> words;
  const char* header;
};

// One row: a fixture under a setting, and what every host gives.
struct ColorCase {
  // Must equal the name of one of the fixtures, since the lookup in the loop has no fallback.
  const char* fixture;
  const char* setting; // the option given, "" for the default
  const char* mode;    // info's colour mode
  const char* note;    // the one line, or null
  bool hint;           // a "hint" line in export's output
  // The centre pixel seen from the top, on the +z face: neutral grey (no
  // colour) rather than the face's colour.
  bool grey;
};

class ColorSettingTest : public ToolTest {};

TEST_F(ColorSettingTest, EachHostUsesColoursOnlyWhereTheFileMeansThem) {
  // Five bits per channel with red lowest: 31, 992 and 31744. Bit 15 stays clear in all three.
  std::uint16_t const red = 31, green = 31 << 5, blue = 31 << 10;
  const Fixture fixtures[] = {
      {"zero", {0, 0, 0, 0, 0, 0}, ""},
      {"spaces", {0x2020, 0x2020, 0x2020, 0x2020, 0x2020, 0x2020}, ""},
      {"header", {0, 0, 0, 0, 0, 0}, "COLOR=\x80\x80\x80\xff exported with colour"},
      {"colours", {red, green, blue, red, green, blue}, ""},
  };
  // Compared word for word with what the hosts print, so a change of wording in the tool has to be
  // made here too.
  const char* const zeroNote = "no colour: every attribute word is 0; --color to use them";
  const char* const spacesNote = "no colour: every attribute word is 0x2020 (two ASCII spaces), "
                                 "padding; --color to use them";
  // Each of the four fixtures meets each of the three settings. A note belongs to the default
  // setting where the words are taken as padding, and a hint to the same words when --color forces
  // their use.
  const ColorCase cases[] = {
      {"zero", "", "none", zeroNote, false, true},
      {"zero", "--color", "uniform", nullptr, true, false},
      {"zero", "--no-color", "none", nullptr, false, true},
      {"spaces", "", "none", spacesNote, false, true},
      {"spaces", "--color", "uniform", nullptr, true, false},
      {"spaces", "--no-color", "none", nullptr, false, true},
      {"header", "", "uniform", nullptr, false, false},
      {"header", "--color", "uniform", nullptr, false, false},
      {"header", "--no-color", "none", nullptr, false, true},
      {"colours", "", "per-facet", nullptr, false, false},
      {"colours", "--color", "per-facet", nullptr, false, false},
      {"colours", "--no-color", "none", nullptr, false, true},
  };
  for (ColorCase const& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " " + c.setting);
    // Compared as std::string because == on two C strings would compare addresses. The pointer is
    // used right after the loop, so each row needs a matching fixture.
    Fixture const* fixture = nullptr;
    for (Fixture const& f : fixtures)
      if (std::string(f.name) == c.fixture)
        fixture = &f;
    TempFile stl(BinaryStl(BoxFacets({0, 0, 0}, {2, 2, 2}, fixture->words), fixture->header));
    // Appends the setting last and leaves it out when it is "", since an empty string would reach
    // the tool as an argument of its own.
    auto run = [&](std::vector<std::string> args) {
      if (*c.setting != '\0')
        args.push_back(c.setting);
      ProcessResult result = RunTool(args);
      EXPECT_EQ(result.exitCode, 0) << result.err;
      return result;
    };
    bool const colored = std::string(c.mode) != "none";
    // Stays empty when no note is expected. Searching for an empty string succeeds at position 0,
    // so the export and render checks below then hold for whatever is printed. The text form of
    // info is searched with its "note" label in front, so there the absence of a note is really
    // tested.
    std::string const noteLine = c.note != nullptr ? std::string(c.note) + "\n" : "";

    ProcessResult const json = run({"info", stl.Path(), "--json"});
    EXPECT_EQ(JsonField(json.out, "mode"), "\"" + std::string(c.mode) + "\"");
    // Without a note the field is still present and holds null.
    std::string const noteField =
        "\"note\": " + (c.note != nullptr ? "\"" + std::string(c.note) + "\"" : "null");
    EXPECT_NE(json.out.find(noteField), std::string::npos) << json.out;
    ProcessResult const text = run({"info", stl.Path()});
    EXPECT_EQ(text.out.find("\nnote        " + noteLine) != std::string::npos, c.note != nullptr)
        << text.out;

    ProcessResult const ply = run({"export", stl.Path(), "-o", Out("box.ply")});
    // A PLY header declares its properties as text, so a colour shows there without decoding the
    // vertex data.
    EXPECT_EQ(FileText(Out("box.ply")).find("property uchar red") != std::string::npos, colored);
    EXPECT_EQ(ply.out.find(noteLine) != std::string::npos, true) << ply.out;
    EXPECT_EQ(ply.out.find("\nhint: ") != std::string::npos, c.hint) << ply.out;
    // The rows share one output folder, so a material file left by an earlier coloured row would
    // make the check below see colour. Removing a file that does not exist is no error.
    boost::filesystem::remove(Out("box.mtl"));
    ProcessResult const obj = run({"export", stl.Path(), "-o", Out("box.obj")});
    EXPECT_EQ(boost::filesystem::exists(Out("box.mtl")), colored);
    EXPECT_EQ(obj.out.find(noteLine) != std::string::npos, true) << obj.out;

    ProcessResult const png =
        run({"render", stl.Path(), "-o", Out("box.png"), "--size", "64", "--view", "top"});
    EXPECT_EQ(png.out.find(noteLine) != std::string::npos, true) << png.out;
    OrvexTool::RgbaImage const image = ReadPng(Out("box.png"));
    // Row 32, column 32 of a 64-pixel-wide image stored row by row, which is index 2080.
    OrvexTool::Rgba8 const centre = image.pixels[32 * 64 + 32];
    // Equal channels alone do not mean neutral grey: a word of 0 used as a colour is black, with
    // equal channels too. The lower bound of 40 tells the two apart, as the row "zero" with
    // --color needs.
    bool const grey = centre.red == centre.green && centre.green == centre.blue && centre.red > 40;
    EXPECT_EQ(grey, c.grey) << int(centre.red) << "," << int(centre.green) << ","
                            << int(centre.blue);
  }
}

} // namespace
} // namespace OrvexToolTest
