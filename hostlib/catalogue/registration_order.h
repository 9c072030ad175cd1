#pragma once
// The names of the 266 declared host routines, in registration order.
#include <span>
#include <string_view>

namespace tessaline::hostlib::catalogue {

std::span<const std::string_view> registrationOrder();

} // namespace tessaline::hostlib::catalogue
