#pragma once
// The files of this build and of its checkout that tests read: the shipped volumes, the demo
// interfaces, the sources. Their folders are compiled into one file of the test support only
// (TestEnv.cpp), so that every other object file is the same in every checkout and build folder,
// and a compiler cache shared between checkouts serves them all. Every test program's file sees
// this header (the test support adds it to their compile options).

namespace testenv {
// `relative` under the build folder, and under the checkout; the text lives as long as the process.
const char* BuildFile(const char* relative);
const char* SourceFile(const char* relative);
}  // namespace testenv

#define GK_SYSTEM_VOLUME testenv::BuildFile("app/System.gkv")
#define GK_GENERIC_VOLUME testenv::BuildFile("app/Generic.gkv")
#define GK_PARTS_VOLUME testenv::BuildFile("app/Parts.gkv")
#define GK_SOUNDS_VOLUME testenv::BuildFile("app/Sounds.gkv")
#define GK_DEMO_UI_DIR testenv::BuildFile("tests/fixtures/ui")
