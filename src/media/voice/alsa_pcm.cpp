/*
 * Opens named ALSA PCMs for capture or playback in 16-bit little-endian mono at the caller's rate,
 * and moves whole sample spans through them. OpenPcm serves both directions. Read and Write loop
 * until every sample has gone through, recovering from overruns and underruns on the way. Open
 * must come first: before it, or after Close, Read and Write return false.
 */
#include "media/voice/alsa_pcm.h"

namespace kx::media::voice {

namespace {

// What ALSA buffers: enough to ride out a late cycle, little enough to keep the delay short.
constexpr unsigned kDeviceLatencyUs = 200000;

std::string OpenPcm(const std::string& device, snd_pcm_stream_t stream, std::uint32_t rate,
                    AlsaPcmHandle& handle) {
  snd_pcm_t* pcm = nullptr;
  int error = snd_pcm_open(&pcm, device.c_str(), stream, 0);
  if (error < 0) return snd_strerror(error);
  // Owns the PCM from here, so a failing snd_pcm_set_params closes it; handle only changes on
  // success.
  AlsaPcmHandle opened(pcm);
  // Mono, so one frame is one sample and the frame counts below equal sample counts; the 1 before
  // the latency lets ALSA resample.
  error = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, rate, 1,
                             kDeviceLatencyUs);
  if (error < 0) return snd_strerror(error);
  handle = std::move(opened);
  return {};
}

}  // namespace

std::string AlsaPcmSource::Open(std::uint32_t sample_rate) {
  std::string error = OpenPcm(device_, SND_PCM_STREAM_CAPTURE, sample_rate, pcm_);
  if (error.empty()) snd_pcm_start(pcm_.get());
  return error;
}

bool AlsaPcmSource::Read(std::span<std::int16_t> samples) {
  if (!pcm_) return false;
  std::size_t done = 0;
  while (done < samples.size()) {
    snd_pcm_sframes_t got = snd_pcm_readi(pcm_.get(), samples.data() + done, samples.size() - done);
    if (got < 0) got = snd_pcm_recover(pcm_.get(), static_cast<int>(got), 1);
    if (got < 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

std::string AlsaPcmSink::Open(std::uint32_t sample_rate) {
  return OpenPcm(device_, SND_PCM_STREAM_PLAYBACK, sample_rate, pcm_);
}

bool AlsaPcmSink::Write(std::span<const std::int16_t> samples) {
  if (!pcm_) return false;
  std::size_t done = 0;
  while (done < samples.size()) {
    snd_pcm_sframes_t put =
        snd_pcm_writei(pcm_.get(), samples.data() + done, samples.size() - done);
    if (put < 0) put = snd_pcm_recover(pcm_.get(), static_cast<int>(put), 1);
    if (put < 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

void AlsaPcmSink::Close() {
  if (pcm_) snd_pcm_drain(pcm_.get());
  pcm_.reset();
}

}  // namespace kx::media::voice
