// Cost of O_DS_LIST::find_index (the script's ds_list_find_index) over 10,000 elements,
// for a value at the end and for one that is absent (both walk the whole list).
#include <benchmark/benchmark.h>

#include <string>

#include "objects/ds_list.h"

static constexpr int ELEMENTS = 10000;

static void fill_texts(O_DS_LIST* list) {
  for (int i = 0; i < ELEMENTS; ++i) list->add_value(("item" + std::to_string(i)).c_str());
}

static void fill_numbers(O_DS_LIST* list) {
  for (int i = 0; i < ELEMENTS; ++i) list->add_value(static_cast<double>(i));
}

static void BM_ListFindIndexText(benchmark::State& state) {
  O_DS_LIST list;
  fill_texts(&list);
  const std::string wanted = state.range(0) ? "item" + std::to_string(ELEMENTS - 1) : "absent";
  for (auto _ : state) benchmark::DoNotOptimize(list.find_index(wanted.c_str()));
  state.counters["elements"] = ELEMENTS;
}
BENCHMARK(BM_ListFindIndexText)->ArgName("last")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

static void BM_ListFindIndexNumber(benchmark::State& state) {
  O_DS_LIST list;
  fill_numbers(&list);
  const double wanted = state.range(0) ? ELEMENTS - 1 : -1;
  for (auto _ : state) benchmark::DoNotOptimize(list.find_index(wanted));
  state.counters["elements"] = ELEMENTS;
}
BENCHMARK(BM_ListFindIndexNumber)->ArgName("last")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A list with texts, numbers and booleans mixed: the other kinds are skipped.
static void BM_ListFindIndexMixed(benchmark::State& state) {
  O_DS_LIST list;
  for (int i = 0; i < ELEMENTS; ++i) {
    if (i % 3 == 0) list.add_value(("item" + std::to_string(i)).c_str());
    if (i % 3 == 1) list.add_value(static_cast<double>(i));
    if (i % 3 == 2) list.add_value(i % 2 == 0);
  }
  for (auto _ : state) benchmark::DoNotOptimize(list.find_index("absent"));
  state.counters["elements"] = ELEMENTS;
}
BENCHMARK(BM_ListFindIndexMixed)->Unit(benchmark::kMicrosecond);
