// How many processors this process may run on, for sizing its worker
// threads.
#ifndef TREVICA_UTIL_PROCESSORS_H_
#define TREVICA_UTIL_PROCESSORS_H_

namespace trevica {

// The processors the process may run on: fewer than the machine has under
// taskset or a CPU set, at least 1.
unsigned UsableProcessors();

// Workers for a scan of large files in pieces besides the calling thread:
// one per usable processor, at most |most|, none on a single processor
// (the scan then goes in order, as on a machine with one).
int ScanWorkers(unsigned most);

}  // namespace trevica

#endif  // TREVICA_UTIL_PROCESSORS_H_
