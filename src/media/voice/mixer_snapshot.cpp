/*
 * Records, restores and persists mixer settings. TakeMixerSnapshot reads each printable element's
 * volume and mute per direction and its selection, and RestoreMixerSnapshot writes them back.
 * MixerSnapshotText and ParseMixerSnapshotText turn a snapshot into tab-separated lines and back.
 * PersistedMixerSnapshot ties these together: Begin restores a file left by an earlier run,
 * records the present mixer and writes the file. End restores that record and removes the file,
 * and does nothing unless a Begin got as far as recording.
 */
#include "media/voice/mixer_snapshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "media/voice/mixer_volume.h"

namespace kx::media::voice {

namespace {

constexpr MixerDirection kDirections[] = {MixerDirection::kPlayback, MixerDirection::kCapture};
// A snapshot file is a few kilobytes; anything much larger is not one.
constexpr std::uintmax_t kMaxSnapshotFileBytes = 64 * 1024;

std::string_view SettingName(MixerSetting setting) {
  switch (setting) {
    case MixerSetting::kVolume:
      return "volume";
    case MixerSetting::kMute:
      return "mute";
    case MixerSetting::kSelection:
      return "selection";
  }
  return "?";
}

std::optional<MixerSetting> SettingOf(std::string_view name) {
  for (MixerSetting s : {MixerSetting::kVolume, MixerSetting::kMute, MixerSetting::kSelection}) {
    if (SettingName(s) == name) return s;
  }
  return std::nullopt;
}

std::optional<MixerDirection> DirectionOf(std::string_view name) {
  for (MixerDirection d : kDirections) {
    if (ToString(d) == name) return d;
  }
  return std::nullopt;
}

// Rejects empty names, names over 64 bytes and any control byte, tab and newline included, so an
// element name can never split a line or a field of the text form.
bool PrintableName(std::string_view name) {
  if (name.empty() || name.size() > kMaxElementName) return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

MixerSnapshot TakeMixerSnapshot(const AudioMixer& mixer) {
  MixerSnapshot snapshot;
  for (const std::string& element : mixer.ElementNames()) {
    if (!PrintableName(element)) continue;
    for (MixerDirection direction : kDirections) {
      if (const auto volume = mixer.Volume(element, direction)) {
        snapshot.push_back({MixerSetting::kVolume, direction, element, *volume});
      }
      if (const auto muted = mixer.Muted(element, direction)) {
        snapshot.push_back({MixerSetting::kMute, direction, element, *muted ? 1 : 0});
      }
    }
    // An element with nothing chosen is left as it is at the end.
    if (const auto selected = mixer.Selected(element)) {
      // A selection is stored under the capture direction whatever the element; the restore
      // ignores the direction for it.
      snapshot.push_back({MixerSetting::kSelection, MixerDirection::kCapture, element,
                          static_cast<std::int64_t>(*selected)});
    }
    // This is checked once per element, and one element adds up to five entries, so the count may
    // pass 512; e.g. 510 plus five gives 515, which is cut to 512 below.
    if (snapshot.size() >= kMaxSnapshotEntries) break;
  }
  if (snapshot.size() > kMaxSnapshotEntries) snapshot.resize(kMaxSnapshotEntries);
  return snapshot;
}

void RestoreMixerSnapshot(AudioMixer& mixer, const MixerSnapshot& snapshot) {
  for (const MixerSnapshotEntry& entry : snapshot) {
    switch (entry.setting) {
      case MixerSetting::kVolume:
        if (const auto range = mixer.Range(entry.element, entry.direction)) {
          mixer.SetVolume(entry.element, entry.direction, ClampVolume(*range, entry.value));
        }
        break;
      case MixerSetting::kMute:
        mixer.SetMuted(entry.element, entry.direction, entry.value != 0);
        break;
      case MixerSetting::kSelection:
        // The index is checked against the element's items as they are now, so a list that shrank
        // leaves the choice untouched.
        if (entry.value >= 0 &&
            static_cast<std::size_t>(entry.value) < mixer.Items(entry.element).size()) {
          mixer.Select(entry.element, static_cast<std::size_t>(entry.value));
        }
        break;
    }
  }
}

std::string MixerSnapshotText(const MixerSnapshot& snapshot) {
  std::string text;
  for (const MixerSnapshotEntry& e : snapshot) {
    text += SettingName(e.setting);
    text += '\t';
    text += ToString(e.direction);
    text += '\t';
    text += std::to_string(e.value);
    text += '\t';
    text += e.element;
    text += '\n';
  }
  return text;
}

std::optional<MixerSnapshot> ParseMixerSnapshotText(std::string_view text) {
  MixerSnapshot snapshot;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // every line ends
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    // This is checked before each line is added, so a 513th line rejects the whole text.
    if (snapshot.size() == kMaxSnapshotEntries) return std::nullopt;
    std::string_view fields[3];
    for (std::string_view& field : fields) {
      const std::size_t tab = line.find('\t');
      if (tab == std::string_view::npos) return std::nullopt;
      field = line.substr(0, tab);
      line.remove_prefix(tab + 1);
    }
    MixerSnapshotEntry entry;
    const auto setting = SettingOf(fields[0]);
    const auto direction = DirectionOf(fields[1]);
    const auto [rest, error] =
        std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), entry.value);
    // The value must fill the whole third field, and one outside int64 fails; the element is the
    // rest of the line after the third tab.
    if (!setting || !direction || error != std::errc() ||
        rest != fields[2].data() + fields[2].size() || !PrintableName(line)) {
      return std::nullopt;
    }
    entry.setting = *setting;
    entry.direction = *direction;
    entry.element = std::string(line);
    snapshot.push_back(std::move(entry));
  }
  return snapshot;
}

bool PersistedMixerSnapshot::Begin(AudioMixer& mixer) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file_, error);
  // A missing or oversized file is skipped: the present mixer is still recorded.
  if (!error && size <= kMaxSnapshotFileBytes) {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (const auto left = ParseMixerSnapshotText(text.str())) RestoreMixerSnapshot(mixer, *left);
  }
  // Recorded after the restore, so settings left by a crash become the ones kept again.
  snapshot_ = TakeMixerSnapshot(mixer);
  const std::string text = MixerSnapshotText(*snapshot_);
  std::filesystem::create_directories(file_.parent_path(), error);
  // The text goes whole into a .part file that is then renamed over the snapshot, so the file
  // holds either the old snapshot or the complete new one.
  std::filesystem::path temporary = file_;
  temporary += ".part";
  const int fd =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) return false;
  std::filesystem::rename(temporary, file_, error);
  return !error;
}

void PersistedMixerSnapshot::End(AudioMixer& mixer) {
  if (!snapshot_) return;
  RestoreMixerSnapshot(mixer, *snapshot_);
  snapshot_.reset();
  std::error_code error;
  std::filesystem::remove(file_, error);
}

}  // namespace kx::media::voice
