# Helpers shared by every folder's build.

function(gk_add_warnings)
  add_compile_options(-Wall -Wextra)
  if(GK_WERROR)
    add_compile_options(-Werror)
  endif()
endfunction()

# gk_headers_of(target imported): an interface library with the compile flags of the imported
# library `imported` but not the library itself, for one that the code opens when it first needs it.
function(gk_headers_of target imported)
  add_library(${target} INTERFACE)
  get_target_property(dirs ${imported} INTERFACE_INCLUDE_DIRECTORIES)
  get_target_property(options ${imported} INTERFACE_COMPILE_OPTIONS)
  if(dirs)
    target_include_directories(${target} SYSTEM INTERFACE ${dirs})
  endif()
  if(options)
    target_compile_options(${target} INTERFACE ${options})
  endif()
endfunction()

# Whether this tree makes precompiled headers (gk_precompile below, and the test programs').
if(GK_PCH AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(GK_USE_PCH ON)
else()
  set(GK_USE_PCH OFF)
endif()

# gk_precompile(target headers...): the target's files parse the named headers once, from a
# precompiled header, instead of once each. Off with GK_PCH=OFF, and in a tree built through a
# compiler launcher (a compiler cache), which would stop caching the files; a tree without it
# also shows a file that leans on the precompiled header for an include of its own.
function(gk_precompile target)
  if(GK_USE_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# gk_unity(target): the target's files compile a few to a unit, which spares the work each
# compiler run repeats (starting, loading the precompiled header, parsing the same headers and
# instantiating the same templates). The files listed in GK_UNITY_ALONE keep a unit of their own.
# GCC's warning about a type using a type of an unnamed namespace is meant for headers and holds
# for every unit file, so it is off in the units (as in the test programs').
set(GK_UNITY_SIZE 8 CACHE STRING "Library files compiled in one unit (0: each alone)")
# Files compiled alone in a unity build. Each but the last gives a name in its unnamed namespace
# (a constant, a type, a helper) that another file of its library also gives: in one unit the two
# would meet. The list keeps any two files of a library that stand together apart, whichever unit
# they fall in, so a new file moves no other into trouble. GKRunBitmap.cpp is replaced by a copy
# in the planted-fault program (fuzz/), which must not pull in its object with a unit's others.
set(GK_UNITY_ALONE
  platform/AudioOutput.cpp platform/Screen.cpp platform/WindowShape.cpp
  platform/sdl/SdlScreen.cpp
  core/GKRegistry.cpp
  sound/GKSoundDeviceCD.cpp sound/GKSoundDeviceWave.cpp
  graphics/GKAnimWriter.cpp graphics/GKBitmapTable.cpp graphics/GKFont.cpp
  graphics/GKTextLayout.cpp graphics/GKWinBitmap.cpp graphics/GKWinBuffer.cpp
  ui/GKHotspot.cpp ui/GKIEditButton.cpp ui/GKIListBox.cpp ui/GKIPushButton.cpp ui/GKIScrollBar.cpp
  ui/GKIWinEditButton.cpp
  simulation/draw/PartDraw.cpp simulation/edit/EditorDraw.cpp simulation/parts/Explosives.cpp
  simulation/parts/FleeingCreature.cpp simulation/parts/Punches.cpp
  simulation/parts/ReactiveParts.cpp simulation/parts/RopePulled.cpp
  simulation/physics/AreaQueries.cpp simulation/physics/FrameStep.cpp
  game/AutoCheck.cpp game/Autorun.cpp game/Credits.cpp game/DataPaths.cpp game/FanglerList.cpp
  game/HintSet.cpp game/HomemadePuzzles.cpp game/LevelState.cpp game/MainWindow.cpp
  game/OpenLevel.cpp game/PlayerRecord.cpp game/PlayfieldEditing.cpp game/ToolTips.cpp
  game/TwoPlayerMatch.cpp game/VoiceQueue.cpp game/screens/Amuzoria.cpp
  game/screens/Environment.cpp game/screens/FanglerSelect.cpp game/screens/FileChooser.cpp
  game/screens/HintDialogs.cpp game/screens/InfoPart.cpp game/screens/Locking.cpp
  game/screens/MainMenu.cpp game/screens/Playfield2Play.cpp game/screens/PlayfieldScreens.cpp
  game/screens/Preferences.cpp game/screens/ProfDialog.cpp game/screens/ProfHowTo.cpp
  game/screens/ProfIntro.cpp game/screens/ProfPlayfieldHelp.cpp game/screens/ProfTypeSolved.cpp
  game/screens/SaveFangler.cpp game/screens/ShownButtons.cpp game/screens/SignIn.cpp
  game/screens/ProgPartDialog.cpp game/screens/SolutionDialog.cpp
  graphics/GKRunBitmap.cpp)
function(gk_unity target)
  if(GK_UNITY_SIZE GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${GK_UNITY_SIZE})
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    list(TRANSFORM GK_UNITY_ALONE PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE alone)
    set_source_files_properties(${alone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# The standard headers most of the library's files include.
set(GK_COMMON_HEADERS <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <memory> <string> <vector>)

# gk_module(target folder [EXCLUDE sub-folder...] [DEPENDS] deps...): one static library from
# every .cpp under the folder (sub-folders included, except those named after EXCLUDE, which are
# libraries of their own), or an interface library while the folder has no sources yet.
function(gk_module target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE;DEPENDS")
  set(deps ${arg_UNPARSED_ARGUMENTS} ${arg_DEPENDS})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(sub ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${folder}/${sub}/")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${deps})
    target_compile_options(${target} PRIVATE ${GK_FUZZ_COVERAGE})
    gk_precompile(${target} ${GK_COMMON_HEADERS})
    gk_unity(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${deps})
  endif()
endfunction()

# gk_programs(prefix deps...): one executable per .cpp in the current folder.
function(gk_programs prefix)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${prefix}${name} ${source})
    target_link_libraries(${prefix}${name} PRIVATE ${ARGN})
  endforeach()
endfunction()
