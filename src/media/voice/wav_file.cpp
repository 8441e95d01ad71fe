/*
 * Parses and builds little-endian RIFF/WAVE images. ReadWavFile loads a file of limited size and
 * passes it to ParseWav, and PcmSamples turns the data chunk into 16-bit samples. WritePcmWavFile
 * writes the image from PcmWavImage under a temporary name and then renames it. The byte helpers
 * do no bounds checks of their own, so their callers must check first.
 */
#include "media/voice/wav_file.h"

#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace kx::media::voice {

namespace {

std::uint32_t U32At(std::span<const std::uint8_t> b, std::size_t at) {
  // The top byte is widened to an unsigned 32-bit value before the shift by 24; the lower three
  // bytes fit in an int after promotion.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16At(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
bool TagAt(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
  for (std::size_t i = 0; i < 4; ++i) {
    if (b[at + i] != static_cast<std::uint8_t>(tag[i])) return false;
  }
  return true;
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, std::string_view tag) {
  out.insert(out.end(), tag.begin(), tag.end());
}

constexpr std::size_t kFmtBytes = 16;

}  // namespace

std::optional<WavContent> ParseWav(std::span<const std::uint8_t> image) {
  // The first 12 bytes are "RIFF", the RIFF length (which is not read) and "WAVE".
  if (image.size() < 12 || !TagAt(image, 0, "RIFF") || !TagAt(image, 8, "WAVE")) {
    return std::nullopt;
  }
  WavContent wav;
  bool have_format = false;
  std::size_t at = 12;
  // Each chunk header is a 4-byte tag and a 4-byte length. The subtraction cannot wrap, because at
  // never passes image.size() (see the check before at advances).
  while (image.size() - at >= 8) {
    const std::uint32_t length = U32At(image, at + 4);
    const std::size_t body = at + 8;
    // The length is compared with the bytes that remain rather than adding body + length, so a
    // huge length cannot wrap the sum.
    if (length > image.size() - body) return std::nullopt;
    // Only the first "fmt " chunk is read; later ones are passed over like unknown chunks. The
    // byte rate at body + 8 is not read.
    if (TagAt(image, at, "fmt ") && !have_format) {
      if (length < kFmtBytes) return std::nullopt;
      wav.format_tag = U16At(image, body);
      wav.channels = U16At(image, body + 2);
      wav.sample_rate = U32At(image, body + 4);
      wav.block_align = U16At(image, body + 12);
      wav.bits_per_sample = U16At(image, body + 14);
      have_format = true;
    } else if (TagAt(image, at, "data")) {
      // A "data" chunk before any "fmt " chunk makes the whole image invalid; it is not skipped.
      if (!have_format) return std::nullopt;
      wav.data.assign(image.begin() + static_cast<std::ptrdiff_t>(body),
                      image.begin() + static_cast<std::ptrdiff_t>(body + length));
      return wav;
    }
    // Chunks are padded to an even length.
    const std::size_t next = body + length + (length & 1U);
    // Example: a 17-byte chunk at offset 12 has its body at 20, so next is 20 + 17 + 1 = 38. If
    // that pad byte lies past the end, the result is nothing.
    if (next > image.size()) break;
    at = next;
  }
  return std::nullopt;
}

std::optional<WavContent> ReadWavFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // The size is checked before the vector is allocated, so no more than kMaxWavBytes is ever
  // reserved.
  if (error || size > kMaxWavBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // A short read, for instance from a file that shrank after its size was taken, gives nothing.
  if (static_cast<std::size_t>(in.gcount()) != image.size()) return std::nullopt;
  return ParseWav(image);
}

std::optional<std::vector<std::int16_t>> PcmSamples(const WavContent& wav) {
  if (wav.format_tag != 1 || wav.channels != 1 || wav.bits_per_sample != 16) return std::nullopt;
  // An odd trailing byte is dropped: 7 data bytes give 3 samples.
  std::vector<std::int16_t> samples(wav.data.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The little-endian unsigned value is reinterpreted as a signed sample.
    samples[i] = static_cast<std::int16_t>(U16At(wav.data, 2 * i));
  }
  return samples;
}

std::vector<std::uint8_t> PcmWavImage(std::uint32_t sample_rate,
                                      std::span<const std::int16_t> samples) {
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  PutTag(out, "RIFF");
  // The RIFF length counts from "WAVE" onwards: 4 + (8 + 16) + 8 + data = 36 + data. Example: 100
  // samples give data 200, RIFF length 236 and a 244-byte image with its 44-byte header.
  PutU32(out, 36 + data_bytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, kFmtBytes);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, sample_rate);
  // For 16-bit mono, the byte rate is 2 bytes per sample and the block align is 2.
  PutU32(out, sample_rate * 2);
  PutU16(out, 2);
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, data_bytes);
  for (std::int16_t s : samples) PutU16(out, static_cast<std::uint16_t>(s));
  return out;
}

bool WritePcmWavFile(const std::filesystem::path& path, std::uint32_t sample_rate,
                     std::span<const std::int16_t> samples) {
  const std::vector<std::uint8_t> image = PcmWavImage(sample_rate, samples);
  std::filesystem::path temporary = path;
  // The image goes to path + ".part" first, so path itself is only replaced by the rename after
  // the write succeeded.
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    // The check follows the write; the closing brace then closes the stream before the rename.
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

}  // namespace kx::media::voice
