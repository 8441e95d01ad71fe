// The whole local deployment as "./kx demo --headless" starts it: the launcher script with this
// build's programs, real X displays, the consultant's program signed in and the participant
// connected. Each run is stopped with SIGTERM and must leave no process and no temporary folder.

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "media/voice/wav_file.h"
#include "support/local_deployment_run.h"
#include "testing/child_process.h"

namespace kx::e2e {
namespace {

using std::chrono::seconds;

// Start-up under the sanitizers on a busy machine: the consultant's program waits four seconds
// before it signs in, and every step has its own limit inside the launcher.
constexpr seconds kReady(150);

bool Contains(const std::string& text, const std::string& pattern) {
  return std::regex_search(text, std::regex(pattern));
}

// Runs a program to its end; its exit status, or -1 when it had to be stopped.
int RunToEnd(const std::vector<std::string>& argv, std::string* output = nullptr) {
  testing::ChildProcess program(argv);
  const auto deadline = std::chrono::steady_clock::now() + seconds(30);
  while (const auto line = program.ReadLine(std::chrono::duration_cast<std::chrono::milliseconds>(
             deadline - std::chrono::steady_clock::now()))) {
    if (output) *output += *line + "\n";
  }
  if (std::chrono::steady_clock::now() >= deadline) return -1;
  return program.Stop(seconds(5));
}

// Polls until holds() or the limit passes: for what arrives a cycle or two after "ready".
bool Eventually(const std::function<bool()>& holds, seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!holds()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// Whether a side's heard file holds at least a second of sound that is not silence: the other
// side's spoken sentence came through the session.
bool HeardSpeech(const std::filesystem::path& file) {
  const auto wav = media::voice::ReadWavFile(file);
  if (!wav) return false;
  const auto samples = media::voice::PcmSamples(*wav);
  if (!samples || wav->sample_rate == 0 || samples->size() < wav->sample_rate) return false;
  double energy = 0;
  for (std::int16_t s : *samples) energy += double(s) * s;
  return std::sqrt(energy / static_cast<double>(samples->size())) > 300;
}

// The consultant log's line of the report's operating-system panel, "" until it came.
std::string OperatingSystemPanelLine(const std::string& log) {
  std::smatch line;
  if (std::regex_search(log, line, std::regex("SysInfo:[ \t]*Betriebssystem:[^\n]*"))) {
    return line[0];
  }
  return "";
}

// What this machine says of itself, as the participant's report words it: the kernel's major
// number and its minor number in two digits ("6.01."), and the system's pretty name.
std::string KernelMajorMinor() {
  utsname name{};
  if (uname(&name) != 0) return "";
  int major = 0;
  int minor = 0;
  if (std::sscanf(name.release, "%d.%d", &major, &minor) != 2) return "";
  return std::to_string(major) + "." + (minor < 10 ? "0" : "") + std::to_string(minor) + ".";
}

std::string OsPrettyName() {
  std::smatch match;
  const std::string text = ReadWholeFile("/etc/os-release");
  if (!std::regex_search(text, match, std::regex("(^|\n)PRETTY_NAME=\"?([^\"\n]*)"))) return "";
  return match[2];
}

// What every run must show once it reports ready, and after it has been stopped.
void ExpectCleanStop(LocalDeploymentRun& run) {
  EXPECT_EQ(run.Stop(), 0);
  EXPECT_EQ(run.Lines().back(), "kx: stopped");
  EXPECT_TRUE(run.LeftoverProcesses().empty()) << "processes left behind";
  EXPECT_FALSE(std::filesystem::exists(run.State() / "tmp"))
      << "the programs' temporary folder was left behind";
}

struct Way {
  const char* name;
  const char* participant_line;  // how the participant reached the consultant
};

class LocalDeploymentWay : public ::testing::TestWithParam<Way> {};

TEST_P(LocalDeploymentWay, TheConsultantSignsInAndTheSessionConnects) {
  // The participant also tries a key no peer may set, and a live option.
  LocalDeploymentRun run({"--way", GetParam().name, "--participant-sends", "ptpb:0;hosi:1;fwbs:1"});
  ASSERT_TRUE(run.WaitForLine("ready: ", kReady))
      << "last line: " << (run.Lines().empty() ? "(none)" : run.Lines().back());

  const std::string session = run.After("[4/8] planned session ");
  ASSERT_TRUE(Contains(session, "^[0-9]{9}$")) << session;
  const std::string consultant = run.ConsultantLog();
  EXPECT_TRUE(Contains(consultant, "Login: +berater"));
  EXPECT_TRUE(Contains(consultant, "Authorization: +OK"));
  EXPECT_TRUE(Contains(consultant, "Prepare Session: +OK"));
  EXPECT_TRUE(Contains(consultant, "Register at Communication Server: +OK"));
  const std::string participant = run.LogFile("kx-participant.log");
  EXPECT_TRUE(Contains(participant, "(^|\n)joined session " + session + "\n")) << participant;
  EXPECT_TRUE(Contains(participant, std::string("(^|\n)") + GetParam().participant_line))
      << participant;
  EXPECT_TRUE(Contains(participant, "(^|\n)handshake done\n")) << participant;
  // The consultant's live options reached the participant: its chat shown closed there.
  EXPECT_TRUE(Eventually(
      [&run] { return Contains(run.LogFile("kx-participant.log"), "(^|\n)option: fcsb=1\n"); },
      seconds(30)))
      << run.LogFile("kx-participant.log");
  // Each side hears the other's sentence (the launcher gives both programs voice files).
  EXPECT_TRUE(std::filesystem::exists(run.State() / "speech.wav")) << "no espeak-ng or sox";
  const auto deadline = std::chrono::steady_clock::now() + seconds(60);
  while (std::chrono::steady_clock::now() < deadline &&
         !(HeardSpeech(run.State() / "participant-heard.wav") &&
           HeardSpeech(run.State() / "consultant-heard.wav"))) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  EXPECT_TRUE(HeardSpeech(run.State() / "participant-heard.wav")) << "participant";
  EXPECT_TRUE(HeardSpeech(run.State() / "consultant-heard.wav")) << "consultant";
  // The participant's offered file reaches the consultant in the first cycles of the session.
  const auto sent = [&run] {
    return Contains(run.LogFile("kx-participant.log"), "kx-participant: files: sent bericht\\.txt");
  };
  const auto received = [&run] {
    return Contains(run.ConsultantLog(), "Download successful for file: +bericht\\.txt \\(23 bytes\\)");
  };
  for (int i = 0; i < 100 && !(sent() && received()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(sent()) << run.LogFile("kx-participant.log");
  EXPECT_TRUE(received()) << run.ConsultantLog();
  // Secrets stay in the state folder: never on the launcher's output.
  const std::string password = ReadWholeFile(run.State() / "session.password");
  for (const std::string& line : run.Lines()) {
    EXPECT_EQ(line.find(password.substr(0, password.find('\n'))), std::string::npos) << line;
  }

  // Only the live option passed the consultant's whitelist.
  EXPECT_TRUE(Eventually(
      [&run] { return Contains(run.ConsultantLog(), "Msg_Configuration: option 'hosi' refused"); },
      seconds(30)));
  const std::string whitelist = run.ConsultantLog();
  EXPECT_TRUE(
      Contains(whitelist, "Msg_Configuration: option 'ptpb' refused \\(not a live option\\)"));
  EXPECT_FALSE(Contains(whitelist, "option 'fwbs' refused"));
  // The participant greets the consultant in the chat once the session runs.
  const auto greeted = std::chrono::steady_clock::now() + seconds(60);
  while (!Contains(run.ConsultantLog(), "Chat: line received from Teilnehmer") &&
         std::chrono::steady_clock::now() < greeted) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(Contains(run.ConsultantLog(), "Chat: line received from Teilnehmer"));

  // fsys asks the participant for its system report at the start: the consultant reads the
  // participant's own system in it.
  std::string os_line;
  EXPECT_TRUE(Eventually(
      [&run, &os_line] {
        return !(os_line = OperatingSystemPanelLine(run.ConsultantLog())).empty();
      },
      seconds(30)))
      << run.ConsultantLog();
  EXPECT_NE(os_line.find(KernelMajorMinor()), std::string::npos) << os_line;
  EXPECT_NE(os_line.find(OsPrettyName()), std::string::npos) << os_line;

  ExpectCleanStop(run);
  // The consultant ended the session at the service when it was stopped.
  EXPECT_TRUE(Contains(run.ConsultantLog(), "End Session: +OK"));

  EXPECT_TRUE(Contains(run.LogFile("kx-participant.log"), "(^|\n)ended: ")) << "participant";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LocalDeploymentWay,
    ::testing::Values(Way{"relay", "relay 127\\.0\\.0\\.1:[0-9]+/TCP\\(1\\)\n"},
                      Way{"http", "relay 127\\.0\\.0\\.1:[0-9]+/HTTP\\(1\\)\n"},
                      Way{"http-get", "relay 127\\.0\\.0\\.1:[0-9]+/HTTP\\(1\\)\n"},
                      Way{"direct", "direct [0-9.]+:2000/TCP\\(1\\)\n"}),
    [](const ::testing::TestParamInfo<Way>& param) {
      std::string name = param.param.name;
      std::erase(name, '-');
      return name;
    });

TEST(LocalDeployment, RecordsTheSessionForKxKxl) {
  LocalDeploymentRun run({"--record"});
  ASSERT_TRUE(run.WaitForLine("ready: ", kReady));
  // A few seconds of cycles to record.
  std::this_thread::sleep_for(seconds(3));
  ExpectCleanStop(run);

  const auto folder = run.State() / "consultant/data/kavalonix/recordings";
  std::vector<std::filesystem::path> recordings;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".kxl") recordings.push_back(entry.path());
  }
  ASSERT_EQ(recordings.size(), 1u) << "no recording in " << folder << "\n" << run.ConsultantLog();
  std::string listing;
  EXPECT_EQ(RunToEnd({KX_PROGRAMS_DIR "/kx-kxl/kx-kxl", recordings[0].string()}, &listing), 0);
  EXPECT_FALSE(listing.empty());
}

// --screenshot ends the deployment by itself once the picture is written.
TEST(LocalDeployment, AScreenshotIsWrittenAndEverythingStops) {
  platform::PrivateTempDir out;
  const auto picture = out.Path() / "shots/consultant.png";
  LocalDeploymentRun shot({"--screenshot", picture.string()});
  ASSERT_TRUE(shot.WaitForLine("screenshot: ", kReady + seconds(40)));
  EXPECT_EQ(shot.WaitForEnd(seconds(60)), 0);
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(picture.string()), "PNG"));
  EXPECT_GT(image.width(), 50);
  EXPECT_TRUE(shot.LeftoverProcesses().empty());
  EXPECT_FALSE(std::filesystem::exists(shot.State() / "tmp"));
}

// ---- The viewer ----------------------------------------------------------------------------
//
// The consultant's program logs "Viewer: <W>x<H>" when its viewer shows the first picture of the
// participant's screen.

bool ShowsAViewer(LocalDeploymentRun& run) {
  for (int i = 0; i < 20; ++i) {
    if (Contains(run.ConsultantLog(), "Viewer: [0-9]+x[0-9]+")) return true;
    std::this_thread::sleep_for(seconds(1));
  }
  return false;
}

// ":N" from "[n/8] ...'s display :N ..." lines.
std::string DisplayOf(const LocalDeploymentRun& run, const std::string& whose) {
  std::smatch match;
  for (const std::string& line : run.Lines()) {
    if (std::regex_search(line, match, std::regex(whose + "'s display (:[0-9]+)"))) {
      return match[1];
    }
  }
  return "";
}

// The consultant program's largest visible window on `display`, "" when there is none.
std::string ConsultantWindow(const std::string& display) {
  std::string ids;
  RunToEnd({"/usr/bin/env", "DISPLAY=" + display, "xdotool", "search", "--onlyvisible", "--class",
            "kavalonix"},
           &ids);
  std::string best;
  long best_area = 0;
  std::istringstream in(ids);
  for (std::string id; in >> id;) {
    std::string geometry;
    RunToEnd({"/usr/bin/env", "DISPLAY=" + display, "xdotool", "getwindowgeometry", "--shell", id},
             &geometry);
    std::smatch w, h;
    if (std::regex_search(geometry, w, std::regex("WIDTH=([0-9]+)")) &&
        std::regex_search(geometry, h, std::regex("HEIGHT=([0-9]+)"))) {
      const long area = std::stol(w[1]) * std::stol(h[1]);
      if (area > best_area) best = id, best_area = area;
    }
  }
  return best;
}

// A run whose consultant program shows a viewer: the consultant's display and the viewer's window.
class LocalDeploymentViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run_.WaitForLine("ready: ", kReady));
    ASSERT_TRUE(ShowsAViewer(run_)) << run_.ConsultantLog();
    display_ = DisplayOf(run_, "consultant");
    window_ = ConsultantWindow(display_);
    ASSERT_FALSE(window_.empty());
  }

  LocalDeploymentRun run_{{}};
  std::string display_;
  std::string window_;
};

