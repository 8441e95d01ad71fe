// The system report at both ends: the participant fills a template from this machine's data
// (read afresh, as for every request), the consultant turns a large report into panels.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <optional>
#include <string>

#include "log/environment.h"
#include "sysinfo/report/linux_local_system_data.h"
#include "sysinfo/report/report_template_model.h"
#include "sysinfo/report/sys_info_report.h"
#include "sysutil/linux_system_facts.h"

namespace kx::sysinfo {
namespace {

void BM_MakeReportFromThisMachine(benchmark::State& state) {
  // The catalogue's template asks for everything a report can hold.
  const std::string report_template(CatalogueTemplate());
  const sysutil::LinuxSystemFacts facts;
  std::size_t bytes = 0;
  for (auto _ : state) {
    LinuxLocalSystemData data(facts, log::ProcessEnvironment, std::nullopt);
    const std::string report = MakeReport(report_template, data, {});
    bytes = report.size();
    benchmark::DoNotOptimize(report.data());
  }
  state.counters["report_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MakeReportFromThisMachine)->Unit(benchmark::kMillisecond);

// A report of about one megabyte: panels of twenty entries, each with a sub-panel of five.
std::string LargeReport() {
  std::string report = "<syi cap=\"$cap_pnl$\">\r\n";
  for (int panel = 0; report.size() < 1024 * 1024; ++panel) {
    report += "<node cap=\"Sektion " + std::to_string(panel) + "\" exp=\"true\">\r\n";
    for (int entry = 0; entry < 20; ++entry) {
      report += "<etr cap=\"$cap_na_ip$\" val=\"192.168." + std::to_string(panel % 256) + "." +
                std::to_string(entry) + " &amp; fe80::1\" />\r\n";
    }
    report += "<node cap=\"eth" + std::to_string(panel) + "\">\r\n";
    for (int entry = 0; entry < 5; ++entry) {
      report += "<etr cap=\"Wert\" val=\"" + std::string(40, 'x') + "\" />\r\n";
    }
    report += "</node>\r\n</node>\r\n";
  }
  return report + "</syi>\r\n";
}

void BM_ShowOneMegabyteReport(benchmark::State& state) {
  const std::string report = LargeReport();
  for (auto _ : state) {
    SysInfoView view = ShowReport(report, {});
    benchmark::DoNotOptimize(view.panels.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * report.size()));
}
BENCHMARK(BM_ShowOneMegabyteReport)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kx::sysinfo
