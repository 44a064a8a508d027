/*
 * Gives output names a random number and a sequence number. The random number is a pure function
 * of the seed and the count of draws, so CountersAhead can jump over any number of converted files
 * without drawing the numbers in between, and gets the same result as that many AdvanceCounters
 * calls.
 */
#include "engine/core/name_counters.h"

#include <random>

namespace tolvane {
namespace {

// The SplitMix64 finaliser: every input bit reaches every output bit.
uint64_t Mix(uint64_t value) {
  value += 0x9E3779B97F4A7C15ull;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

int32_t Draw(uint64_t seed, uint64_t draw) {
  // The remainder of 99999 plus 1 keeps the number from 1 to 99999.
  return static_cast<int32_t>(1 + Mix(seed ^ Mix(draw)) % 99999);
}

}  // namespace

NameCounters FreshCounters() {
  std::random_device device;
  const uint64_t seed = (uint64_t{device()} << 32) | device();
  return {.randomNumber = Draw(seed, 0), .sequenceNumber = 1, .randomSeed = seed, .randomDraws = 0};
}

void AdvanceCounters(NameCounters& counters) {
  counters.randomNumber = Draw(counters.randomSeed, ++counters.randomDraws);
  ++counters.sequenceNumber;
}

NameCounters CountersAhead(NameCounters counters, int64_t converted) {
  // Zero or a negative count leaves the counters as they are.
  if (converted <= 0) return counters;
  counters.randomDraws += static_cast<uint64_t>(converted);
  counters.randomNumber = Draw(counters.randomSeed, counters.randomDraws);
  counters.sequenceNumber += static_cast<int32_t>(converted);
  return counters;
}

int PickBelow(uint64_t seed, uint64_t index, int count) {
  if (count <= 1) return 0;
  // A stream of its own, apart from the random numbers of the names.
  return static_cast<int>(Mix(Mix(seed ^ 0x5DEECE66Dull) ^ index) % static_cast<uint64_t>(count));
}

}  // namespace tolvane