// The share of `picture` near the colour 0xRRGGBB, -1 when it cannot be read.
double ShareNear(const std::filesystem::path& picture, unsigned colour) {
  QImage image;
  if (!image.load(QString::fromStdString(picture.string()), "PNG") || image.isNull()) return -1;
  long close = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - static_cast<int>(colour >> 16)) +
              std::abs(c.green() - static_cast<int>(colour >> 8 & 0xFF)) +
              std::abs(c.blue() - static_cast<int>(colour & 0xFF)) <
          40) {
        ++close;
      }
    }
  }
  return static_cast<double>(close) / (static_cast<double>(image.width()) * image.height());
}

// The participant's xterm, and the whiteboard colour of the participant's own strokes.
constexpr unsigned kXtermColour = 0x1d3b6b;
constexpr unsigned kParticipantStrokeColour = 0xFF3333;

TEST_F(LocalDeploymentViewer, TheViewerShowsTheParticipantsScreen) {
  // The viewer must show a good part of the participant's xterm, whatever its scale or codec did
  // to the edges. It logs its size before the picture has come, so the picture is waited for.
  const auto picture = run_.Scratch() / "viewer.png";
  double close = -1;
  for (int i = 0; i < 30 && close < 0.05; ++i) {
    if (i > 0) std::this_thread::sleep_for(seconds(1));
    ASSERT_EQ(RunToEnd({"/usr/bin/env", "DISPLAY=" + display_,
                        KX_PROGRAMS_DIR "/kx-window-shot/kx-window-shot", "--window", window_,
                        picture.string()}),
              0);
    close = ShareNear(picture, kXtermColour);
  }
  EXPECT_GE(close, 0.05) << run_.ConsultantLog();
  // The participant drew a thick line in its own colour with --whiteboard-draw and let the
  // consultant draw: the line is in the viewer's picture, and the consultant was told.
  double stroke = 0;
  for (int i = 0; i < 20 && stroke <= 0; ++i) {
    if (i > 0) std::this_thread::sleep_for(seconds(1));
    ASSERT_EQ(RunToEnd({"/usr/bin/env", "DISPLAY=" + display_,
                        KX_PROGRAMS_DIR "/kx-window-shot/kx-window-shot", "--window", window_,
                        picture.string()}),
              0);
    stroke = ShareNear(picture, kParticipantStrokeColour);
  }
  EXPECT_GT(stroke, 0) << run_.LogFile("kx-participant.log");
  EXPECT_TRUE(Contains(run_.LogFile("kx-participant.log"), "(^|\n)whiteboard script drawn 1\n"));
  EXPECT_TRUE(Contains(run_.ConsultantLog(), "Whiteboard: the consultant may draw"));
  ExpectCleanStop(run_);
}

