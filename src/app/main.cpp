#include <cstdio>

int main() {
  std::puts("2.4");
  return 0;
}
