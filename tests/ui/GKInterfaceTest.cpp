/*
 * Tests how GKInterface loads interface files. The fixture writes a box animation into a temporary
 * folder and adds that folder as a file source. Each test then builds .gki bytes with the gki
 * helpers and loads them into interfaces held in `loaded`. TearDown unloads every interface before
 * the resource list and the base fixture are reset. The cases cover: fields read by each file
 * version, refused or broken files, which animation names are allowed, interface ids handed out as
 * a stack, moving to the origin, unknown button types, duplicate ids, odd sound counts, short
 * button lists, a byte-for-byte save round trip, and renumbering, moving and unloading.
 */
#include <memory>

#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKResource.h"
#include "graphics/GKAnim.h"
#include "platform/Files.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/GkiBytes.h"
#include "tests/ui/HotspotProbe.h"
#include "tests/ui/TestAnim.h"
#include "ui/GKButtonFactory.h"
#include "ui/GKIPushButton.h"
#include "ui/GKInterface.h"

using gki::Record;

class InterfaceTest : public HotspotTest {
protected:
    void SetUp() override {
        HotspotTest::SetUp();
        GKResource::ResetList();
        dir = testenv::MakeTempDir("gki");
        // The full path is kept as well; the animation test uses it as a rooted name that must be
        // refused.
        animPath = dir + "/boxes.gka";
        // Sequence 1: frame 0; sequence 2: frames 1-4; sequence 3: frames 5-7.
        ASSERT_TRUE(WriteBoxAnim(animPath, 8, 20, 10, {{0, 1}, {1, 2}, {5, 3}}));
        // Interfaces name their animation as the data does: a file found along the search path.
        ASSERT_TRUE(GKAddSource(dir.c_str(), 0));
    }
    void TearDown() override {
        // Unloads every interface a test made, including ones it left loaded, before the resources
        // are cleared.
        for (auto& i : loaded) i->Unload();
        loaded.clear();
        GKResource::ResetList();
        HotspotTest::TearDown();
    }
    // Every write uses t.gki unless a name is given, so a later write replaces the earlier file.
    std::string Write(const gki::File& f, const std::string& name = "t.gki") {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(gki::WriteFile(path, gki::FileBytes(f)));
        return path;
    }
    GKInterface& NewInterface() {
        // Each interface is held by unique_ptr, so a reference returned here stays valid when the
        // vector grows.
        loaded.push_back(std::make_unique<GKInterface>());
        return *loaded.back();
    }
    std::string dir, animPath;
    const std::string animName = "boxes.gka";
    std::vector<std::unique_ptr<GKInterface>> loaded;
};

