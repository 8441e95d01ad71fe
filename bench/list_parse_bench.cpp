// Reading and writing about 1 MB of counted list text, the size of a large directory tree
// or planned-session list from the server.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/quoting.h"
#include "foundation/s_fields.h"
#include "foundation/s_list.h"

namespace {

using namespace kx::foundation;

// One list element, written as a name field and then a number field, separated by semicolons.
class Row : public TSObject {
 public:
  Row(std::string name, std::int32_t number) : name_(std::move(name)), number_(number) {}
  // Reads the fields in the same order SaveToString writes them, so each row read back matches the
  // row written.
  static std::unique_ptr<Row> CreateFromString(std::string_view text) {
    SFieldReader in(text, kSemicolon);
    std::string name = in.Text();
    const std::int32_t number = in.Int();
    in.Finish();
    return std::make_unique<Row>(std::move(name), number);
  }
  std::string SaveToString() const override {
    return SFieldWriter(kSemicolon).Text(name_).Int(number_).Finish();
  }

 private:
  std::string name_;
  std::int32_t number_;
};

std::string MegabyteOfRows() {
  TSList list(SObjectFactory::Of<Row>());
  std::size_t size = 0;
  // Adds rows until the estimated text reaches 1 << 20 bytes (1,048,576), so the list holds a
  // little over one megabyte.
  for (std::int32_t i = 0; size < (1 << 20); ++i) {
    // The name holds a quote and a semicolon, which is also the field separator, so the writers
    // must quote them.
    auto row = std::make_unique<Row>("Sitzung \"" + std::to_string(i) + "\"; Raum", i);
    size += row->SaveToString().size() + 3;  // list quoting and separator, roughly
    list.Add(std::move(row));
  }
  return list.SaveToCountedString();
}

void BM_ReadCountedList1MB(benchmark::State& state) {
  const std::string text = MegabyteOfRows();
  for (auto _ : state) {
    // DoNotOptimize keeps the parsed list, so the read is not dropped as unused.
    benchmark::DoNotOptimize(TSList::CreateFromCountedString(SObjectFactory::Of<Row>(), text));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadCountedList1MB)->Unit(benchmark::kMillisecond);

void BM_WriteCountedList1MB(benchmark::State& state) {
  const TSList list = TSList::CreateFromCountedString(SObjectFactory::Of<Row>(), MegabyteOfRows());
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string text = list.SaveToCountedString();
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  // Each iteration writes the same list, so the last text's size stands for every iteration's
  // bytes.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_WriteCountedList1MB)->Unit(benchmark::kMillisecond);

}  // namespace
