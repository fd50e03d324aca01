/*
 * Caps the hardware thread count by the scheduler's affinity mask and derives the scan's worker
 * count from the result.
 */
#include "util/processors.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace trevica {

unsigned UsableProcessors() {
  unsigned processors = std::thread::hardware_concurrency();
#if defined(__linux__)
  cpu_set_t allowed;
  // If the call fails, the hardware count stands.
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    processors =
        std::min(processors, static_cast<unsigned>(CPU_COUNT(&allowed)));
#endif
  // hardware_concurrency may return 0 for unknown, which also drags the minimum to 0.
  return std::max(processors, 1u);
}

int ScanWorkers(unsigned most) {
  const unsigned processors = UsableProcessors();
  // With 8 processors and |most| 4 this gives 4.
  return processors <= 1 ? 0 : static_cast<int>(std::min(processors, most));
}

}  // namespace trevica