TEST_F(InterfaceTest, EveryVersionReadsItsOwnFieldsAndNewerFilesAreRefused) {
    struct Case {
        uint32_t version;
        bool older;
        uint32_t id;
        uint32_t tabOrder;
        int32_t imageX;
        int32_t startAtLast;
        int32_t buttonSound;
        int32_t interfaceSound;
    };
    // The record: id 0x10005 (u16 before 2004: 5), x 10, y 20, tab 7, image -3, -4, start 1,
    // sounds 61..64; the header's sounds 71..74.
    const Case cases[] = {
        {1101, true, 5, 0, -10, 0, 0, 0},         {1500, true, 5, 0, -3, 0, 0, 0},
        {1500, false, 5, 0, -3, 0, 0, 0},         {2000, false, 5, 0, -3, 1, 0, 0},
        {2003, false, 5, 7, -3, 1, 0, 0},         {2004, false, 0x10005, 7, -3, 1, 0, 0},
        {2005, false, 0x10005, 7, -3, 1, 61, 71}, {2006, false, 0x10005, 7, -3, 1, 61, 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << (c.older ? " GK layout" : ""));
        // Resets the UI state for each version, so each load is the first one and returns id 100.
        GKResetUiState();
        Record r;
        r.id = 0x10005;
        r.tabOrder = 7;
        r.sequence = 2;
        r.imageX = -3;
        r.imageY = -4;
        r.startAtLast = 1;
        for (int i = 0; i < 4; ++i) r.sounds[i] = int16_t(61 + i);
        // The fields are version, animation name, button records and the header's interface
        // sounds.
        gki::File f{c.version, animName, {r}, {71, 72, 73, 74}};
        f.older = c.older;
        GKInterface& itf = NewInterface();
        ASSERT_EQ(itf.Load(Write(f).c_str(), 0), 100u);
        EXPECT_EQ(GKInterfaceFileVersion, c.version);
        // Files older than 2004 read the id as 16 bits, so 0x10005 is found as 5.
        GKIButton* b = GKFindButton(c.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Priority(), 100u);
        EXPECT_EQ(b->owner, &itf);
        EXPECT_EQ(b->tabOrder, c.tabOrder);
        EXPECT_EQ(b->imageOffsetX, c.imageX);
        EXPECT_EQ(b->startAtLast, c.startAtLast);
        EXPECT_EQ(b->sounds[0], c.buttonSound);
        EXPECT_EQ(itf.sounds[0], c.interfaceSound);
        // Sequence 2 covers frames 1-4, giving firstFrame 1 and frameCount 4; startAtLast starts
        // on the last frame, 1 + 4 - 1 = 4.
        EXPECT_EQ(b->firstFrame, 1u);
        EXPECT_EQ(b->frameCount, 4u);
        EXPECT_EQ(b->currentFrame, c.startAtLast ? 4u : 1u);
        EXPECT_EQ(b->Bounds().x, 10);
        EXPECT_EQ(b->Bounds().h, 40);
        itf.Unload();
    }
    GKResetUiState();
    // Version 2007 is newer than the newest case above, 2006, and must be refused.
    gki::File newer{2007, animName, {Record{}}, {1, 2, 3, 4}};
    GKLastError = 0;
    GKInterface& itf = NewInterface();
    EXPECT_EQ(itf.Load(Write(newer).c_str(), 0), 0u);
    EXPECT_EQ(GKLastError, GKErrInterfaceVersion);
    // A refused load hands out no interface id and lists no hotspot.
    EXPECT_EQ(GKNextInterfaceId, 0u);
    EXPECT_EQ(GKHotspotList.head, nullptr);
}

