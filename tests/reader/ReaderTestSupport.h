#pragma once

#include "reader/FacetChunk.h"
#include "reader/FacetColorWord.h"
#include "reader/ReadStlFacets.h"
#include "reader/StlHeaderInfo.h"

#include <orvex/UTF16String.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace OrvexTest {

// Everything one ReadStlFacets call hands back.
struct ReadResult {
  bool isRead = false;
  Orvex::Stl::StlHeaderInfo header;
  Orvex::Stl::FacetChunkList facets;
  std::uint64_t facetCount = 0;
  Orvex::Stl::ColorWordChunkList colorWords;

  // The chunks' floats, joined in list order.
  std::vector<float> Floats() const {
    std::vector<float> all;
    for (Orvex::Stl::FacetChunk const& chunk : facets)
      all.insert(all.end(), chunk->begin(), chunk->end());
    return all;
  }

  std::vector<Orvex::Stl::FacetColorWord> Words() const {
    std::vector<Orvex::Stl::FacetColorWord> all;
    for (Orvex::Stl::ColorWordChunk const& chunk : colorWords)
      chunk->ForEach([&](Orvex::Stl::FacetColorWord const& word) { all.push_back(word); });
    return all;
  }
};

// Reads path as the producer does, or in windows of windowSize bytes.
inline ReadResult ReadStl(std::wstring const& path, bool wantColor = true, bool schemaFlag = true,
                          std::uint64_t windowSize = Orvex::Stl::DefaultWindowSize()) {
  ReadResult result;
  result.isRead = Orvex::Stl::ReadStlFacets(Orvex::UTF16String(path), result.header, result.facets,
                                            result.facetCount, result.colorWords, wantColor,
                                            schemaFlag, windowSize);
  return result;
}

inline std::uint32_t FloatBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Bit-for-bit equality, so that NaN, -0 and +0 are told apart.
inline bool SameBits(std::vector<float> const& a, std::vector<float> const& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

} // namespace OrvexTest
