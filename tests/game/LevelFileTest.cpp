#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/GKByteSource.h"
#include "core/GKFileSource.h"
#include "game/LevelFile.h"
#include "game/LevelState.h"
#include "game/StartupSteps.h"
#include "platform/Files.h"
#include "simulation/edit/Hosts.h"
#include "simulation/parts/Balls.h"
#include "simulation/parts/DefaultHandlers.h"
#include "simulation/physics/Links.h"
#include "simulation/run/Goals.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "tests/game/GameTestFixture.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

constexpr int32_t kBall = 87;
constexpr int32_t kHost = 21;
constexpr int32_t kGuest = 24;
constexpr int32_t kEnd = 42;
constexpr uint16_t kPlainType = 150;  // the default handlers: stored fields stay as read

class LevelFile : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(AllocPartPool(Sim(), kGamePartPoolSize));
        box = TypeBuilder(40).Box(10, 10).Moving().Build();
        wall = TypeBuilder(41).Box(20, 10).Fixed().Build();
        TypeBuilder(kBall).Round(16, 8).Moving().Build();
        TypeBuilder(kHost).Box(30, 10).Fixed().Build();
        TypeBuilder(kGuest).Box(10, 10).Moving().Build();
        // A file keeps no anchor bits: rope ends take them from their type.
        TypeBuilder(kEnd).Box(10, 10).Moving().Build();
        PartType(Sim(), kEnd).initShapeFlags |= kShapeAnchor | kShapeSecondAnchor;
    }
    Part* Place(int32_t type, int32_t x, int32_t y) { return PlaceTestPart(type, x, y); }
    Part* Wheel(int32_t x, int32_t y) {
        Part* p = Place(box, x, y);
        p->shapeFlags |= kShapeWheel;
        p->startShapeFlags = p->shapeFlags;
        p->wheelCentreX = p->wheelCentreY = 5;
        p->wheelRadius = 5;
        return p;
    }
    Part* End(int32_t x, int32_t y) {
        Part* p = Place(kEnd, x, y);
        p->anchorX[0] = p->anchorX[1] = 5;
        return p;
    }
    // Empties the playfield as the loader's caller does.
    static void Empty() {
        ClearGoals(Sim());
        FreeAllParts(Sim());
        Level().hints.Clear();
    }
    // Loads bytes through a memory file of that name; true when the loader took them (the tests of
    // refusals look at what was placed).
    static bool Load(const std::vector<uint8_t>& bytes, const char* name = "t.lev",
                     std::vector<std::string>* refused = nullptr) {
        Empty();
        GKAddMemoryFile(name, bytes.data(), bytes.size(), 0);
        return LoadLevelFile(name, refused);
    }
    static int32_t Placed() {
        int32_t n = 0;
        for (Part* p : Parts(Sim(), kListFixed | kListMoving)) n += p != nullptr;
        return n;
    }
    static int32_t PoolRecords() {
        int32_t n = FreePartCount(Sim());
        for (Part* p : Parts(Sim(), kListFixed | kListMoving | kListBin)) n += p != nullptr;
        return n;
    }
    int32_t box = 0, wall = 0;
};

// The offset of the first byte that differs; the length when none does.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n == a.size() && n == b.size() ? b.size() : n;
}

