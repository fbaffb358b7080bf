/*
 * Tests gk's gki commands (build, dump, check and render) on the demo interface and on variants of
 * its JSON source. It then loads the demo as the game does, to compare drawn controls with golden
 * pictures. GkiCommand's SetUp copies the demo's animation, bitmap table and font into the test
 * folder, so interfaces written there find them beside themselves. DemoSourceWith rewrites one
 * piece of Demo.json into variant.json. DemoInterface adds the demo folder to the global search
 * path, loads Demo.gki, drives mouse and draw passes, and undoes that global state in its
 * destructor, so each test starts clean.
 */
#include <filesystem>
#include <fstream>

#include "core/GKFileSource.h"
#include "core/GKInputState.h"
#include "core/GKResource.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKMemoryBuffer.h"
#include "tests/support/Png.h"
#include "tests/tools/GkToolTest.h"
#include "tests/ui/GkiBytes.h"
#include "tools/gk/Image.h"
#include "ui/GKIButton.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKIStringListBox.h"
#include "ui/GKInterface.h"

namespace {

std::string DemoFile(const std::string& name) { return std::string(GK_DEMO_UI_DIR) + "/" + name; }

// Compares a rendered picture with tests/golden/<name>.png, or writes the golden when asked to.
// Empty when they agree.
std::string MatchGolden(const std::string& rendered, const std::string& name) {
    const std::string golden = testenv::SourcePath("tests/golden/" + name + ".png");
    if (testenv::RegenerateGolden()) {
        // Regenerating copies the rendered file over the golden and reports agreement.
        std::filesystem::copy_file(rendered, golden, std::filesystem::copy_options::overwrite_existing);
        return "";
    }
    gkimage::Image drawn, expected;
    if (!gkimage::ReadPng(rendered, &drawn)) return "no picture " + rendered;
    if (!gkimage::ReadPng(golden, &expected)) return "no golden " + golden + " (set GK_REGENERATE_GOLDEN=1)";
    // Only pictures of equal size are compared pixel by pixel below, so both rgba vectors have the
    // same length.
    if (drawn.width != expected.width || drawn.height != expected.height) return name + ": other size";
    size_t differing = 0;
    // This counts differing pixels, not bytes, by stepping 4 RGBA bytes at a time. For example,
    // one pixel with a changed red byte counts once.
    for (size_t i = 0; i < drawn.rgba.size(); i += 4)
        differing += !std::equal(drawn.rgba.begin() + long(i), drawn.rgba.begin() + long(i) + 4,
                                 expected.rgba.begin() + long(i));
    // An empty string means agreement, so EXPECT_EQ(..., "") prints the reason whenever they
    // differ.
    return differing ? name + ": " + std::to_string(differing) + " pixels differ, drawn " + rendered : "";
}

}  // namespace

class GkiCommand : public GkToolTest {
protected:
    GkiCommand() : GkToolTest("gki") {}
    void SetUp() override {
        GkToolTest::SetUp();
        // The animation beside the variants the tests write.
        for (const char* name : {"DemoAnim.gka", "DemoLabels.gkb", "DemoList.gkf"})
            std::filesystem::copy_file(DemoFile(name), dir + "/" + name);
    }
    // The demo's source with one replacement made in its text.
    std::string DemoSourceWith(const std::string& from, const std::string& to) {
        std::string text = Read(testenv::SourcePath("tests/fixtures/ui/Demo.json"));
        // Only the first occurrence is replaced. A missing piece fails the test, but the unchanged
        // text is still written so the run that follows has a file to read.
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        // The file is always variant.json, so complaints that give a file and line name
        // variant.json and the line of Demo.json where the piece sits.
        return Write("variant.json", text);
    }
};

