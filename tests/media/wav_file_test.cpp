#include "media/voice/wav_file.h"

#include <gtest/gtest.h>

namespace kx::media::voice {
namespace {

TEST(WavFile, PcmImageReadsBackAsWritten) {
  const std::vector<std::int16_t> samples{0, 1, -1, 32767, -32768};
  const std::optional<WavContent> wav = ParseWav(PcmWavImage(22050, samples));
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->sample_rate, 22050u);
  EXPECT_EQ(PcmSamples(*wav), samples);
}

TEST(WavFile, HostileImagesAreRefused) {
  std::vector<std::uint8_t> good = PcmWavImage(8000, std::vector<std::int16_t>(10, 5));
  std::vector<std::uint8_t> data_too_long = good;
  data_too_long[40] = 0xFF;  // the data chunk claims more than there is
  std::vector<std::uint8_t> fmt_huge = good;
  fmt_huge[19] = 0xFF;  // the format chunk runs past the end
  std::vector<std::uint8_t> fmt_short = good;
  fmt_short[16] = 4;  // a format chunk too short to hold a format
  std::vector<std::uint8_t> not_riff = good;
  not_riff[0] = 'X';
  const std::vector<std::uint8_t> cut(good.begin(), good.begin() + 30);
  for (const auto& image : {data_too_long, fmt_huge, fmt_short, not_riff, cut}) {
    EXPECT_FALSE(ParseWav(image));
  }
  const std::vector<std::uint8_t> stereo_fmt = [&] {
    auto image = good;
    image[22] = 2;
    return image;
  }();
  ASSERT_TRUE(ParseWav(stereo_fmt));
  EXPECT_FALSE(PcmSamples(*ParseWav(stereo_fmt)));
}

}  // namespace
}  // namespace kx::media::voice
