// Symbol-table speed on a realistic name mix: every identifier occurrence of
// the C headers under /usr/include (sorted walk, first few hundred thousand
// occurrences), as a scanner would meet them.
//
// The table is filled the way one compilation fills it: the keyword table,
// then each distinct name once as a global definition, with every tenth name
// also declared in one of a hundred nested function scopes. The lookups then
// ask for each occurrence in order, from the innermost scope, through base
// and enclosing scopes (st_get_defn), once as an ordinary name and once in
// keyword mode as the scanner does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

#include "pool.h"
#include "symtab.h"

namespace {

constexpr size_t max_occurrences = 400000;

struct NameMix {
  std::vector<std::string> occurrences;  // identifiers in reading order
  std::vector<std::string> distinct;     // each name once, first-seen order
};

void collect_identifiers(const std::string& text, NameMix& mix,
                         std::unordered_set<std::string>& seen) {
  size_t i = 0;
  while (i < text.size() && mix.occurrences.size() < max_occurrences) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalpha(c) || c == '_') {
      size_t start = i;
      while (i < text.size() &&
             (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
        ++i;
      std::string name = text.substr(start, i - start);
      if (seen.insert(name).second) mix.distinct.push_back(name);
      mix.occurrences.push_back(std::move(name));
    } else if (std::isdigit(c)) {
      while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
    } else {
      ++i;
    }
  }
}

const NameMix& name_mix() {
  static NameMix mix = [] {
    NameMix m;
    std::unordered_set<std::string> seen;
    std::vector<std::filesystem::path> headers;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(
             "/usr/include", std::filesystem::directory_options::skip_permission_denied, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      if (it->is_regular_file(ec) && it->path().extension() == ".h") headers.push_back(it->path());
    }
    std::sort(headers.begin(), headers.end());
    for (const auto& h : headers) {
      if (m.occurrences.size() >= max_occurrences) break;
      std::ifstream in(h, std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      collect_identifiers(text, m, seen);
    }
    // Without system headers, a synthetic mix keeps the benchmark running.
    for (size_t i = 0; m.occurrences.size() < 1000; ++i) {
      std::string name = "name" + std::to_string(i % 700);
      if (seen.insert(name).second) m.distinct.push_back(name);
      m.occurrences.push_back(name);
    }
    return m;
  }();
  return mix;
}

// One compilation's table over the mix; returns the innermost scope.
scope* fill_table(const NameMix& mix) {
  pool_release();
  st_init();
  init_keywords();
  for (const std::string& name : mix.distinct) st_add_defn(DK_VARIABLE, name.c_str());
  scope* inner = nullptr;
  for (int f = 0; f < 100; ++f) {
    st_add_scope("function");
    for (size_t i = f * 10; i < mix.distinct.size(); i += 1000)
      st_add_defn(DK_PARAMETER, mix.distinct[i].c_str());
    inner = st_add_scope("{}");
    st_close_scope();
    st_close_scope();
  }
  return inner;
}

void BM_EnterDistinctNames(benchmark::State& state) {
  const NameMix& mix = name_mix();
  for (auto _ : state) benchmark::DoNotOptimize(fill_table(mix));
  state.SetItemsProcessed(state.iterations() * int64_t(mix.distinct.size()));
}
BENCHMARK(BM_EnterDistinctNames)->Unit(benchmark::kMillisecond);

void lookup_all(benchmark::State& state, int kind) {
  const NameMix& mix = name_mix();
  scope* inner = fill_table(mix);
  st_reopen_scope(inner);
  for (auto _ : state)
    for (const std::string& name : mix.occurrences)
      benchmark::DoNotOptimize(st_get_defn(name.c_str(), kind));
  state.SetItemsProcessed(state.iterations() * int64_t(mix.occurrences.size()));
  pool_release();
}

void BM_LookupOrdinary(benchmark::State& state) { lookup_all(state, 0); }
void BM_LookupKeywordMode(benchmark::State& state) { lookup_all(state, DK_KEYWORD); }
BENCHMARK(BM_LookupOrdinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupKeywordMode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
