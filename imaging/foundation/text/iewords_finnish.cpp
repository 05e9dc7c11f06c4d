// The dialog words in Finnish.
#include "iewords.h"

namespace {

// Supplies the Finnish wording of the numbered word set and registers it under msFinnish. As in
// the Dutch and English files, a constant table with internal linkage feeds a single call to
// SetIEMessages, and the function making that call is the only entry point. The file keeps no
// changing state and depends on neither of the other language files, so its function doesn't need
// theirs to run first as far as its own table is concerned.
constexpr TIEMessageWords FinnishWords = {
    L"Esikatselu",                                                        // 0
    L"Alkuperäinen",                                                      // 1
    L"Tulos",                                                             // 2
    L"OK",                                                                // 3
    L"Peruuta",                                                           // 4
    L"Lukitse esikatselu",                                                // 5
    L"Kopioi tulos alkuperäiseen",                                        // 6
    L"Kontrasti",                                                         // 7
    L"Kirkkaus",                                                          // 8
    L"Sävy",                                                              // 9
    L"Kylläisyys",                                                        // 10
    L"Arvo",                                                              // 11
    L"Perusväri",                                                         // 12
    L"Uusi väri",                                                         // 13
    L"Valoisuus",                                                         // 14
    L"Punainen",                                                          // 15
    L"Vihreä",                                                            // 16
    L"Sininen",                                                           // 17
    L"Suodattimen arvot",                                                 // 18
    L"Esiasetukset",                                                      // 19
    L"Jakaja",                                                            // 20
    L"Lataa",                                                             // 21
    L"Tallenna",                                                          // 22
    L"Tasoitus",                                                          // 23
    L"Kynnys",                                                            // 24
    L"Tasoita",                                                           // 25
    L"Histogrammi",                                                       // 26
    L"Harmaa",                                                            // 27
    L"Valo",                                                              // 28
    L"Vasen",                                                             // 29
    L"Ylä",                                                               // 30
    L"Leveys",                                                            // 31
    L"Korkeus",                                                           // 32
    L"Väri",                                                              // 33
    L"Alkuperäisen kuvan määrä",                                          // 34
    L"Linssi",                                                            // 35
    L"Taittuminen",                                                       // 36
    L"Parametrien esikatselu",                                            // 37
    L"Laatu",                                                             // 38
    L"DCT-menetelmä",                                                     // 39
    L"Pehmennyskerroin",                                                  // 40
    L"Harmaasävy",                                                        // 41
    L"Optimaalinen Huffman",                                              // 42
    L"Alkuperäinen koko",                                                 // 43
    L"Pakattu koko",                                                      // 44
    L"Lisäasetukset",                                                     // 45
    L"Progressiivinen",                                                   // 46
    L"Pakkaus",                                                           // 47
    L"Kuvan indeksi",                                                     // 48
    L"Fotometrinen",                                                      // 49
    L"Skannatun asiakirjan tiedot",                                       // 50
    L"Nimi",                                                              // 51
    L"Kuvaus",                                                            // 52
    L"Sivun nimi",                                                        // 53
    L"Sivunumero",                                                        // 54
    L"/",                                                                 // 55
    L"Vaakasijainti (tuumaa)",                                            // 56
    L"Pystysijainti (tuumaa)",                                            // 57
    L"Värit",                                                             // 58
    L"Läpinäkyvä",                                                        // 59
    L"Läpinäkyvä väri",                                                   // 60
    L"Lomitettu",                                                         // 61
    L"Tausta",                                                            // 62
    L"Vaakasijainti",                                                     // 63
    L"Pystysijainti",                                                     // 64
    L"Viive",                                                             // 65
    L"Suodatin",                                                          // 66
    L"Aalto",                                                             // 67
    L"Amplitudi",                                                         // 68
    L"Aallonpituus",                                                      // 69
    L"Vaihe",                                                             // 70
    L"Heijastava",                                                        // 71
    L"Käyttäjän suodatin",                                                // 72
    L"Morfologiset suodattimet",                                          // 73
    L"Ikkunan koko",                                                      // 74
    L"Maksimi",                                                           // 75
    L"Minimi",                                                            // 76
    L"Avaus",                                                             // 77
    L"Sulkeminen",                                                        // 78
    L"Kierrä",                                                            // 79
    L"Peilaa",                                                            // 80
    L"Vaaka",                                                             // 81
    L"Pysty",                                                             // 82
    L"Taajuustason kuva",                                                 // 83
    L"Valitse puhdistettava alue",                                        // 84
    L"Tyhjennä",                                                          // 85
    L"Palauta",                                                           // 86
    L"Animoi",                                                            // 87
    L"Lataa suodatin",                                                    // 88
    L"Tallenna suodatin",                                                 // 89
    L"Kohokartta",                                                        // 90
    L"Tulosta",                                                           // 91
    L"Reunukset",                                                         // 92
    L"tuumaa",                                                            // 93
    L"Oikea",                                                             // 94
    L"Ala",                                                               // 95
    L"Sijainti",                                                          // 96
    L"Koko",                                                              // 97
    L"Normaali",                                                          // 98
    L"Sovita sivulle",                                                    // 99
    L"Venytä sivulle",                                                    // 100
    L"Määritetty koko",                                                   // 101
    L"Gammakorjaus",                                                      // 102
    L"Arvo",                                                              // 103
    L"Tulostusasetukset",                                                 // 104
    L"Vasen reunus",                                                      // 105
    L"Yläreunus",                                                         // 106
    L"Oikea reunus",                                                      // 107
    L"Alareunus",                                                         // 108
    L"Sijainti/koko",                                                     // 109
    L"Ylhäällä vasemmalla",                                               // 110
    L"Ylhäällä keskellä",                                                 // 111
    L"Ylhäällä oikealla",                                                 // 112
    L"Keskellä vasemmalla",                                               // 113
    L"Keskellä",                                                          // 114
    L"Keskellä oikealla",                                                 // 115
    L"Alhaalla vasemmalla",                                               // 116
    L"Alhaalla keskellä",                                                 // 117
    L"Alhaalla oikealla",                                                 // 118
    L"Sulje",                                                             // 119
    L"Käytä",                                                             // 120
    L"Mittayksiköt",                                                      // 121
    L"Yksiköt",                                                           // 122
    L"Suhde",                                                             // 123
    L"Kaikki kuvat",                                                      // 124
    L"Video for Windows",                                                 // 125
    L"Tiedosto",                                                          // 126
    L"Muisti",                                                            // 127
    L"Päivittää esikatselun automaattisesti valitsemillasi muutoksilla",  // 128
    L"Tulosta kaikki",                                                    // 129
    L"Tulosta valitut",                                                   // 130
    L"Yleiset kuvatiedostot",                                             // 131
    L"Kaikki tiedostot",                                                  // 132
    L"HSV",                                                               // 133
    L"HSL",                                                               // 134
    L"RGB",                                                               // 135
    L"FFT",                                                               // 136
    L"Terävöitä",                                                         // 137
    L"Kanavat",                                                           // 138
    L"pikseli",                                                           // 139
    L"kehystä",                                                           // 140
    L"bittiä",                                                            // 141
    L"tavua",                                                             // 142
    L"dpi",                                                               // 143
    L"kt",                                                                // 144
    L"Sovita",                                                            // 145
};

}  // namespace

// Hands over the Finnish table under its own id. The unnamed namespace keeps FinnishWords local,
// so another language file could reuse that name without a link error, but this function's name is
// external and must stay unique in the program. The reference to the table stays good after the
// return, because the table lives as long as the program does. Calling the function again passes
// the same unchanged words, since nothing in this file can modify them.
void FillMessagesFinnish() { SetIEMessages(msFinnish, FinnishWords); }
