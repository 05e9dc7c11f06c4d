// The dialog words in English, which every other language falls back to.
#include "iewords.h"

namespace {

// Supplies the English wording of the same numbered word set and registers it under msEnglish. The
// private table holds 146 wide strings, slots 0 to 145, and the function at the end passes it
// whole to SetIEMessages, with no selection or conversion on the way. It is the handiest reference
// for what a slot means when a translation is edited. A change of meaning or order here has to be
// made at the same position in the other language tables too, since no key besides the position
// links them.
constexpr TIEMessageWords EnglishWords = {
    L"Preview",                                                                // 0
    L"Original",                                                               // 1
    L"Result",                                                                 // 2
    L"OK",                                                                     // 3
    L"Cancel",                                                                 // 4
    L"Lock preview",                                                           // 5
    L"Copy Result to Original",                                                // 6
    L"Contrast",                                                               // 7
    L"Brightness",                                                             // 8
    L"Hue",                                                                    // 9
    L"Saturation",                                                             // 10
    L"Value",                                                                  // 11
    L"Base color",                                                             // 12
    L"New color",                                                              // 13
    L"Luminosity",                                                             // 14
    L"Red",                                                                    // 15
    L"Green",                                                                  // 16
    L"Blue",                                                                   // 17
    L"Filter values",                                                          // 18
    L"Presets",                                                                // 19
    L"Divisor",                                                                // 20
    L"Load",                                                                   // 21
    L"Save",                                                                   // 22
    L"Equalization",                                                           // 23
    L"Threshold",                                                              // 24
    L"Equalize",                                                               // 25
    L"Histogram",                                                              // 26
    L"Gray",                                                                   // 27
    L"Light",                                                                  // 28
    L"Left",                                                                   // 29
    L"Top",                                                                    // 30
    L"Width",                                                                  // 31
    L"Height",                                                                 // 32
    L"Color",                                                                  // 33
    L"Original image quantity",                                                // 34
    L"Lens",                                                                   // 35
    L"Refraction",                                                             // 36
    L"Parameters Preview",                                                     // 37
    L"Quality",                                                                // 38
    L"DCT method",                                                             // 39
    L"Smoothing factor",                                                       // 40
    L"Gray scale",                                                             // 41
    L"Optimal Huffman",                                                        // 42
    L"Original size",                                                          // 43
    L"Compressed size",                                                        // 44
    L"Advanced",                                                               // 45
    L"Progressive",                                                            // 46
    L"Compression",                                                            // 47
    L"Image index",                                                            // 48
    L"Photometric",                                                            // 49
    L"Scanned document info",                                                  // 50
    L"Name",                                                                   // 51
    L"Description",                                                            // 52
    L"Page name",                                                              // 53
    L"Page number",                                                            // 54
    L"of",                                                                     // 55
    L"Horiz. Position (inch)",                                                 // 56
    L"Vert. Position (inch)",                                                  // 57
    L"Colors",                                                                 // 58
    L"Transparent",                                                            // 59
    L"Transparent color",                                                      // 60
    L"Interlaced",                                                             // 61
    L"Background",                                                             // 62
    L"Horiz. Position",                                                        // 63
    L"Vert. Position",                                                         // 64
    L"Delay time",                                                             // 65
    L"Filter",                                                                 // 66
    L"Wave",                                                                   // 67
    L"Amplitude",                                                              // 68
    L"Wave length",                                                            // 69
    L"Phase",                                                                  // 70
    L"Reflective",                                                             // 71
    L"User filter",                                                            // 72
    L"Morphing filters",                                                       // 73
    L"Window size",                                                            // 74
    L"Maximum",                                                                // 75
    L"Minimum",                                                                // 76
    L"Opening",                                                                // 77
    L"Closing",                                                                // 78
    L"Rotate",                                                                 // 79
    L"Flip",                                                                   // 80
    L"Horizontal",                                                             // 81
    L"Vertical",                                                               // 82
    L"Frequency domain image",                                                 // 83
    L"Select the region to clean",                                             // 84
    L"Clear",                                                                  // 85
    L"Reset",                                                                  // 86
    L"Animate",                                                                // 87
    L"Load filter",                                                            // 88
    L"Save filter",                                                            // 89
    L"Bump map",                                                               // 90
    L"Print",                                                                  // 91
    L"Margins",                                                                // 92
    L"inches",                                                                 // 93
    L"Right",                                                                  // 94
    L"Bottom",                                                                 // 95
    L"Position",                                                               // 96
    L"Size",                                                                   // 97
    L"Normal",                                                                 // 98
    L"Fit to page",                                                            // 99
    L"Stretch to page",                                                        // 100
    L"Specified size",                                                         // 101
    L"Gamma correction",                                                       // 102
    L"Value",                                                                  // 103
    L"Print Setup",                                                            // 104
    L"Left Margin",                                                            // 105
    L"Top Margin",                                                             // 106
    L"Right Margin",                                                           // 107
    L"Bottom Margin",                                                          // 108
    L"Location/size",                                                          // 109
    L"Top Left",                                                               // 110
    L"Top Center",                                                             // 111
    L"Top Right",                                                              // 112
    L"Center Left",                                                            // 113
    L"Center",                                                                 // 114
    L"Center Right",                                                           // 115
    L"Bottom Left",                                                            // 116
    L"Bottom Center",                                                          // 117
    L"Bottom Right",                                                           // 118
    L"Close",                                                                  // 119
    L"Apply",                                                                  // 120
    L"Measure Units",                                                          // 121
    L"Units",                                                                  // 122
    L"Rate",                                                                   // 123
    L"All graphics",                                                           // 124
    L"Video for Windows",                                                      // 125
    L"File",                                                                   // 126
    L"Mem",                                                                    // 127
    L"Automatically updates your preview with the changes you have selected",  // 128
    L"Print All",                                                              // 129
    L"Print Selected",                                                         // 130
    L"Common Graphic Files",                                                   // 131
    L"All Files",                                                              // 132
    L"HSV",                                                                    // 133
    L"HSL",                                                                    // 134
    L"RGB",                                                                    // 135
    L"FFT",                                                                    // 136
    L"Sharpen",                                                                // 137
    L"Channels",                                                               // 138
    L"pixel",                                                                  // 139
    L"frames",                                                                 // 140
    L"bit",                                                                    // 141
    L"byte",                                                                   // 142
    L"dpi",                                                                    // 143
    L"KB",                                                                     // 144
    L"Fit",                                                                    // 145
};

}  // namespace

// Passes the whole table in one call, so there is no step at which only part of the English set
// has been handed over by this function. The strings are literals and the table has static
// storage, so both outlive the call and remain valid until the program ends; nothing has to be
// freed or kept alive by the caller. No result is returned, so a caller learns nothing here about
// what SetIEMessages did with the words.
void FillMessagesEnglish() { SetIEMessages(msEnglish, EnglishWords); }
