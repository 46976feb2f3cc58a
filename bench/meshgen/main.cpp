// orvex-stl-meshgen: writes the test meshes of the benchmarks and of
// bench/compare.

#include "bench/meshgen/StlWriters.h"
#include "bench/meshgen/TorusSurface.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

const char kUsage[] =
    "usage: orvex-stl-meshgen OUTPUT --facets N [options]\n"
    "  --facets N      facets of the closed torus (even; half of it must split into U x V)\n"
    "  --format F      binary (default) or ascii\n"
    "  --color C       binary attribute words: none (all 0, default), rgb (random 15-bit\n"
    "                  colour, bit 15 clear) or bgr (random 15-bit colour, bit 15 set)\n"
    "  --seed S        shuffle and colour seed (default 1)\n"
    "Prints one line: facets, vertices after an exact weld, bytes written.\n";

int UsageError(std::string const& message) {
  std::fprintf(stderr, "orvex-stl-meshgen: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// Only digits get through to strtoull, which by itself would skip leading blanks and accept a
// sign, turning "-1" into the largest unsigned value. An empty text is refused as well, because
// strtoull would read it as 0.
bool ParseUnsigned(std::string const& text, unsigned long long& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  char* end = nullptr;
  value = std::strtoull(text.c_str(), &end, 10);
  return *end == '\0';
}

} // namespace

int main(int argc, char** argv) {
  std::string output;
  unsigned long long facetCount = 0;
  unsigned long long seed = 1;
  std::string format = "binary";
  std::string color = "none";
  for (int i = 1; i < argc; ++i) {
    std::string const argument = argv[i];
    // Fetches the argument after the current option. It captures i by reference, so the loop goes
    // on behind the value; when the option is the last argument it returns false and leaves into
    // unchanged.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc)
        return false;
      into = argv[++i];
      return true;
    };
    std::string text;
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (argument == "--facets") {
      if (!value(text) || !ParseUnsigned(text, facetCount))
        return UsageError("--facets needs a number");
    } else if (argument == "--seed") {
      if (!value(text) || !ParseUnsigned(text, seed))
        return UsageError("--seed needs a number");
    } else if (argument == "--format") {
      if (!value(format) || (format != "binary" && format != "ascii"))
        return UsageError("--format is binary or ascii");
    } else if (argument == "--color") {
      if (!value(color) || (color != "none" && color != "rgb" && color != "bgr"))
        return UsageError("--color is none, rgb or bgr");
    } else if (!argument.empty() && argument[0] == '-') {
      return UsageError("unknown option " + argument);
    } else if (output.empty()) {
      output = argument;
    } else {
      return UsageError("more than one output file: " + argument);
    }
  }
  if (output.empty())
    return UsageError("no output file");
  // Zero stands for an option that was not given, so an explicit "--facets 0" ends here too.
  if (facetCount == 0)
    return UsageError("--facets is required");
  // Tested after the loop because the two options may come in either order. An explicit "--color
  // none" is accepted with ascii.
  if (format == "ascii" && color != "none")
    return UsageError("--color applies to binary files only");

  try {
    // The surface comes before the sink on purpose: a facet count that it rejects throws before
    // the output file is created or an existing one is emptied.
    OrvexBench::TorusSurface const surface(facetCount, seed);
    OrvexBench::FileSink sink(output);
    if (format == "ascii") {
      OrvexBench::WriteAsciiStl(surface, sink);
    } else {
      OrvexBench::AttributeWords const words =
          color == "rgb"   ? OrvexBench::AttributeWords::RgbPerFacet
          : color == "bgr" ? OrvexBench::AttributeWords::BgrPerFacet
                           : OrvexBench::AttributeWords::Zero;
      OrvexBench::WriteBinaryStl(surface, words, sink);
    }
    // Must come before the size is measured, since up to 4 MiB may still sit in the sink's buffer.
    // It also reports a failed last write, which the destructor would pass over.
    sink.Close();
    std::FILE* written = std::fopen(output.c_str(), "rb");
    // Stays -1, and is printed so, when the finished file cannot be opened again; the exit status
    // is still 0.
    long long bytes = -1;
    if (written != nullptr) {
      std::fseek(written, 0, SEEK_END);
      bytes = std::ftell(written);
      std::fclose(written);
    }
    // A binary torus of 1000000 facets prints 500000 vertices and 50000084 bytes: 84 for header
    // and count, then 50 per facet.
    std::printf("facets %llu vertices %llu bytes %lld\n",
                static_cast<unsigned long long>(surface.FacetCount()),
                static_cast<unsigned long long>(surface.VertexCount()), bytes);
  } catch (std::exception const& error) {
    std::fprintf(stderr, "orvex-stl-meshgen: %s\n", error.what());
    return 1;
  }
  return 0;
}