// A level file written field by field, as a given version lays it out.
class FileBytes {
public:
    explicit FileBytes(uint16_t version) : v_(version) {}
    FileBytes& Header(uint32_t background = 106, int16_t music = 1000, const char* name = "N",
                      const char* text = "T") {
        s_.U16(kLevelFileMagic);
        s_.U16(v_);
        if (v_ >= 0x113) {
            s_.U8(7);
            if (v_ >= 0x115)
                s_.U32(background);
            else
                s_.U8(static_cast<uint8_t>(background));
        }
        s_.String(name);
        s_.String(text);
        if (v_ >= 0x110) Hints();
        for (int16_t f : {int16_t(50), int16_t(300), int16_t(600), int16_t(400), music}) s_.S16(f);
        return *this;
    }
    FileBytes& Hints(const char* text = "hint") {
        s_.U16(1);
        for (int i = 0; i < kHintMarkers; ++i) {
            s_.S16(10 * i);
            s_.S16(20);
            if (v_ >= 0x112) s_.S16(3);
            s_.String(i == 0 ? text : "");
        }
        return *this;
    }
    FileBytes& Counts(uint16_t fixed, uint16_t moving) {
        s_.U16(fixed);
        s_.U16(moving);
        s_.U16(0);
        return *this;
    }
    // A part record of a plain type at (x, y) with a wheel radius and a link to `link`.
    // With `owner` at least -1, anchor 0 holds a rope without ends and a pulley names that owner.
    FileBytes& Part(uint16_t type, int16_t x, int16_t y, int16_t radius = 0, int16_t link = -1,
                    int16_t owner = -2) {
        s_.U16(type);
        s_.U16(0x8000 | 0x1);
        s_.U16(shapeWord);
        if (v_ >= 0x101) s_.U16(0x140 | 0x4);
        for (int16_t f :
             {int16_t(0), int16_t(0), int16_t(10), int16_t(10), int16_t(10), int16_t(10), x, y, int16_t(0)})
            s_.S16(f);
        s_.U16(0);
        s_.U8(2);
        s_.U8(3);
        s_.S16(radius);
        for (int k = 0; k < 2; ++k) {
            bool rope = k == 0 && owner >= -1;
            s_.U16(rope ? 1 : 0);
            s_.U8(0);
            s_.U8(0);
            if (rope) {
                s_.S16(-1);
                s_.S16(-1);
                s_.U8(0);
                s_.U8(1);
            }
        }
        s_.S16(link);
        s_.S16(-1);
        if (v_ >= 0x101) {
            s_.S16(-1);
            s_.S16(-1);
        }
        if (type == kPulley) s_.S16(owner >= -1 ? owner : -1);
        if (v_ <= 0x101) {
            s_.U16(2);
            s_.U16(0xFFFF);
            s_.U16(0xFFFF);
        }
        return *this;
    }
    FileBytes& Goals(int16_t part, int16_t low, int16_t high) {
        s_.U16(1);
        for (int i = 0; i < kGoalRows; ++i) {
            s_.S16(i == 0 ? part : -1);
            s_.S16(i == 0 ? low : 0);
            if (v_ > 0x109) s_.S16(i == 0 ? high : 0);
            for (int f = 0; f < 5; ++f) s_.S16(0);
        }
        s_.U16(0);
        return *this;
    }
    FileBytes& Tail(int16_t part = 0, int16_t low = 5, int16_t high = 6) {
        if (v_ >= 0x107) Goals(part, low, high);
        if (v_ == 0x108 || v_ == 0x109) Hints();
        return *this;
    }
    GKByteSink& Sink() { return s_; }
    uint16_t shapeWord = 0x32 | 0x1;  // the mirror bits among them
    std::vector<uint8_t> Bytes() const { return s_.Bytes(); }

private:
    uint16_t v_;
    GKByteSink s_;
};

TEST_F(LevelFile, TheEmptyFileIs217BytesAndReadsBack) {
    std::vector<uint8_t> bytes = BuildLevelFile();
    EXPECT_EQ(bytes.size(), 217u);
    EXPECT_EQ(Level().levelFileMagic, kLevelFileMagic);
    EXPECT_EQ(Level().levelFileVersion, kLevelFileVersion);
    Load(bytes);
    EXPECT_EQ(Placed(), 0);
    EXPECT_EQ(BuildLevelFile(), bytes);
}

