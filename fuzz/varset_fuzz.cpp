// The variable set: a sequence of sets, reads and clears under a few names, checked
// against a plain map of what each name must hold (a value never changes its kind).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "fuzz_game.h"
#include "values/varset.h"

namespace {

struct Expected {
  char kind;  // 's', 'd', 'b'
  std::string text;
  double number = 0;
  bool flag = false;
};

void check(const VARSET& set, const std::map<std::string, Expected>& model) {
  if (set.size() != model.size()) std::abort();
  for (const auto& [name, want] : model) {
    if (!set.has_var(name.c_str())) std::abort();
    if (want.kind == 's' && std::strcmp(set.get_str_val(name.c_str()), want.text.c_str()) != 0) {
      std::abort();
    }
    if (want.kind == 'd') {
      double got = set.get_double_val(name.c_str());
      if (!(got == want.number || (std::isnan(got) && std::isnan(want.number)))) std::abort();
      set.get_int_val(name.c_str());
    }
    if (want.kind == 'b' && set.get_bool_val(name.c_str()) != want.flag) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  VARSET set;
  std::map<std::string, Expected> model;
  while (!in.done()) {
    uint8_t op = in.byte();
    // A few short lowercase names, so sets meet again (names compare without case).
    std::string name(1 + in.byte() % 2, 'a');
    for (char& c : name) c = static_cast<char>('a' + in.byte() % 4);
    auto found = model.find(name);
    switch (op % 5) {
      case 0: {
        std::string text = in.text(40);
        set.set_val(name.c_str(), text.c_str());
        if (found == model.end())
          model[name] = {'s', text.substr(0, text.find('\0'))};
        else if (found->second.kind == 's')
          found->second.text = text.substr(0, text.find('\0'));
        break;
      }
      case 1: {
        double number = in.number();
        set.set_val(name.c_str(), number);
        if (found == model.end())
          model[name] = {'d', "", number};
        else if (found->second.kind == 'd')
          found->second.number = number;
        break;
      }
      case 2: {
        bool flag = in.byte() & 1;
        set.set_val(name.c_str(), flag);
        if (found == model.end())
          model[name] = {'b', "", 0, flag};
        else if (found->second.kind == 'b')
          found->second.flag = flag;
        break;
      }
      case 3:
        set.get_str_val(name.c_str());  // any kind: must not fail
        set.get_double_val(name.c_str());
        set.get_bool_val(name.c_str());
        break;
      default:
        if (in.byte() % 8 == 0) {
          set.clear();
          model.clear();
        }
    }
  }
  check(set, model);
  return 0;
}
