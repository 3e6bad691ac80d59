#pragma once
// Account passwords are stored only as salted PBKDF2-HMAC-SHA256 hashes, in the self-describing
// form "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>", so the iteration count can grow later
// without invalidating stored hashes.
#include <string>
#include <string_view>

namespace localdb {

constexpr int kPasswordHashIterations = 200000;

// A new random salt and the hash of password.
std::string HashPassword(std::string_view password, int iterations = kPasswordHashIterations);
// True when password matches stored (compared in constant time); false for malformed stored text.
bool VerifyPassword(std::string_view password, std::string_view stored);

}  // namespace localdb
