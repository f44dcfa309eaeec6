// What the war tests share: counting a line's occurrences in captured output, and running a
// step while capturing what it prints.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/MathTypes.h"

namespace war_test {

inline int count_of(const mx::String& out, const mx::String& part) {
    int n = 0;
    for (size_t p = out.find(part); p != mx::String::npos; p = out.find(part, p + 1)) ++n;
    return n;
}

template <class F>
mx::String printed(F fn) {
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

}  // namespace war_test
