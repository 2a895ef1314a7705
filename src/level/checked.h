// A result that is either a value or the arithmetic fault that stopped its computation.
#ifndef RFLEVEL_CHECKED_H_
#define RFLEVEL_CHECKED_H_

#include <optional>

#include "rflevel/fault.h"

namespace rflevel {

template <class T>
struct Checked {
  T value{};
  std::optional<Fault> fault;

  static constexpr Checked Of(T v) { return Checked{v, std::nullopt}; }
  static constexpr Checked Failed(Fault f) { return Checked{T{}, f}; }
  constexpr bool ok() const { return !fault.has_value(); }
};

}  // namespace rflevel

#endif  // RFLEVEL_CHECKED_H_
