#pragma once

#include "memory/PrefaultPages.h"

#include <cstddef>
#include <vector>

namespace OrvexHost {

// Reserves room for count values, mapped in ahead of the writes that fill it
// (the plug-in's own prefault, shared through orvex_memory).
template <class T> void ReserveMapped(std::vector<T>& values, std::size_t count) {
  values.reserve(count);
  Orvex::Stl::Platform::PrefaultPages(values.data(), values.capacity() * sizeof(T));
}

} // namespace OrvexHost
