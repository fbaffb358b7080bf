/*
 * One shared EditorState: Editor returns it, and ResetEditorState puts back its defaults.
 */
#include "game/EditorState.h"

namespace {
EditorState editor;
}

EditorState& Editor() { return editor; }

void ResetEditorState() { editor = EditorState{}; }