TEST_F(LevelFile, AMachineReadsBackAsItWasWritten) {
    LevelHeader set = Sim().context.levelHeader;
    std::strcpy(set.name, "Name");
    std::strcpy(set.text, "Some text");
    set.background = 200;
    set.flagByte = 9;
    set.musicTrack = 1004;
    Sim().context.SetLevelHeader(set);
    const LevelHeader& h = Sim().context.levelHeader;
    HintSet& hints = Level().hints;
    hints.markers[0] = {30, 40, 2, "first"};
    hints.markers[1] = {50, 60, 1, "second"};
    hints.count = 2;
    Part* belt = Place(kBelt, 0, 0);
    Part* w0 = Wheel(10, 100);
    Part* w1 = Wheel(70, 100);
    ASSERT_TRUE(JoinBelt(belt, w0, w1));
    Part* rope = Place(10, 0, 0);
    Part* a = End(0, 200);
    Part* p1 = Place(kPulley, 40, 20);
    Part* p2 = Place(kPulley, 120, 30);
    Part* b = End(160, 180);
    ASSERT_TRUE(JoinRope(Sim(), rope, a, 0, {p1, p2}, b, 1));
    Part* host = Place(kHost, 200, 300);
    Part* guest = Place(kGuest, 205, 290);
    host->seat[1] = guest;
    guest->seat[0] = host;
    guest->seatIndex = 1;
    Part* ball = Place(kBall, 300, 50);
    ASSERT_EQ(InitProgBallData(Sim(), ball), 1);
    ASSERT_EQ(ball->link[0].kind, PartLink::Kind::Properties);
    *ball->link[0].properties = {1500, 144, 24, 0};
    ball->mass = 21;
    Part* scenery = Place(wall, 400, 360);
    scenery->playFlags |= kPlayScenery;
    scenery->runFlags |= 0x4;          // not a bit the file keeps
    scenery->startShapeFlags |= 0x10;  // a mirror flip: kept
    ASSERT_EQ(AddGoal(Sim(), ball), 1);
    ASSERT_EQ(AddGoal(Sim(), a), 2);
    Sim().goals.rows[0].order = 2;
    Sim().goals.rows[0].x = 10, Sim().goals.rows[0].y = 20, Sim().goals.rows[0].w = 30,
    Sim().goals.rows[0].h = 40;
    Sim().goals.rows[1].lowState = 3, Sim().goals.rows[1].highState = 5;
    Sim().goals.minTestCount = 4;

    std::vector<uint8_t> first = BuildLevelFile();
    Load(first);
    // What a file cannot keep does not come back: the scenery bit 0x1000 (it reads back as the lock
    // 0x40), run bit 0x4, the ends' hand-set anchor places and the hand-set wheels (their types
    // place them themselves), the ball's gravity step (derived), and the pulleys' rope owner
    // (they are stored before their rope: opening a level hangs it on them again).
    std::vector<uint8_t> bytes = BuildLevelFile();
    EXPECT_EQ(bytes.size(), first.size());
    Load(bytes);
    EXPECT_EQ(FirstDifference(BuildLevelFile(), bytes), bytes.size())
        << "writing what was read gives the same bytes";
    EXPECT_STREQ(h.name, "Name");
    EXPECT_STREQ(h.text, "Some text");
    EXPECT_EQ(h.background, 200u);
    EXPECT_EQ(h.flagByte, 9);
    EXPECT_EQ(h.musicTrack, 1004);
    EXPECT_EQ(hints.count, 2);
    EXPECT_EQ(hints.markers[0].orientation, 2);
    EXPECT_STREQ(hints.markers[1].text, "second");
    EXPECT_EQ(Placed(), 12);

    std::vector<Part*> all;
    for (Part* p : Parts(Sim(), kListFixed | kListMoving)) all.push_back(p);
    auto find = [&](int32_t type, int32_t x) -> Part* {
        for (Part* p : all)
            if (p->type == type && p->startX == x) return p;
        return nullptr;
    };
    Part* belt2 = find(kBelt, 0);
    ASSERT_NE(belt2, nullptr);
    ASSERT_NE(belt2->belt, nullptr);
    EXPECT_EQ(belt2->belt->wheelA, find(box, 10));
    EXPECT_EQ(find(box, 70)->belt, belt2->belt);
    Part* rope2 = find(10, 0);
    RopeLink* link = rope2->rope[0];
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->endA, find(kEnd, 0));
    EXPECT_EQ(link->endB, find(kEnd, 160));
    EXPECT_EQ(link->anchorB, 1);
    EXPECT_EQ(find(kEnd, 160)->rope[1], link);
    EXPECT_EQ(RopePulleys(link), (std::vector<Part*>{find(kPulley, 40), find(kPulley, 120)}));
    Part* guest2 = find(kGuest, 205);
    EXPECT_EQ(guest2->seat[0], find(kHost, 200));
    EXPECT_EQ(guest2->seatIndex, 1);
    Part* ball2 = find(kBall, 300);
    ASSERT_EQ(ball2->link[0].kind, PartLink::Kind::Properties);
    EXPECT_EQ(ball2->link[0].properties->density, 1500);
    EXPECT_EQ(ball2->link[0].properties->elasticity, 144);
    EXPECT_EQ(ball2->mass, 21);
    Part* wall2 = find(wall, 400);
    EXPECT_EQ(wall2->playFlags & (kPlayLocked | kPlayScenery), kPlayLocked) << "0x1000 reads back locked";
    EXPECT_EQ(wall2->runFlags & 0x4, 0u) << "run bits other than 0x8000 come from the type";
    EXPECT_EQ(wall2->shapeFlags & 0x10, 0x10u);
    const GoalTable& g = Sim().goals;
    EXPECT_EQ(g.rows[0].part, ball2);
    EXPECT_EQ(g.rows[0].order, 2);
    EXPECT_EQ(g.rows[0].w, 30);
    EXPECT_EQ(g.rows[1].highState, 5);
    EXPECT_EQ(g.minTestCount, 4);
    EXPECT_EQ(PoolRecords(), kGamePartPoolSize);
}

