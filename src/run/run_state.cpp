#include "run/run_state.h"

namespace quiven {

RunState the_run;

}  // namespace quiven
