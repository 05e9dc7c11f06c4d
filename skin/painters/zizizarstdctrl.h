// Which skin control serves each of the framework's standard controls.
#pragma once

// Registers the framework's controls with the skin's class registry; the
// program calls it once as it starts, before any engine skins a form.
void RegisterFrameworkSkinControls();
