// The save-options dialog is a window of the view layer above this one,
// which registers how to run it once at start-up; until then the I/O
// component has no dialog to show.
#pragma once

#include "ioparamspages.h"

class TImagingIO;

// Shows the dialog over IO's working bitmap and parameters, offering Pages;
// true when the user confirmed with OK.
using TIESaveParamsDialogRunner = bool (*)(TImagingIO& IO, TIOParamsPages Pages);
void SetSaveParamsDialogRunner(TIESaveParamsDialogRunner Runner);
// Nil until the view layer is installed.
TIESaveParamsDialogRunner SaveParamsDialogRunner();
