#pragma once

#include <memory>
#include <new>
#include <utility>

namespace Orvex::Stl {

// std::allocator whose resize leaves new elements default-initialised
// (uninitialised for float), for buffers that are written in full right
// after they are sized: no zero-fill pass over memory the next pass
// overwrites. Construction with arguments is as usual.
template <class T> class DefaultInitAllocator : public std::allocator<T> {
public:
  template <class U> struct rebind { using other = DefaultInitAllocator<U>; };

  DefaultInitAllocator() noexcept = default;
  template <class U> DefaultInitAllocator(DefaultInitAllocator<U> const&) noexcept {}

  template <class U> void construct(U* at) noexcept(noexcept(::new (static_cast<void*>(at)) U)) {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args> void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

} // namespace Orvex::Stl
