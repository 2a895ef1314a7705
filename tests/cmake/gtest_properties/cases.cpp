// A stand-in for a GoogleTest program: lists two cases, and passes when run.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--gtest_list_tests") == 0) {
    std::puts("Suite.");
    std::puts("  First");
    std::puts("  Second");
  }
  return 0;
}
