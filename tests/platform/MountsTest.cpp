/*
 * Checks that mount-table text is split into path and type entries, and which entries count as
 * data mounts. Fields may be separated by spaces or tabs, an escape such as \040 in a path is
 * undone, and blank and short lines produce no entry. DataMountPoints is then checked against the
 * table set on the test back-end.
 */
#include "platform/Mounts.h"

#include <gtest/gtest.h>

#include "platform/headless/TestBackend.h"
#include "tests/platform/PlatformTestFixture.h"

namespace {

TEST(MountTableTest, LinesBecomeMountsAndOnlyBlockDevicesQualify) {
    // The table has eleven lines, but the blank line and "short line" produce nothing, leaving the
    // nine rows below in table order.
    const char* table =
        "sysfs /sys sysfs rw,nosuid 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sda2 / ext4 rw,relatime 0 0\n"
        "overlay /var/lib/x overlay rw 0 0\n"
        "/dev/sr0 /media/ann/FANG\\040DISC iso9660 ro,nosuid 0 0\n"
        "server:/export /mnt/net nfs4 rw 0 0\n"
        "/dev/fuse /home/ann/remote fuse.sshfs rw 0 0\n"
        "\n"
        "short line\n"
        "/dev/loop3 /mnt/image udf ro 0 0\n"
        "/dev/sdb1\t/mnt/tabbed\tvfat rw 0 0";
    struct Row {
        const char* path;
        const char* type;
        bool candidate;
    };
    // Candidates are the block-device file systems (ext4, iso9660, udf, vfat). Kernel, overlay,
    // network and FUSE mounts are not.
    const Row rows[] = {
        {"/sys", "sysfs", false},
        {"/proc", "proc", false},
        {"/", "ext4", true},
        {"/var/lib/x", "overlay", false},
        {"/media/ann/FANG DISC", "iso9660", true},  // the escaped space undone
        {"/mnt/net", "nfs4", false},
        {"/home/ann/remote", "fuse.sshfs", false},
        {"/mnt/image", "udf", true},  // a loop-mounted image
        {"/mnt/tabbed", "vfat", true},
    };
    std::vector<platform::MountEntry> mounts = platform::ParseMountTable(table);
    ASSERT_EQ(mounts.size(), std::size(rows));
    for (size_t i = 0; i < mounts.size(); ++i) {
        EXPECT_EQ(mounts[i].path, rows[i].path) << i;
        EXPECT_EQ(mounts[i].type, rows[i].type) << i;
        EXPECT_EQ(platform::IsDataMountCandidate(mounts[i]), rows[i].candidate) << rows[i].path;
    }
}

using DataMountPointsTest = PlatformTest;

// The back-end's table, filtered and in order; the test back-end starts with nothing mounted.
TEST_F(DataMountPointsTest, AreTheQualifyingMountsOfTheBackEndsTable) {
    EXPECT_TRUE(platform::DataMountPoints().empty());
    platform::test::SetMountTable(
        "proc /proc proc rw 0 0\n/dev/sr0 /media/disc iso9660 ro 0 0\n/dev/sda1 / ext4 rw 0 0\n");
    // The proc entry is filtered out, and the others keep their table order, not a sorted one.
    EXPECT_EQ(platform::DataMountPoints(), (std::vector<std::string>{"/media/disc", "/"}));
}

}  // namespace
