/*
 * Tests the list of named resources. Naming a resource with a path lists it, lets Find locate it
 * by that path in any letter case, and enters its directory and file name into shared string
 * lists. References and locks keep it listed. Removing or destroying it takes it off the list and
 * drops its file entry, while a directory entry stays as long as another resource in that
 * directory uses it. Probe sets a caller's flag when a removal really happens.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GKPath.h"
#include "core/GKResource.h"
#include "core/GKStringList.h"
#include "tests/core/CoreTestFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// A resource that records its deletion instead of freeing itself.
class Probe : public GKResource {
public:
    explicit Probe(bool* deleted = nullptr) : deleted_(deleted) {}
    // The flag is set only when the base Remove succeeded, because the base refuses while a
    // reference or a lock remains.
    bool Remove() override {
        if (!GKResource::Remove()) return false;
        if (deleted_) *deleted_ = true;
        return true;
    }

private:
    bool* deleted_;
};

class ResourceTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        dir = testenv::MakeTempDir("resources");
    }
    std::string Path(const char* name) const { return dir + "/" + name; }
    std::string dir;
};

TEST_F(ResourceTest, NamedResourcesAreFoundByName) {
    Probe a;
    EXPECT_FALSE(a.SetName(nullptr));
    EXPECT_EQ(a.GetName(), nullptr);
    EXPECT_EQ(a.IsListed(), nullptr);
    // Naming lists the resource and gives it its first reference.
    ASSERT_TRUE(a.SetName(Path("art.gkb").c_str()));
    EXPECT_EQ(a.References(), 1);
    EXPECT_EQ(a.IsListed(), &a);
    EXPECT_EQ(std::string(a.GetName()), Path("art.gkb"));
    EXPECT_EQ(GKResource::Find(Path("ART.GKB").c_str()), &a);
    EXPECT_EQ(GKResource::Find(Path("other.gkb").c_str()), nullptr);
    // Naming it again under the same name only adds a reference.
    EXPECT_TRUE(a.SetName(Path("art.gkb").c_str()));
    EXPECT_EQ(a.References(), 2);
    EXPECT_EQ(GKStringListCount(GKStringListResourceFiles), 1);
}

TEST_F(ResourceTest, SharedDirectoryAtomOutlivesOneResource) {
    Probe a, b;
    a.SetName(Path("a.gkb").c_str());
    b.SetName(Path("b.gkb").c_str());
    // Both files are in the same directory, so there is one directory entry. It remains after a is
    // removed because b still uses it.
    EXPECT_EQ(GKStringListCount(GKStringListResourceDirs), 1);
    EXPECT_EQ(GKStringListCount(GKStringListResourceFiles), 2);
    EXPECT_TRUE(a.Remove());
    EXPECT_EQ(a.IsListed(), nullptr);
    EXPECT_EQ(GKStringListCount(GKStringListResourceDirs), 1);
    EXPECT_EQ(GKStringListCount(GKStringListResourceFiles), 1);
    EXPECT_EQ(GKResource::Find(Path("b.gkb").c_str()), &b);
    EXPECT_TRUE(b.Remove());
    EXPECT_EQ(GKStringListCount(GKStringListResourceDirs), 0);
}

TEST_F(ResourceTest, ReferencesAndLocksKeepItAlive) {
    bool deleted = false;
    Probe a(&deleted);
    a.SetName(Path("a.gkb").c_str());
    // Now there are two references and one lock. Each Remove drops one reference, and the resource
    // goes only when no reference and no lock is left.
    a.AddRef(1);
    EXPECT_EQ(a.Lock(1), 1);
    EXPECT_FALSE(a.Remove());  // a reference remains
    EXPECT_FALSE(a.Remove());  // a lock remains
    EXPECT_FALSE(deleted);
    EXPECT_EQ(a.References(), 0);
    EXPECT_EQ(a.Lock(-1), 0);  // no references and no locks: removed
    EXPECT_TRUE(deleted);
    EXPECT_EQ(a.IsListed(), nullptr);
    // Negative steps on a removed resource stop at 0 instead of going below it.
    EXPECT_EQ(a.AddRef(-5), 0);
    EXPECT_EQ(a.Lock(-5), 0);
}

TEST_F(ResourceTest, RemovingAnUnlistedResourceChangesNothing) {
    Probe a, b;
    b.SetName(Path("b.gkb").c_str());
    // An unnamed resource is not listed, so removing it fails and leaves the other entries in
    // place.
    EXPECT_FALSE(a.Remove());
    EXPECT_EQ(GKResource::Find(Path("b.gkb").c_str()), &b);
    EXPECT_EQ(GKStringListCount(GKStringListResourceFiles), 1);
}

}  // namespace

namespace {

TEST(ResourceLifetime, DestroyedResourceLeavesTheList) {
    // This test has no fixture, so it clears the resource list and the string lists itself.
    GKResource::ResetList();
    GKStringListReset();
    std::string path = testenv::MakeTempDir("lifetime") + "/gone.gkb";
    {
        // Leaving the block runs the destructor, which must unlist the resource and drop its file
        // entry.
        Probe a;
        a.SetName(path.c_str());
        ASSERT_NE(GKResource::Find(path.c_str()), nullptr);
    }
    EXPECT_EQ(GKResource::Find(path.c_str()), nullptr);
    EXPECT_EQ(GKStringListCount(GKStringListResourceFiles), 0);
}

}  // namespace
