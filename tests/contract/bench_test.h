#pragma once
// The fixture of the ports' contract suites: a fresh bench for every test.
// A bench owns one implementation of a port, hands it out and reads back
// what it did, so one suite runs against a stand-in and a control alike.
#include <gtest/gtest.h>

namespace velmor::testing {

template <typename Bench> class BenchTest : public ::testing::Test {
protected:
    Bench bench;
};

}  // namespace velmor::testing
