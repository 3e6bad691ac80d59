/*
 * XORs each byte with the high byte of a 16-bit key that advances after every byte; encoding and
 * decoding share one loop and differ only in which side of the XOR feeds the next key.
 */
#include "framework/connect/ProfileScrambler.h"

#include <cstdint>

namespace framework {

namespace {

constexpr std::uint16_t kStart = 0x4E21;
constexpr std::uint16_t kMultiplier = 0x3A7D;
constexpr std::uint16_t kAddend = 0x1F93;
constexpr int kMaxBytes = 255;

// The key follows the scrambled byte in both directions, so they stay in step.
QByteArray Scramble(const QByteArray& input, bool encode) {
  QByteArray output = input.left(kMaxBytes);
  std::uint16_t key = kStart;
  for (qsizetype i = 0; i < output.size(); ++i) {
    const auto in = static_cast<std::uint8_t>(output[i]);
    const auto out = static_cast<std::uint8_t>(in ^ (key >> 8));
    output[i] = static_cast<char>(out);
    const std::uint8_t scrambled = encode ? out : in;
    // Sum and product stay below 2^31, so the int arithmetic cannot overflow; the cast keeps the
    // low 16 bits.
    key = static_cast<std::uint16_t>((scrambled + key) * kMultiplier + kAddend);
  }
  return output;
}

}  // namespace

QByteArray EncodeProfileString(const QByteArray& plain) { return Scramble(plain, true); }
QByteArray DecodeProfileString(const QByteArray& scrambled) { return Scramble(scrambled, false); }

}  // namespace framework
