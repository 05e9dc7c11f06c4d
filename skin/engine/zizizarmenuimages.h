// The image lists that the engine's menus share: the check mark of a checked
// item without a picture, and the empty list that a skinned main menu without
// pictures of its own is given. Each is made when first asked for and lasts
// until the program ends.
#pragma once

class TImageList;

// The program's "ZIZIZAR_MENU_CHECKED" picture, its white transparent.
// Raises when the program has no such picture.
TImageList& CheckMarkImages();
TImageList& EmptyMenuImages();
