// An allocator whose new elements are left unset (default-initialised)
// rather than value-initialised: for storage every element of which is
// written right after it is made, so that it is not cleared first. A
// template of the element type alone, it rebinds to itself of another type
// (allocator_traits), as an allocator derived from it does.
#pragma once

#include <memory>
#include <new>
#include <utility>

namespace TNVL_Math {

template <class T>
struct Unset_Allocator : std::allocator<T> {
  Unset_Allocator() = default;
  template <class U>
  Unset_Allocator(const Unset_Allocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

}  // namespace TNVL_Math