// A level file is outside input: a wall stored thicker than one tile both ways loads one tile
// thick across its longer side, as the editor makes walls, so that it collides as it is drawn.
TEST_F(LevelFile, AWallStoredThickerThanATileLoadsOneTileThick) {
    struct Row {
        int32_t w, h, loadedW, loadedH;
    };
    for (Row r :
         {Row{80, 64, 80, 16}, {48, 96, 16, 96}, {64, 64, 64, 16}, {80, 16, 80, 16}, {16, 80, 16, 80}}) {
        Empty();
        Part* wall = Place(1, 96, 104);
        wall->width = r.w, wall->height = r.h;
        Load(BuildLevelFile());
        Part* loaded = FirstPart(Sim(), kListFixed);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(std::pair(loaded->width, loaded->height), std::pair(r.loadedW, r.loadedH))
            << r.w << " x " << r.h;
        EXPECT_EQ(std::pair(loaded->boxW, loaded->boxH), std::pair(r.loadedW, r.loadedH))
            << r.w << " x " << r.h;
    }
}

TEST_F(LevelFile, FlagWordsKeepOnlyTheirFileBits) {
    FileBytes f(0x115);
    f.Header().Counts(0, 1).Part(static_cast<uint16_t>(box), 5, 6).Tail(-1);
    Load(f.Bytes());
    Part* p = MovingPartList(Sim()).next;
    ASSERT_NE(p, nullptr);
    const PartTypeRecord& t = PartType(Sim(), box);
    EXPECT_EQ(p->runFlags & ~kRunListBits, t.initRunFlags | 0x8000);
    EXPECT_EQ(p->shapeFlags, t.initShapeFlags | 0x32);
    EXPECT_EQ(p->playFlags, t.initPlayFlags | 0x140);
}

// Each version's layout, built field by field: what reads back from a one-part file.
TEST_F(LevelFile, EveryVersionReadsItsOwnLayout) {
    struct Row {
        uint16_t version;
        int32_t radius;     // stored 7
        int32_t width;      // stored 600
        uint32_t playBits;  // of the third word
        bool goals, hints;
    };
    // clang-format off
    const Row rows[] = {
        {0x100, 4, 568, 0,     false, false},
        {0x101, 4, 568, 0x140, false, false},
        {0x107, 4, 568, 0x140, true,  false},
        {0x108, 4, 568, 0x140, true,  true},
        {0x109, 7, 568, 0x140, true,  true},
        {0x10A, 7, 568, 0x140, true,  false},
        {0x110, 7, 568, 0x140, true,  true},
        {0x111, 7, 568, 0x140, true,  true},
        {0x112, 7, 568, 0x140, true,  true},
        {0x113, 7, 568, 0x140, true,  true},
        {0x114, 7, 600, 0x140, true,  true},
        {0x115, 7, 600, 0x140, true,  true},
        {0x116, 7, 600, 0x140, true,  true},
    };
    // clang-format on
    for (const Row& r : rows) {
        FileBytes f(r.version);
        f.shapeWord = 0;  // unmirrored: the wheel centre stays as stored
        f.Header().Counts(0, 1).Part(kPlainType, 5, 6, 7).Tail(0, 5, 6);
        Load(f.Bytes());
        SCOPED_TRACE(r.version);
        ASSERT_EQ(Level().levelFileMagic, kLevelFileMagic);
        Part* p = MovingPartList(Sim()).next;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->wheelRadius, r.radius);
        EXPECT_EQ(p->wheelCentreX, r.version <= 0x108 ? 2 + 4 : 2);
        EXPECT_EQ(Sim().context.levelHeader.width, r.width);
        EXPECT_EQ(p->playFlags & 0x140, r.playBits);
        EXPECT_EQ(Sim().goals.hasGoals, r.goals ? 1 : 0);
        if (r.goals) {
            EXPECT_EQ(Sim().goals.rows[0].highState, r.version > 0x109 ? 6 : 5);
        }
        EXPECT_EQ(Level().hints.count, r.hints ? 1 : 0);
        if (r.hints) {
            EXPECT_EQ(Level().hints.markers[0].orientation, r.version >= 0x112 ? 3 : 0);
        }
        EXPECT_EQ(Sim().context.levelHeader.flagByte, r.version >= 0x113 ? 7 : 0);
        EXPECT_EQ(PoolRecords(), kGamePartPoolSize);
    }
}

