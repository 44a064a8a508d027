// The numbers that output names and watermark texts use: a random number and a
// sequence number. Both move on only after a converted file, and the sequence number
// keeps counting across runs. The random numbers come from one stream drawn in input
// order, so the n-th converted file of a run gets the n-th number whatever order its
// images were made in.
#pragma once

#include <cstdint>

namespace tolvane {

struct NameCounters {
  int32_t randomNumber = 1;    // 1 to 99999
  int32_t sequenceNumber = 1;
  uint64_t randomSeed = 0;     // the stream
  uint64_t randomDraws = 0;    // numbers drawn from it so far
  friend bool operator==(const NameCounters&, const NameCounters&) = default;
};

// A fresh stream with its first number drawn, and the sequence number at 1.
NameCounters FreshCounters();

// After a converted file: the stream's next number, and the next sequence number.
void AdvanceCounters(NameCounters& counters);

// The counters as they stand after `converted` more converted files.
NameCounters CountersAhead(NameCounters counters, int64_t converted);

// A number from 0 to `count` - 1 for the item `index` of a run drawing from `seed`.
int PickBelow(uint64_t seed, uint64_t index, int count);

}  // namespace tolvane
