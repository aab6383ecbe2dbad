#include "UiTestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {
class PendingModalCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const int dropped = DropPendingModalWaits();
        // A failure from here is charged to the test that just ended.
        EXPECT_EQ(dropped, 0) << "a window the test waited for never came up";
    }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests at build time needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PendingModalCheck);
    return RUN_ALL_TESTS();
}
