#include "Application.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// This program has no application object of its own, like a host that loads a module library.
TEST(ScopedApplication, MakesOneOnlyForTheCallWhenTheHostHasNone)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    {
        ScopedApplication outer;
        EXPECT_TRUE(outer.CanShowWidgets());
        QCoreApplication *made = QCoreApplication::instance();
        ASSERT_NE(made, nullptr);
        {
            ScopedApplication inner;
            EXPECT_EQ(QCoreApplication::instance(), made) << "an existing application is left alone";
        }
        EXPECT_EQ(QCoreApplication::instance(), made);
    }
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}
} // namespace
