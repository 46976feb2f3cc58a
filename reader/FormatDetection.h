#pragma once

#include "reader/ByteCursor.h"
#include "reader/ReadEvents.h"
#include "reader/StlHeaderInfo.h"

#include <cstdint>

namespace Orvex::Stl {

// Recognises the format on the first window of a file of fileSize bytes.
// ASCII when the window begins (after blanks) with the token "solid" and a
// whole facet follows within the detection probe (kDetectionProbeBytes):
// true, cursor just past the first line. Otherwise binary when the file has
// a binary size (HasBinaryFileSize), whatever the header says: true, header
// text and declared count filled, cursor past the header. False, format
// Unknown, for neither.
bool DetectFormat(ByteCursor& cursor, std::uint64_t fileSize, StlHeaderInfo& header);

// The same, reporting the first token and the trial to events (see
// ReadEvents.h).
template <class Events>
bool DetectFormat(ByteCursor& cursor, std::uint64_t fileSize, StlHeaderInfo& header,
                  Events& events);

// Takes the binary header at the cursor into header (text and declared
// count) and moves the cursor past it; false, with nothing taken, when the
// cursor holds fewer bytes than the header.
bool TakeBinaryHeader(ByteCursor& cursor, StlHeaderInfo& header);

} // namespace Orvex::Stl