TEST_F(LevelFile, HeaderValuesOfOldFiles) {
    struct Row {
        uint16_t version;
        uint32_t background;
        int16_t music;
        uint32_t wantBackground;
        int32_t wantMusic;
    };
    const Row rows[] = {{0x113, 3, 1000, 106, 1000},
                        {0x115, 3, 999, 106, 1012},
                        {0x114, 7, 1000, 7, 1000},
                        {0x115, 300, -5, 300, 1012}};
    for (const Row& r : rows) {
        Sim().context.SetLevelHeader(LevelHeader{});
        FileBytes f(r.version);
        f.Header(r.background, r.music).Counts(0, 0).Tail(-1);
        Load(f.Bytes());
        EXPECT_EQ(Sim().context.levelHeader.background, r.wantBackground) << r.version;
        EXPECT_EQ(Sim().context.levelHeader.musicTrack, r.wantMusic) << r.version;
    }
}

TEST_F(LevelFile, GoalStatesOfOldFilesAreRenumbered) {
    struct Row {
        uint16_t version, type;
        int16_t low, high;
        int32_t wantLow, wantHigh;
    };
    // clang-format off
    const Row rows[] = {
        {0x114, 12, 330, 50,  254, 50},
        {0x114, 12, 74, 75,   74, 35},
        {0x114, 15, 299, 255, 334, 303},
        {0x114, 13, 29, 28,   59, 28},
        {0x115, 12, 330, 50,  330, 50},
    };
    // clang-format on
    for (const Row& r : rows) {
        TypeBuilder(r.type).Box(10, 10).Frames(1).Moving().Build();
        FileBytes f(r.version);
        f.Header().Counts(0, 1).Part(r.type, 5, 6).Tail(0, r.low, r.high);
        Load(f.Bytes());
        EXPECT_EQ(Sim().goals.rows[0].lowState, r.wantLow) << r.type << " " << r.low;
        EXPECT_EQ(Sim().goals.rows[0].highState, r.wantHigh) << r.type << " " << r.high;
    }
}

// A file cut anywhere loads nothing, as a wrong magic does, and keeps every pool record.
TEST_F(LevelFile, ACutFileLoadsNothing) {
    FileBytes f(0x115);
    f.Header().Counts(1, 2).Part(static_cast<uint16_t>(wall), 0, 0).Part(static_cast<uint16_t>(box), 5, 6);
    f.Part(kPulley, 8, 8, 0, 1).Tail(1, 0, 0);
    const std::vector<uint8_t> whole = f.Bytes();
    for (size_t n = 0; n < whole.size(); ++n) {
        Load({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)});
        ASSERT_EQ(Placed(), 0) << n;
        ASSERT_NE(Level().levelFileMagic, kLevelFileMagic) << n;
        ASSERT_EQ(Sim().goals.hasGoals, 0) << n;
        ASSERT_EQ(PoolRecords(), kGamePartPoolSize) << n;
    }
    Load(whole);
    EXPECT_EQ(Placed(), 3);
}

