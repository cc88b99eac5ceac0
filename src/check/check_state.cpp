#include "check/check_state.h"

namespace kaldra {

CheckState::CheckState(const Switches& switches_in) : switches(switches_in), run(scratch.Get()) {
  run.switches = switches;
}

}  // namespace kaldra
