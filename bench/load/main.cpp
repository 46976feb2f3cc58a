// orvex-stl-load: loads one STL file through the plug-in's public API, as a
// host does, and prints what the mesh holds and how long BeginProcess took.
// This is the command bench/compare times against other readers.

#include <orvex/EventManager.h>
#include <orvex/IFile.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex/IdSet.h>
#include <orvex/UTF16String.h>
#include <orvex/UTF8String.h>
#include <orvex_stl/STLProducer.h>
#include <orvex_stl/STLProducerOptions.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// The text describes what main does with the options and which exit statuses it returns, so the
// two have to change together.
const char kUsage[] = "usage: orvex-stl-load FILE [options]\n"
                      "  --no-color    read no colour\n"
                      "  --schema N    colour schema (0: bit 15 clear marks colour, RGB; other: "
                      "bit 15 set, BGR)\n"
                      "  --unit N      length unit the mesh reports\n"
                      "Prints: polygons, vertices, normals, styles, seconds in BeginProcess.\n"
                      "Exit status 0 with a mesh, 1 without one, 2 on a usage error.\n";

int UsageError(std::string const& message) {
  std::fprintf(stderr, "orvex-stl-load: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// Accepts one whole decimal number, signed or not, and leaves value untouched when it returns
// false. When end equals text no digit was read, as for "abc" or an empty argument; a character
// left at end rejects "12x"; the range test rejects 3000000000, which a 64-bit long holds but the
// result cannot.
bool ParseInt(const char* text, std::int32_t& value) {
  char* end = nullptr;
  long const parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
    return false;
  value = static_cast<std::int32_t>(parsed);
  return true;
}

// The result is null when Load returns null and also when the object does not implement Interface,
// because dynamic_cast gives null for both. Callers test it before use and do not delete it.
template <typename Interface> Interface* LoadAs(Orvex::IProducer& producer, Orvex::UTF8String id) {
  return dynamic_cast<Interface*>(producer.Load(id));
}

} // namespace

int main(int argc, char** argv) {
  std::string path;
  Orvex::STLProducerOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string const argument = argv[i];
    std::int32_t number = 0;
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (argument == "--no-color") {
      options.SetWantColor(false);
    } else if (argument == "--schema") {
      // The bounds test runs first, so ++i cannot step past the last argument. Consuming the
      // number here also keeps a negative one, as in "--schema -1", from being taken for an option
      // on the next turn.
      if (i + 1 >= argc || !ParseInt(argv[++i], number))
        return UsageError("--schema needs a number");
      options.SetColorSchema(static_cast<Orvex::STLProducerOptions::StlColorSchemaEnum>(number));
    } else if (argument == "--unit") {
      if (i + 1 >= argc || !ParseInt(argv[++i], number))
        return UsageError("--unit needs a number");
      options.SetUnitType(static_cast<Orvex::UnitTypeEnum>(number));
    } else if (!argument.empty() && argument[0] == '-') {
      return UsageError("unknown option " + argument);
    } else if (path.empty()) {
      path = argument;
    } else {
      return UsageError("more than one file: " + argument);
    }
  }
  if (path.empty())
    return UsageError("no file");

  try {
    Orvex::STLProducer producer(Orvex::UTF16String(Orvex::UTF8String(path.c_str())), &options);
    Orvex::EventManager events;
    // The clock starts once the producer exists and stops before the tree is read, so seconds
    // covers BeginProcess alone.
    auto const start = std::chrono::steady_clock::now();
    producer.BeginProcess(Orvex::IdSet(), nullptr, &events);
    double const seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::uint64_t polygons = 0, vertices = 0, normals = 0, styles = 0;
    bool hasMesh = false;
    // Follows the first child at each level: root file, first part, first mesh. Both null and an
    // empty child list are ruled out before ChildAt(0), so a missing level leaves hasMesh false
    // and the mesh counts at 0.
    auto* file = LoadAs<Orvex::IFile>(producer, producer.RootObjectId().Value());
    auto* part = file != nullptr && file->ChildCount() != 0
                     ? LoadAs<Orvex::IPart>(producer, file->ChildAt(0).Value())
                     : nullptr;
    if (part != nullptr) {
      styles = part->StyleSet().Size();
      auto* mesh = part->ChildCount() != 0
                       ? LoadAs<Orvex::IPolygonMesh>(producer, part->ChildAt(0).Value())
                       : nullptr;
      if (mesh != nullptr) {
        hasMesh = true;
        polygons = mesh->PolygonCount();
        vertices = mesh->VertexCount();
        normals = mesh->VertexNormalCount();
      }
    }
    // The counts are already copied into locals, so no pointer into the tree is used after this
    // call.
    producer.EndProcess();
    std::printf("polygons %llu vertices %llu normals %llu styles %llu seconds %.6f\n",
                static_cast<unsigned long long>(polygons),
                static_cast<unsigned long long>(vertices), static_cast<unsigned long long>(normals),
                static_cast<unsigned long long>(styles), seconds);
    // Without a mesh the line above is still printed, and only the status tells the caller; an
    // exception gives the same status but no line.
    return hasMesh ? 0 : 1;
  } catch (std::exception const& error) {
    std::fprintf(stderr, "orvex-stl-load: %s\n", error.what());
    return 1;
  }
}
