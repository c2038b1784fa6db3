#pragma once

#include <string>

namespace qor {

/// The text of an auto-Enter delay: a whole value without a decimal point ("1", "0", "-1"),
/// any other finite value in the shortest decimal form that reads back to the same double
/// ("0.5", "1.25", "1e-07"); "inf", "-inf" and "nan" for the non-finite values.
std::string formatEnterNum(double seconds);

}  // namespace qor
