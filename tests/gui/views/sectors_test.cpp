/*
 * Checks how active sectors are joined into address runs for reading and writing, and what the
 * sector bar signals when a box is toggled. The two tests share nothing, and the first needs no
 * widget.
 */
#include <gmock/gmock.h>

#include <QListWidget>

#include "gui/views/sector_bar.h"
#include "gui/views/sector_runs.h"
#include "tests/support/gui/widget_driver.h"

namespace kelmora::test {
namespace {

using namespace gui;
using enum SectorAccess;

TEST(Sectors, NeighboursMergeUnlessALowAreaIsWritten) {
    const struct {
        uint32_t base;
        std::string active;
        SectorAccess access;
        // Ends are inclusive. For "xx-x" at 0x8000, reading joins the first two sectors into
        // 0x8000-0x81FF, while writing keeps them apart; at 0x10000 writing joins them too.
        std::vector<SectorRun> runs;
    } cases[] = {{0x10000, "xx-x", Writing, {{0x10000, 0x101FF}, {0x10300, 0x103FF}}},
                 {0x8000, "xx-x", Reading, {{0x8000, 0x81FF}, {0x8300, 0x83FF}}},
                 {0x8000, "xx-x", Writing, {{0x8000, 0x80FF}, {0x8100, 0x81FF}, {0x8300, 0x83FF}}},
                 {0x10000, "----", Writing, {}}};
    for (const auto& c : cases) {
        std::vector<Sector> sectors;
        for (uint32_t i = 0; i < c.active.size(); ++i) {
            sectors.push_back({c.base + i * 0x100, c.base + i * 0x100 + 0xFF, c.active[i] == 'x'});
        }
        EXPECT_EQ(ActiveRuns(sectors, c.access), c.runs) << c.base << c.active;
    }
}

TEST(Sectors, TheBarReportsOnlyWhatTheUserToggles) {
    CFlashDlg bar;
    std::vector<std::pair<int, bool>> toggled;
    // Connected before the sectors are added, so a signal sent for their initial checked state
    // would show up as an extra entry.
    QObject::connect(&bar, &CFlashDlg::SectorToggled, [&](int sector, bool on) { toggled.emplace_back(sector, on); });
    bar.AddSector("Page 0", true);
    bar.AddSector("Page 1", true);
    auto* list = bar.findChild<QListWidget*>();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_THAT(toggled, testing::ElementsAre(std::pair(1, false)));
    EXPECT_TRUE(bar.IsChecked(0));
    EXPECT_FALSE(bar.IsChecked(1));
}

}  // namespace
}  // namespace kelmora::test
