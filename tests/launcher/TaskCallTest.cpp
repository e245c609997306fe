/*
 * Clicks the launcher's task tiles and compares what each task library received, as written down
 * by the recorder, with the record held in g_moduleContext. A test usually scripts a return value,
 * clicks a tile to get it stored, clears the recorded calls and then clicks the tiles under test.
 * Records returned by Harnel and Wicken replace the launcher's own and decide by their ready byte
 * whether the four dependent tiles are unlocked. What the dependent tasks return is expected to be
 * dropped.
 */
#include "LauncherFixture.h"
#include "LauncherResources.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

namespace {
struct Tile {
    int id;
    const char *library;
};
// Locked unless the current record's ready byte is 1.
constexpr Tile kDependentTiles[] = {
    {IDC_BTN_CORVAIN, "Corvain"}, {IDC_BTN_GRIVEL, "Grivel"}, {IDC_BTN_TASMER, "Tasmer"}, {IDC_BTN_DELTOR, "Deltor"}};
constexpr Tile kAllTasks[] = {{IDC_BTN_PORT_SETUP, "Harnel"}, {IDC_BTN_CORVAIN, "Corvain"}, {IDC_BTN_GRIVEL, "Grivel"},
                              {IDC_BTN_DELTOR, "Deltor"},     {IDC_BTN_WICKEN, "Wicken"},   {IDC_BTN_TASMER, "Tasmer"}};

// Leaves iniPath out, because the recorder empties it in the stored fields and keeps the path as a
// separate string; callers compare that themselves.
bool SameFields(const ModuleContext &a, const ModuleContext &b)
{
    return std::equal(std::begin(a.headBytes), std::end(a.headBytes), std::begin(b.headBytes)) &&
           a.valueA == b.valueA &&
           std::equal(std::begin(a.quadBytes), std::end(a.quadBytes), std::begin(b.quadBytes)) &&
           std::equal(std::begin(a.blockBytes), std::end(a.blockBytes), std::begin(b.blockBytes)) &&
           a.valueB == b.valueB && a.ready == b.ready;
}

// A record whose every field differs from the launcher's start record.
ScriptedReturn Marked(std::uint8_t ready, std::uint8_t mark, const char *iniPath)
{
    ScriptedReturn scripted;
    std::fill(std::begin(scripted.fields.headBytes), std::end(scripted.fields.headBytes), mark);
    // Each field gets its own value, so a mixed-up or uncopied field shows. Mark 7 gives head
    // bytes 7, valueA 0x070E151C, quad bytes 8, block bytes 9 and valueB 0xA0B0C0D7.
    scripted.fields.valueA = 0x01020304u * mark;
    std::fill(std::begin(scripted.fields.quadBytes), std::end(scripted.fields.quadBytes), mark + 1);
    std::fill(std::begin(scripted.fields.blockBytes), std::end(scripted.fields.blockBytes), mark + 2);
    scripted.fields.valueB = 0xA0B0C0D0u + mark;
    scripted.fields.ready = ready;
    // A null path leaves the optional empty, which makes the recorder hand back the path it
    // received.
    if (iniPath)
        scripted.iniPath = iniPath;
    return scripted;
}

class TaskCallTest : public LauncherTest {
protected:
    void ExpectDependentTasks(bool available) const
    {
        for (const Tile &tile : kDependentTiles) {
            EXPECT_EQ(Button(tile.id)->isEnabled(), available) << tile.library;
        }
        // The look flag is kept apart from the widget's enabled state, so both are checked: a tile
        // could otherwise refuse clicks yet still be drawn as available.
        EXPECT_EQ(m_dialog->m_btnCorvain.GetDisabledLookFlag(), available ? FALSE : TRUE);
        EXPECT_EQ(m_dialog->m_btnGrivel.GetDisabledLookFlag(), available ? FALSE : TRUE);
        EXPECT_EQ(m_dialog->m_btnTasmer.GetDisabledLookFlag(), available ? FALSE : TRUE);
        EXPECT_EQ(m_dialog->m_btnDeltor.GetDisabledLookFlag(), available ? FALSE : TRUE);
        for (int always : {IDC_BTN_PORT_SETUP, IDC_BTN_WICKEN, IDC_BTN_EXIT})
            EXPECT_TRUE(Button(always)->isEnabled()) << always;
    }
};

TEST_F(TaskCallTest, EveryTileCallsItsLibraryWithTheCurrentRecord)
{
    const std::string iniPath = std::filesystem::current_path().string() + "/Log.ini";
    ReturnReady(IDC_BTN_PORT_SETUP, "Harnel", 1);
    // Drops the setup click, so that call i below belongs to tile i. Harnel's script stays in
    // force and returns ready 1 again, which keeps the dependent tiles clickable.
    RecordedCalls().clear();
    const ModuleContext current = g_moduleContext;

    for (const Tile &tile : kAllTasks)
        Click(tile.id);

    ASSERT_EQ(RecordedCalls().size(), std::size(kAllTasks));
    for (std::size_t i = 0; i < std::size(kAllTasks); ++i) {
        const RecordedCall &call = RecordedCalls()[i];
        EXPECT_EQ(call.library, kAllTasks[i].library);
        EXPECT_EQ(call.iniPath, iniPath) << call.library;
        EXPECT_TRUE(SameFields(call.fields, current)) << call.library;
    }
}

TEST_F(TaskCallTest, ReadyFromPortSetupOrNetworkConfigurationLocksAndUnlocks)
{
    struct Step {
        int button;
        const char *library;
        std::uint8_t ready;
        bool available;
    };
    // Only the exact value 1 unlocks: 2 and 255 are nonzero and still lock. Both libraries appear
    // with an unlocking and a locking value, so neither direction rests on one of them alone.
    const Step steps[] = {
        {IDC_BTN_PORT_SETUP, "Harnel", 1, true}, {IDC_BTN_WICKEN, "Wicken", 0, false},
        {IDC_BTN_WICKEN, "Wicken", 1, true},     {IDC_BTN_PORT_SETUP, "Harnel", 2, false},
        {IDC_BTN_WICKEN, "Wicken", 255, false},
    };
    ExpectDependentTasks(false);
    for (const Step &step : steps) {
        SCOPED_TRACE(std::string(step.library) + " returns ready " + std::to_string(step.ready));
        ReturnReady(step.button, step.library, step.ready);
        EXPECT_EQ(g_moduleContext.ready, step.ready);
        ExpectDependentTasks(step.available);
    }
}

TEST_F(TaskCallTest, ClickingALockedTileCallsNothing)
{
    for (const Tile &tile : kDependentTiles)
        Click(tile.id);
    EXPECT_TRUE(RecordedCalls().empty());
}

TEST_F(TaskCallTest, ReturnedRecordReachesEveryLaterCall)
{
    ScriptReturn("Harnel", Marked(1, 7, "/elsewhere/Log.ini"));
    Click(IDC_BTN_PORT_SETUP);
    const ModuleContext returned = g_moduleContext;
    ASSERT_EQ(returned.iniPath, "/elsewhere/Log.ini");
    RecordedCalls().clear();

    // Harnel is clicked first and returns the same marked record again, so one expected record
    // holds for all six calls.
    for (const Tile &tile : kAllTasks)
        Click(tile.id);

    ASSERT_EQ(RecordedCalls().size(), std::size(kAllTasks));
    for (const RecordedCall &call : RecordedCalls()) {
        EXPECT_EQ(call.iniPath, "/elsewhere/Log.ini") << call.library;
        EXPECT_TRUE(SameFields(call.fields, returned)) << call.library;
    }
}

TEST_F(TaskCallTest, OtherTasksNeverChangeWhatLaterCallsReceive)
{
    ScriptReturn("Wicken", Marked(1, 3, "/from/wicken/Log.ini"));
    Click(IDC_BTN_WICKEN);
    const ModuleContext fromWicken = g_moduleContext;
    // Ready 0 makes a wrongly stored return visible twice over: the fields would differ, and the
    // tiles would lock and cut the number of calls.
    for (const Tile &tile : kDependentTiles)
        ScriptReturn(tile.library, Marked(0, 9, "/ignored/Log.ini"));
    RecordedCalls().clear();

    // The second round exposes the last tile's return, which no call in the first round could
    // receive.
    for (int round = 0; round < 2; ++round) {
        for (const Tile &tile : kDependentTiles)
            Click(tile.id);
    }

    ASSERT_EQ(RecordedCalls().size(), 2 * std::size(kDependentTiles));
    for (const RecordedCall &call : RecordedCalls()) {
        EXPECT_EQ(call.iniPath, "/from/wicken/Log.ini") << call.library;
        EXPECT_TRUE(SameFields(call.fields, fromWicken)) << call.library;
    }
    ExpectDependentTasks(true);
}

TEST_F(TaskCallTest, PathIsSharedDuringTheCallAndBalancedAfterIt)
{
    ReturnReady(IDC_BTN_PORT_SETUP, "Harnel", 1);
    ScriptReturn("Harnel", Marked(1, 1, nullptr)); // returns the path it received
    RecordedCalls().clear();
    for (const Tile &tile : kAllTasks) {
        SCOPED_TRACE(tile.library);
        const int before = g_moduleContext.iniPath.GetRefCount();
        ASSERT_GE(before, 1);
        Click(tile.id);
        ASSERT_FALSE(RecordedCalls().empty());
        // Passing the record by value adds one holder of the path's characters: a count of 1
        // before the click is 2 inside the task. A deep copy would break this sum, and a share
        // left behind would fail the next check.
        EXPECT_EQ(RecordedCalls().back().iniPathRefs, before + 1) << "the argument shares the characters";
        EXPECT_EQ(g_moduleContext.iniPath.GetRefCount(), before);
    }
}
} // namespace
