#pragma once

#include <cstdint>
#include <string>

namespace qor {

/// Sizes of model files as the settings show them, in the platform's file-size style: decimal
/// units, megabytes with at most one decimal, gigabytes from 1,000,000,000 bytes with at most
/// two, trailing zeros dropped ("400 MB", "2.5 GB", "1.2 MB", "0 MB").
/// Queue: any.
namespace FileSizeText {

std::string megabytesOrGigabytes(std::int64_t bytes);

}  // namespace FileSizeText

}  // namespace qor
