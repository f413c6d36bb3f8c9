// Named events and their listeners. Raising an event calls, for each listener, the
// script function `ns.fun` with the listening object's id (and optionally a variable set).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/object.h"

// One listener.
struct EV_NEST {
  int target = 0;   // id of the listening object
  int call = 0;     // handle of ns + "." + fun (objects/script_door.h), made when added
  std::string obj;  // the target's prototype "name", copied when added
  std::string fun;  // script function to call
  std::string ns;   // the target's prototype "namespace", copied when added
};

class O_EVENT : public OBJECT {
 public:
  O_EVENT() : OBJECT(T_EVENT) {}
  O_EVENT* to_event() override { return this; }

  void add_listener(int id, const char* fun);
  void trigger(VARSET* vs);          // every listener, in order
  void trigger(int id, VARSET* vs);  // the first listener whose target is id
  void trigger(const EV_NEST* nest, VARSET* vs);
  void sort(const char* name);  // depth order, only for "DRAW"
  void tidy() override;         // drops listeners whose targets are gone
  void renumber(const ID_MOVES& moved) override;
  const std::vector<std::unique_ptr<EV_NEST>>& get_listeners() const { return listeners; }

 private:
  void release() override { listeners.clear(); }
  template <size_t STEP>
  void read_ahead(size_t i) const;
  // The listener's target when it is to be called now: scripts ready, the target live
  // and, for "DRAW" (`draw`), not in another room than the current one. Else none.
  OBJECT* callable_target(const EV_NEST* nest, bool draw) const;

  // Calling order. Each listener stays where it is while the array grows under a walk.
  std::vector<std::unique_ptr<EV_NEST>> listeners;
  uint64_t tidied_at = 0;  // the table's departures at the last tidy that walked
  // What the draw order stood on when it was last found: the order holds while no
  // listener came, no object came or left, no id moved and no "depth" was written.
  struct SORTED_AS {
    bool valid = false;
    uint64_t arrivals = 0;
    uint64_t departures = 0;
    uint64_t depth_writes = 0;
  };
  SORTED_AS sorted_as;
};
