// The dialog words in Dutch.
#include "iewords.h"

namespace {

// Supplies the Dutch texts for a numbered set of interface words and hands them over under the id
// msDutch. The texts sit in a constant table private to this file, and the one function visible
// from outside passes that table to SetIEMessages. Nothing here looks a word up or changes one:
// data flows one way, from the table through that single call. A word is known only by its
// position, so slot n here has to mean the same as slot n in the English and Finnish tables.
constexpr TIEMessageWords DutchWords = {
    L"Voorbeeld",                                                       // 0
    L"Origineel",                                                       // 1
    L"Resultaat",                                                       // 2
    L"OK",                                                              // 3
    L"Annuleren",                                                       // 4
    L"Voorbeeld vergrendelen",                                          // 5
    L"Resultaat naar origineel kopiëren",                               // 6
    L"Contrast",                                                        // 7
    L"Helderheid",                                                      // 8
    L"Tint",                                                            // 9
    L"Verzadiging",                                                     // 10
    L"Waarde",                                                          // 11
    L"Basiskleur",                                                      // 12
    L"Nieuwe kleur",                                                    // 13
    L"Lichtsterkte",                                                    // 14
    L"Rood",                                                            // 15
    L"Groen",                                                           // 16
    L"Blauw",                                                           // 17
    L"Filterwaarden",                                                   // 18
    L"Voorinstellingen",                                                // 19
    L"Deler",                                                           // 20
    L"Laden",                                                           // 21
    L"Opslaan",                                                         // 22
    L"Egalisatie",                                                      // 23
    L"Drempel",                                                         // 24
    L"Egaliseren",                                                      // 25
    L"Histogram",                                                       // 26
    L"Grijs",                                                           // 27
    L"Licht",                                                           // 28
    L"Links",                                                           // 29
    L"Boven",                                                           // 30
    L"Breedte",                                                         // 31
    L"Hoogte",                                                          // 32
    L"Kleur",                                                           // 33
    L"Hoeveelheid origineel beeld",                                     // 34
    L"Lens",                                                            // 35
    L"Breking",                                                         // 36
    L"Parametervoorbeeld",                                              // 37
    L"Kwaliteit",                                                       // 38
    L"DCT-methode",                                                     // 39
    L"Afvlakfactor",                                                    // 40
    L"Grijswaarden",                                                    // 41
    L"Optimale Huffman",                                                // 42
    L"Oorspronkelijke grootte",                                         // 43
    L"Gecomprimeerde grootte",                                          // 44
    L"Geavanceerd",                                                     // 45
    L"Progressief",                                                     // 46
    L"Compressie",                                                      // 47
    L"Afbeeldingsindex",                                                // 48
    L"Fotometrisch",                                                    // 49
    L"Info gescand document",                                           // 50
    L"Naam",                                                            // 51
    L"Beschrijving",                                                    // 52
    L"Paginanaam",                                                      // 53
    L"Paginanummer",                                                    // 54
    L"van",                                                             // 55
    L"Horiz. positie (inch)",                                           // 56
    L"Vert. positie (inch)",                                            // 57
    L"Kleuren",                                                         // 58
    L"Transparant",                                                     // 59
    L"Transparante kleur",                                              // 60
    L"Geïnterlinieerd",                                                 // 61
    L"Achtergrond",                                                     // 62
    L"Horiz. positie",                                                  // 63
    L"Vert. positie",                                                   // 64
    L"Vertraging",                                                      // 65
    L"Filter",                                                          // 66
    L"Golf",                                                            // 67
    L"Amplitude",                                                       // 68
    L"Golflengte",                                                      // 69
    L"Fase",                                                            // 70
    L"Reflecterend",                                                    // 71
    L"Gebruikersfilter",                                                // 72
    L"Morfologische filters",                                           // 73
    L"Venstergrootte",                                                  // 74
    L"Maximum",                                                         // 75
    L"Minimum",                                                         // 76
    L"Opening",                                                         // 77
    L"Sluiting",                                                        // 78
    L"Draaien",                                                         // 79
    L"Spiegelen",                                                       // 80
    L"Horizontaal",                                                     // 81
    L"Verticaal",                                                       // 82
    L"Afbeelding in frequentiedomein",                                  // 83
    L"Selecteer het gebied dat moet worden opgeschoond",                // 84
    L"Wissen",                                                          // 85
    L"Herstellen",                                                      // 86
    L"Animeren",                                                        // 87
    L"Filter laden",                                                    // 88
    L"Filter opslaan",                                                  // 89
    L"Bumpmap",                                                         // 90
    L"Afdrukken",                                                       // 91
    L"Marges",                                                          // 92
    L"inch",                                                            // 93
    L"Rechts",                                                          // 94
    L"Onder",                                                           // 95
    L"Positie",                                                         // 96
    L"Grootte",                                                         // 97
    L"Normaal",                                                         // 98
    L"Aanpassen aan pagina",                                            // 99
    L"Uitrekken tot pagina",                                            // 100
    L"Opgegeven grootte",                                               // 101
    L"Gammacorrectie",                                                  // 102
    L"Waarde",                                                          // 103
    L"Afdrukinstellingen",                                              // 104
    L"Linkermarge",                                                     // 105
    L"Bovenmarge",                                                      // 106
    L"Rechtermarge",                                                    // 107
    L"Ondermarge",                                                      // 108
    L"Locatie/grootte",                                                 // 109
    L"Linksboven",                                                      // 110
    L"Midden boven",                                                    // 111
    L"Rechtsboven",                                                     // 112
    L"Midden links",                                                    // 113
    L"Midden",                                                          // 114
    L"Midden rechts",                                                   // 115
    L"Linksonder",                                                      // 116
    L"Midden onder",                                                    // 117
    L"Rechtsonder",                                                     // 118
    L"Sluiten",                                                         // 119
    L"Toepassen",                                                       // 120
    L"Maateenheden",                                                    // 121
    L"Eenheden",                                                        // 122
    L"Verhouding",                                                      // 123
    L"Alle afbeeldingen",                                               // 124
    L"Video for Windows",                                               // 125
    L"Bestand",                                                         // 126
    L"Geheugen",                                                        // 127
    L"Werkt het voorbeeld automatisch bij met de gekozen wijzigingen",  // 128
    L"Alles afdrukken",                                                 // 129
    L"Selectie afdrukken",                                              // 130
    L"Gangbare afbeeldingsbestanden",                                   // 131
    L"Alle bestanden",                                                  // 132
    L"HSV",                                                             // 133
    L"HSL",                                                             // 134
    L"RGB",                                                             // 135
    L"FFT",                                                             // 136
    L"Verscherpen",                                                     // 137
    L"Kanalen",                                                         // 138
    L"pixel",                                                           // 139
    L"frames",                                                          // 140
    L"bit",                                                             // 141
    L"byte",                                                            // 142
    L"dpi",                                                             // 143
    L"KB",                                                              // 144
    L"Passend",                                                         // 145
};

}  // namespace

// Pairs the language id with its table by hand. The id says nothing about the words, so a copy of
// this file for another language needs both arguments changed, or the new words would be
// registered under msDutch. The table is constexpr and so is ready before any code runs, which
// means this function finds it filled even when called during static initialization. The function
// has external linkage, while DutchWords cannot be named from another source file, so this call is
// how the words get out.
void FillMessagesDutch() { SetIEMessages(msDutch, DutchWords); }