TEST_F(LocalDeploymentViewer, TextTypedAtTheConsultantReachesTheParticipantsXterm) {
  // The xterm's shell runs what is typed: the file appears only when the keys arrived.
  const auto typed = run_.Scratch() / "typed.txt";
  const std::string env = "DISPLAY=" + display_;
  // The system report's window may lie over the viewer: bring the viewer to the front first, as
  // a person would before clicking into it.
  ASSERT_EQ(RunToEnd({"/usr/bin/env", env, "xdotool", "windowraise", window_}), 0);
  ASSERT_EQ(RunToEnd({"/usr/bin/env", env, "xdotool", "windowfocus", "--sync", window_}), 0);
  ASSERT_EQ(RunToEnd({"/usr/bin/env", env, "xdotool", "mousemove", "--window", window_, "200",
                      "200", "click", "1"}),
            0);
  ASSERT_EQ(RunToEnd({"/usr/bin/env", env, "xdotool", "type", "--delay", "50",
                      "echo kx-typed-4711 > " + typed.string()}),
            0);
  // A typed "\n" is the Linefeed keysym, which no keyboard has: the Return key ends the line.
  ASSERT_EQ(RunToEnd({"/usr/bin/env", env, "xdotool", "key", "Return"}), 0);
  for (int i = 0; i < 20 && ReadWholeFile(typed).empty(); ++i) {
    std::this_thread::sleep_for(seconds(1));
  }
  EXPECT_EQ(ReadWholeFile(typed), "kx-typed-4711\n") << run_.LogFile("kx-participant.log");
  ExpectCleanStop(run_);
}

