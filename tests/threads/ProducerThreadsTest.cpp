#include "tests/support/HostTree.h"
#include "tests/support/StlBytes.h"
#include "tests/support/TempFile.h"
#include "tests/threads/HostTreeText.h"

#include <orvex_stl/STLProducerOptions.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Orvex::STLProducerOptions;
using OrvexTest::HostTree;
using OrvexTest::HostTreeText;
using OrvexTest::TestFacet;

// One file read with one set of options.
struct Job {
  std::string label;
  std::string path;
  STLProducerOptions options;
};

STLProducerOptions Options(bool wantColor, std::int32_t schema,
                           Orvex::UnitTypeEnum unit = Orvex::UnitMillimeter) {
  STLProducerOptions options;
  options.SetWantColor(wantColor);
  options.SetColorSchema(static_cast<STLProducerOptions::StlColorSchemaEnum>(schema));
  options.SetUnitType(unit);
  return options;
}

// A strip of facets sharing corners, with a few distinct normals and the
// given attribute words in turn, so welding and styles have work to do.
std::vector<TestFacet> Strip(std::size_t facetCount, std::vector<std::uint16_t> const& words) {
  std::vector<TestFacet> facets;
  for (std::size_t i = 0; i < facetCount; ++i) {
    float x = 0.1f * static_cast<float>(i / 2);
    float tilt = 0.25f * static_cast<float>(i % 3);
    std::uint16_t word = words[i % words.size()];
    if (i % 2 == 0)
      facets.push_back(
          OrvexTest::MakeFacet({tilt, 0, 1}, {x, 0, 0}, {x + 0.1f, 0, 0}, {x, 1, 0}, word));
    else
      facets.push_back(
          OrvexTest::MakeFacet({0, tilt, 1}, {x + 0.1f, 0, 0}, {x + 0.1f, 1, 0}, {x, 1, 0}, word));
  }
  return facets;
}

