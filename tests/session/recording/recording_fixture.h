#pragma once
// A temporary folder, a fake clock and a reader of whole recording files, shared by the tests of
// the recording writer and the kx-kxl program.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/private_temp_dir.h"
#include "session/recording/kxl_reader.h"
#include "platform/testing/fake_clock.h"

namespace kx::session::recording {

struct RecordingFile {
  KxlHeader header;
  std::vector<KxlRecord> records;
};

inline RecordingFile ReadRecordingFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  KxlReader reader(in);
  RecordingFile file;
  EXPECT_TRUE(reader.ReadHeader(file.header)) << reader.Error();
  KxlRecord record;
  KxlReadStatus status;
  while ((status = reader.Next(record)) == KxlReadStatus::kRecord) file.records.push_back(record);
  EXPECT_EQ(status, KxlReadStatus::kEnd) << reader.Error();
  return file;
}

// Files directly in a folder, by name.
inline std::vector<std::string> FileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class RecordingTest : public ::testing::Test {
 protected:
  // 2009-03-07 14:05:09 on the wall clock; the monotonic clock starts at 1000 ms.
  const double start_ = platform::EncodeDateTime({2009, 3, 7, 14, 5, 9, 0}).value();

  platform::PrivateTempDir dir_{"kx-recording-test-"};
  testing::FakeClock clock_{1000, start_};
};

}  // namespace kx::session::recording
