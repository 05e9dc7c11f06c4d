// The dialog words in German.
#include "iewords.h"

namespace {

// Holds the German dialog words by position, with the same slot numbers as the French and Italian
// tables, and passes them on through FillMessagesGerman. Equal text does not mean an equal slot:
// "Schließen" stands at 78 and again at 119, where French has "Fermeture" and "Fermer", and "Wert"
// stands at both 11 and 103. Neither repeat can be removed, and a slot cannot be found reliably by
// its text. Umlauts and ß are written directly in the wide literals, so the compiler must read the
// file in the encoding it was saved in, or these words come out garbled.
constexpr TIEMessageWords GermanWords = {
    L"Vorschau",                                                            // 0
    L"Original",                                                            // 1
    L"Ergebnis",                                                            // 2
    L"OK",                                                                  // 3
    L"Abbrechen",                                                           // 4
    L"Vorschau sperren",                                                    // 5
    L"Ergebnis ins Original kopieren",                                      // 6
    L"Kontrast",                                                            // 7
    L"Helligkeit",                                                          // 8
    L"Farbton",                                                             // 9
    L"Sättigung",                                                           // 10
    L"Wert",                                                                // 11
    L"Grundfarbe",                                                          // 12
    L"Neue Farbe",                                                          // 13
    L"Luminanz",                                                            // 14
    L"Rot",                                                                 // 15
    L"Grün",                                                                // 16
    L"Blau",                                                                // 17
    L"Filterwerte",                                                         // 18
    L"Vorgaben",                                                            // 19
    L"Divisor",                                                             // 20
    L"Laden",                                                               // 21
    L"Speichern",                                                           // 22
    L"Ausgleich",                                                           // 23
    L"Schwellenwert",                                                       // 24
    L"Ausgleichen",                                                         // 25
    L"Histogramm",                                                          // 26
    L"Grau",                                                                // 27
    L"Licht",                                                               // 28
    L"Links",                                                               // 29
    L"Oben",                                                                // 30
    L"Breite",                                                              // 31
    L"Höhe",                                                                // 32
    L"Farbe",                                                               // 33
    L"Anteil des Originalbilds",                                            // 34
    L"Linse",                                                               // 35
    L"Brechung",                                                            // 36
    L"Parametervorschau",                                                   // 37
    L"Qualität",                                                            // 38
    L"DCT-Methode",                                                         // 39
    L"Glättungsfaktor",                                                     // 40
    L"Graustufen",                                                          // 41
    L"Optimaler Huffman",                                                   // 42
    L"Originalgröße",                                                       // 43
    L"Komprimierte Größe",                                                  // 44
    L"Erweitert",                                                           // 45
    L"Progressiv",                                                          // 46
    L"Komprimierung",                                                       // 47
    L"Bildindex",                                                           // 48
    L"Photometrie",                                                         // 49
    L"Info zum gescannten Dokument",                                        // 50
    L"Name",                                                                // 51
    L"Beschreibung",                                                        // 52
    L"Seitenname",                                                          // 53
    L"Seitennummer",                                                        // 54
    L"von",                                                                 // 55
    L"Horiz. Position (Zoll)",                                              // 56
    L"Vert. Position (Zoll)",                                               // 57
    L"Farben",                                                              // 58
    L"Transparent",                                                         // 59
    L"Transparente Farbe",                                                  // 60
    L"Interlaced",                                                          // 61
    L"Hintergrund",                                                         // 62
    L"Horiz. Position",                                                     // 63
    L"Vert. Position",                                                      // 64
    L"Verzögerung",                                                         // 65
    L"Filter",                                                              // 66
    L"Welle",                                                               // 67
    L"Amplitude",                                                           // 68
    L"Wellenlänge",                                                         // 69
    L"Phase",                                                               // 70
    L"Spiegelnd",                                                           // 71
    L"Benutzerfilter",                                                      // 72
    L"Morphologische Filter",                                               // 73
    L"Fenstergröße",                                                        // 74
    L"Maximum",                                                             // 75
    L"Minimum",                                                             // 76
    L"Öffnen",                                                              // 77
    L"Schließen",                                                           // 78
    L"Drehen",                                                              // 79
    L"Spiegeln",                                                            // 80
    L"Horizontal",                                                          // 81
    L"Vertikal",                                                            // 82
    L"Bild im Frequenzbereich",                                             // 83
    L"Zu bereinigenden Bereich auswählen",                                  // 84
    L"Löschen",                                                             // 85
    L"Zurücksetzen",                                                        // 86
    L"Animieren",                                                           // 87
    L"Filter laden",                                                        // 88
    L"Filter speichern",                                                    // 89
    L"Bump-Map",                                                            // 90
    L"Drucken",                                                             // 91
    L"Ränder",                                                              // 92
    L"Zoll",                                                                // 93
    L"Rechts",                                                              // 94
    L"Unten",                                                               // 95
    L"Position",                                                            // 96
    L"Größe",                                                               // 97
    L"Normal",                                                              // 98
    L"An Seite anpassen",                                                   // 99
    L"Auf Seite strecken",                                                  // 100
    L"Angegebene Größe",                                                    // 101
    L"Gammakorrektur",                                                      // 102
    L"Wert",                                                                // 103
    L"Druckeinrichtung",                                                    // 104
    L"Linker Rand",                                                         // 105
    L"Oberer Rand",                                                         // 106
    L"Rechter Rand",                                                        // 107
    L"Unterer Rand",                                                        // 108
    L"Position/Größe",                                                      // 109
    L"Oben links",                                                          // 110
    L"Oben Mitte",                                                          // 111
    L"Oben rechts",                                                         // 112
    L"Mitte links",                                                         // 113
    L"Mitte",                                                               // 114
    L"Mitte rechts",                                                        // 115
    L"Unten links",                                                         // 116
    L"Unten Mitte",                                                         // 117
    L"Unten rechts",                                                        // 118
    L"Schließen",                                                           // 119
    L"Übernehmen",                                                          // 120
    L"Maßeinheiten",                                                        // 121
    L"Einheiten",                                                           // 122
    L"Rate",                                                                // 123
    L"Alle Grafiken",                                                       // 124
    L"Video for Windows",                                                   // 125
    L"Datei",                                                               // 126
    L"Speicher",                                                            // 127
    L"Aktualisiert die Vorschau automatisch mit den gewählten Änderungen",  // 128
    L"Alles drucken",                                                       // 129
    L"Auswahl drucken",                                                     // 130
    L"Gängige Grafikdateien",                                               // 131
    L"Alle Dateien",                                                        // 132
    L"HSV",                                                                 // 133
    L"HSL",                                                                 // 134
    L"RGB",                                                                 // 135
    L"FFT",                                                                 // 136
    L"Schärfen",                                                            // 137
    L"Kanäle",                                                              // 138
    L"Pixel",                                                               // 139
    L"Bilder",                                                              // 140
    L"Bit",                                                                 // 141
    L"Byte",                                                                // 142
    L"dpi",                                                                 // 143
    L"KB",                                                                  // 144
    L"Einpassen",                                                           // 145
};

}  // namespace

// Submits the whole German table in one step under msGerman, so a changed word needs an edit in
// the table alone and no change here. GermanWords is visible only in this source file, which
// leaves this function as its entry point. Defining the function submits nothing: the table
// reaches SetIEMessages only when some caller runs it. The words are string literals and the table
// is a namespace-scope constant, so neither needs freeing and both stay valid after the call
// returns.
void FillMessagesGerman() { SetIEMessages(msGerman, GermanWords); }