TEST_F(LevelFile, HostileFilesLoadSafely) {
    // References far outside the table are none; so is a link in range to the other box, which no
    // rope or pair fills.
    {
        FileBytes f(0x115);
        f.Header().Counts(0, 3).Part(static_cast<uint16_t>(box), 0, 0, 0, 2).Part(kPulley, 1, 1, 0, 300);
        f.Part(static_cast<uint16_t>(box), 2, 2, 0, -7).Tail(250, 1, 1);
        std::vector<std::string> refused;
        Load(f.Bytes(), "t.lev", &refused);
        EXPECT_EQ(Placed(), 3);
        for (Part* p : Parts(Sim(), kListMoving)) EXPECT_EQ(p->link[0].AsPart(), nullptr) << p->startX;
        EXPECT_EQ(refused,
                  std::vector<std::string>{"record 0 (type " + std::to_string(box) +
                                           "): its link 0 names a part of type " + std::to_string(box) +
                                           ", which no rope or pair links it to"});
        EXPECT_EQ(Sim().goals.rows[0].part, nullptr);
    }
    // A pulley that owns its own rope and names itself as the rope's owner and its neighbour.
    {
        FileBytes f(0x109);
        f.Header().Counts(0, 1).Part(kPulley, 0, 0, 0, 0, 0).Tail(-1);
        Load(f.Bytes());
        ASSERT_EQ(Placed(), 1);
        Part* p = MovingPartList(Sim()).next ? MovingPartList(Sim()).next : FixedPartList(Sim()).next;
        EXPECT_NE(p->rope[0], nullptr);
        EXPECT_EQ(p->rope[1], nullptr) << "a rope is held in one slot of its owner";
        Empty();
        EXPECT_EQ(PoolRecords(), kGamePartPoolSize);
    }
    // More parts than the pool holds: refused.
    {
        FileBytes f(0x115);
        f.Header().Counts(100, 100);
        for (int i = 0; i < 200; ++i) f.Part(static_cast<uint16_t>(box), 0, 0);
        f.Tail(-1);
        Load(f.Bytes());
        EXPECT_EQ(Placed(), 0);
        EXPECT_EQ(PoolRecords(), kGamePartPoolSize);
    }
    // A type without a table entry is read and dropped; a reference to it is none.
    {
        FileBytes f(0x115);
        f.Header().Counts(0, 2).Part(300, 0, 0).Part(static_cast<uint16_t>(box), 1, 1, 0, 0).Tail(0, 0, 0);
        Load(f.Bytes());
        EXPECT_EQ(Placed(), 1);
        EXPECT_EQ(MovingPartList(Sim()).next->link[0].AsPart(), nullptr);
        EXPECT_EQ(Sim().goals.rows[0].part, nullptr);
        EXPECT_EQ(PoolRecords(), kGamePartPoolSize);
    }
    // A 400-character name and text keep 39 and 399; a 256-byte hint keeps 255.
    {
        std::string name(400, 'n'), text(400, 't');
        FileBytes f(0x115);
        f.Sink().U16(kLevelFileMagic);
        f.Sink().U16(0x115);
        f.Sink().U8(0);
        f.Sink().U32(106);
        f.Sink().String(name.c_str());
        f.Sink().String(text.c_str());
        f.Sink().U16(1);
        for (int i = 0; i < kHintMarkers; ++i) {
            for (int k = 0; k < 3; ++k) f.Sink().S16(0);
            if (i == 0)
                f.Sink().Write(std::string(256, 'h').data(), 256);
            else
                f.Sink().String("");
        }
        for (int k = 0; k < 5; ++k) f.Sink().S16(1000);
        f.Counts(0, 0).Tail(-1);
        Load(f.Bytes());
        EXPECT_EQ(Level().levelFileMagic, kLevelFileMagic);
        EXPECT_EQ(std::strlen(Sim().context.levelHeader.name), 39u);
        EXPECT_EQ(std::strlen(Sim().context.levelHeader.text), 399u);
        EXPECT_EQ(std::strlen(Level().hints.markers[0].text), 255u);
        EXPECT_EQ(Level().hints.count, 1);
    }
}

