// The dialog words in Czech.
#include "iewords.h"

namespace {

// The position in this list is the word index, and the numbers at the line ends are only a reading
// aid. Inserting or removing a word in the middle shifts the ones after it onto wrong labels, in
// this language alone. More than 146 words don't compile, but fewer do: the missing ones at the
// end become empty views, which SetIEMessages skips. Equal texts such as "Hodnota" at 11 and 103
// are separate entries and can be changed separately. The accented letters require that the
// compiler reads the source in the encoding it is saved in.
constexpr TIEMessageWords CzechWords = {
    L"Náhled",                                               // 0
    L"Originál",                                             // 1
    L"Výsledek",                                             // 2
    L"OK",                                                   // 3
    L"Storno",                                               // 4
    L"Zamknout náhled",                                      // 5
    L"Kopírovat výsledek do originálu",                      // 6
    L"Kontrast",                                             // 7
    L"Jas",                                                  // 8
    L"Odstín",                                               // 9
    L"Sytost",                                               // 10
    L"Hodnota",                                              // 11
    L"Základní barva",                                       // 12
    L"Nová barva",                                           // 13
    L"Světlost",                                             // 14
    L"Červená",                                              // 15
    L"Zelená",                                               // 16
    L"Modrá",                                                // 17
    L"Hodnoty filtru",                                       // 18
    L"Předvolby",                                            // 19
    L"Dělitel",                                              // 20
    L"Načíst",                                               // 21
    L"Uložit",                                               // 22
    L"Vyrovnání",                                            // 23
    L"Práh",                                                 // 24
    L"Vyrovnat",                                             // 25
    L"Histogram",                                            // 26
    L"Šedá",                                                 // 27
    L"Světlo",                                               // 28
    L"Vlevo",                                                // 29
    L"Nahoře",                                               // 30
    L"Šířka",                                                // 31
    L"Výška",                                                // 32
    L"Barva",                                                // 33
    L"Podíl původního obrázku",                              // 34
    L"Čočka",                                                // 35
    L"Lom",                                                  // 36
    L"Náhled parametrů",                                     // 37
    L"Kvalita",                                              // 38
    L"Metoda DCT",                                           // 39
    L"Faktor vyhlazení",                                     // 40
    L"Stupně šedi",                                          // 41
    L"Optimální Huffman",                                    // 42
    L"Původní velikost",                                     // 43
    L"Komprimovaná velikost",                                // 44
    L"Upřesnit",                                             // 45
    L"Progresivní",                                          // 46
    L"Komprese",                                             // 47
    L"Index obrázku",                                        // 48
    L"Fotometrie",                                           // 49
    L"Informace o naskenovaném dokumentu",                   // 50
    L"Název",                                                // 51
    L"Popis",                                                // 52
    L"Název stránky",                                        // 53
    L"Číslo stránky",                                        // 54
    L"z",                                                    // 55
    L"Vodor. poloha (palce)",                                // 56
    L"Svis. poloha (palce)",                                 // 57
    L"Barvy",                                                // 58
    L"Průhledný",                                            // 59
    L"Průhledná barva",                                      // 60
    L"Prokládaný",                                           // 61
    L"Pozadí",                                               // 62
    L"Vodor. poloha",                                        // 63
    L"Svis. poloha",                                         // 64
    L"Zpoždění",                                             // 65
    L"Filtr",                                                // 66
    L"Vlna",                                                 // 67
    L"Amplituda",                                            // 68
    L"Vlnová délka",                                         // 69
    L"Fáze",                                                 // 70
    L"Odrazivý",                                             // 71
    L"Uživatelský filtr",                                    // 72
    L"Morfologické filtry",                                  // 73
    L"Velikost okna",                                        // 74
    L"Maximum",                                              // 75
    L"Minimum",                                              // 76
    L"Otevření",                                             // 77
    L"Uzavření",                                             // 78
    L"Otočit",                                               // 79
    L"Převrátit",                                            // 80
    L"Vodorovně",                                            // 81
    L"Svisle",                                               // 82
    L"Obrázek ve frekvenční oblasti",                        // 83
    L"Vyberte oblast k vyčištění",                           // 84
    L"Vymazat",                                              // 85
    L"Obnovit",                                              // 86
    L"Animovat",                                             // 87
    L"Načíst filtr",                                         // 88
    L"Uložit filtr",                                         // 89
    L"Mapa reliéfu",                                         // 90
    L"Tisk",                                                 // 91
    L"Okraje",                                               // 92
    L"palce",                                                // 93
    L"Vpravo",                                               // 94
    L"Dole",                                                 // 95
    L"Poloha",                                               // 96
    L"Velikost",                                             // 97
    L"Normální",                                             // 98
    L"Přizpůsobit stránce",                                  // 99
    L"Roztáhnout na stránku",                                // 100
    L"Zadaná velikost",                                      // 101
    L"Korekce gama",                                         // 102
    L"Hodnota",                                              // 103
    L"Nastavení tisku",                                      // 104
    L"Levý okraj",                                           // 105
    L"Horní okraj",                                          // 106
    L"Pravý okraj",                                          // 107
    L"Dolní okraj",                                          // 108
    L"Umístění/velikost",                                    // 109
    L"Vlevo nahoře",                                         // 110
    L"Nahoře uprostřed",                                     // 111
    L"Vpravo nahoře",                                        // 112
    L"Vlevo uprostřed",                                      // 113
    L"Uprostřed",                                            // 114
    L"Vpravo uprostřed",                                     // 115
    L"Vlevo dole",                                           // 116
    L"Dole uprostřed",                                       // 117
    L"Vpravo dole",                                          // 118
    L"Zavřít",                                               // 119
    L"Použít",                                               // 120
    L"Měrné jednotky",                                       // 121
    L"Jednotky",                                             // 122
    L"Poměr",                                                // 123
    L"Všechny obrázky",                                      // 124
    L"Video for Windows",                                    // 125
    L"Soubor",                                               // 126
    L"Paměť",                                                // 127
    L"Automaticky aktualizuje náhled podle zvolených změn",  // 128
    L"Tisknout vše",                                         // 129
    L"Tisknout vybrané",                                     // 130
    L"Běžné grafické soubory",                               // 131
    L"Všechny soubory",                                      // 132
    L"HSV",                                                  // 133
    L"HSL",                                                  // 134
    L"RGB",                                                  // 135
    L"FFT",                                                  // 136
    L"Zostřit",                                              // 137
    L"Kanály",                                               // 138
    L"pixel",                                                // 139
    L"snímky",                                               // 140
    L"bit",                                                  // 141
    L"bajt",                                                 // 142
    L"dpi",                                                  // 143
    L"KB",                                                   // 144
    L"Přizpůsobit",                                          // 145
};

}  // namespace

// Copies the list into the msCzech row; none of its words is empty, so a lookup by name doesn't
// fall back to English after this call. Index 4, for example, then gives "Storno" for msCzech, and
// also for msSystem under locale id 0x0405, whose low ten bits are 5. Calling it again puts these
// words back over any Czech text changed through SetIEMessage in between, so custom texts must be
// set after the tables are filled.
void FillMessagesCzech() { SetIEMessages(msCzech, CzechWords); }