// The participant asks for the code its panel shows. The consultant's program opens its entry
// "Sicherheitscode-Eingabe", the code is typed there on the keyboard, and it decides the session:
// the right one connects it, a wrong one ends it on both sides.
TEST(LocalDeployment, TheSecurityCodeTypedIntoTheEntryDecidesTheSession) {
  for (const bool right : {true, false}) {
    SCOPED_TRACE(right ? "right code" : "wrong code");
    LocalDeploymentRun run({"--ask-code"});
    ASSERT_TRUE(run.WaitForLine("code: ", kReady))
        << "last line: " << (run.Lines().empty() ? "(none)" : run.Lines().back());
    const std::string code = run.After("code: ");
    ASSERT_TRUE(Contains(code, "^[0-9]{6}$")) << code;
    const std::string env = "DISPLAY=" + DisplayOf(run, "consultant");
    std::string entry;
    ASSERT_EQ(RunToEnd({"/usr/bin/env", env, "xdotool", "search", "--sync", "--onlyvisible",
                        "--name", "^Sicherheitscode-Eingabe$"},
                       &entry),
              0)
        << run.ConsultantLog();
    entry = entry.substr(0, entry.find('\n'));
    // Keys go where the focus is, as a keyboard's would (XTEST), and the entry's field has it.
    ASSERT_EQ(RunToEnd({"/usr/bin/env", env, "xdotool", "windowfocus", "--sync", entry}), 0);
    const std::string typed = right ? code : (code == "111111" ? "222222" : "111111");
    ASSERT_EQ(
        RunToEnd({"/usr/bin/env", env, "xdotool", "type", "--delay", "50", " " + typed + " "}), 0);
    ASSERT_EQ(RunToEnd({"/usr/bin/env", env, "xdotool", "key", "Return"}), 0);

    if (right) {
      ASSERT_TRUE(run.WaitForLine("ready: ", kReady)) << run.LogFile("kx-participant.log");
      EXPECT_TRUE(Contains(run.LogFile("kx-participant.log"), "(^|\n)handshake done\n"));
      ExpectCleanStop(run);
    } else {
      EXPECT_EQ(run.WaitForEnd(kReady), 1);  // the session never connected
      EXPECT_TRUE(Contains(run.LogFile("kx-participant.log"), "(^|\n)ended: wrong security code\n"))
          << run.LogFile("kx-participant.log");
      EXPECT_TRUE(run.LeftoverProcesses().empty());
    }
  }
}

}  // namespace
}  // namespace kx::e2e
