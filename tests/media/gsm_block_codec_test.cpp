/*
 * Tests the GSM block encoder and decoder: a round trip must keep the sound, and our blocks must
 * match, byte for byte, those sox writes into a GSM 6.10 wave file. EncodeAll cuts a sound into
 * whole blocks of kGsmBlockSamples, and DecodeAll joins the decoded samples. Each uses one encoder
 * or one decoder for all blocks, in order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "media/voice/gsm_block_decoder.h"
#include "media/voice/gsm_block_encoder.h"
#include "media/voice/wav_file.h"
#include "platform/private_temp_dir.h"
#include "sound_compare.h"

namespace kx::media::voice {
namespace {

std::vector<GsmBlock> EncodeAll(const std::vector<std::int16_t>& sound) {
  GsmBlockEncoder encoder;
  std::vector<GsmBlock> blocks;
  // Trailing samples that do not fill a whole block are left out.
  for (std::size_t at = 0; at + kGsmBlockSamples <= sound.size(); at += kGsmBlockSamples) {
    GsmSamples samples;
    // The offset is cast to a signed type for iterator arithmetic.
    std::copy_n(sound.begin() + static_cast<long>(at), kGsmBlockSamples, samples.begin());
    blocks.push_back(encoder.Encode(samples));
  }
  return blocks;
}

std::vector<std::int16_t> DecodeAll(const std::vector<GsmBlock>& blocks) {
  GsmBlockDecoder decoder;
  std::vector<std::int16_t> out;
  for (const GsmBlock& block : blocks) {
    const GsmSamples samples = decoder.Decode(block);
    out.insert(out.end(), samples.begin(), samples.end());
  }
  return out;
}

TEST(GsmBlockCodec, DecodedBlocksHoldTheSoundThatWasEncoded) {
  const std::vector<std::int16_t> sound = test::TestSound(8000);
  const std::vector<std::int16_t> decoded = DecodeAll(EncodeAll(sound));
  // The sizes match only while 8000 samples make a whole number of blocks.
  ASSERT_EQ(decoded.size(), sound.size());
  // GSM coding is lossy, so the test asks for a high correlation rather than equal samples.
  EXPECT_GT(test::BestCorrelationOf(sound, decoded, 40).value, 0.9);
}

// sox writes GSM 6.10 wave files with its own framing code; our blocks must be the same bytes,
// and sox must hear in our blocks what our decoder hears.
TEST(GsmBlockCodec, BlocksAreThoseOfSoxGsmWaveFiles) {
  // Without sox the test is skipped, not failed.
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  platform::PrivateTempDir dir("kx-gsm-");
  // The sound is exactly 25 whole blocks, so none of it is cut off.
  const std::vector<std::int16_t> sound = test::TestSound(kGsmBlockSamples * 25);
  const auto pcm = dir.Path() / "in.wav";
  const auto gsm = dir.Path() / "sox_gsm.wav";
  const auto back = dir.Path() / "back.wav";
  ASSERT_TRUE(WritePcmWavFile(pcm, 8000, sound));
  const std::string encode = "sox -q " + pcm.string() + " -e gsm-full-rate " + gsm.string();
  ASSERT_EQ(std::system(encode.c_str()), 0);
  const std::optional<WavContent> sox_gsm = ReadWavFile(gsm);
  ASSERT_TRUE(sox_gsm);
  // sox's file must declare the GSM 6.10 format, with a block alignment of one block's bytes.
  EXPECT_EQ(sox_gsm->format_tag, kWaveFormatGsm610);
  EXPECT_EQ(sox_gsm->block_align, kGsmBlockBytes);

  const std::vector<GsmBlock> ours = EncodeAll(sound);
  // sox's data may be longer than ours, so only the span our blocks cover is compared.
  ASSERT_GE(sox_gsm->data.size(), ours.size() * kGsmBlockBytes);
  for (std::size_t i = 0; i < ours.size(); ++i) {
    SCOPED_TRACE(i);
    // Block i is compared with sox's bytes at offset i times kGsmBlockBytes.
    EXPECT_TRUE(std::equal(ours[i].begin(), ours[i].end(),
                           sox_gsm->data.begin() + static_cast<long>(i * kGsmBlockBytes)));
  }

  // sox decodes its own GSM file back to 16-bit signed PCM.
  const std::string decode = "sox -q " + gsm.string() + " -e signed-integer -b 16 " + back.string();
  ASSERT_EQ(std::system(decode.c_str()), 0);
  const std::optional<WavContent> sox_back = ReadWavFile(back);
  ASSERT_TRUE(sox_back);
  const std::optional<std::vector<std::int16_t>> sox_samples = PcmSamples(*sox_back);
  ASSERT_TRUE(sox_samples);
  const std::vector<std::int16_t> ours_back = DecodeAll(ours);
  ASSERT_GE(sox_samples->size(), ours_back.size());
  // Over our length, our decoder's output must equal sox's decoding sample for sample.
  EXPECT_TRUE(std::equal(ours_back.begin(), ours_back.end(), sox_samples->begin()));
}

}  // namespace
}  // namespace kx::media::voice