// Goal rows are read packed and one per part, as the goal editor keeps them: a row after an empty
// one, or naming a part an earlier row names, is never judged, so it is read as none and named; the
// rows behind it move up. An empty row keeps no fields.
TEST_F(LevelFile, GoalRowsAreReadPackedWithOneRowAPart) {
    struct Row {
        int16_t part, low;
    };
    // The file's rows (by record), the records of the rows read (-1: empty) and the lines naming those
    // read as none.
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::vector<int16_t> read;
        std::vector<std::string> refused;
    };
    const Case cases[] = {
        {"packed", {{0, 1}, {1, 2}}, {0, 1, -1}, {}},
        {"a part twice",
         {{0, 1}, {1, 2}, {0, 3}, {2, 4}},
         {0, 1, 2, -1},
         {"goal row 3 (record 0): goal row 1 names its part"}},
        {"after an empty row",
         {{0, 1}, {-1, 9}, {1, 2}},
         {0, -1, -1},
         {"goal row 3 (record 1): it follows an empty row"}},
        {"no first row", {{-1, 9}, {2, 2}}, {-1, -1}, {"goal row 2 (record 2): it follows an empty row"}},
    };
    for (const Case& c : cases) {
        FileBytes f(0x115);
        f.Header().Counts(0, 3);
        for (int16_t x : {0, 40, 80}) f.Part(static_cast<uint16_t>(box), x, 0);
        f.Sink().U16(1);
        for (int32_t i = 0; i < kGoalRows; ++i) {
            const Row row = i < int32_t(c.rows.size()) ? c.rows[i] : Row{-1, 0};
            for (int16_t v :
                 {row.part, row.low, row.low, int16_t(0), int16_t(1), int16_t(2), int16_t(3), int16_t(4)})
                f.Sink().S16(v);
        }
        f.Sink().U16(0);
        Empty();
        std::vector<uint8_t> bytes = f.Bytes();
        GKAddMemoryFile("goals.lev", bytes.data(), bytes.size(), 0);
        std::vector<std::string> refused;
        ASSERT_TRUE(LoadLevelFile("goals.lev", &refused)) << c.what;
        EXPECT_EQ(refused, c.refused) << c.what;
        for (size_t i = 0; i < c.read.size(); ++i) {
            const PuzzleGoal& row = Sim().goals.rows[i];
            EXPECT_EQ(row.part ? row.part->startX / 40 : -1, c.read[i]) << c.what << ": row " << i + 1;
            if (!row.part) {
                EXPECT_EQ(row.lowState + row.x + row.h, 0) << c.what << ": row " << i + 1;
            }
        }
    }
}

