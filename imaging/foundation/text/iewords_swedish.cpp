// The dialog words in Swedish.
#include "iewords.h"

namespace {

// Holds the Swedish dialog words in the same numbered order as the other languages, and hands them
// over through the one function below. A number must mean the same message in each language, so a
// new word needs the same position in every table. The nine places on the page show the pattern:
// they run row by row from 110, giving 110 + 3 * row + column. Bottom centre is row 2, column 1,
// hence 117, "Nederst i mitten". The edges are split up instead, with "Vänster" and "Överkant" at
// 29 and 30 but "Höger" and "Nederkant" at 94 and 95.
constexpr TIEMessageWords SwedishWords = {
    L"Förhandsgranskning",                                                        // 0
    L"Original",                                                                  // 1
    L"Resultat",                                                                  // 2
    L"OK",                                                                        // 3
    L"Avbryt",                                                                    // 4
    L"Lås förhandsgranskning",                                                    // 5
    L"Kopiera resultat till original",                                            // 6
    L"Kontrast",                                                                  // 7
    L"Ljusstyrka",                                                                // 8
    L"Nyans",                                                                     // 9
    L"Mättnad",                                                                   // 10
    L"Värde",                                                                     // 11
    L"Grundfärg",                                                                 // 12
    L"Ny färg",                                                                   // 13
    L"Luminans",                                                                  // 14
    L"Röd",                                                                       // 15
    L"Grön",                                                                      // 16
    L"Blå",                                                                       // 17
    L"Filtervärden",                                                              // 18
    L"Förinställningar",                                                          // 19
    L"Divisor",                                                                   // 20
    L"Läs in",                                                                    // 21
    L"Spara",                                                                     // 22
    L"Utjämning",                                                                 // 23
    L"Tröskel",                                                                   // 24
    L"Utjämna",                                                                   // 25
    L"Histogram",                                                                 // 26
    L"Grå",                                                                       // 27
    L"Ljus",                                                                      // 28
    L"Vänster",                                                                   // 29
    L"Överkant",                                                                  // 30
    L"Bredd",                                                                     // 31
    L"Höjd",                                                                      // 32
    L"Färg",                                                                      // 33
    L"Mängd originalbild",                                                        // 34
    L"Lins",                                                                      // 35
    L"Brytning",                                                                  // 36
    L"Förhandsgranskning av parametrar",                                          // 37
    L"Kvalitet",                                                                  // 38
    L"DCT-metod",                                                                 // 39
    L"Utjämningsfaktor",                                                          // 40
    L"Gråskala",                                                                  // 41
    L"Optimal Huffman",                                                           // 42
    L"Originalstorlek",                                                           // 43
    L"Komprimerad storlek",                                                       // 44
    L"Avancerat",                                                                 // 45
    L"Progressiv",                                                                // 46
    L"Komprimering",                                                              // 47
    L"Bildindex",                                                                 // 48
    L"Fotometrisk",                                                               // 49
    L"Information om skannat dokument",                                           // 50
    L"Namn",                                                                      // 51
    L"Beskrivning",                                                               // 52
    L"Sidnamn",                                                                   // 53
    L"Sidnummer",                                                                 // 54
    L"av",                                                                        // 55
    L"Vågr. position (tum)",                                                      // 56
    L"Lodr. position (tum)",                                                      // 57
    L"Färger",                                                                    // 58
    L"Genomskinlig",                                                              // 59
    L"Genomskinlig färg",                                                         // 60
    L"Sammanflätad",                                                              // 61
    L"Bakgrund",                                                                  // 62
    L"Vågr. position",                                                            // 63
    L"Lodr. position",                                                            // 64
    L"Fördröjning",                                                               // 65
    L"Filter",                                                                    // 66
    L"Våg",                                                                       // 67
    L"Amplitud",                                                                  // 68
    L"Våglängd",                                                                  // 69
    L"Fas",                                                                       // 70
    L"Reflekterande",                                                             // 71
    L"Användarfilter",                                                            // 72
    L"Morfologiska filter",                                                       // 73
    L"Fönsterstorlek",                                                            // 74
    L"Maximum",                                                                   // 75
    L"Minimum",                                                                   // 76
    L"Öppning",                                                                   // 77
    L"Stängning",                                                                 // 78
    L"Rotera",                                                                    // 79
    L"Vänd",                                                                      // 80
    L"Vågrätt",                                                                   // 81
    L"Lodrätt",                                                                   // 82
    L"Bild i frekvensplanet",                                                     // 83
    L"Markera området som ska rensas",                                            // 84
    L"Rensa",                                                                     // 85
    L"Återställ",                                                                 // 86
    L"Animera",                                                                   // 87
    L"Läs in filter",                                                             // 88
    L"Spara filter",                                                              // 89
    L"Reliefkarta",                                                               // 90
    L"Skriv ut",                                                                  // 91
    L"Marginaler",                                                                // 92
    L"tum",                                                                       // 93
    L"Höger",                                                                     // 94
    L"Nederkant",                                                                 // 95
    L"Position",                                                                  // 96
    L"Storlek",                                                                   // 97
    L"Normal",                                                                    // 98
    L"Anpassa till sidan",                                                        // 99
    L"Sträck ut till sidan",                                                      // 100
    L"Angiven storlek",                                                           // 101
    L"Gammakorrigering",                                                          // 102
    L"Värde",                                                                     // 103
    L"Utskriftsformat",                                                           // 104
    L"Vänstermarginal",                                                           // 105
    L"Övre marginal",                                                             // 106
    L"Högermarginal",                                                             // 107
    L"Nedre marginal",                                                            // 108
    L"Placering/storlek",                                                         // 109
    L"Överst till vänster",                                                       // 110
    L"Överst i mitten",                                                           // 111
    L"Överst till höger",                                                         // 112
    L"Mitten till vänster",                                                       // 113
    L"Mitten",                                                                    // 114
    L"Mitten till höger",                                                         // 115
    L"Nederst till vänster",                                                      // 116
    L"Nederst i mitten",                                                          // 117
    L"Nederst till höger",                                                        // 118
    L"Stäng",                                                                     // 119
    L"Verkställ",                                                                 // 120
    L"Måttenheter",                                                               // 121
    L"Enheter",                                                                   // 122
    L"Kvot",                                                                      // 123
    L"All grafik",                                                                // 124
    L"Video for Windows",                                                         // 125
    L"Fil",                                                                       // 126
    L"Minne",                                                                     // 127
    L"Uppdaterar förhandsgranskningen automatiskt med de ändringar du har valt",  // 128
    L"Skriv ut alla",                                                             // 129
    L"Skriv ut markerade",                                                        // 130
    L"Vanliga grafikfiler",                                                       // 131
    L"Alla filer",                                                                // 132
    L"HSV",                                                                       // 133
    L"HSL",                                                                       // 134
    L"RGB",                                                                       // 135
    L"FFT",                                                                       // 136
    L"Skärpa",                                                                    // 137
    L"Kanaler",                                                                   // 138
    L"pixel",                                                                     // 139
    L"bildrutor",                                                                 // 140
    L"bit",                                                                       // 141
    L"byte",                                                                      // 142
    L"dpi",                                                                       // 143
    L"KB",                                                                        // 144
    L"Anpassa",                                                                   // 145
};

}  // namespace

// Passes the whole table in one call, so there is no way here to replace a single word: a changed
// text has to be edited in the table at its own number. The table is constexpr and therefore
// complete before any code runs, which means this function never sees it half built, even when
// called during program start-up. Calling it again passes the same id and the same words.
// Near-equal entries are not interchangeable: 56 carries the unit, "Vågr. position (tum)", while
// 63 is the bare "Vågr. position", and 78 "Stängning" is a noun beside the verb "Stäng" at 119.
void FillMessagesSwedish() { SetIEMessages(msSwedish, SwedishWords); }
