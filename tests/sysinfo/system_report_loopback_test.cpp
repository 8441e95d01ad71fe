// The consultant's session asks the participant's engine, over 127.0.0.1, for a report of this
// computer; the report feature then holds panels whose values are what this machine says.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "log/environment.h"
#include "loopback_fixture.h"
#include "participant/system_report_answer.h"
#include "sysinfo/report/linux_local_system_data.h"
#include "sysinfo/session/system_report_feature.h"
#include "sysutil/linux_system_facts.h"

namespace kx::sysinfo {
namespace {


// "6.1.0-18-amd64" -> "6.01.0 18-amd64": how the report writes the kernel release.
std::string KernelReleaseText() {
  utsname names{};
  if (::uname(&names) != 0) return "";
  int major = 0, minor = 0, patch = 0, used = 0;
  // %n stores how many characters the three numbers took, so the suffix starts right after the
  // patch number. A release without three numbers gives empty text.
  if (std::sscanf(names.release, "%d.%d.%d%n", &major, &minor, &patch, &used) != 3) return "";
  std::string suffix = names.release + used;
  // Leading separators are dropped, so -18-amd64 becomes 18-amd64.
  while (!suffix.empty() &&
         (suffix[0] == '-' || suffix[0] == '.' || suffix[0] == '_' || suffix[0] == '+'))
    suffix.erase(0, 1);
  char text[64];
  // The minor number is padded to two digits and the patch is kept to its low 16 bits, so a patch
  // of 70000 would print as 4464. The trailing space divides the numbers from the suffix.
  std::snprintf(text, sizeof text, "%d.%02d.%d ", major, minor, patch & 0xFFFF);
  return text + suffix;
}

std::optional<std::string> PrettyName() {
  std::ifstream in("/etc/os-release");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string value = line.substr(12);
    // Only the opening quote is checked; the last character is dropped as its match.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'')) {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  // With no file or no PRETTY_NAME line, the test skips the name check.
  return std::nullopt;
}

// Returns the first direct entry with that caption, skipping sub-panels. The pointer points into
// panel and lives only as long as it does.
const SysInfoEntry* FindEntry(const SysInfoPanel& panel, const std::string& caption) {
  for (const SysInfoPanelItem& item : panel.items) {
    if (!item.sub_panel && item.entry.caption == caption) return &item.entry;
  }
  return nullptr;
}

class SystemReportLoopback : public session::sitzung::test::LoopbackFixture {
 protected:
  static constexpr const char* kTicket = "4711;challenge;response";

  SystemReportLoopback() {
    konfig_.Set(config::BoolKey::ptpb, true);
    konfig_.Set(config::IntKey::cpub, 0);
    konfig_.Set(config::IntKey::fsys, 2);  // ask for the report at the start
    // Connect gives the participant the same ticket, so the session accepts it.
    tickets_.Add(kTicket);
  }

  // Lets the fixture's waits run the loop until done returns true.
  bool Run(const std::function<bool()>& done) override { return RunUntil(done); }

  void Connect() {
    // The feature is handed to the session here, and a listener must exist before the participant
    // can connect.
    sitzung_ = Make(nullptr, nullptr, {&feature_});
    ASSERT_NE(sitzung_->Listener(), nullptr);
    participant::ParticipantPeer::Config peer;
    // Each report request records its flag and builds the answer from this machine's live facts,
    // using the participant's own template.
    peer.system_report = [this](std::int32_t flag) {
      flags_.push_back(flag);
      LinuxLocalSystemData data(facts_, log::ProcessEnvironment, std::nullopt);
      return participant::SystemReportAnswer(participant::kParticipantReportTemplate, data, {});
    };
    StartDirectParticipant(peer, kTicket);
  }

  std::vector<std::string> log_;
  SystemReportFeature feature_{2, true, [this](std::string_view line) { log_.emplace_back(line); }};
  const sysutil::LinuxSystemFacts facts_;
  std::vector<std::int32_t> flags_;
};

TEST_F(SystemReportLoopback, TheConsultantGetsPanelsOfTheParticipantsComputer) {
  Connect();
  ASSERT_TRUE(Run([this] { return feature_.Compartment().ReportReceived(); }));
  // The report is requested once at the start, with flag 1.
  EXPECT_EQ(flags_, std::vector<std::int32_t>{1});

  const SysInfoView& view = feature_.Compartment().View();
  ASSERT_FALSE(view.panels.empty());
  // No problem logged: only the report's own lines, a summary and one per panel.
  ASSERT_EQ(log_.size(), 1 + view.panels.size()) << log_.back();
  EXPECT_EQ(log_[0], "SysInfo: report received, " + std::to_string(view.panels.size()) + " panels");
  for (std::size_t i = 0; i < view.panels.size(); ++i) {
    // rfind at position 0 checks that each line starts with its panel's caption, in panel order.
    EXPECT_EQ(log_[i + 1].rfind("SysInfo:<tab>" + view.panels[i].caption + ":", 0), 0u)
        << log_[i + 1];
  }
  const SysInfoPanel& system = view.panels[0];
  EXPECT_EQ(system.caption, "Betriebssystem");
  const SysInfoEntry* version = FindEntry(system, "Version");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->value, KernelReleaseText());
  if (const std::optional<std::string> pretty = PrettyName()) {
    const SysInfoEntry* name = FindEntry(system, "Betriebssystem");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->value, *pretty);
  }
  // The copy names what the panels show.
  EXPECT_NE(CopyText(view).find(version->value), std::string::npos);
  EndFromOneSide(true);
}

}  // namespace
}  // namespace kx::sysinfo
