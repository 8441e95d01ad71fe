/*
 * Implements the in-memory devices, taking every access to their state under the object's mutex. A
 * test thread can therefore read the rate or what was played while a capture or play thread uses
 * the device.
 */
#include "media/voice/testing/fake_pcm_devices.h"

#include <thread>

namespace kx::media::voice::testing {

std::string FakePcmSource::Open(std::uint32_t sample_rate) {
  std::lock_guard lock(mutex_);
  rate_ = sample_rate;
  // Reopening restarts the sound from its first sample.
  position_ = 0;
  return open_error;
}

bool FakePcmSource::Read(std::span<std::int16_t> samples) {
  {
    std::lock_guard lock(mutex_);
    // An empty sound would make the modulo below divide by zero, so it reads as a failed device,
    // as does a call to Fail.
    if (failing_ || sound_.empty()) return false;
    for (std::int16_t& s : samples) {
      s = sound_[position_];
      // The position wraps, so a three-sample sound read into five samples gives s0 s1 s2 s0 s1.
      position_ = (position_ + 1) % sound_.size();
    }
  }
  // A card blocks between blocks; yielding keeps a test's capture thread from hogging a core.
  std::this_thread::yield();
  return true;
}

std::uint32_t FakePcmSource::Rate() const {
  std::lock_guard lock(mutex_);
  return rate_;
}

void FakePcmSource::Fail() {
  std::lock_guard lock(mutex_);
  failing_ = true;
}

std::string FakePcmSink::Open(std::uint32_t sample_rate) {
  std::lock_guard lock(mutex_);
  rate_ = sample_rate;
  // Each Open clears the played samples, so Played returns only what was written since the last
  // Open.
  played_.clear();
  return open_error;
}

bool FakePcmSink::Write(std::span<const std::int16_t> samples) {
  std::lock_guard lock(mutex_);
  played_.insert(played_.end(), samples.begin(), samples.end());
  return true;
}

std::vector<std::int16_t> FakePcmSink::Played() const {
  std::lock_guard lock(mutex_);
  return played_;
}

std::uint32_t FakePcmSink::Rate() const {
  std::lock_guard lock(mutex_);
  return rate_;
}

}  // namespace kx::media::voice::testing
