#pragma once

#include "reader/ByteCursor.h"
#include "reader/StlHeaderInfo.h"

#include <cstdint>

namespace Orvex::Stl {

// Recognises the format on the first window of a file of fileSize bytes.
// ASCII when the window begins (after blanks) with the token "solid" and a
// whole facet follows within its first 1000 bytes: true, cursor just past
// the first line. Otherwise binary when fileSize is 84 + 50n bytes with
// n >= 1, whatever the header says: true, header text and declared count
// filled, cursor past the 84 bytes. False, format Unknown, for neither.
bool DetectFormat(ByteCursor& cursor, std::uint64_t fileSize, StlHeaderInfo& header);

} // namespace Orvex::Stl
