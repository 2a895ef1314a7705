// The main() of a fuzz target built without libFuzzer: runs every file named on the command
// line, and every file in every folder named there, once through LLVMFuzzerTestOneInput.
// A failed check ends that input's run (fuzz_check.h); the replay goes on with the next input
// and fails at the end. Finding no input at all is a failure too, so that a corpus that went
// missing is not taken for one that passed.
#include <algorithm>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path arg(argv[i]);
    if (fs::is_directory(arg)) {
      std::vector<fs::path> files;
      for (const fs::directory_entry& e : fs::directory_iterator(arg)) {
        if (e.is_regular_file()) files.push_back(e.path());
      }
      std::sort(files.begin(), files.end());
      inputs.insert(inputs.end(), files.begin(), files.end());
    } else {
      inputs.push_back(arg);
    }
  }
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<fs::path> inputs = Inputs(argc, argv);
  if (inputs.empty()) {
    std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...  (no input found)\n", argv[0]);
    return 2;
  }
  // The floating-point settings as the program starts, for the next input after a failed check
  // that may have left them changed.
  std::fenv_t settings;
  std::fegetenv(&settings);
  std::size_t failed = 0;
  for (const fs::path& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], path.string().c_str());
      return 2;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An exactly sized heap copy, as libFuzzer passes it, so that AddressSanitizer sees any
    // read past the input.
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    std::fprintf(stderr, "running %s (%zu bytes)\n", path.string().c_str(), data.size());
    try {
      LLVMFuzzerTestOneInput(data.data(), data.size());
    } catch (const rflevel::fuzz::CheckFailed&) {
      ++failed;
      std::fesetenv(&settings);
    }
  }
  if (failed != 0) {
    std::fprintf(stderr, "%zu of %zu inputs failed\n", failed, inputs.size());
    return 1;
  }
  std::fprintf(stderr, "%zu inputs passed\n", inputs.size());
  return 0;
}
