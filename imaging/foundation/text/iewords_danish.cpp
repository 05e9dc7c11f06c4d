// The dialog words in Danish.
#include "iewords.h"

namespace {

// Each word must stand at the same index as its counterpart in the other languages, because
// dialogs ask by number: index 4 is "Annuller" here and "Storno" in Czech. A new word therefore
// means a new entry at the same place in each language and a larger IEMessageCount. Until a list
// gets its entry, the list still compiles and its last element is an empty view. Entries 56 and 57
// carry the unit in brackets while 63 and 64 are the same captions without it, so a change of
// wording should be made in both pairs.
constexpr TIEMessageWords DanishWords = {
    L"Eksempel",                                                       // 0
    L"Original",                                                       // 1
    L"Resultat",                                                       // 2
    L"OK",                                                             // 3
    L"Annuller",                                                       // 4
    L"Lås eksempel",                                                   // 5
    L"Kopiér resultat til original",                                   // 6
    L"Kontrast",                                                       // 7
    L"Lysstyrke",                                                      // 8
    L"Farvetone",                                                      // 9
    L"Mætning",                                                        // 10
    L"Værdi",                                                          // 11
    L"Grundfarve",                                                     // 12
    L"Ny farve",                                                       // 13
    L"Luminans",                                                       // 14
    L"Rød",                                                            // 15
    L"Grøn",                                                           // 16
    L"Blå",                                                            // 17
    L"Filterværdier",                                                  // 18
    L"Forudindstillinger",                                             // 19
    L"Divisor",                                                        // 20
    L"Indlæs",                                                         // 21
    L"Gem",                                                            // 22
    L"Udjævning",                                                      // 23
    L"Tærskel",                                                        // 24
    L"Udjævn",                                                         // 25
    L"Histogram",                                                      // 26
    L"Grå",                                                            // 27
    L"Lys",                                                            // 28
    L"Venstre",                                                        // 29
    L"Top",                                                            // 30
    L"Bredde",                                                         // 31
    L"Højde",                                                          // 32
    L"Farve",                                                          // 33
    L"Mængde af originalbillede",                                      // 34
    L"Linse",                                                          // 35
    L"Lysbrydning",                                                    // 36
    L"Eksempel på parametre",                                          // 37
    L"Kvalitet",                                                       // 38
    L"DCT-metode",                                                     // 39
    L"Udglatningsfaktor",                                              // 40
    L"Gråtoner",                                                       // 41
    L"Optimal Huffman",                                                // 42
    L"Original størrelse",                                             // 43
    L"Komprimeret størrelse",                                          // 44
    L"Avanceret",                                                      // 45
    L"Progressiv",                                                     // 46
    L"Komprimering",                                                   // 47
    L"Billedindeks",                                                   // 48
    L"Fotometrisk",                                                    // 49
    L"Oplysninger om scannet dokument",                                // 50
    L"Navn",                                                           // 51
    L"Beskrivelse",                                                    // 52
    L"Sidenavn",                                                       // 53
    L"Sidenummer",                                                     // 54
    L"af",                                                             // 55
    L"Vandr. placering (tommer)",                                      // 56
    L"Lodr. placering (tommer)",                                       // 57
    L"Farver",                                                         // 58
    L"Gennemsigtig",                                                   // 59
    L"Gennemsigtig farve",                                             // 60
    L"Sammenflettet",                                                  // 61
    L"Baggrund",                                                       // 62
    L"Vandr. placering",                                               // 63
    L"Lodr. placering",                                                // 64
    L"Forsinkelse",                                                    // 65
    L"Filter",                                                         // 66
    L"Bølge",                                                          // 67
    L"Amplitude",                                                      // 68
    L"Bølgelængde",                                                    // 69
    L"Fase",                                                           // 70
    L"Reflekterende",                                                  // 71
    L"Brugerfilter",                                                   // 72
    L"Morfologiske filtre",                                            // 73
    L"Vinduesstørrelse",                                               // 74
    L"Maksimum",                                                       // 75
    L"Minimum",                                                        // 76
    L"Åbning",                                                         // 77
    L"Lukning",                                                        // 78
    L"Rotér",                                                          // 79
    L"Vend",                                                           // 80
    L"Vandret",                                                        // 81
    L"Lodret",                                                         // 82
    L"Billede i frekvensdomænet",                                      // 83
    L"Vælg det område, der skal renses",                               // 84
    L"Ryd",                                                            // 85
    L"Nulstil",                                                        // 86
    L"Animér",                                                         // 87
    L"Indlæs filter",                                                  // 88
    L"Gem filter",                                                     // 89
    L"Reliefkort",                                                     // 90
    L"Udskriv",                                                        // 91
    L"Margener",                                                       // 92
    L"tommer",                                                         // 93
    L"Højre",                                                          // 94
    L"Bund",                                                           // 95
    L"Placering",                                                      // 96
    L"Størrelse",                                                      // 97
    L"Normal",                                                         // 98
    L"Tilpas til side",                                                // 99
    L"Stræk til side",                                                 // 100
    L"Angivet størrelse",                                              // 101
    L"Gammakorrektion",                                                // 102
    L"Værdi",                                                          // 103
    L"Udskriftsopsætning",                                             // 104
    L"Venstre margen",                                                 // 105
    L"Topmargen",                                                      // 106
    L"Højre margen",                                                   // 107
    L"Bundmargen",                                                     // 108
    L"Placering/størrelse",                                            // 109
    L"Øverst til venstre",                                             // 110
    L"Øverst i midten",                                                // 111
    L"Øverst til højre",                                               // 112
    L"Midt til venstre",                                               // 113
    L"Midte",                                                          // 114
    L"Midt til højre",                                                 // 115
    L"Nederst til venstre",                                            // 116
    L"Nederst i midten",                                               // 117
    L"Nederst til højre",                                              // 118
    L"Luk",                                                            // 119
    L"Anvend",                                                         // 120
    L"Måleenheder",                                                    // 121
    L"Enheder",                                                        // 122
    L"Rate",                                                           // 123
    L"Al grafik",                                                      // 124
    L"Video for Windows",                                              // 125
    L"Fil",                                                            // 126
    L"Hukommelse",                                                     // 127
    L"Opdaterer automatisk eksemplet med de ændringer, du har valgt",  // 128
    L"Udskriv alle",                                                   // 129
    L"Udskriv valgte",                                                 // 130
    L"Almindelige grafikfiler",                                        // 131
    L"Alle filer",                                                     // 132
    L"HSV",                                                            // 133
    L"HSL",                                                            // 134
    L"RGB",                                                            // 135
    L"FFT",                                                            // 136
    L"Gør skarpere",                                                   // 137
    L"Kanaler",                                                        // 138
    L"pixel",                                                          // 139
    L"billeder",                                                       // 140
    L"bit",                                                            // 141
    L"byte",                                                           // 142
    L"dpi",                                                            // 143
    L"KB",                                                             // 144
    L"Tilpas",                                                         // 145
};

}  // namespace

// The list is constant data built into the program; this call makes the copies that lookups read,
// and before it the msDanish row is empty. In that state a lookup by name gives the English word,
// while msSystem under a Danish locale, such as 0x0406 with primary language 6, gives an empty
// text. Afterwards index 119 gives "Luk" either way. The row passed here and the list have to
// belong together: nothing checks the pairing, and a wrong row would overwrite another language's
// words.
void FillMessagesDanish() { SetIEMessages(msDanish, DanishWords); }
