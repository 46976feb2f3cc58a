#pragma once

#include <cstddef>
#include <vector>

namespace OrvexHost {

// Maps in the pages of fresh memory [begin, begin + bytes) in one go, before
// it is first written: cheaper than a fault per page. Contents do not
// change; a hint only, for large buffers (nothing happens below 8 MiB, or
// where the system offers no such advice).
void PrefaultPages(void* begin, std::size_t bytes);

// Reserves room for count values, mapped in ahead of the writes that fill it.
template <class T> void ReserveMapped(std::vector<T>& values, std::size_t count) {
  values.reserve(count);
  PrefaultPages(values.data(), values.capacity() * sizeof(T));
}

} // namespace OrvexHost