TEST_F(GkiCommand, DemoDumpsToASourceThatBuildsTheSameBytes) {
    ASSERT_EQ(Run({"gki", "dump", DemoFile("Demo.gki")}), 0) << errors;
    EXPECT_NE(output.find("\"animation\": \"DemoAnim.gka\""), std::string::npos);
    std::string dumped = Write("dumped.json", output);
    ASSERT_EQ(Run({"gki", "build", dumped, dir + "/again.gki"}), 0) << errors;
    // Dumping and rebuilding must give back the exact bytes of the demo, and the demo itself must
    // pass check.
    EXPECT_EQ(ReadBytes(dir + "/again.gki"), ReadBytes(DemoFile("Demo.gki")));
    ASSERT_EQ(Run({"gki", "check", DemoFile("Demo.gki")}), 0) << errors;
}

TEST_F(GkiCommand, CheckNamesEachBrokenRule) {
    struct Case {
        const char* name;
        std::string from, to;
        const char* complaint;
    };
    const Case cases[] = {
        {"missing sequence", "\"sequence\": 4,", "\"sequence\": 44,", "sequence 44 is not in the animation"},
        {"short style-9 button",
         "\"sequence\": 8, \"flags\": [\"TABSTOP\"], \"tab\": 3, \"style\": [\"HIGHLIGHT\", \"EVERYPRESS\"]",
         "\"sequence\": 8, \"flags\": [\"TABSTOP\"], \"tab\": 3, \"style\": [\"TOGGLE\", \"HIGHLIGHT\"]",
         "style 9 needs 4 frames, the sequence has 3"},
        {"reserved id", "{\"id\": 26,", "{\"id\": 32,", "button 32: the id is reserved"},
        {"two defaults", "[\"TABSTOP\", \"CANCEL\"]", "[\"TABSTOP\", \"DEFAULT\"]",
         "more than one default button"},
        {"outside the screen", "[670, 490, 100, 28]", "[740, 490, 100, 28]", "leaves the 800 x 600 screen"},
        {"tracking background", "{\"id\": 1, \"type\": \"user\",",
         "{\"id\": 1, \"type\": \"user\", \"flags\": [\"TRACK\"],",
         "the background must not track the mouse"},
        {"dangling buddy", "\"parts\": [17, 18, 19, 20]", "\"buddy\": 99, \"parts\": [17, 18, 19, 20]",
         "button 41: buddy 99 is not a list or field of this interface"},
        {"missing part", "\"parts\": [17, 18, 19, 20]", "\"parts\": [17, 18, 77, 20]",
         "button 41: the thumb sequence 77 is not in the animation"},
        {"list without TRACK", "[\"TRACK\", \"TABSTOP\"], \"tab\": 10", "[\"TABSTOP\"], \"tab\": 10",
         "button 40: a list needs TRACK in its flags"},
        {"missing font", "\"DemoList.gkf\"", "\"Nowhere.gkf\"",
         "button 40: font \"Nowhere.gkf\" not found beside the interface"},
        {"field without TRACK", "[\"TRACK\", \"TABSTOP\"], \"tab\": 12", "[\"TABSTOP\"], \"tab\": 12",
         "button 50: an edit field needs TRACK in its flags"},
        {"field font missing", "\"text\": \"42\", \"font\": \"DemoList.gkf\"",
         "\"text\": \"42\", \"font\": \"Gone.gkf\"",
         "button 50: font \"Gone.gkf\" not found beside the interface"},
        {"field bar dangling", "\"buddy\": 52,", "\"buddy\": 54,",
         "button 53: buddy 54 is not a list or field of this interface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = DemoSourceWith(c.from, c.to);
        // Build accepts every variant and only check rejects it, with exit code 1; the rules
        // tested here belong to check alone.
        ASSERT_EQ(Run({"gki", "build", source, dir + "/variant.gki"}), 0) << errors;
        EXPECT_EQ(Run({"gki", "check", dir + "/variant.gki"}), 1);
        EXPECT_NE(errors.find(c.complaint), std::string::npos) << errors;
    }
}

// Every class tail, written with values other than the defaults: build, dump and build again
// give the same bytes.
TEST_F(GkiCommand, EveryTailSurvivesDumpAndBuild) {
    // Each button type appears with values other than the defaults, some flags written as name
    // lists and some as plain numbers, so every type's extra fields are written and read back.
    std::string source = Write("tails.json", R"({"animation": "DemoAnim.gka", "buttons": [
      {"id": 1, "type": "user", "rect": [0, 0, 800, 600], "sequence": 1},
      {"id": 5, "type": "list", "rect": [10, 10, 100, 100], "flags": ["TRACK"], "sequence": 21,
       "style": ["MULTIPLE", "RESIZECOLUMNS", "SEPARATORS"], "itemHeight": 12, "sortOrder": -1,
       "columns": [{"width": 40, "flags": ["FIXED"]}, {"width": 60, "flags": ["CENTRE", "NOSEPARATOR"]}]},
      {"id": 6, "type": "stringlist", "rect": [200, 10, 100, 100], "flags": ["TRACK"], "style": 6,
       "colours": [1, 2, 3, 4, 5, 6, 7, 8, 9, -1], "textFlags": 64, "font": "DemoList.gkf"},
      {"id": 7, "type": "scrollbar", "rect": [300, 10, 16, 100], "style": 62, "buddy": 6,
       "repeat": 9, "step": 3, "parts": [13, 14, 0, 16]},
      {"id": 8, "type": "edit", "rect": [10, 200, 100, 24], "flags": ["TRACK"], "style": ["DIGITS", "RIGHT"],
       "maxLength": 9, "margins": [1, 2, 3, -4], "mask": 7, "colours": [1, 2, 3, 4, 5, -1],
       "text": "caf\u00e9 \u00ff", "font": "DemoList.gkf"},
      {"id": 9, "type": "textbox", "rect": [10, 300, 100, 80], "flags": ["TRACK"], "style": 65542,
       "maxLength": -1, "mask": "#", "text": "two\nlines", "font": "DemoList.gkf", "fileFlags": 11},
      {"id": 10, "type": "winedit", "rect": [10, 400, 100, 24], "editStyle": 2080, "textColour": -1,
       "backColour": 255}]})");
    ASSERT_EQ(Run({"gki", "build", source, dir + "/tails.gki"}), 0) << errors;
    ASSERT_EQ(Run({"gki", "check", dir + "/tails.gki"}), 0) << errors;
    ASSERT_EQ(Run({"gki", "dump", dir + "/tails.gki"}), 0) << errors;
    // These show that negative numbers, non-ASCII text and the less common fields come out of dump
    // as they went in.
    for (const char* shown : {"\"sortOrder\": -1", "\"text\": \"caf\u00e9 \u00ff\"", "\"mask\": 7",
                              "\"fileFlags\": 11", "\"textColour\": -1"})
        EXPECT_NE(output.find(shown), std::string::npos) << shown << "\n" << output;
    ASSERT_EQ(Run({"gki", "build", Write("again.json", output), dir + "/again.gki"}), 0) << errors;
    // The second build, from the dump, must equal the first byte for byte.
    EXPECT_EQ(ReadBytes(dir + "/again.gki"), ReadBytes(dir + "/tails.gki"));
}