TEST_F(InterfaceTest, MissingOrBrokenChunksAreRefusedWithFormatError) {
    gki::File good{2006, animName, {Record{}}, {}};
    gki::Bytes goodBytes = gki::FileBytes(good);
    gki::Bytes header = gki::Header(good);
    struct Case {
        const char* name;
        gki::Bytes bytes;
    };
    // Each case is malformed in a different way, and every one must give the same format error.
    const Case cases[] = {
        {"no ITF:", gki::Chunk("PAR:", {1, 2, 3})},
        {"ITF: without INF:", gki::Chunk("ITF:", gki::Chunk("BTN:", gki::RecordBytes(Record{}, 2006)), true)},
        {"header cut in the name", gki::Chunk("ITF:", gki::Chunk("INF:", {0xD6, 0x07, 'a', 'b'}), true)},
        {"short record", [&] {
             gki::Bytes children = gki::Chunk("INF:", header);
             gki::Bytes rec = gki::RecordBytes(Record{}, 2006);
             // Cuts three bytes off the record, so the BTN: chunk is shorter than a record.
             rec.resize(rec.size() - 3);
             gki::Append(children, gki::Chunk("BTN:", rec));
             return gki::Chunk("ITF:", children, true);
         }()},
        {"chunk size past the end", [&] {
             gki::Bytes b = goodBytes;
             // Drops the last six bytes, so a chunk's declared size runs past the end of the file.
             b.resize(b.size() - 6);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GKResetUiState();
        std::string path = dir + "/bad.gki";
        ASSERT_TRUE(gki::WriteFile(path, c.bytes));
        GKLastError = 0;
        GKInterface& itf = NewInterface();
        EXPECT_EQ(itf.Load(path.c_str(), 0), 0u);
        EXPECT_EQ(GKLastError, GKErrBadFormat);
        EXPECT_EQ(GKHotspotList.head, nullptr);
        EXPECT_EQ(GKNextInterfaceId, 0u);
        // A failed load leaves the interface with id 0.
        EXPECT_EQ(itf.id, 0u);
    }
    GKInterface& none = NewInterface();
    // A file that does not exist also gives 0.
    EXPECT_EQ(none.Load((dir + "/missing.gki").c_str(), 0), 0u);
}

// An interface names its animation as an animation names its bitmap tables: a file in the folders
// it is looked up in. A name with a root, a drive or ".." loads the interface without one.
TEST_F(InterfaceTest, AnAnimationNamedOutsideTheDataFoldersIsNotLoaded) {
    const std::string sub = dir + "/sub";
    ASSERT_TRUE(platform::MakeDirectories(sub));
    ASSERT_TRUE(WriteBoxAnim(sub + "/inner.gka", 8, 20, 10, {{0, 1}}));
    // Registers the subfolder as a second source, so "sub/inner.gka" and its backslash form
    // resolve to a file that exists.
    ASSERT_TRUE(GKAddSource(sub.c_str(), 1));
    struct Row {
        std::string name;
        bool loaded;
    } rows[] = {
        {animName, true},       {"sub/inner.gka", true}, {"sub\\inner.gka", true},
        {animPath, false},      {"../boxes.gka", false}, {"sub/../boxes.gka", false},
        {"\\boxes.gka", false}, {"C:boxes.gka", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GKResetUiState();
        GKInterface& itf = NewInterface();
        // The interface loads with id 100 even when its animation name is refused.
        ASSERT_EQ(itf.Load(Write({2006, r.name, {Record{}}, {}}).c_str(), 0), 100u);
        EXPECT_EQ(itf.anim != nullptr, r.loaded);
        EXPECT_EQ(itf.animName, r.name) << "the name is kept as the file gives it";
        itf.Unload();
    }
}

TEST_F(InterfaceTest, IdsAreHandedOutAsAStack) {
    gki::File f{2006, animName, {}, {}};
    std::string path = Write(f);
    // All three load the same file; only the order of loads and unloads decides the ids.
    GKInterface &a = NewInterface(), &b = NewInterface(), &c = NewInterface();
    EXPECT_EQ(a.Load(path.c_str(), 0), 100u);
    EXPECT_EQ(b.Load(path.c_str(), 0), 200u);
    b.Unload();
    // Unloading b, the top of the stack, frees 200, so c gets it again.
    EXPECT_EQ(c.Load(path.c_str(), 0), 200u);
    a.Unload();
    // Unloading a, below c, frees nothing on top, so b gets the next id, 300.
    EXPECT_EQ(b.Load(path.c_str(), 0), 300u);
    EXPECT_EQ(GKNextInterfaceId, 300u);
}

TEST_F(InterfaceTest, FlagTwoMovesTheButtonsToTheOrigin) {
    Record a, b;
    a.id = 1, a.x = 120, a.y = 80, a.w = 100, a.h = 50, a.imageX = 5;
    b.id = 2, b.x = 420, b.y = 330, b.w = 100, b.h = 50;
    gki::File f{2006, animName, {a, b}, {}};
    GKInterface& itf = NewInterface();
    // The bounds span both buttons: from (120, 80) to b's corner at (520, 380), which is 400 x
    // 300. Everything moves by (-120, -80), so b's y becomes 330 - 80 = 250.
    ASSERT_EQ(itf.Load(Write(f).c_str(), GKIF_ATORIGIN), 100u);
    EXPECT_EQ(itf.bounds.x, 0);
    EXPECT_EQ(itf.bounds.y, 0);
    EXPECT_EQ(itf.bounds.w, 400);
    EXPECT_EQ(itf.bounds.h, 300);
    EXPECT_EQ(GKFindButton(1)->Bounds().x, 0);
    EXPECT_EQ(GKFindButton(1)->imageOffsetX, 5);  // relative: it moves along
    EXPECT_EQ(GKFindButton(2)->Bounds().y, 250);
    GKInterface& plain = NewInterface();
    a.id = 3, b.id = 4;
    // Without the flag the same buttons keep their place, and the bounds start at x 120.
    ASSERT_EQ(plain.Load(Write({2006, animName, {a, b}, {}}, "u.gki").c_str(), 0), 200u);
    EXPECT_EQ(plain.bounds.x, 120);
    EXPECT_EQ(plain.bounds.w, 400);
}

TEST_F(InterfaceTest, UnknownTypesBecomeUserButtonsAndTheLoadGoesOn) {
    Record odd, push;
    odd.type = 20, odd.id = 1;
    push.type = 12, push.id = 2, push.tail = gki::PushTail(9);
    GKLastError = 0;
    GKInterface& itf = NewInterface();
    // The load still succeeds with id 100 even though a type is unknown.
    ASSERT_EQ(itf.Load(Write({2006, animName, {odd, push}, {}}).c_str(), 0), 100u);
    EXPECT_EQ(GKLastError, GKErrButtonType);
    ASSERT_NE(dynamic_cast<GKIUserButton*>(GKFindButton(1)), nullptr);
    // Type 20 is not known, so the button is built as a user button with type 0, and the error
    // records the unknown type.
    EXPECT_EQ(GKFindButton(1)->type, 0u);
    // The push button's tail supplies its style of 9.
    EXPECT_EQ(GKGetButtonStyle(2), 9);
    for (uint32_t type : {14u, 20u, 0xFFFFu}) EXPECT_FALSE(GKButtonTypeKnown(type)) << type;
    for (uint32_t type : {11u, 13u}) EXPECT_TRUE(GKButtonTypeKnown(type)) << type;
}

TEST_F(InterfaceTest, ADuplicateIdFailsTheLoadButKeepsTheOtherButtons) {
    Record a, b, c;
    a.id = 7, b.id = 7, c.id = 8;
    GKInterface& itf = NewInterface();
    // The second id 7 makes Load return 0. Yet the interface keeps id 100, and both the first 7
    // and the 8 after it stay listed.
    EXPECT_EQ(itf.Load(Write({2006, animName, {a, b, c}, {}}).c_str(), 0), 0u);
    EXPECT_EQ(itf.id, 100u);
    EXPECT_NE(GKFindButton(7), nullptr);
    EXPECT_NE(GKFindButton(8), nullptr);
}

TEST_F(InterfaceTest, SoundCountsBeyondFourOrNegativeStayInsideTheFourSlots) {
    struct Case {
        int32_t count;
        std::vector<int16_t> written;
        std::vector<int32_t> slots;
    };
    // A count of 9 keeps the first four sounds; -3 fills no slot; 2 fills two slots and leaves the
    // rest 0.
    const Case cases[] = {
        {9, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4}},
        {-3, {}, {0, 0, 0, 0}},
        {2, {8, 9}, {8, 9, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        GKResetUiState();
        Record r;
        r.id = 3;
        r.x = 77;
        gki::File f{2006, animName, {r}, c.written};
        f.soundCount = c.count;
        GKInterface& itf = NewInterface();
        ASSERT_EQ(itf.Load(Write(f).c_str(), 0), 100u);
        EXPECT_EQ(std::vector<int32_t>(itf.sounds, itf.sounds + 4), c.slots);
        ASSERT_NE(GKFindButton(3), nullptr);
        // The record still reads x 77 after each sound list, so the count never makes the reader
        // start the record at the wrong byte.
        EXPECT_EQ(GKFindButton(3)->Bounds().x, 77);
        itf.Unload();
    }
}

TEST_F(InterfaceTest, FewerButtonChunksThanTheCountStillLoad) {
    gki::File f{2006, animName, {Record{}}, {}};
    // The header promises three buttons but only one chunk follows; the load still succeeds.
    f.buttonCount = 3;
    GKInterface& itf = NewInterface();
    EXPECT_EQ(itf.Load(Write(f).c_str(), 0), 100u);
    // The single default record lists as id 5.
    EXPECT_NE(GKFindButton(5), nullptr);
}

TEST_F(InterfaceTest, SavedFileIsTheHandBuiltOneAndLoadsBack) {
    // Flags are saved as they are: these carry the bits that loading and listing add.
    Record back, push;
    // Flags that loading and listing would add are already set here, so the saved bytes can equal
    // the written ones.
    back.flags = GKHS_INTERFACE | GKHS_NEW;
    back.id = 1, back.x = 0, back.y = 0, back.w = 800, back.h = 600, back.sequence = 1;
    push.type = 12, push.id = 40,
    push.flags = GKHS_TRACK | GKHS_TABSTOP | GKHS_DEFAULT | GKHS_INTERFACE | GKHS_NEW, push.cursor = 3,
    push.tabOrder = 2;
    push.sequence = 2, push.imageX = -2, push.startAtLast = 1, push.sounds[2] = 9002,
    push.tail = gki::PushTail(72);
    gki::File f{2006, animName, {back, push}, {11, 12, 13, 14}};
    std::string path = Write(f);
    GKInterface& itf = NewInterface();
    ASSERT_EQ(itf.Load(path.c_str(), 0), 100u);
    std::string saved = dir + "/saved.gki";
    ASSERT_TRUE(itf.Save(saved.c_str()));
    // The saved file must equal the hand-built one byte for byte.
    EXPECT_EQ(gki::ReadFile(saved), gki::ReadFile(path));
}

TEST_F(InterfaceTest, SetIdMovesTheButtonsAndFindInterfaceOfButtonFindsTheOwner) {
    Record a;
    a.id = 9;
    GKInterface& itf = NewInterface();
    ASSERT_EQ(itf.Load(Write({2006, animName, {a}, {}}).c_str(), 0), 100u);
    // A plain hotspot with id 55, listed at the interface's priority 100.
    Probe plain(55, 100);
    plain.buffer = buffer.get();
    GKHotspotAdd(&plain);
    EXPECT_EQ(GKFindInterfaceOfButton(9, 0), &itf);
    // The plain hotspot belongs to no button record, yet it is found through the interface buttons
    // that share its priority.
    EXPECT_EQ(GKFindInterfaceOfButton(55, 0), &itf);  // through the interface buttons of its priority
    EXPECT_EQ(GKFindInterfaceOfButton(77, 0), nullptr);
    // SetId returns the old id, 100, and renumbers the buttons and the plain hotspot from 100 to
    // 500.
    EXPECT_EQ(itf.SetId(500), 100u);
    EXPECT_EQ(GKNextInterfaceId, 0u);
    EXPECT_EQ(GKFindButton(9)->Priority(), 500u);
    EXPECT_EQ(plain.Priority(), 500u);
    itf.MoveAll(3, 4);
    // MoveAll shifts interface buttons only: x 10 becomes 13, while the plain hotspot stays at 0.
    EXPECT_EQ(GKFindButton(9)->Bounds().x, 13);
    EXPECT_EQ(plain.Bounds().x, 0);  // not an interface button
    itf.Unload();                    // unlists the plain hotspot without destroying it
    EXPECT_EQ(GKHotspotFind(55, 0), nullptr);
    EXPECT_EQ(plain.id, 55u);
}
