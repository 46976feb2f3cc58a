#include "model/CurrentProducer.h"
#include "model/ProducerState.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Orvex::Stl::CurrentProducer;
using Orvex::Stl::ProducerState;

// Each thread has its own current producer: another thread starts with none,
// and what its producers set and clear leaves this thread's alone.
TEST(CurrentProducerTest, EachThreadHasItsOwn) {
  ProducerState mine;
  CurrentProducer = &mine;

  ProducerState* atStart = &mine;
  ProducerState* afterDestroy = &mine;
  std::thread other([&] {
    atStart = CurrentProducer;
    {
      ProducerState theirs;
      CurrentProducer = &theirs;
    }
    afterDestroy = CurrentProducer;
  });
  other.join();

  EXPECT_EQ(atStart, nullptr);
  EXPECT_EQ(afterDestroy, nullptr);
  EXPECT_EQ(CurrentProducer, &mine);

  // On one thread, destroying any producer still clears it.
  { ProducerState another; }
  EXPECT_EQ(CurrentProducer, nullptr);
}

} // namespace
