/*
 * Checks that CString copies share one set of characters until one of them changes, and that null
 * and empty input read as empty text.
 */
#include "CString.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
TEST(CString, CopiesShareTheCharacters)
{
    const CString original("C:/work/Log.ini");
    const CString copy(original);
    CString assigned;
    assigned = original;
    // GetString gives a character pointer and EXPECT_EQ compares addresses, so this proves sharing
    // and not just equal text.
    EXPECT_EQ(copy.GetString(), original.GetString());
    EXPECT_EQ(assigned.GetString(), original.GetString());
}

TEST(CString, CopyOutlivesTheOriginal)
{
    auto original = std::make_unique<CString>("/home/user/Log.ini");
    CString copy(*original);
    original.reset();
    EXPECT_EQ(copy, "/home/user/Log.ini");
}

TEST(CString, AssignmentDropsTheOldCharactersAndTakesTheNew)
{
    CString a("first");
    // Holds on to the old characters, which must survive when a lets go of them.
    const CString keep(a);
    const CString b("second");
    a = b;
    EXPECT_EQ(a.GetString(), b.GetString());
    EXPECT_EQ(keep, "first");
    a = a; // self-assignment keeps the characters
    EXPECT_EQ(a, "second");
}

TEST(CString, ChangingOneCopyLeavesTheOthers)
{
    CString dir("/tmp/work");
    const CString shared(dir);
    dir += "/Log.ini";
    EXPECT_EQ(dir, "/tmp/work/Log.ini");
    EXPECT_EQ(shared, "/tmp/work");
    // 9 characters of "/tmp/work" and 8 of "/Log.ini" make 17.
    EXPECT_EQ(dir.GetLength(), 17);
    // The view points into dir's own buffer, so the assignment must copy the text before it
    // releases that buffer.
    dir = dir.view().substr(0, 4); // from its own characters
    EXPECT_EQ(dir, "/tmp");
}

TEST(CString, EmptyStringReadsAsEmptyText)
{
    const CString empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(empty.GetString(), "");
    EXPECT_TRUE(CString("").IsEmpty());
    EXPECT_EQ(CString(static_cast<const char *>(nullptr)), "");
}
} // namespace
