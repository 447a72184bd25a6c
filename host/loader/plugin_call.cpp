#include "plugin_call.h"

namespace plugin_call {
Mark current;
}  // namespace plugin_call
