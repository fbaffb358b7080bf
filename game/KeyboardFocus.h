#pragma once

// Whether an editable text field has the keyboard (it holds the capture or the focus): the keys
// of the frame are its, not the playfield's or the parts bin's.
bool TextFieldHasKeyboard();