// A writable field without a maximum only warns; a read-only one, or one with a maximum, is quiet.
TEST_F(GkiCommand, CheckWarnsOfAWritableFieldWithoutAMaximum) {
    struct Case {
        const char* from;
        const char* to;
        bool warns;
    };
    const Case cases[] = {
        {"\"maxLength\": 5,", "\"maxLength\": -1,", true},
        {"\"style\": [\"DIGITS\"], \"maxLength\": 5,",
         "\"style\": [\"DIGITS\", \"READONLY\"], \"maxLength\": -1,", false},
        {"\"maxLength\": 5,", "\"maxLength\": 0,", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        ASSERT_EQ(Run({"gki", "build", DemoSourceWith(c.from, c.to), dir + "/variant.gki"}), 0) << errors;
        // A warning still leaves the exit code at 0; only its text on the error stream differs.
        EXPECT_EQ(Run({"gki", "check", dir + "/variant.gki"}), 0) << errors;
        EXPECT_EQ(errors.find("warning: button 50: a writable field with maxLength -1") != std::string::npos,
                  c.warns)
            << errors;
    }
}

TEST_F(GkiCommand, CheckRefusesATypeTheGameDoesNotLoad) {
    gki::Record background, old;
    // The background covers the whole 800 x 600 screen, like the demo's own background button.
    background.id = 1, background.x = 0, background.y = 0, background.w = 800, background.h = 600;
    background.sequence = 1;
    old.type = 7, old.id = 5, old.sequence = 4;
    // The file is written as raw bytes through gki::FileBytes and not through build, so the record
    // of type 7 reaches check as it stands.
    std::string path = WriteBytes("old.gki", gki::FileBytes({2006, "DemoAnim.gka", {background, old}, {}}));
    EXPECT_EQ(Run({"gki", "check", path}), 1);
    EXPECT_NE(errors.find("type 7 is not a type the game loads"), std::string::npos) << errors;
}

TEST_F(GkiCommand, BuildRefusesRunTimeFlagsAndDuplicateIdsNamingTheLine) {
    struct Case {
        const char* name;
        std::string from, to;
        const char* complaint;
    };
    const Case cases[] = {
        {"pending flag", "[\"TABSTOP\", \"CANCEL\"]", "[\"TABSTOP\", \"PENDING\"]",
         "variant.json:9: unknown name \"PENDING\""},
        {"marker bit", "[\"TABSTOP\", \"CANCEL\"]", "2147483648",
         "variant.json:9: run-time bits cannot be stored"},
        {"duplicate id", "{\"id\": 26,", "{\"id\": 25,", "variant.json:14: id 25 comes twice"},
        {"type without a class", "{\"id\": 26, \"type\": \"push\"", "{\"id\": 26, \"type\": 14",
         "variant.json:14: only user (0), push (12)"},
        {"animation above the folder", "\"DemoAnim.gka\"", "\"../DemoAnim.gka\"",
         "\"animation\" stays beside the interface (no root, drive or \"..\")"},
        {"animation by its full path", "\"DemoAnim.gka\"", "\"/tmp/DemoAnim.gka\"",
         "\"animation\" stays beside the interface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Here build itself refuses, with exit code 1, so there is no file for check.
        EXPECT_EQ(Run({"gki", "build", DemoSourceWith(c.from, c.to), dir + "/variant.gki"}), 1);
        EXPECT_NE(errors.find(c.complaint), std::string::npos) << errors;
    }
}

// The pictures a reviewer opens: the demo as the draw pass shows it.
TEST_F(GkiCommand, RenderMatchesTheGoldenPictures) {
    struct Case {
        const char* golden;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"demo_rest", {}},
        {"demo_hover", {"--hover", "20"}},
        {"demo_pressed", {"--press", "20"}},
        {"demo_toggle_on", {"--state", "22=1"}},
        {"demo_radio", {"--state", "23=1", "--state", "24=1"}},
        {"demo_three_state_2", {"--state", "27=2"}},
        {"demo_rest", {"--hover", "30"}},  // a disabled button shows no highlight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        std::string out = dir + "/" + c.golden + ".png";
        std::vector<std::string> args{"gki", "render", DemoFile("Demo.gki"), out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(Run(args), 0) << errors;
        EXPECT_EQ(MatchGolden(out, c.golden), "");
    }
    // Setting a state on button 1, the background in the demo's source, makes render exit with 1.
    EXPECT_EQ(Run({"gki", "render", DemoFile("Demo.gki"), dir + "/x.png", "--state", "1=1"}), 1);
}

// The demo loaded as the game loads it, its folder on the search path; Close frees it.
class DemoInterface {
public:
    DemoInterface() {
        GKResetUiState();
        // Sources are added under 50 and removed under the same 50 in the destructor.
        GKAddSource(GK_DEMO_UI_DIR, 50);
        // The directory flag is set only around Load and the previous default is restored, so
        // tables loaded later keep their own defaults.
        uint32_t tableFlags = GKBitmapTable::SetDefaultFlags(GKBitmapTableDirectory);
        // `loaded` is true only when Load returns 100, which the tests assert before using the
        // interface.
        loaded = itf.Load(DemoFile("Demo.gki").c_str(), 0) == 100u;
        GKBitmapTable::SetDefaultFlags(tableFlags);
        itf.SetBuffer(&screen);
    }
    ~DemoInterface() {
        // GKHotspotRemove returns the interface's hotspots as a chain linked by next. Each one is
        // deleted here, reading next before the delete, and then the interface is unloaded.
        for (GKHotspot* h = GKHotspotRemove(0, itf.id); h;) {
            GKHotspot* following = h->next;
            delete h;
            h = following;
        }
        itf.Unload();
        GKRemoveSources(50);
        // These reset the UI state, input and resource list that Load and Pass changed, so the
        // next test sees none of them.
        GKResetUiState();
        GKResetInputForTest();
        GKResource::ResetList();
    }
    // One mouse pass with the pointer at (x, y).
    void Pass(int32_t x, int32_t y, uint32_t left) {
        // Each pass sets the input globals and the last click to the same point and buffer, and
        // then runs one round of hotspot mouse handling.
        GKInputState.buffer = &screen;
        GKInputState.mouseX = x;
        GKInputState.mouseY = y;
        GKInputState.left = left;
        GKLastClick = {x, y, &screen, 0};
        GKHotspotProcessMouse(0);
    }
    void DrawAll() {
        // Drawing is pointed at the screen only for this call; the previous buffer is restored
        // afterwards.
        GKBuffer* previous = GKBuffer::SelectBuffer(&screen);
        GKHotspotDrawAll(0, itf.id);
        GKBuffer::SelectBuffer(previous);
    }
    GKMemoryBuffer screen{800, 600, 16, GKPixelFormat565};
    GKInterface itf;
    bool loaded = false;
};

// The animated button's look frame by frame: at rest, four passes under the mouse (the glow
// transition), then pressed.
TEST_F(GkiCommand, AnimatedButtonStripMatchesItsGolden) {
    DemoInterface demo;
    ASSERT_TRUE(demo.loaded);
    GKInterface& itf = demo.itf;
    ASSERT_NE(itf.anim, nullptr);
    GKIButton* glow = GKFindButton(29);
    ASSERT_NE(glow, nullptr);
    // The frame at rest is recorded first; each pass then appends the frame it leaves.
    std::vector<uint32_t> frames{glow->currentFrame};
    auto pass = [&](uint32_t left) {
        demo.Pass(glow->Bounds().x + 10, glow->Bounds().y + 10, left);
        frames.push_back(glow->currentFrame);
    };
    for (int i = 0; i < 4; ++i) pass(0);
    pass(GKButtonDown | GKButtonPressed);
    const uint32_t f = glow->firstFrame;
    // The four hover passes step one frame each, from firstFrame to +4, and pressing moves on to
    // +5.
    EXPECT_EQ(frames, (std::vector<uint32_t>{f, f + 1, f + 2, f + 3, f + 4, f + 5}));

    // The strip gives each frame a 100-pixel slot, 28 pixels high.
    GKMemoryBuffer strip(100 * int(frames.size()), 28, 16, GKPixelFormat565);
    GKBuffer* previous = GKBuffer::SelectBuffer(&strip);
    // Frame i is drawn at x = i * 100 of the selected strip.
    for (size_t i = 0; i < frames.size(); ++i) itf.anim->Draw(int32_t(frames[i]), int32_t(i) * 100, 0, 0);
    GKBuffer::SelectBuffer(previous);
    std::string out = dir + "/strip.png";
    ASSERT_TRUE(gkimage::WritePng(out, gkimage::FromPixels({strip.Pixels(), strip.Width(), strip.Height(),
                                                            strip.Stride(), gkimage::PixelLayout::Rgb565})));
    EXPECT_EQ(MatchGolden(out, "demo_glow_strip"), "");
}

// The demo's list filled past its room (its bar shows and it gives up the bar's width), with a
// selected, a caret and an anchor row, and its two-column rows right-aligned in the second column.
TEST_F(GkiCommand, FilledListMatchesItsGolden) {
    DemoInterface demo;
    ASSERT_TRUE(demo.loaded);
    auto* list = dynamic_cast<GKIStringListBox*>(GKFindButton(40));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->textControl.control, nullptr);
    EXPECT_EQ(list->Flags() & GKHS_TRACK, uint32_t(GKHS_TRACK));
    const char* rows[] = {"Anvil\t12",   "Bellows\t3", "Conveyor\t140",    "Dynamo\t7",   "Egg timer\t55",
                          "Flywheel\t1", "Gear\t900",  "Hamster wheel\t2", "Incline\t64", "Jack\t8",
                          "Kettle\t31",  "Lever\t4",   "Magnet\t77",       "Nozzle\t6"};
    for (const char* r : rows) list->AddItem(r, 0);
    // The pointer is far off screen, so no row is hovered. The list needs a pass, a draw and a
    // second pass before its bar reacts to the overflow.
    demo.Pass(-1000, -1000, 0);  // the list lays out its rows,
    demo.DrawAll();
    demo.Pass(-1000, -1000, 0);  // and its bar sees it overflow
    // The list gives up 16 pixels of its 220-pixel width to the bar.
    EXPECT_EQ(list->Bounds().w, 220 - 16);
    list->SelectItem(1, 1);
    list->SetCaret(3, false);
    list->SetAnchor(5);
    // Clearing and marking everything for redraw makes the whole picture come from this one draw.
    demo.screen.Clear(GKPixelColor(0));
    GKHotspotSetRedraw(1, 0, demo.itf.id);
    demo.DrawAll();
    EXPECT_EQ(png::CompareWithGolden(demo.screen, "demo_list"), "");
    // Emptied, the list takes the bar's room back.
    list->ResetContent();
    demo.Pass(-1000, -1000, 0);
    // Once empty, the list's width is back to the full 220 after one pass.
    EXPECT_EQ(list->Bounds().w, 220);
}

// The horizontal bar at its minimum, middle and maximum, then at the minimum in the end state
// (no decrease arrow), one above the other.
TEST_F(GkiCommand, ScrollBarPositionsMatchTheirGolden) {
    DemoInterface demo;
    ASSERT_TRUE(demo.loaded);
    auto* bar = dynamic_cast<GKIScrollBar*>(GKFindButton(41));
    ASSERT_NE(bar, nullptr);
    GKMemoryBuffer strip(200, 4 * 20, 16, GKPixelFormat565);
    // The bar is drawn into the strip and moved by minus its own position, so its top-left corner
    // sits at (0, 0).
    bar->buffer = &strip;
    bar->Move(-bar->Bounds().x, -bar->Bounds().y, true);
    bar->SetRange(0, 100);
    const float positions[] = {0, 50, 100, 0};
    GKBuffer* previous = GKBuffer::SelectBuffer(&strip);
    for (int i = 0; i < 4; ++i) {
        // Only the fourth drawing adds the end state, at position 0 like the first, so the two
        // rows differ in that style alone.
        if (i == 3) bar->style |= GKSS_ENDSTATE;
        bar->SetPos(positions[i]);
        bar->Draw();
        // Each position moves the bar 20 pixels down, giving four rows in the 80-pixel strip.
        bar->Move(0, 20, true);
    }
    GKBuffer::SelectBuffer(previous);
    EXPECT_EQ(png::CompareWithGolden(strip, "demo_bars"), "");
}
