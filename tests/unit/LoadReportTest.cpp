// The load report: who collects the failures that resources report, and who does not.
#include "app/LoadReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ev::app::LoadReport;
using Lines = std::vector<std::string>;

TEST(LoadReport, TheInnermostLiveReportCollectsAndNoneMeansNobody) {
    LoadReport::add("before any report"); // nobody collects: nothing to see, nothing breaks
    LoadReport outer;
    LoadReport::add("a");
    {
        LoadReport inner;
        LoadReport::add("b");
        EXPECT_EQ(inner.failures(), Lines{"b"});
    }
    LoadReport::add("c");
    EXPECT_EQ(outer.failures(), (Lines{"a", "c"})) << "the inner report took b, and outer is current again";
}

} // namespace
