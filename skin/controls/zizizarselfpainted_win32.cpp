/*
 * Lets PassesOwnPainting decide which messages still reach the control's own procedure.
 */
#include "zizizarselfpainted.h"

bool TzizIzarSelfPaintedControl::PreHandler(TMessage& Message) { return PassesOwnPainting(Message); }