// Levels that once crashed the loader, kept as fuzz seeds: a turned colour mixer and a spring punch
// in the oldest layout, their types' animations not loaded (the key frames they ask for are none).
TEST_F(LevelFile, PartsWhoseAnimationIsNotLoadedLoadSafely) {
    struct Row {
        const char* seed;
        int32_t type;
    };
    const Row rows[] = {{"mixer_turned_without_animation.lev", 95},
                        {"punch_oldest_without_animation.lev", 35}};
    for (const Row& r : rows) {
        std::ifstream in(std::string(testenv::SourceFile("fuzz/seeds/level_file/")) + r.seed,
                         std::ios::binary);
        ASSERT_TRUE(in) << r.seed;
        Load({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        ASSERT_EQ(Placed(), 1) << r.seed;
        Part* p = FixedPartList(Sim()).next ? FixedPartList(Sim()).next : MovingPartList(Sim()).next;
        EXPECT_EQ(p->type, r.type) << r.seed;
        Empty();
        EXPECT_EQ(PoolRecords(), kGamePartPoolSize) << r.seed;
    }
}

// The programmable ball's stored block: density and mass at least 1, the others in range.
TEST_F(LevelFile, AProgrammableBallsStoredBlockIsKeptInRange) {
    struct Row {
        int16_t density, elasticity, friction, mass;
        int32_t wantDensity, wantElasticity, wantFriction, wantMass;
    };
    const Row rows[] = {
        {0, -3, 500, 0, 1, 0, 98, 1}, {-5, 400, -1, -5, 1, 302, 0, 1}, {750, 96, 12, 6, 750, 96, 12, 6}};
    for (const Row& r : rows) {
        Empty();
        Part* ball = Place(kBall, 10, 10);
        std::vector<uint8_t> bytes = BuildLevelFile();
        // The extras are the record's last six words: density, elasticity, friction, step, mass, frame.
        size_t at = bytes.size() - 130 - 2 - 12;
        for (int16_t w : {r.density, r.elasticity, r.friction, int16_t(0), r.mass}) {
            bytes[at++] = static_cast<uint8_t>(w);
            bytes[at++] = static_cast<uint8_t>(uint16_t(w) >> 8);
        }
        (void)ball;
        Load(bytes);
        Part* p = MovingPartList(Sim()).next;
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->link[0].kind, PartLink::Kind::Properties);
        EXPECT_EQ(p->link[0].properties->density, r.wantDensity);
        EXPECT_EQ(p->link[0].properties->elasticity, r.wantElasticity);
        EXPECT_EQ(p->link[0].properties->friction, r.wantFriction);
        EXPECT_EQ(p->mass, r.wantMass);
    }
}

TEST_F(LevelFile, AFailedSaveKeepsTheOldFile) {
    std::string dir = testenv::MakeTempDir("levels");
    std::string path = dir + "/a.lev";
    ASSERT_EQ(SaveLevel(path.c_str()), 1);
    EXPECT_EQ(IsLevelFile(path.c_str()), 1);
    std::vector<uint8_t> before = BuildLevelFile();
    Place(box, 1, 2);
    std::string blocked = dir + "/a.lev/inside.lev";  // a file cannot hold a folder
    EXPECT_EQ(SaveLevelFile(blocked.c_str()), -1);
    EXPECT_EQ(SaveLevelFile(""), -1);
    {
        // A full disk: the save over the file itself fails, and leaves neither it nor a scratch copy
        // changed.
        testenv::FileSizeLimit full(0);
        EXPECT_EQ(SaveLevelFile(path.c_str()), -1);
    }
    GKByteSource in;
    ASSERT_TRUE(in.Load(path.c_str(), kLevelFileMaxBytes));
    LevelFileData d;
    ASSERT_TRUE(ParseLevelFile(in, d));
    EXPECT_EQ(d.parts.size(), 0u);
    EXPECT_EQ(platform::ListDirectory(dir + "/*").size(), 1u) << "no scratch file is left beside it";
    EXPECT_EQ(IsLevelFile((dir + "/none.lev").c_str()), 0);
    ASSERT_EQ(SaveLevelFile(path.c_str()), 1) << "with room again the save goes through";
    ASSERT_TRUE(in.Load(path.c_str(), kLevelFileMaxBytes));
    ASSERT_TRUE(ParseLevelFile(in, d));
    EXPECT_EQ(d.parts.size(), 1u);
}

// Sizes are brought inside the type's limits as they are read; a type without limits keeps any.
TEST_F(LevelFile, SizesAreClampedToTheTypesLimitsOnLoad) {
    constexpr int32_t kSized = 46;  // a type whose size is its image's, as stored
    TypeBuilder(kSized).Box(10, 10).Moving().Build();
    PartTypeRecord& t = PartType(Sim(), kSized);
    t.Resized = DefaultResized;  // no resize rule of its own: only the limits act on the size
    t.minW = 8, t.maxW = 40, t.minH = 0, t.maxH = 20;
    struct Case {
        const char* name;
        int32_t w, h, expectW, expectH;
    };
    const Case cases[] = {
        {"inside the limits", 20, 10, 20, 10},
        {"below the least", 2, 10, 8, 10},
        {"above the most", 90, 25, 40, 20},
        {"a least of 0 is 1", 20, -3, 20, 1},
    };
    for (const Case& c : cases) {
        Empty();
        Part* p = Place(kSized, 16, 16);
        p->width = c.w, p->height = c.h;
        Load(BuildLevelFile());
        ASSERT_EQ(Placed(), 1) << c.name;
        Part* read = FixedPartList(Sim()).next ? FixedPartList(Sim()).next : MovingPartList(Sim()).next;
        EXPECT_EQ(read->width, c.expectW) << c.name;
        EXPECT_EQ(read->height, c.expectH) << c.name;
    }
    t.maxW = t.maxH = 0;
    Empty();
    Place(kSized, 16, 16)->width = 900;
    Load(BuildLevelFile());
    ASSERT_EQ(Placed(), 1);
    EXPECT_EQ((FixedPartList(Sim()).next ? FixedPartList(Sim()).next : MovingPartList(Sim()).next)->width,
              900)
        << "no limits";
}

}  // namespace
