// The view's 37 mouse pointers, loaded by name from the program's resources
// into the screen's table at their fixed numbers.
#pragma once

void LoadViewCursors();
