// SHA-256 (FIPS 180-4), for the hashes a page's Content-Security-Policy
// names its own script and style by.
#ifndef TESSARY_READER_SHA256_H
#define TESSARY_READER_SHA256_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace reader {

std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

// Bytes in standard Base64 with its padding.
std::string Base64(const std::uint8_t* bytes, std::size_t size);

}  // namespace reader

#endif  // TESSARY_READER_SHA256_H
