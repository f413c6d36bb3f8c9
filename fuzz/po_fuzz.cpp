// The PO reader and its plural rules: any bytes give a catalogue or a refusal with a line,
// and every lookup in what was read answers without reading past anything.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "world/translations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TRANSLATIONS catalogue;
  PO_FAULT fault;
  const char* bytes = reinterpret_cast<const char*>(data);
  if (!catalogue.read(bytes, size, &fault)) {
    if (fault.line < 1 || fault.what.empty()) std::abort();  // a refusal says where and why
    return 0;
  }
  // Look every line of the input up, with and without a context and across counts.
  std::string all(bytes, size);
  size_t start = 0;
  for (int i = 0; i < 64 && start <= all.size(); ++i) {
    size_t stop = all.find('\n', start);
    std::string line =
        all.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    catalogue.find(line, nullptr);
    catalogue.find(line, &line);
    for (unsigned long n : {0UL, 1UL, 2UL, 5UL, 11UL, 22UL, 101UL, ~0UL})
      catalogue.find(line, nullptr, n);
    if (stop == std::string::npos) break;
    start = stop + 1;
  }
  return 0;
}
