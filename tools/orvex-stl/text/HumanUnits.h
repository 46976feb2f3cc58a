#pragma once

#include <cstdint>
#include <string>

namespace OrvexTool {

// A duration for a person to read: three significant digits and the largest
// unit that keeps the number at 1 or more ("850 ms", "5.74 s", "12.3 s");
// below a microsecond still in microseconds ("0.250 µs"), and from 1000 s on
// whole seconds. The rounding happens before the unit is chosen, so 0.9996 s
// reads "1.00 s", never "1000 ms". Negative or non-finite input reads "0 µs"
// or "unknown".
std::string DurationText(double seconds);

// A byte count in binary units, three significant digits: "850 B",
// "4.32 MiB", "1.16 GiB". A number that would round to 1000 or more in its
// unit moves to the next one ("0.977 MiB" rather than "1000 KiB"), and from
// 1000 TiB on whole tebibytes are shown.
std::string ByteSizeText(std::uint64_t bytes);

// A count and its noun: "1 polygon", "3 polygons"; plural, when given, is
// the noun for any count but 1 ("vertices").
std::string Plural(std::uint64_t count, const char* word, const char* plural = nullptr);

} // namespace OrvexTool