void WriteFile(std::string const& path, std::string const& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Generated files of every kind, written into folder, and a few corpus files
// of other kinds when the corpus is there, each read with options that change
// its tree.
std::vector<Job> MakeJobs(std::string const& folder) {
  auto in = [&](std::string const& name) {
    return (boost::filesystem::path(folder) / name).string();
  };
  std::vector<std::uint16_t> const words = {0x001F, 0x03E0, 0x7C00, 0x8000, 0xFC00, 0x0000};
  std::string colorHeader = "COLOR=";
  colorHeader += std::string({10, 20, 30, 40});

  WriteFile(in("strip-ascii.stl"), OrvexTest::AsciiStl(Strip(240, {0}), "strip"));
  WriteFile(in("strip-colour.stl"), OrvexTest::BinaryStl(Strip(300, words)));
  WriteFile(in("header-colour.stl"), OrvexTest::BinaryStl(Strip(90, words), colorHeader));
  WriteFile(in("Ärger-Ωmega.STL"), OrvexTest::AsciiStl(Strip(6, {0}), "upper"));
  WriteFile(in("notes.stl"), "not a mesh, just a few words\n");

  std::vector<Job> jobs = {
      {"ASCII", in("strip-ascii.stl"), Options(true, 0)},
      {"binary colour, schema 0", in("strip-colour.stl"), Options(true, 0)},
      {"binary colour, schema 1", in("strip-colour.stl"), Options(true, 1, Orvex::UnitInch)},
      {"binary colour read without colour", in("strip-colour.stl"),
       Options(false, 0, Orvex::UnitMeter)},
      {"header colour", in("header-colour.stl"), Options(true, 0)},
      {"upper-case and non-ASCII name", in("Ärger-Ωmega.STL"), Options(true, 0)},
      {"not STL: no mesh", in("notes.stl"), Options(true, 0)},
      {"missing: no mesh", in("missing.stl"), Options(true, 1)},
  };

  struct CorpusJob {
    const char* path;
    STLProducerOptions options;
  };
  std::vector<CorpusJob> const corpus = {
      {"three_js/colored.stl", Options(true, 0)},
      {"three_js/colored.stl", Options(true, 1)},
      {"PrusaSlicer/ultimaker2_bed.stl", Options(true, 1)},
      {"openscad/example016.stl", Options(true, 0)},
      {"MeshIO.jl/binary.stl", Options(false, 0)},
      {"stl_reader/ascii_sphere.stl", Options(true, 0)},
      {"numpy-stl/stl_ascii/Cube.stl", Options(true, 0, Orvex::UnitCentimeter)},
      {"microstl/简化字.stl", Options(true, 0)},
      {"trimesh/empty.stl", Options(true, 0)},
  };
  for (CorpusJob const& file : corpus) {
    std::string path = std::string(ORVEX_CORPUS_DIR) + "/" + file.path;
    if (boost::filesystem::is_regular_file(path))
      jobs.push_back({file.path, path, file.options});
  }
  return jobs;
}

// Rounds each thread runs over the whole job list; ORVEX_THREAD_ROUNDS sets
// it (the ThreadSanitizer run keeps it small).
std::size_t Rounds() {
  const char* text = std::getenv("ORVEX_THREAD_ROUNDS");
  if (text == nullptr || *text == '\0')
    return 30;
  return static_cast<std::size_t>(std::strtoul(text, nullptr, 10));
}

// What one thread found wrong; filled by that thread only and read after
// it has been joined.
struct ThreadReport {
  std::size_t treesChecked = 0;
  std::vector<std::string> failures;
};

// One host thread: every round walks the jobs in an order of its own. The
// next producer begins before the previous one is walked and destroyed, so
// every tree is read after another producer has begun on the same thread,
// while other threads begin and destroy producers of their own.
void RunHostThread(std::vector<Job> const& jobs, std::vector<std::string> const& expected,
                   std::size_t threadIndex, std::size_t rounds, ThreadReport& report) {
  auto check = [&](HostTree& tree, std::size_t job, std::size_t round) {
    std::string difference = OrvexTest::FirstDifferentLine(expected[job], HostTreeText(tree));
    ++report.treesChecked;
    if (!difference.empty())
      report.failures.push_back(jobs[job].label + ", round " + std::to_string(round) + ": " +
                                difference);
  };
  try {
    for (std::size_t round = 0; round < rounds; ++round) {
      std::unique_ptr<HostTree> previous;
      std::size_t previousJob = 0;
      for (std::size_t k = 0; k < jobs.size(); ++k) {
        std::size_t job = (k + round + 3 * threadIndex) % jobs.size();
        auto tree = std::make_unique<HostTree>(jobs[job].path, jobs[job].options);
        if (previous) {
          check(*previous, previousJob, round);
          previous->Producer().EndProcess();
        }
        previous = std::move(tree);
        previousJob = job;
      }
      check(*previous, previousJob, round);
      previous->Producer().EndProcess();
    }
  } catch (std::exception const& error) {
    report.failures.push_back(std::string("exception: ") + error.what());
  }
}

// Producers used by several threads at once, each producer by one thread,
// give every tree exactly as one thread alone does: no option, object or
// style of one file reaches another, and no thread's producers disturb
// another's.
TEST(ProducerThreadsTest, ProducersOnManyThreadsGiveTheTreesOfOneThread) {
  OrvexTest::TempDir folder;
  std::vector<Job> const jobs = MakeJobs(folder.Path());

  std::vector<std::string> expected;
  for (Job const& job : jobs) {
    HostTree tree(job.path, job.options);
    expected.push_back(HostTreeText(tree));
  }
  // Trees told apart pairwise, so a tree mixed up with another job's fails.
  for (std::size_t a = 0; a < jobs.size(); ++a)
    for (std::size_t b = a + 1; b < jobs.size(); ++b)
      ASSERT_NE(expected[a], expected[b]) << jobs[a].label << " and " << jobs[b].label;

  constexpr std::size_t kThreadCount = 8;
  std::size_t const rounds = Rounds();
  std::vector<ThreadReport> reports(kThreadCount);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreadCount; ++t)
    threads.emplace_back(RunHostThread, std::cref(jobs), std::cref(expected), t, rounds,
                         std::ref(reports[t]));
  for (std::thread& thread : threads)
    thread.join();

  for (std::size_t t = 0; t < kThreadCount; ++t) {
    SCOPED_TRACE("thread " + std::to_string(t));
    EXPECT_EQ(reports[t].treesChecked, rounds * jobs.size());
    for (std::string const& failure : reports[t].failures)
      ADD_FAILURE() << failure;
  }
}

} // namespace
