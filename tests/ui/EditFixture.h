/*
 * Sets up edit-field tests on top of the hotspot fixture. SetUp pins the clock, empties the text
 * layout cache, installs the event sound device and loads the fixture font. Make builds a field,
 * gives it its own font control and registers it as a hotspot. TearDown takes every field out of
 * the hotspot list before the vectors free the fields and controls, and only then removes the
 * font. A reference returned by Make stays valid until TearDown runs or a test clears the vectors.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/GKClock.h"
#include "graphics/GKFontTextControl.h"
#include "graphics/GKTextLayout.h"
#include "platform/Clock.h"
#include "tests/graphics/GKTextTestFonts.h"
#include "tests/ui/EventSounds.h"
#include "tests/ui/HotspotProbe.h"
#include "ui/GKIEditButton.h"

// Edit fields of priority 100 in the test buffer, drawn with a fixture font whose characters
// are 6 pixels wide and 10 high; a field's sound for event e is 900 + e.
class EditTest : public HotspotTest {
protected:
    void SetUp() override {
        HotspotTest::SetUp();
        // The clock is set before GKClock::Update reads it, so the code under test reads the same
        // time on every run.
        platform::SetVirtualClock(1000000);
        GKClock::Update();
        // Layouts cached by an earlier test are dropped here, so this test cannot reuse them;
        // TearDown empties the cache again.
        GKTextLayout::ResetCache();
        sounds = std::make_unique<EventSounds>();
        font = texttest::MakeFixtureFont("edit", 6, 10);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        // Fields leave the hotspot list before clear() frees them, so the list never keeps a
        // pointer to a freed field.
        for (auto& f : fields) GKHotspotRemove(f->id, 0);
        fields.clear();
        controls.clear();
        // The font is removed only after the controls built on it are gone.
        if (font) font->Remove();
        sounds.reset();
        GKTextLayout::ResetCache();
        HotspotTest::TearDown();
    }
    template <class Field = GKIEditButton>
    Field& Make(uint32_t style, GKRect r = {100, 100, 100, 26}, uint32_t type = 11) {
        auto owned = std::make_unique<Field>(nullptr, type, nullptr);
        Field& f = *owned;
        fields.push_back(std::move(owned));
        // The first field gets 41 (40 + size 1) and each later one the next number, so the ids in
        // one test never repeat.
        f.id = 40 + uint32_t(fields.size());
        f.SetPriority(100);
        f.SetRect(r);
        f.buffer = buffer.get();
        // Events 0..3 play sounds 900..903, which EventSounds records as 0..3.
        for (int e = 0; e < 4; ++e) f.sounds[e] = 900 + e;
        // Each field gets its own text control of type 7 over the shared font; the controls vector
        // keeps it alive as long as the field.
        controls.push_back(std::make_unique<GKFontTextControl>(nullptr, 7, font));
        f.SetFont(controls.back().get(), nullptr);
        f.SetStyle(style);
        GKHotspotAdd(&f);
        return f;
    }
    GKFont* font = nullptr;
    std::unique_ptr<EventSounds> sounds;
    std::vector<std::unique_ptr<GKIEditButton>> fields;
    std::vector<std::unique_ptr<GKFontTextControl>> controls;
};
