// The skin controls of the platform's plain window classes, as the controls
// of its dialogs, message boxes and property sheets are made of them.
#pragma once

// Registers, once at start-up, which skin control serves which window class:
// combo boxes (also inside extended combo boxes), push buttons, check boxes,
// radio buttons, tab controls and tool bars.
void RegisterPlainWindowSkinControls();
