// HACK: the libc++ of Debian's Emscripten (3.1.6) has no std::bit_cast, which the scene's
// lanes use; its clang has the builtin the library's own would be. Included before every file
// of the web build; does nothing once the library provides it.
#pragma once

#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
