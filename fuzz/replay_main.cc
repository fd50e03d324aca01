// Replays saved fuzz inputs through the fuzz target with any compiler, so a
// crash found by the fuzzer reproduces without it.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

// Passes the bytes of each named file, or of files beneath a named directory, to the fuzz entry
// point in one process, and exits with 1 if stat failed on a path.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size);

namespace {

int Replay(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  if (S_ISDIR(st.st_mode)) {
    // Names are gathered first so that this directory is closed before the recursion opens those
    // below it.
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
      // The dot test also drops "." and "..", which would send the recursion back over the same
      // directories.
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      closedir(d);
    }
    int failures = 0;
    for (const std::string& name : names) failures += Replay(path + "/" + name);
    return failures;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)),
                    std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         bytes.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int failures = 0;
  int inputs = 0;
  // Counts arguments, so a directory is one path here, while it may add several failures.
  for (int i = 1; i < argc; ++i, ++inputs) failures += Replay(argv[i]);
  std::printf("replayed %d path(s), %d unreadable\n", inputs, failures);
  return failures == 0 ? 0 : 1;
}
